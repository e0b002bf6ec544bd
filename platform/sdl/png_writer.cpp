#include "platform/sdl/png_writer.h"

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace grumkin {

#ifdef __EMSCRIPTEN__
// The browser build has no zlib: the page's screenshots come from the browser.
bool save_png(const pixmap&, const std::string&, std::string& error) {
    error = "no PNG writing in the browser build";
    return false;
}
#else
namespace {

void put_be32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void put_chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
    put_be32(out, static_cast<std::uint32_t>(size));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + at, static_cast<uInt>(size + 4));
    put_be32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// zlib alone writes the file: an image library would bring a dozen decoders' libraries into every run.
bool save_png(const pixmap& picture, const std::string& path, std::string& error) {
    if (picture.empty()) {
        error = "empty picture";
        return false;
    }
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    // Each row: filter byte 0 (none), then RGBA.
    std::vector<unsigned char> raw;
    raw.reserve(height * (1 + width * 4));
    for (std::size_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::size_t x = 0; x < width; ++x) {
            const color c = picture.pixels[y * width + x];
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        error = "the picture could not be compressed";
        return false;
    }
    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a sample, RGBA, deflate, adaptive filters, no interlace
    put_chunk(file, "IHDR", header.data(), header.size());
    put_chunk(file, "IDAT", packed.data(), packed_size);
    put_chunk(file, "IEND", nullptr, 0);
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
