// Fills the browser page's texts from the game's own catalogue while the page is built, so the
// cover, the hints and the canvas's label say what the catalogue says and nothing else.
// Usage: page-texts TEMPLATE OUT   (status 1 on a placeholder the catalogue has no text for)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "text/page_texts.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: page-texts TEMPLATE OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "page-texts: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    page << in.rdbuf();
    std::string error;
    const auto filled = grumkin::fill_page_texts(page.str(), error);
    if (!filled) {
        std::cerr << "page-texts: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Written beside the output and renamed, so a failed run leaves no half page for the link.
    const std::string partial = std::string(argv[2]) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << *filled;
        if (!out.flush()) {
            std::cerr << "page-texts: cannot write " << partial << "\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[2]) != 0) {
        std::cerr << "page-texts: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
