# Every target of ours compiles with the same warnings, and a warning fails the build.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

if(BRIXEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
