#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/sdl/png_writer.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/offscreen_window.h"

namespace grumkin {
namespace {

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A strict reader of what a PNG decoder needs: the signature, every chunk's CRC, an RGBA header and
// filter-0 rows, so a writer that gets any of them wrong fails here as it would in an image viewer.
pixmap read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_GE(b.size(), 8u);
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) return {};
    pixmap p;
    std::vector<unsigned char> idat;
    bool ended = false;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t len = be32(b, at);
        if (at + 12 + len > b.size()) break;
        const std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
        EXPECT_EQ(crc32(0L, b.data() + at + 4, len + 4), be32(b, at + 8 + len)) << type;
        const unsigned char* data = b.data() + at + 8;
        if (type == "IHDR") {
            EXPECT_EQ(len, 13u);
            p = pixmap(static_cast<int>(be32(b, at + 8)), static_cast<int>(be32(b, at + 12)));
            EXPECT_EQ(data[8], 8);  // bit depth
            EXPECT_EQ(data[9], 6);  // RGBA
            EXPECT_EQ(data[12], 0);  // not interlaced
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    EXPECT_TRUE(ended);
    const std::size_t stride = 1 + static_cast<std::size_t>(p.width) * 4;
    std::vector<unsigned char> raw(stride * static_cast<std::size_t>(p.height));
    uLongf raw_size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
    EXPECT_EQ(raw_size, raw.size());
    for (int y = 0; y < p.height; ++y) {
        const unsigned char* row = raw.data() + stride * static_cast<std::size_t>(y);
        EXPECT_EQ(row[0], 0) << "row " << y;
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = row + 1 + 4 * x;
            p.at(x, y) = color{px[0], px[1], px[2], px[3]};
        }
    }
    return p;
}

TEST(SavePng, APictureReadsBackPixelForPixel) {
    const auto dir = std::filesystem::temp_directory_path() / ("grumkin_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Odd sizes, a single row and a single column: row strides and the header's sizes must be right.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {37, 5}, {1, 64}, {300, 1}}) {
        pixmap picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.at(x, y) = color{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                                         static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)};
        const std::string path = (dir / "p.png").string();
        std::string error;
        ASSERT_TRUE(save_png(picture, path, error)) << error;
        const pixmap back = read_png(path);
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        EXPECT_TRUE(back.pixels == picture.pixels) << w << "x" << h;
    }
    std::filesystem::remove_all(dir);
}

TEST(SavePng, FailuresAreReportedNotHidden) {
    std::string error;
    EXPECT_FALSE(save_png(pixmap{}, "/tmp/never_written.png", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(save_png(pixmap(2, 2, color{1, 2, 3, 255}), "/nonexistent-dir/x/y.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x/y.png"), std::string::npos) << error;
}

// A picture is handed to the renderer a band of rows at a time: one as wide as the screen and taller
// than a band must come back whole, every row in its place.
TEST(SdlWindowTexture, AWideTallPictureIsDrawnRowForRow) {
    std::string error;
    auto window = open_offscreen_window(error, 400, 300, true);
    ASSERT_TRUE(window) << error;
    const vec2 out = window->output_size();
    const int w = static_cast<int>(out.x), h = static_cast<int>(out.y);
    pixmap picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.at(x, y) = color{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(y >> 8),
                                     static_cast<std::uint8_t>(x), 255};
    const texture_id id = window->create_texture(picture);
    ASSERT_NE(id, 0u);
    window->clear(colors::black);
    window->draw_texture(id, rect{0, 0, out.x, out.y}, colors::white);
    const pixmap back = window->read_pixels();
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    EXPECT_TRUE(back.pixels == picture.pixels);
    window->destroy_texture(id);
}

}  // namespace
}  // namespace grumkin
