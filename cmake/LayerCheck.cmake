# The layer rule as two tests: the tree keeps it (and the programs that draw nothing
# link no drawing backend), and the check catches each kind of upward include
# planted in a scratch tree. They read sources and link lines, the same in every build, so
# the sanitizer build leaves them out.
find_program(BASH bash REQUIRED)
if(NOT BRIXEL_SANITIZE)
  add_test(NAME LayerRule.TreeKeepsIt
    COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh ${PROJECT_SOURCE_DIR}
      $<TARGET_FILE:gm-demo> $<TARGET_FILE:backend_tests> $<TARGET_FILE:forgetful_host>
      $<TARGET_FILE:foundation_tests> $<TARGET_FILE:player_state_tests>
      $<TARGET_FILE:navigation_tests> $<TARGET_FILE:screens_tests> $<TARGET_FILE:match_tests>)
  add_test(NAME LayerRule.CheckCatchesUpwardIncludes
    COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/scripts/check-layers-test.sh)
  set_tests_properties(LayerRule.TreeKeepsIt LayerRule.CheckCatchesUpwardIncludes
    PROPERTIES LABELS "layers;quick" TIMEOUT 60)
endif()
