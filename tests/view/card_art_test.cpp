/*
 * Checks the drawn cards and the felt by reading their pixels, with no stored reference images.
 * The card tests share a fixture that opens the game's fonts, draw faces at a fixed width and
 * classify pixels by colour thresholds, or compare whole pictures by hash. Cards are numbered 1 to
 * 49, four suits to a rank, with 49 the grumkin, which several checks treat apart. The felt tests
 * need no fonts and compare brightness and cut-out parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "view/card_art.h"

namespace grumkin {
namespace {

// Opens the fonts before each test. A fatal failure in SetUp makes GoogleTest skip the test body,
// so the tests can dereference fonts without checking it.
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

// Hashes the pixels in order by xor and multiply, so the same colours in other places give another
// value. Width and height are not mixed in.
std::uint64_t digest(const pixmap& p) {
    std::uint64_t h = 1469598103934665603ull;
    // Alpha is widened before the shift because an alpha of 128 or more moved up 24 bits would
    // reach the sign bit of a 32-bit int.
    for (const color c : p.pixels) h = (h ^ (c.r | c.g << 8 | c.b << 16 | std::uint64_t(c.a) << 24)) * 1099511628211ull;
    return h;
}

// White paper (255, 255, 255) fails on both channels, while black passes, and so does a red such
// as (200, 30, 30) through its low green.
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
        // The grumkin is left out: its colour is tested on its own below.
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
            // At width 90 the index needs 22 rows. With no ink found, top is still the picture
            // height and bottom -1, so the result is negative and fails.
            EXPECT_GE(bottom - top + 1, width / 4) << "card " << n;
        }
    }
    EXPECT_NE(digest(card_art::back(width)), digest(card_art::face(1, width, *fonts)));
}

/// Rows [first, last] of ink of any colour in the box; {-1, -1} when empty.
std::pair<int, int> ink_rows(const pixmap& p, int x0, int x1, int y0, int y1) {
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (ink(p.at(x, y)) || red_ink(p.at(x, y))) {
                // Rows are scanned downwards, so the first hit fixes the top and later hits only
                // move the bottom.
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

TEST_F(card_faces, the_ten_stands_as_tall_as_one_digit_and_every_index_reads_on_a_phone) {
    // The user's card on a 915x412 phone is about 47 CSS pixels wide.
    constexpr int width = 47;
    const int m = static_cast<int>(std::lround(width * card_art::margin));
    // The value is the index's outer part: the card's right fifth, down to the middle of the card.
    const auto value_height = [&](int n) {
        const pixmap p = card_art::face(n, width, *fonts);
        // At width 47 this box takes columns 37 to 44 and rows 2 to 34 of the card, counted from
        // the margin.
        const auto [first, last] = ink_rows(p, m + width * 4 / 5, m + width - 2, m + 2, m + width * 3 / 4);
        // An empty box must count as 0; the plain formula would give -1 - (-1) + 1 = 1.
        return first < 0 ? 0 : last - first + 1;
    };
    const int one_digit = value_height(25);  // 7c
    EXPECT_GE(one_digit, 12) << "a one-digit index";
    // Cards 37 to 40 are the tens: (37 - 1) / 4 + 1 = 10. Their two digits may lose at most a
    // tenth of the height of the single 7.
    for (int n = 37; n <= 40; ++n) EXPECT_GE(value_height(n), 0.9 * one_digit) << "10, card " << n;
    for (int n = 1; n <= 48; ++n) EXPECT_GE(value_height(n), 12) << "card " << n;
}

TEST_F(card_faces, the_corner_index_and_the_centre_art_are_apart) {
    constexpr int width = 90;
    const int m = static_cast<int>(std::lround(width * card_art::margin));
    const int height = card_art::picture_height(width) - 2 * m;
    for (int n = 1; n <= 49; ++n) {
        const pixmap p = card_art::face(n, width, *fonts);
        // Inside the border, rows from the top: the index, at least one clear row, then the art.
        const int x0 = m + 4, x1 = m + width - 4;
        // The three flags switch on in order while the rows go down: first ink, first clear row
        // after it, next ink. Clear rows above the index are ignored.
        bool in_index = false, gap = false, art = false;
        int index_rows = 0;
        for (int y = m + 3; y < m + height / 2; ++y) {
            bool row_ink = false;
            for (int x = x0; x < x1; ++x) row_ink = row_ink || ink(p.at(x, y)) || red_ink(p.at(x, y));
            if (!in_index && row_ink) in_index = true;
            if (in_index && !gap) {
                if (row_ink) ++index_rows;
                else gap = true;
            } else if (gap && row_ink) {
                art = true;
                break;
            }
        }
        if (n == 49) continue;  // the grumkin's field starts under its star index, checked by eye
        EXPECT_TRUE(gap && art) << "card " << n;
        // At width 90 the limit is 32 rows. Art touching the index leaves no clear row, so
        // index_rows would go on counting through the art.
        EXPECT_LE(index_rows, width * 36 / 100) << "card " << n << ": the index runs into the art";
    }
}

TEST_F(card_faces, the_grumkin_is_a_card_of_its_own_colour) {
    constexpr int width = 90;
    // Purple means both blue and red stand well above green: (120, 60, 160) passes, while the red
    // (200, 30, 30) fails on blue.
    const auto purple = [](color c) { return c.a > 200 && c.b > c.g + 60 && c.r > c.g + 30; };
    const auto share = [&](const pixmap& p) {
        int n = 0;
        for (const color c : p.pixels) n += purple(c);
        // The share is of the whole picture, margin included, not of the card alone.
        return static_cast<double>(n) / static_cast<double>(p.pixels.size());
    };
    EXPECT_GT(share(card_art::face(49, width, *fonts)), 0.2);
    for (int n = 1; n <= 48; ++n) EXPECT_LT(share(card_art::face(n, width, *fonts)), 0.02) << n;
}

TEST(felt, is_opaque_green_and_darker_at_the_edges) {
    const pixmap f = card_art::felt(320, 180);
    for (const color c : f.pixels) ASSERT_EQ(c.a, 255);
    // The first sample lies halfway across and slightly above half height, the second two pixels
    // in from the top-left corner.
    const color middle = f.at(160, 81), corner = f.at(2, 2);
    EXPECT_GT(middle.g, middle.r + 40);
    EXPECT_GT(middle.g, corner.g + 20) << "the vignette";
}

TEST(felt, a_part_of_it_is_the_felt_that_lies_there) {
    const pixmap f = card_art::felt(320, 180);
    // The whole felt, a piece at the origin, one from the inside, and one ending exactly at the
    // far corner (300 + 20 = 320, 170 + 10 = 180).
    const struct {
        int x, y, w, h;
    } parts[] = {{0, 0, 320, 180}, {0, 0, 7, 5}, {151, 77, 40, 12}, {300, 170, 20, 10}};
    for (const auto& b : parts) {
        // The full size goes in with the box, since the darkening follows the edges of the whole
        // felt and not those of the part.
        const pixmap p = card_art::felt_part(320, 180, b.x, b.y, b.w, b.h);
        // The sizes are asserted first because the loops below index the part by the requested
        // width and height.
        ASSERT_EQ(p.width, b.w);
        ASSERT_EQ(p.height, b.h);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) ASSERT_EQ(p.at(x, y), f.at(b.x + x, b.y + y)) << b.x << "," << b.y << ": " << x << "," << y;
    }
}

TEST_F(card_faces, four_colour_and_high_contrast_faces_differ_from_the_standard_ones_where_they_should) {
    constexpr int width = 90;
    // The flags are positional: four colours first, high contrast second.
    const card_face_look standard{}, four{true, false}, contrast{false, true};
    for (int n = 1; n <= 49; ++n) {
        SCOPED_TRACE(n);
        const int suit = (n - 1) % 4;  // clubs, diamonds, hearts, spades
        // Card 49 needs its own exclusion, since (49 - 1) % 4 is 0 and would count it as a club.
        const bool recoloured = n != 49 && (suit == 0 || suit == 1);
        const std::uint64_t plain = digest(card_art::face(n, width, *fonts, standard));
        // Comparing two booleans checks both directions: clubs and diamonds must change, and the
        // other cards must stay identical pixel for pixel.
        EXPECT_EQ(digest(card_art::face(n, width, *fonts, four)) != plain, recoloured)
            << "four colours change the clubs and diamonds only";
        EXPECT_NE(digest(card_art::face(n, width, *fonts, contrast)), plain) << "every high-contrast face is its own";
    }
    // The four inks tell the suits apart: clubs green, diamonds blue, hearts red, spades black.
    const color clubs = card_art::suit_ink(1, four), diamonds = card_art::suit_ink(2, four);
    const color hearts = card_art::suit_ink(3, four), spades = card_art::suit_ink(4, four);
    EXPECT_GT(clubs.g, clubs.r + 60);
    EXPECT_GT(diamonds.b, diamonds.r + 100);
    EXPECT_GT(hearts.r, hearts.b + 100);
    EXPECT_LT(spades.r + spades.g + spades.b, 120);
    // Standard faces keep two colours.
    EXPECT_EQ(card_art::suit_ink(1), card_art::suit_ink(4));
    EXPECT_EQ(card_art::suit_ink(2), card_art::suit_ink(3));
}

}  // namespace
}  // namespace grumkin
