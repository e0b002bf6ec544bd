#pragma once

#include <cstdint>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "menus/face_setting.h"
#include "platform/render.h"
#include "platform/ui/vec2.h"
#include "view/split_picture.h"

namespace grumkin {

class bar_chart;
class camera;
class game_object;
class label;
class scene;

/// Draws a scene with a renderer: the felt, the world's cards through the scene's camera (back to
/// front by depth, face or back by their turn), then every shown UI object in draw order (panel
/// and button backs, toggles, labels). Pictures that do not change are made once and kept:
/// card faces and back per card size (each as a split_picture), the felt per screen size and with
/// a marked row's glow in it, a label's text until it changes.
class scene_painter {
public:
    scene_painter(renderer& out, font_renderer& fonts);
    ~scene_painter();
    scene_painter(const scene_painter&) = delete;
    scene_painter& operator=(const scene_painter&) = delete;

    /// Draws `s` (the felt and the title alone for nullptr) on a screen of `screen` layout points;
    /// does not present.
    void draw(const scene* s, vec2 screen);
    /// A summary of everything `draw` would show now: equal values mean an equal picture.
    std::uint64_t picture_signature(const scene* s, vec2 screen) const;

    /// Makes ahead of play the card pictures the game scene's table will always show on a screen of
    /// `screen` points: the back at every seat's sizes. Faces are made when first shown, and a
    /// picture not drawn for four seconds of frames goes.
    void prepare_cards(vec2 screen);

    /// What the painter keeps, piece by piece (for --stats): pictures and the bytes of their pixels.
    struct kept_piece {
        const char* what;
        int count = 0;
        std::size_t bytes = 0;
    };
    std::vector<kept_piece> kept() const;

    /// Card pictures made so far, for tests of the cache.
    int card_pictures_made() const { return card_pictures_made_; }
    int label_pictures_made() const { return label_pictures_made_; }

private:
    struct texture_entry {
        texture_id id = 0;
        int width = 0, height = 0;
        std::uint64_t used = 0;
    };
    struct card_entry {
        split_picture picture;
        std::uint64_t used = 0;
        int card_pixels = 0;  // the card width it was made for
    };
    // A full picture's pixels, which its narrowed pictures are made from: made again for a card
    // that starts turning and kept only while it turns.
    struct source_entry {
        pixmap pixels;
        std::uint64_t used = 0;
    };
    struct label_key {
        const label* owner;
        std::string text;
        int pixels;
        int align;
        bool operator==(const label_key& o) const {
            return owner == o.owner && pixels == o.pixels && align == o.align && text == o.text;
        }
    };

    void draw_felt(vec2 out);
    void draw_world(const scene& s, const camera& cam, vec2 screen, float scale);
    void draw_card(const game_object& card, const camera& cam, vec2 screen, float scale);
    /// The glow around seat `seat`'s row; `on_felt` when nothing but the felt lies under it yet.
    void draw_row_mark(const camera& cam, int seat, vec2 screen, float scale, color fill, color edge, bool on_felt);
    /// Draws the felt of the whole-pixel box (x, y, w, h) again with a mark made into it, as one
    /// opaque picture, kept while it is shown. False, drawing nothing, where a mark drawn so this
    /// frame lies under it.
    bool draw_lit_felt(int x, int y, int w, int h, float radius, color fill, color edge);
    void draw_turn_marks(const scene& s, const camera& cam, vec2 screen, float scale);
    void draw_end_marks(const scene& s, vec2 screen, float scale);
    void draw_ui(const scene& s, vec2 screen, float scale);
    void draw_ui_object(const scene& s, const game_object& o, vec2 screen, float scale);
    void draw_label(const label& l, const struct rect& area, float scale);
    /// A chart's base line and bars, each bar a shape picture of its size and look.
    void draw_bar_chart(const bar_chart& chart, const struct rect& area, float scale);
    /// The picture of a card `card_pixels` wide (rounded to a size step), made on first use; a card
    /// not `at_rest` may borrow one of a nearby size instead.
    const card_entry& card_picture(int number, int card_pixels, bool at_rest);
    /// `full` (card `number`'s picture) narrowed to `level` twelfths of its width, for a card
    /// turning over: made once per level and kept a while, so that turning cards are copied, not
    /// scaled, by the renderer. A frame makes a few at most; nullptr when this one has made its few
    /// (or could not make the full picture's pixels they come from).
    const card_entry* narrowed(int number, const card_entry& full, int level);
    const texture_entry& shape(int w, int h, color fill, bool rounded, bool outline, color outline_color, float radius);
    void forget_unused();
    /// Drops every face picture, to be made again in the look now asked for.
    void forget_faces();

    renderer& out_;
    font_renderer& fonts_;
    std::uint64_t draw_count_ = 0;

    texture_entry felt_;
    // The felt with a row's mark in it, by box, radius and colours.
    std::map<std::tuple<int, int, int, int, int, std::uint32_t, std::uint32_t>, texture_entry> lit_felt_;
    std::vector<rect> lit_this_frame_;
    // By card number (0 the back) and size step.
    std::map<std::pair<int, int>, card_entry> cards_;
    // By card number, card width and twelfths of the width.
    std::map<std::tuple<int, int, int>, card_entry> narrowed_;
    // By card number and card width.
    std::map<std::pair<int, int>, source_entry> sources_;
    texture_entry title_;
    std::map<std::tuple<int, int, std::uint32_t, float, std::uint32_t, int>, texture_entry> shapes_;
    std::vector<std::pair<label_key, texture_entry>> labels_;
    int card_pictures_made_ = 0;
    int narrowed_left_ = 0;  // narrowed pictures this frame may still make
    int sources_left_ = 0;  // full pictures' pixels this frame may still make for narrowing
    bool making_ = false;  // preparing: every size is made, none borrowed
    // Where each card object (by its own card number) was drawn last, in output pixels: a card
    // drawn where it was the frame before is at rest.
    struct last_drawn {
        float x = -1.0f, y = -1.0f, width = -1.0f;
    };
    std::array<last_drawn, 50> last_drawn_{};
    card_face_look faces_look_{};  // the look the kept face pictures were made in
    int label_pictures_made_ = 0;
};

}  // namespace grumkin
