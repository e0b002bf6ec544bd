#pragma once

#include <curl/curl.h>

#include <string>

namespace grumkin {

/// The few calls of libcurl the HTTP client makes, found in the library opened at run time: the game does not
/// link libcurl, so a start that never probes never maps it (nor what it brings: TLS, SSH, LDAP, ...).
struct curl_library {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

/// Opens `soname` once for the process (any thread; later calls with the same name return the same answer) and
/// initializes it. nullptr when it cannot be opened or lacks a call; `why` then says which and why. The library
/// stays loaded until the process ends: its transfers may still run on detached threads.
const curl_library* open_curl_library(const std::string& soname, std::string& why);

/// From here on, the process's exit waits for a library being opened, and opens none after it. On the thread that
/// will exit, before any request.
void hold_curl_loads_at_exit();

}  // namespace grumkin
