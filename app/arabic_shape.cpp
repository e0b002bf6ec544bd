// arabic-shape: shapes Arabic text for right-to-left display, one line out per line in.
//   arabic-shape [--tashkeel] [--hindu-digits] < in.txt > out.txt

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/ui/utf8.h"

namespace {

constexpr std::string_view usage =
    "usage: arabic-shape [--tashkeel] [--hindu-digits]\n"
    "Reads UTF-8 lines on standard input and writes them shaped for right-to-left display:\n"
    "contextual letter forms, lam-alef ligatures, each line in visual order.\n"
    "  --tashkeel       keep the diacritics (removed by default)\n"
    "  --hindu-digits   write digits as Eastern Arabic digits\n";

}  // namespace

// Exit status: 0 when the input was shaped, 1 for ill-formed lines or a failed read or write, 2
// for an unknown argument.
int main(int argc, char** argv) {
    grumkin::shape_options options;
    grumkin::command_line flags;
    flags.flag("--tashkeel", [&options] { options.show_tashkeel = true; })
        .flag("--hindu-digits", [&options] { options.hindu_digits = true; });
    for (const char* h : {"--help", "-h"})
        flags.flag(h, [] {
            std::cout << usage;
            std::exit(0);
        });
    if (const auto r = flags.parse(argc, argv); !r.ok()) {
        std::cerr << "arabic-shape: unknown argument '" << r.unknown << "'\n" << usage;
        return 2;
    }

    // Has to come before the first read; from here on the standard streams no longer share buffers
    // with stdio, so printf must not be mixed in.
    std::ios::sync_with_stdio(false);
    grumkin::fribidi_shaper shaper;
    std::string line;
    long number = 0;
    bool ill_formed = false;
    while (std::getline(std::cin, line)) {
        ++number;
        // An ill-formed line is reported but still shaped and written, so output lines keep
        // matching input lines; the flag changes only the exit status.
        if (!grumkin::is_valid_utf8(line)) {
            std::cerr << "arabic-shape: line " << number << " is not valid UTF-8; bad bytes written as U+FFFD\n";
            ill_formed = true;
        }
        std::cout << shaper.shape(line, options);
        // A last line without a line feed stays without one.
        if (!std::cin.eof()) std::cout << '\n';
    }
    // Flushed before the test, because a full disk may show only when the buffered text is really
    // written.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "arabic-shape: cannot write the output\n";
        return 1;
    }
    // getline ends the loop on a read error as it does at the end of input; bad() tells them
    // apart.
    if (std::cin.bad()) {
        std::cerr << "arabic-shape: cannot read the input\n";
        return 1;
    }
    return ill_formed ? 1 : 0;
}
