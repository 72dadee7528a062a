# The unlock card shows the setup's header.
if(TARGET kilapo_feature_adminguard AND TARGET kilapo_feature_setupwizard)
  target_link_libraries(kilapo_feature_adminguard PUBLIC kilapo_feature_setupwizard)
endif()
# The setup page reopens the setup wizard.
if(TARGET kilapo_feature_adminsetup AND TARGET kilapo_feature_setupwizard)
  target_link_libraries(kilapo_feature_adminsetup PUBLIC kilapo_feature_setupwizard)
endif()
# The frames page opens the frame designer on a frame.
if(TARGET kilapo_feature_adminframes AND TARGET kilapo_feature_framedesigner)
  target_link_libraries(kilapo_feature_adminframes PUBLIC kilapo_feature_framedesigner)
endif()
# The review screen lays the capture screen's retake chips over its frame.
if(TARGET kilapo_feature_review AND TARGET kilapo_feature_capture)
  target_link_libraries(kilapo_feature_review PUBLIC kilapo_feature_capture)
endif()
# The payment screen lays the unlock card over itself for the staff skip.
if(TARGET kilapo_feature_payment AND TARGET kilapo_feature_adminguard)
  target_link_libraries(kilapo_feature_payment PUBLIC kilapo_feature_adminguard)
endif()
# The Drive page pages and repairs its file list with the sessions page's helpers.
if(TARGET kilapo_feature_admindrive AND TARGET kilapo_feature_adminsessions)
  target_link_libraries(kilapo_feature_admindrive PUBLIC kilapo_feature_adminsessions)
endif()
