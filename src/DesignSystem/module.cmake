# Kilapo.DesignSystem: the booth's tokens, pixel primitives and components, with the fonts,
# pictures and shaders they draw from.
kilapo_qml_module(kilapo_designsystem Kilapo.DesignSystem DesignSystem)

# The generated type registrations include each header by its bare name.
file(GLOB_RECURSE KILAPO_DESIGNSYSTEM_HEADERS CONFIGURE_DEPENDS DesignSystem/*.h)
set(KILAPO_DESIGNSYSTEM_HEADER_DIRS "")
foreach(header ${KILAPO_DESIGNSYSTEM_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  list(APPEND KILAPO_DESIGNSYSTEM_HEADER_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES KILAPO_DESIGNSYSTEM_HEADER_DIRS)
target_include_directories(kilapo_designsystem PRIVATE ${KILAPO_DESIGNSYSTEM_HEADER_DIRS})

set(KILAPO_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/resources)
file(GLOB KILAPO_FONT_FILES CONFIGURE_DEPENDS ${KILAPO_RESOURCE_DIR}/fonts/*.woff2)
qt_add_resources(kilapo_designsystem kilapo_fonts
  PREFIX /kilapo/fonts
  BASE ${KILAPO_RESOURCE_DIR}/fonts
  FILES ${KILAPO_FONT_FILES})

file(GLOB KILAPO_IMAGE_FILES CONFIGURE_DEPENDS ${KILAPO_RESOURCE_DIR}/images/*.png)
qt_add_resources(kilapo_designsystem kilapo_images
  PREFIX /kilapo/images
  BASE ${KILAPO_RESOURCE_DIR}/images
  FILES ${KILAPO_IMAGE_FILES})

qt_add_shaders(kilapo_designsystem kilapo_shaders
  PREFIX /kilapo/shaders
  BASE ${KILAPO_RESOURCE_DIR}/shaders
  FILES ${KILAPO_RESOURCE_DIR}/shaders/kilapoPixelate.frag
        ${KILAPO_RESOURCE_DIR}/shaders/kilapoPixelClip.frag)
