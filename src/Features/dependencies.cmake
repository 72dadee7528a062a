# The unlock card shows the setup's header.
if(TARGET kilapo_feature_adminguard AND TARGET kilapo_feature_setupwizard)
  target_link_libraries(kilapo_feature_adminguard PUBLIC kilapo_feature_setupwizard)
endif()
# The payment screen lays the unlock card over itself for the staff skip.
if(TARGET kilapo_feature_payment AND TARGET kilapo_feature_adminguard)
  target_link_libraries(kilapo_feature_payment PUBLIC kilapo_feature_adminguard)
endif()
