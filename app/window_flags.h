#pragma once

#include <cstdio>
#include <string>

#include "app/window_run_options.h"
#include "platform/command_line.h"

namespace grumkin {

/// The window's part of the command line: its flags, read into `o`.
void add_window_flags(command_line& flags, window_run_options& o);
/// Checks the flags together (autoplay's flags without --autoplay, ...); false with `error` set.
bool check_window_flags(const window_run_options& o, bool seed_given, std::string& error);
/// The window flags' lines of the usage text.
void window_usage(std::FILE* out);
/// "grumkin VERSION".
const char* version_line();

}  // namespace grumkin
