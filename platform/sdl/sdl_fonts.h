#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/render.h"
#include "platform/ui/text_metrics.h"

typedef struct _TTF_Font TTF_Font;

namespace grumkin {

/// Font files the game draws with: a regular and a bold face that cover the Arabic presentation forms.
struct font_files {
    std::string regular;
    std::string bold;
};

/// DejaVu Sans at Debian's path (fonts-dejavu-core), else through fontconfig (where the build has
/// it). nullopt, with `error` saying what is missing and how to get it, when neither
/// gives a face with the Arabic presentation forms.
std::optional<font_files> find_game_fonts(std::string& error);

/// SDL_ttf's rendering and real glyph widths. Install it as the label layout's metrics with
/// `set_text_metrics`, so lines break where the drawn text really ends.
class ttf_fonts final : public font_renderer, public text_metrics {
public:
    static std::unique_ptr<ttf_fonts> open(const font_files& files, std::string& error);
    ~ttf_fonts() override;
    ttf_fonts(const ttf_fonts&) = delete;
    ttf_fonts& operator=(const ttf_fonts&) = delete;

    pixmap render_line(std::string_view utf8, int pixel_size, font_weight weight = font_weight::regular) override;
    float advance(char32_t cp, int pixel_size, font_weight weight) override;
    float line_height(int pixel_size) override;
    // text_metrics: label layout uses the regular face
    float advance(char32_t cp, int font_size) const override;

    /// The faces open (one per weight, set to each size asked for) and the memory they took when
    /// opened (for --stats).
    int faces_open() const { return static_cast<int>(faces_.size()); }
    std::size_t face_bytes() const { return face_bytes_; }

private:
    ttf_fonts() = default;
    TTF_Font* face(int pixel_size, font_weight weight) const;

    font_files files_;
    struct face_at {
        TTF_Font* font = nullptr;
        int size = 0;  // the pixel size it is set to
    };
    // By weight.
    mutable std::map<int, face_at> faces_;
    mutable std::unordered_map<std::uint64_t, float> advances_;
    mutable std::size_t face_bytes_ = 0;
};

}  // namespace grumkin
