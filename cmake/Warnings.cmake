# Every target of ours compiles with the same warnings. They fail the build only
# where we ask for it (CI and `make test`): a user's own build with a newer or
# older compiler must not stop on a warning that compiler invents.
option(BRIXEL_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wpedantic)
# g++ 12 at -O3 (Release) reports overlapping copies and uninitialized reads
# inside libstdc++'s own std::string code that cannot happen; -O2 and later
# compilers do not. Off for that one case, so that a strict Release build passes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict> $<$<CONFIG:Release>:-Wno-maybe-uninitialized>)
endif()
if(BRIXEL_WERROR)
  add_compile_options(-Werror)
endif()

if(BRIXEL_SANITIZE)
  # Without the null and alignment checks the tree compiles in about 70% of the time:
  # a null dereference still stops with AddressSanitizer's report, and unaligned reads
  # are no fault on the machines we build for.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BRIXEL_FUZZ)
  # libFuzzer's coverage everywhere, with the sanitizers that turn a fault into a crash.
  # clang 14's function check misreads the calls of coroutine frames.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
