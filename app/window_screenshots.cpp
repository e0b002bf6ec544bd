/*
 * Saves the picture that the loop draws afresh and reads back as a PNG; a failed write is told on
 * standard error and does not stop the run.
 */
#include "app/window_screenshots.h"

#include <cstdio>

#include "app/window_loop.h"
#include "platform/sdl/png_writer.h"

namespace grumkin {

void window_screenshots::take(window_loop& loop, const scene& s, const std::string& name) const {
    const pixmap p = loop.picture_of(s);
    const std::string path = dir_ + "/" + name + ".png";
    std::string error;
    if (save_png(p, path, error))
        std::printf("screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "grumkin: cannot write %s: %s\n", path.c_str(), error.c_str());
}

}  // namespace grumkin
