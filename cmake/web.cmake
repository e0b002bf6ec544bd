# The browser build: the game as grumkin.html, grumkin.js, grumkin.wasm and grumkin.data in
# web/ of the build folder, with the page's manifest, icon and probe file beside them.
set(GRUMKIN_WEB_PROBE_FILE "probe.txt" CACHE STRING
    "File beside the page that the browser build's on-line probe fetches (same origin)")

grumkin_sources(web_platform_src platform/web)
add_library(grumkin_web_platform STATIC ${web_platform_src})
target_link_libraries(grumkin_web_platform PUBLIC grumkin_platform)

set(web_out "${CMAKE_BINARY_DIR}/web")
file(GLOB web_app_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
# The window loop is the desktop's own, one iteration per browser frame.
add_executable(grumkin_web ${web_app_src} ${CMAKE_SOURCE_DIR}/app/window_steps.cpp ${CMAKE_SOURCE_DIR}/app/window_loop.cpp
  ${CMAKE_SOURCE_DIR}/app/window_autoplay.cpp ${CMAKE_SOURCE_DIR}/app/window_screenshots.cpp ${CMAKE_SOURCE_DIR}/app/window_stats.cpp)
target_compile_definitions(grumkin_web PRIVATE GRUMKIN_WEB_PROBE_FILE="${GRUMKIN_WEB_PROBE_FILE}"
  GRUMKIN_ADS_PROVIDER="${GRUMKIN_ADS_PROVIDER}")
target_link_libraries(grumkin_web PRIVATE grumkin_core grumkin_web_platform ${GRUMKIN_BACKENDS})
set_target_properties(grumkin_web PROPERTIES OUTPUT_NAME grumkin SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${web_out}")

# The page's own texts are the catalogue's (text/ui_texts.cpp): a small program built from it, run
# under Node, fills them into the page's template before the link.
add_executable(page-texts ${CMAKE_SOURCE_DIR}/tools/page_texts.cpp)
target_link_libraries(page-texts PRIVATE grumkin_text)
# Node has fetch, which this emscripten would take for loading the wasm: it is read from disk instead.
target_link_options(page-texts PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
set_property(TARGET page-texts PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(web_shell "${CMAKE_BINARY_DIR}/shell.html")
add_custom_command(OUTPUT ${web_shell}
  COMMAND page-texts "${CMAKE_SOURCE_DIR}/web/shell.html" "${web_shell}"
  DEPENDS page-texts "${CMAKE_SOURCE_DIR}/web/shell.html"
  COMMENT "Filling the page's texts from the catalogue" VERBATIM)
add_custom_target(grumkin_web_shell DEPENDS ${web_shell})
add_dependencies(grumkin_web grumkin_web_shell)

# The game's fonts, cut down to the characters it can show (scripts/web/subset_fonts.py), at the
# paths the desktop build finds them: the page's data package.
set(GRUMKIN_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where the DejaVu Sans fonts are (fonts-dejavu-core)")
file(GLOB_RECURSE web_text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/menus/*.cpp
  ${CMAKE_SOURCE_DIR}/results/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.cpp ${CMAKE_SOURCE_DIR}/table/*.cpp
  ${CMAKE_SOURCE_DIR}/text/*.cpp ${CMAKE_SOURCE_DIR}/view/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.cpp)
set(web_fonts "${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf" "${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf")
set(web_font_preloads)
foreach(font DejaVuSans DejaVuSans-Bold)
  list(APPEND web_font_preloads "--preload-file=${CMAKE_BINARY_DIR}/fonts/${font}.ttf@${GRUMKIN_WEB_FONT_DIR}/${font}.ttf")
endforeach()
add_custom_command(OUTPUT ${web_fonts}
  COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/web/subset_fonts.py" "${CMAKE_SOURCE_DIR}"
          "${GRUMKIN_WEB_FONT_DIR}" "${CMAKE_BINARY_DIR}/fonts" DejaVuSans DejaVuSans-Bold
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/subset_fonts.py" "${GRUMKIN_WEB_FONT_DIR}/DejaVuSans.ttf"
          "${GRUMKIN_WEB_FONT_DIR}/DejaVuSans-Bold.ttf" ${web_text_sources}
  COMMENT "Cutting the fonts down to the game's characters" VERBATIM)
add_custom_target(grumkin_web_fonts DEPENDS ${web_fonts})
add_dependencies(grumkin_web grumkin_web_fonts)
set_property(TARGET grumkin_web APPEND PROPERTY LINK_DEPENDS ${web_fonts})

file(WRITE "${CMAKE_BINARY_DIR}/sdl2_library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(web_link_options
  -sUSE_SDL=0
  # wasm-opt at its smallest, its passes run again until they gain nothing more; the game's own code
  # and its libraries (scripts/web/build-deps.sh) come compiled -Oz with -flto, so the link also drops
  # what nothing calls across all of them.
  -Oz
  -sBINARYEN_EXTRA_PASSES=--converge
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=2097152
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  # What emscripten adds for its own SDL2, needed by ours too (a file: "$" survives no shell).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2_library_funcs.json"
  "--shell-file=${web_shell}"
  "--pre-js=${CMAKE_SOURCE_DIR}/platform/web/page_early.js"
  ${web_font_preloads})
target_link_options(grumkin_web PRIVATE ${web_link_options})
set_property(TARGET grumkin_web APPEND PROPERTY LINK_DEPENDS "${web_shell}"
             "${CMAKE_SOURCE_DIR}/platform/web/page_early.js")
# The optimising link runs Debian's packaged Node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set_property(TARGET grumkin_web PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Files served beside the page.
file(GLOB web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER web_assets EXCLUDE REGEX "(shell\\.html|sw\\.js)$")
add_custom_command(TARGET grumkin_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_assets} "${web_out}/"
  COMMAND ${CMAKE_COMMAND} -E copy "${web_out}/grumkin.html" "${web_out}/index.html"
  VERBATIM)

# Precompressed copies beside the page's big files, for servers that send them with
# Content-Encoding (scripts/web/static-server.mjs, nginx's gzip_static and brotli_static).
find_program(GRUMKIN_GZIP gzip REQUIRED)
find_program(GRUMKIN_BROTLI brotli)
set(web_compressed)
foreach(f grumkin.wasm grumkin.js grumkin.data grumkin.html index.html)
  list(APPEND web_compressed COMMAND ${GRUMKIN_GZIP} -9 -n -k -f "${web_out}/${f}")
  if(GRUMKIN_BROTLI)
    list(APPEND web_compressed COMMAND ${GRUMKIN_BROTLI} -q 11 -f -k "${web_out}/${f}")
  endif()
endforeach()
add_custom_command(TARGET grumkin_web POST_BUILD ${web_compressed} VERBATIM)

# The service worker that keeps the page's own files for playing off line, under the build's hash
# (cmake/web_worker.cmake); written last, from the files as they are served.
set(web_offline_files index.html grumkin.js grumkin.wasm grumkin.data manifest.webmanifest icon.svg icon-192.png icon-512.png)
add_custom_command(TARGET grumkin_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} "-DWEB_OUT=${web_out}" "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js"
          "-DFILES=${web_offline_files}" "-DPROBE_FILE=${GRUMKIN_WEB_PROBE_FILE}"
          -P "${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake"
  VERBATIM)
# A changed file beside the page is copied, and listed with its new digest, by the same steps.
set_property(TARGET grumkin_web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake"
  ${web_assets})

# The probe's page: a small file whose first 80 characters hold the marker.
file(GENERATE OUTPUT "${web_out}/${GRUMKIN_WEB_PROBE_FILE}" CONTENT "${GRUMKIN_PROBE_MARKER}\n")

# Tests of the browser backends, run under Node (which has fetch) against a loopback server.
option(GRUMKIN_WEB_TESTS "Build the browser backends' tests (run with node)" ON)
if(GRUMKIN_WEB_TESTS AND NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(WARNING "The browser backends' tests need GoogleTest's sources (Debian's googletest package "
                  "in /usr/src/googletest); they are not built")
endif()
if(GRUMKIN_WEB_TESTS AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB web_test_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.cpp)
  add_executable(grumkin_web_tests ${web_test_src})
  target_link_libraries(grumkin_web_tests PRIVATE grumkin_core grumkin_web_platform gtest_main)
  # Node has fetch, which this emscripten would take for loading the wasm: it is read from disk instead.
  # The tests wait on the fetches they start (Asyncify); the page never does.
  target_link_options(grumkin_web_tests PRIVATE -sENVIRONMENT=node -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0 "--pre-js=${CMAKE_SOURCE_DIR}/tests/web/loopback_routes.js")
  set_property(TARGET grumkin_web_tests APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tests/web/loopback_routes.js")
  set_property(TARGET grumkin_web_tests PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
