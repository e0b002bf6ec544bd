# Writes the page's service worker: its template (web/sw.js) with the build's file list, each file's
# SHA-256, and the build's hash, which is derived from those digests and the template itself, so
# any change to what the page runs gives a new cache and nothing else does.
# cmake -DWEB_OUT=DIR -DTEMPLATE=FILE -DFILES=a;b;... -DPROBE_FILE=NAME -P web_worker.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
foreach(var WEB_OUT TEMPLATE FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "web_worker.cmake: ${var} is not set")
  endif()
endforeach()
# The probe must meet the network every time; the worker never answers it, and never lists it.
if(PROBE_FILE IN_LIST FILES)
  message(FATAL_ERROR "web_worker.cmake: the probe's file ${PROBE_FILE} cannot be one of the page's own files")
endif()
file(SHA256 "${TEMPLATE}" all)
set(GRUMKIN_BUILD_FILES "")
foreach(f IN LISTS FILES)
  if(NOT EXISTS "${WEB_OUT}/${f}")
    message(FATAL_ERROR "web_worker.cmake: ${WEB_OUT}/${f} is missing")
  endif()
  file(SHA256 "${WEB_OUT}/${f}" digest)
  string(APPEND GRUMKIN_BUILD_FILES "  '${f}': '${digest}',\n")
  string(APPEND all " ${f} ${digest}")
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING "${build}" 0 16 GRUMKIN_BUILD_HASH)
configure_file("${TEMPLATE}" "${WEB_OUT}/sw.js" @ONLY NEWLINE_STYLE UNIX)
