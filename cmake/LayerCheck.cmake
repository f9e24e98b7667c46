# The layer rule as two tests: the tree keeps it, and the check catches each
# kind of upward include planted in a scratch tree.
find_program(BASH bash REQUIRED)
add_test(NAME LayerRule.TreeKeepsIt
  COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh ${PROJECT_SOURCE_DIR})
add_test(NAME LayerRule.CheckCatchesUpwardIncludes
  COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/scripts/check-layers-test.sh)
set_tests_properties(LayerRule.TreeKeepsIt LayerRule.CheckCatchesUpwardIncludes
  PROPERTIES LABELS "layers;quick" TIMEOUT 60)
