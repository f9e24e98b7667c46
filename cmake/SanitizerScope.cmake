# What the sanitizer build (BRIXEL_SANITIZE) leaves out. It looks for faults in our own
# memory and arithmetic, so a test that would only run the same code of ours once more
# finds nothing new there and only lengthens CI:
# - tests registered a second time with a PREFIX (the gm-server HTTP, hostile-client and
#   end-to-end runs over PostgreSQL): the same server code that the SQLite runs cover. The
#   PostgreSQL store's own suite is registered once and stays, since only it runs that code.
# - golden-image comparisons: what differs between them and the other window tests is the
#   GL driver's pixels, not our memory. The window's other tests stay as the GL smoke test.
# - the layer rule (cmake/LayerCheck.cmake): it reads the sources and what the programs
#   link, which are the same in every build.
# - the browser test (tests/web): it plays the WebAssembly build, which no sanitizer
#   watches, against a gm-server whose every path the server's own tests cover; and the
#   browser backends' tests (tests/engine_web), built by em++ and run by node or chromium.
if(BRIXEL_SANITIZE)
  set(BRIXEL_SKIP_REPEATED_TESTS ON)
  set(BRIXEL_DISPLAY_TEST_FILTER "-GoldenImages.*")
else()
  set(BRIXEL_SKIP_REPEATED_TESTS OFF)
  set(BRIXEL_DISPLAY_TEST_FILTER "*")
endif()
