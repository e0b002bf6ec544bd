#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "view/card_art.h"

namespace grumkin {
namespace {

class card_faces : public ::testing::Test {
protected:
    std::unique_ptr<ttf_fonts> fonts;
    void SetUp() override {
        std::string error;
        const auto files = find_game_fonts(error);
        ASSERT_TRUE(files) << error;
        fonts = ttf_fonts::open(*files, error);
        ASSERT_TRUE(fonts) << error;
    }
};

std::uint64_t digest(const pixmap& p) {
    std::uint64_t h = 1469598103934665603ull;
    for (const color c : p.pixels) h = (h ^ (c.r | c.g << 8 | c.b << 16 | std::uint64_t(c.a) << 24)) * 1099511628211ull;
    return h;
}

bool ink(color c) { return c.a > 200 && (c.r < 120 || c.g < 120); }
bool red_ink(color c) { return c.a > 200 && c.r > 150 && c.g < 90 && c.b < 90; }

TEST_F(card_faces, every_card_has_its_own_face_in_its_suits_colour_with_a_large_corner_index) {
    constexpr int width = 90;
    const int margin = static_cast<int>(std::lround(width * card_art::margin));
    std::set<std::uint64_t> seen;
    for (int n = 1; n <= 49; ++n) {
        const pixmap p = card_art::face(n, width, *fonts);
        ASSERT_EQ(p.width, card_art::picture_width(width));
        EXPECT_TRUE(seen.insert(digest(p)).second) << "card " << n << " looks like another";
        int red = 0;
        for (const color c : p.pixels) red += red_ink(c);
        if (n < 49) {
            EXPECT_EQ(red > 20, card_art::is_red(n)) << "card " << n;
        }
        // The value in the top-right corner: its ink spans at least a quarter of the card's width in height.
        int top = p.height, bottom = -1;
        for (int y = margin; y < margin + width / 2; ++y)
            for (int x = margin + width / 2; x < margin + width; ++x)
                if (ink(p.at(x, y)) || red_ink(p.at(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (n < 49) {
            EXPECT_GE(bottom - top + 1, width / 4) << "card " << n;
        }
    }
    EXPECT_NE(digest(card_art::back(width)), digest(card_art::face(1, width, *fonts)));
}

TEST(felt, is_opaque_green_and_darker_at_the_edges) {
    const pixmap f = card_art::felt(320, 180);
    for (const color c : f.pixels) ASSERT_EQ(c.a, 255);
    const color middle = f.at(160, 81), corner = f.at(2, 2);
    EXPECT_GT(middle.g, middle.r + 40);
    EXPECT_GT(middle.g, corner.g + 20) << "the vignette";
}

}  // namespace
}  // namespace grumkin
