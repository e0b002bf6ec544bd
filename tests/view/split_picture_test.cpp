/*
 * Checks that a picture cut into pieces by `split_picture` looks on the screen as it does drawn in
 * one texture. The fixture lays the same felt under both ways of drawing and reads the window
 * back, so the pictures can be compared pixel by pixel. Further tests look at the opaque box found
 * by `opaque_core`, at gaps between pieces squeezed to a smaller width, and at `narrowed_picture`,
 * which is held against `blit_scaled` without a window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/offscreen_window.h"
#include "view/card_art.h"
#include "view/pixmap_draw.h"
#include "view/split_picture.h"

namespace grumkin {
namespace {

/// SDL's software renderer in its offscreen window, the felt under whatever is drawn.
class split_pictures : public ::testing::Test {
protected:
    std::unique_ptr<sdl_window> window;
    std::unique_ptr<ttf_fonts> fonts;
    texture_id felt = 0;

    void SetUp() override {
        std::string error;
        window = open_offscreen_window(error, 400, 300, true);
        ASSERT_TRUE(window) << error;
        fonts = open_game_fonts(error);
        ASSERT_TRUE(fonts) << error;
        const vec2 out = window->output_size();
        // Made at the renderer's output size, so the felt is copied one to one and adds no scaling
        // differences of its own.
        felt = window->create_texture(card_art::felt(static_cast<int>(out.x), static_cast<int>(out.y)));
    }
    // The felt's texture was made by the window, so it is destroyed while the window still exists.
    void TearDown() override {
        window->destroy_texture(felt);
        fonts.reset();
        window.reset();
    }
    renderer& out() { return *window; }
    void draw_felt() { out().draw_texture(felt, {0, 0, window->output_size().x, window->output_size().y}); }

    /// What the screen shows with `p` drawn on the felt as one texture.
    pixmap whole(const pixmap& p, float x, float y) {
        draw_felt();
        const texture_id t = window->create_texture(p);
        out().draw_texture(t, {x, y, static_cast<float>(p.width), static_cast<float>(p.height)});
        pixmap shown = window->read_pixels();
        window->destroy_texture(t);
        return shown;
    }
    // `drawn_width` may be less than the picture's width, which squeezes the pieces sideways. The
    // pixels are read before `s` goes out of scope and its destructor runs.
    pixmap split(const pixmap& p, float x, float y, float drawn_width) {
        draw_felt();
        const split_picture s(*window, p);
        s.draw(x, y, drawn_width);
        return window->read_pixels();
    }
};

// The largest gap in any one colour channel over all pixels: (200, 40, 40) against (199, 40, 42)
// gives 2. Both pictures must have the same size, and alpha is not compared.
int worst_difference(const pixmap& a, const pixmap& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const color c = a.pixels[i], d = b.pixels[i];
        worst = std::max({worst, std::abs(c.r - d.r), std::abs(c.g - d.g), std::abs(c.b - d.b)});
    }
    return worst;
}

TEST_F(split_pictures, a_picture_drawn_in_pieces_shows_what_it_shows_drawn_whole) {
    // This one has no rim to blend and the next, left transparent, has no opaque middle: the two
    // extremes of a split.
    pixmap opaque(30, 20, {200, 40, 40, 255});
    pixmap clear(30, 20);
    pixmap ring(40, 40);
    fill_rounded_rect(ring, 0, 0, 40, 40, 20, {250, 250, 250, 255});
    // Clears rows 16 to 23 of column 20 in what is otherwise a filled disc, so a middle taken as
    // opaque without looking at its pixels would go wrong.
    for (int y = 16; y < 24; ++y) ring.at(20, y) = {0, 0, 0, 0};  // a hole in the middle column
    const struct {
        const char* what;
        pixmap picture;
    } cases[] = {
        {"a face", card_art::face(30, 78, *fonts)},
        {"the grumkin", card_art::face(49, 64, *fonts)},
        {"the back", card_art::back(60)},
        {"a face narrowed", narrowed_picture(card_art::face(7, 78, *fonts), 31)},
        {"the back narrowed to its edge", narrowed_picture(card_art::back(60), 2)},
        {"an opaque picture", opaque},
        {"a see-through one", clear},
        {"one with a hole in its middle", ring},
    };
    for (const auto& k : cases) {
        // Partly off the screen too: the pieces there are cut as the whole is.
        for (const vec2 at : {vec2{37, 41}, vec2{-9, 280}}) {
            // At (-9, 280) the first nine columns fall off the left edge, and only the top 20 rows
            // fit in a window 300 high.
            const pixmap a = whole(k.picture, at.x, at.y);
            const pixmap b = split(k.picture, at.x, at.y, static_cast<float>(k.picture.width));
            // The renderer's blend of an opaque pixel may be a level off a plain copy of it.
            EXPECT_LE(worst_difference(a, b), 1) << k.what << " at " << at.x << "," << at.y;
        }
    }
}

TEST_F(split_pictures, the_opaque_middle_is_opaque_and_leaves_the_rim_to_blend) {
    const pixmap face = card_art::face(12, 90, *fonts);
    // The box is half-open: `x1` and `y1` lie one past the last opaque column and row, as the
    // loops below rely on.
    const pixel_box core = opaque_core(face);
    ASSERT_FALSE(core.empty());
    for (int y = core.y0; y < core.y1; ++y)
        for (int x = core.x0; x < core.x1; ++x) ASSERT_EQ(face.at(x, y).a, 255) << x << "," << y;
    // Most of a card's paper: all but its rounded corners and its anti-aliased edge.
    const float paper = 90.0f * std::round(90.0f * card_art::card_height / card_art::card_width);
    // Guards the other way: a tiny box would be opaque too, but would leave nearly the whole card
    // to be blended.
    EXPECT_GE(static_cast<float>((core.x1 - core.x0) * (core.y1 - core.y0)), 0.85f * paper);
    EXPECT_TRUE(opaque_core(pixmap(10, 10)).empty());
}

TEST_F(split_pictures, a_narrowed_card_is_drawn_without_a_gap_at_any_width) {
    // A card turning: the renderer narrows the pieces, which must still meet.
    const pixmap face = card_art::face(21, 80, *fonts);
    const int row = face.height / 2;
    for (int w = 1; w < face.width; ++w) {
        draw_felt();
        // Covers the felt with magenta, a colour the card does not have, so a column left undrawn
        // shows up.
        window->fill_rect({0, 0, 400, 300}, {255, 0, 255, 255});
        const split_picture s(*window, face);
        s.draw(100, 50, static_cast<float>(w));
        const pixmap shown = window->read_pixels();
        int first = -1, last = -1;
        for (int x = 100; x < 100 + w; ++x)
            if (shown.at(x, 50 + row).g > 100) {
                if (first < 0) first = x;
                last = x;
            }
        // If no column was bright enough, `first` is still -1 and the loop does not run, which can
        // happen at the narrowest widths.
        for (int x = first; x >= 0 && x <= last; ++x) {
            const color c = shown.at(x, 50 + row);
            ASSERT_FALSE(c.r == 255 && c.g == 0 && c.b == 255) << "a gap at column " << x - 100 << " of " << w;
        }
        // Looks as far as two columns past the full width, so a piece drawn at its unsqueezed size
        // or place is caught.
        for (int x = 100 + w; x < 100 + face.width + 2; ++x) {
            const color c = shown.at(x, 50 + row);
            ASSERT_TRUE(c.r == 255 && c.g == 0 && c.b == 255) << "drawn beyond its width at " << x - 100 << " of " << w;
        }
    }
}

TEST(narrowed_pictures, match_the_bilinear_scaler_and_keep_the_picture_at_full_width) {
    pixmap src(24, 6);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            src.at(x, y) = x % 5 == 0 ? color{0, 0, 0, 0}
                                      : color{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 40), 90,
                                              static_cast<std::uint8_t>(255 - x * 6)};
    for (int w : {24, 17, 12, 5, 1}) {
        const pixmap n = narrowed_picture(src, w);
        ASSERT_EQ(n.width, w);
        ASSERT_EQ(n.height, src.height);
        pixmap expected(w, src.height);
        blit_scaled(expected, src, 0, 0, static_cast<float>(w), static_cast<float>(src.height));
        for (int y = 0; y < n.height; ++y)
            for (int x = 0; x < w; ++x) {
                const color a = n.at(x, y), b = expected.at(x, y);
                EXPECT_LE(std::abs(a.a - b.a), 1) << w << ": " << x << "," << y;
                // Where either pixel is fully clear its colour cannot be seen, so the two ways may
                // differ there.
                if (a.a > 0 && b.a > 0) {
                    EXPECT_LE(std::abs(a.r - b.r), 1) << w << ": " << x << "," << y;
                    EXPECT_LE(std::abs(a.g - b.g), 1) << w << ": " << x << "," << y;
                }
            }
        if (w == src.width) {
            // At full width the copy must be exact, hidden colours of clear pixels included.
            EXPECT_EQ(n.pixels, src.pixels);
        }
    }
}

}  // namespace
}  // namespace grumkin
