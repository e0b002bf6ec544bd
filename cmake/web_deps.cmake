# Imported targets for the libraries that scripts/web/build-deps.sh builds for the browser.
set(GRUMKIN_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web-deps/current/prefix" CACHE PATH
    "Install prefix of the browser build's libraries (printed by scripts/web/build-deps.sh)")
if(NOT EXISTS "${GRUMKIN_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${GRUMKIN_WEB_DEPS}: run scripts/web/build-deps.sh first")
endif()

# emcc puts its own old SDL headers (1.3) on the system include path: ours must come before them
# as -I, never as -isystem after them.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)

function(grumkin_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${GRUMKIN_WEB_DEPS}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

grumkin_web_library(SQLite::SQLite3 sqlite3)
set_property(TARGET SQLite::SQLite3 PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${GRUMKIN_WEB_DEPS}/include")
grumkin_web_library(PkgConfig::FRIBIDI fribidi)
set_property(TARGET PkgConfig::FRIBIDI PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${GRUMKIN_WEB_DEPS}/include/fribidi")

# Emscripten's libc++ 13 has only <experimental/coroutine>, which clang 14 flags as deprecated.
target_compile_options(grumkin_platform PUBLIC -Wno-deprecated-experimental-coroutine)

grumkin_web_library(PkgConfig::SDL2 SDL2_ttf freetype SDL2)
set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${GRUMKIN_WEB_DEPS}/include/SDL2")
# zlib only writes the desktop's PNG screenshots; the browser takes the page's own.
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)
