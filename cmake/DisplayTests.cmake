# A test executable that opens OpenGL windows: ctest runs it whole, once, under a
# virtual display (tests/support/with-display.sh: Xvfb, or SDL's offscreen driver
# without it), with Mesa's software renderer on two threads, no sound device,
# without the leak check (Mesa leaks a little at exit; the sanitizer's other checks
# stay on), and the glyph atlas cached in the build tree, not in the user's home.
function(brixel_display_tests target labels)
  add_test(NAME ${target}
    COMMAND ${BASH} ${PROJECT_SOURCE_DIR}/tests/support/with-display.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 600
    ENVIRONMENT "LP_NUM_THREADS=2;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0;GTEST_FILTER=${BRIXEL_DISPLAY_TEST_FILTER};XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")
endfunction()
