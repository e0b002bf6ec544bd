#include "platform/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstring>

#include "platform/ui/utf8.h"

#if __has_include(<fontconfig/fontconfig.h>) && !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#define GRUMKIN_HAVE_FONTCONFIG 1
#endif

namespace grumkin {

namespace {

// ARABIC LETTER LAM INITIAL FORM: a face without it cannot show the shaped labels.
constexpr char32_t presentation_form_probe = 0xFEDF;
constexpr const char* debian_regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* debian_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool readable_file(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#ifdef GRUMKIN_HAVE_FONTCONFIG
std::string fontconfig_match(const char* pattern_text) {
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (!pattern) return found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        // fontconfig always answers with some face; keep it only if it has the Arabic forms.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, presentation_form_probe))
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
#endif

#ifdef GRUMKIN_HAVE_FONTCONFIG
/// True once fontconfig was started, so that its configuration is let go again.
bool fontconfig_started = false;
#endif

std::string find_face(const char* fontconfig_pattern, const char* debian_path) {
    // Debian's path first: a stat, where starting fontconfig reads its whole configuration (a few
    // milliseconds before the first frame). The face's Arabic forms are checked when it is opened.
    if (readable_file(debian_path)) return debian_path;
#ifdef GRUMKIN_HAVE_FONTCONFIG
    fontconfig_started = true;
    if (std::string f = fontconfig_match(fontconfig_pattern); readable_file(f)) return f;
#else
    (void)fontconfig_pattern;
#endif
    return {};
}

}  // namespace

std::optional<font_files> find_game_fonts(std::string& error) {
    font_files f;
    f.regular = find_face("DejaVu Sans:style=Book", debian_regular);
    f.bold = find_face("DejaVu Sans:style=Bold", debian_bold);
#ifdef GRUMKIN_HAVE_FONTCONFIG
    // Only the paths are kept; fontconfig's configuration and caches go.
    if (fontconfig_started) FcFini();
    fontconfig_started = false;
#endif
    if (f.regular.empty()) {
        error = std::string("no font for the Arabic labels: DejaVu Sans was not found through fontconfig nor at ") +
                debian_regular + "; install it with: sudo apt-get install fonts-dejavu-core";
        return std::nullopt;
    }
    if (f.bold.empty()) f.bold = f.regular;
    return f;
}

std::unique_ptr<ttf_fonts> ttf_fonts::open(const font_files& files, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<ttf_fonts> fonts(new ttf_fonts());
    fonts->files_ = files;
    // Open one size now, so a broken file is reported at start-up rather than on the first label.
    TTF_Font* probe = fonts->face(16, font_weight::regular);
    if (!probe) {
        error = "cannot open the font " + files.regular + ": " + TTF_GetError();
        return nullptr;
    }
    if (!TTF_GlyphIsProvided32(probe, presentation_form_probe)) {
        error = "the font " + files.regular + " has no Arabic presentation forms; install fonts-dejavu-core";
        return nullptr;
    }
    return fonts;
}

ttf_fonts::~ttf_fonts() {
    for (auto& [key, f] : faces_)
        if (f.font) TTF_CloseFont(f.font);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* ttf_fonts::face(int pixel_size, font_weight weight) const {
    if (pixel_size < 1) pixel_size = 1;
    // One face per weight, set to the size asked for: a face of its own for every size would keep
    // the font's tables once per size.
    const int key = static_cast<int>(weight);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        const std::string& file = weight == font_weight::bold ? files_.bold : files_.regular;
#ifdef __GLIBC__
        const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
        TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
#ifdef __GLIBC__
        const std::size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        if (after > before) face_bytes_ += after - before;
#endif
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        it = faces_.emplace(key, face_at{f, pixel_size}).first;
    }
    face_at& at = it->second;
    if (at.font && at.size != pixel_size) {
        if (TTF_SetFontSize(at.font, pixel_size) != 0) return nullptr;
        at.size = pixel_size;
    }
    return at.font;
}

pixmap ttf_fonts::render_line(std::string_view utf8, int pixel_size, font_weight weight) {
    TTF_Font* f = face(pixel_size, weight);
    if (!f || utf8.empty()) return {};
    const std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    pixmap p(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&p.at(0, y), static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

float ttf_fonts::advance(char32_t cp, int pixel_size, font_weight weight) {
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 24) | (static_cast<std::uint64_t>(pixel_size & 0xFFFF) << 8) |
                              static_cast<std::uint64_t>(weight);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_Font* f = face(pixel_size, weight);
    float a = 0.0f;
    if (f && TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) a = static_cast<float>(adv);
    advances_[key] = a;
    return a;
}

float ttf_fonts::advance(char32_t cp, int font_size) const {
    return const_cast<ttf_fonts*>(this)->advance(cp, font_size, font_weight::regular);
}

float ttf_fonts::line_height(int pixel_size) {
    TTF_Font* f = face(pixel_size, font_weight::regular);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(pixel_size);
}

}  // namespace grumkin
