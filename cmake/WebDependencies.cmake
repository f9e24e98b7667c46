# The browser build's libraries (BRIXEL_WEB). Header-only ones come from the host's
# Debian packages, each linked into a folder of its own so that no other host header
# (a desktop SDL or SQLite) is on the path; compiled ones from their WebAssembly builds
# by scripts/web-deps.sh, whose folders BRIXEL_WEB_DEPS lists. None of emscripten's
# ports: they download at build time.
set(BRIXEL_WEB_DEPS "" CACHE STRING "The folders of the libraries scripts/web-deps.sh built")

set(host_include ${PROJECT_BINARY_DIR}/host-include)
foreach(folder glm nlohmann fmt stb fast_float)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh web")
  endif()
  file(MAKE_DIRECTORY ${host_include})
  file(CREATE_LINK /usr/include/${folder} ${host_include}/${folder} SYMBOLIC)
endforeach()

function(brixel_header_library target)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
brixel_header_library(glm::glm ${host_include})
brixel_header_library(nlohmann_json::nlohmann_json ${host_include})
brixel_header_library(PkgConfig::STB ${host_include}/stb)
# Debian's libstb holds the implementation as a desktop library; here it is compiled in.
add_library(stb_implementation STATIC ${PROJECT_SOURCE_DIR}/web/stb_implementation.cpp)
target_link_libraries(stb_implementation PRIVATE PkgConfig::STB)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES stb_implementation)
brixel_header_library(fmt::fmt ${host_include})
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
# No threads in the browser build: nothing on its path starts one.
add_library(Threads::Threads INTERFACE IMPORTED)

# One library of scripts/web-deps.sh's: the folder holding HEADER (under include/, in
# INCLUDE_SUFFIX) and the archives LIBRARIES, in link order.
function(brixel_web_library target)
  cmake_parse_arguments(ARG "" "HEADER;INCLUDE_SUFFIX" "LIBRARIES" ${ARGN})
  string(MAKE_C_IDENTIFIER ${target} id)
  find_path(${id}_INCLUDE ${ARG_HEADER} PATHS ${BRIXEL_WEB_DEPS}
    PATH_SUFFIXES include/${ARG_INCLUDE_SUFFIX} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${id}_INCLUDE)
    message(FATAL_ERROR "${target}: no ${ARG_HEADER} under BRIXEL_WEB_DEPS (run make web)")
  endif()
  get_filename_component(prefix ${${id}_INCLUDE} DIRECTORY)
  if(ARG_INCLUDE_SUFFIX)
    get_filename_component(prefix ${prefix} DIRECTORY)
  endif()
  set(archives "")
  foreach(library IN LISTS ARG_LIBRARIES)
    if(NOT EXISTS ${prefix}/lib/lib${library}.a)
      message(FATAL_ERROR "${target}: ${prefix}/lib/lib${library}.a is missing")
    endif()
    list(APPEND archives ${prefix}/lib/lib${library}.a)
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${id}_INCLUDE};${prefix}/include"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()
brixel_web_library(SDL2::SDL2 HEADER SDL.h INCLUDE_SUFFIX SDL2 LIBRARIES SDL2)
brixel_web_library(PkgConfig::BULLET HEADER btBulletDynamicsCommon.h INCLUDE_SUFFIX bullet
  LIBRARIES BulletDynamics BulletCollision LinearMath)
brixel_web_library(Freetype::Freetype HEADER ft2build.h INCLUDE_SUFFIX freetype2
  LIBRARIES freetype)
brixel_web_library(SQLite::SQLite3 HEADER sqlite3.h LIBRARIES sqlite3)

# WebGL 2, which runs OpenGL ES 3.0: the GL backend's entry points.
add_library(Brixel::GL INTERFACE IMPORTED)
set_target_properties(Brixel::GL PROPERTIES
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# libc++ 13's gaps (web/compat/README.md), as a system folder searched before libc++'s
# own, so that its headers can include the originals.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
# Without it a throw aborts the program.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
