#pragma once

#include <cstdio>
#include <string>

#include "app/window_app.h"

namespace grumkin {

/// The window's part of the command line. Reads the flag at `argv[i]` (and its value, moving `i`
/// past it) into `o`; false when the flag is not one of the window's. A bad value sets `error`.
bool parse_window_flag(int& i, int argc, char** argv, window_run_options& o, std::string& error);
/// Checks the flags together (autoplay's flags without --autoplay, ...); false with `error` set.
bool check_window_flags(const window_run_options& o, bool seed_given, std::string& error);
/// The window flags' lines of the usage text.
void window_usage(std::FILE* out);
/// "grumkin VERSION".
const char* version_line();

}  // namespace grumkin
