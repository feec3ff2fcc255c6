# The browser build (emscripten): every library comes from the web prefix
# that scripts/build-web.sh fills (SDL2 and Bullet built from Debian's
# sources, stb's implementations, the header-only libraries), never from the
# system's folders, whose native headers and flags must not reach emcc.
if(NOT HATHEIST_WEB_PREFIX OR NOT EXISTS "${HATHEIST_WEB_PREFIX}/lib/libglibc-float-math.a")
  message(FATAL_ERROR "The web build needs -DHATHEIST_WEB_PREFIX=<prefix with the web libraries>; "
                      "scripts/build-web.sh builds them and sets it")
endif()
set(web "${HATHEIST_WEB_PREFIX}")

# Bullet through our own bullet.pc only. The prefix joins emscripten's
# search roots, so that the libraries the .pc names are found in it.
list(APPEND CMAKE_FIND_ROOT_PATH "${web}")
if(NOT "${web}" STREQUAL "${HATHEIST_WEB_PREFIX_FOUND}")
  # Another prefix (new library versions): forget what was found in the old one.
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var ${cached})
    if(var MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
      unset(${var} CACHE)
    endif()
  endforeach()
  set(HATHEIST_WEB_PREFIX_FOUND "${web}" CACHE INTERNAL "")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${web}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# What engine/CMakeLists.txt finds for the services, the web's own way:
# Theora and Ogg from the prefix (pkg-config, as above), libcurl and OpenSSL
# through the find modules of cmake/web-find/.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/web-find")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${web}/lib/libSDL2.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${web}/include;${web}/include/SDL2")
add_library(stb STATIC IMPORTED)
set_target_properties(stb PROPERTIES IMPORTED_LOCATION "${web}/lib/libstb.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${web}/include")
foreach(header_only glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${header_only} INTERFACE IMPORTED)
  set_target_properties(${header_only} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web}/include")
endforeach()
# glibc's float functions in place of the C library's, so that the browser
# rounds as the native game does (scripts/build-web.sh builds them; linked
# into every program, ahead of the C library).
link_libraries("${web}/lib/libglibc-float-math.a")

# One thread: the game runs on the page's main thread (no shared memory, so
# no cross-origin isolation is needed to serve it).
add_library(Threads::Threads INTERFACE IMPORTED)

# The standard pieces its C++ library (libc++ 13) lacks: <coroutine> and,
# included before every source, std::bit_cast and floating-point from_chars.
include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/web-compat")
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web-compat/WebCompat.h"
                    -Wno-deprecated-experimental-coroutine)
# The test programs can be built for node too (scripts/test-web.sh runs the
# ones that need no window, subprocess or second thread: the code on a
# 32-bit target), on the real file system. Called once tests/ is read.
function(hatheist_web_test_programs)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(kind ${t} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      # -O1 at the link: the code is optimised already; only the heavy whole-program pass is skipped.
      target_link_options(${t} PRIVATE -O1 -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
    endif()
  endforeach()
endfunction()
# C++ exceptions are off by default in emscripten; the game relies on them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
