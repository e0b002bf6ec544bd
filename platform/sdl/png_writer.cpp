#include "platform/sdl/png_writer.h"

#ifndef __EMSCRIPTEN__
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// stb_image_write frames the file; zlib, which the process has loaded anyway, packs it as before
// (stb's own deflate packs less tightly).
unsigned char* zlib_compress(unsigned char* data, int size, int* out_size, int quality) {
    uLongf packed_size = compressBound(static_cast<uLong>(size));
    auto* packed = static_cast<unsigned char*>(std::malloc(packed_size));
    if (!packed || compress2(packed, &packed_size, data, static_cast<uLong>(size), quality) != Z_OK) {
        std::free(packed);
        return nullptr;
    }
    *out_size = static_cast<int>(packed_size);
    return packed;
}

}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS zlib_compress
#include <stb/stb_image_write.h>
#endif

namespace grumkin {

#ifdef __EMSCRIPTEN__
// The browser build writes no files: the page's screenshots come from the browser.
bool save_png(const pixmap&, const std::string&, std::string& error) {
    error = "no PNG writing in the browser build";
    return false;
}
#else
bool save_png(const pixmap& picture, const std::string& path, std::string& error) {
    if (picture.empty()) {
        error = "empty picture";
        return false;
    }
    static_assert(sizeof(color) == 4, "a pixmap's pixels are RGBA bytes");
    // Rows unfiltered: the felt and the cards pack as well without, and the file comes out as the
    // game wrote it before stb did the framing.
    stbi_write_force_png_filter = 0;
    stbi_write_png_compression_level = 6;
    std::vector<unsigned char> file;
    const auto append = [](void* out, void* data, int size) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(out);
        const auto* from = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), from, from + size);
    };
    if (!stbi_write_png_to_func(append, &file, picture.width, picture.height, 4, picture.pixels.data(),
                                picture.width * 4)) {
        error = "the picture could not be compressed";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
#endif

}  // namespace grumkin
