#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/screen.h"

namespace grumkin {

struct sdl_window::textures {
    std::unordered_map<texture_id, SDL_Texture*> by_id;
    texture_id last = 0;
    std::vector<SDL_Vertex> vertices;  // reused between calls
};

namespace {

/// What the window's display server offers a GL driver. On X, whether the server has DRI3 or DRI2,
/// asked through the Xlib SDL has already loaded: one round trip, no GL library.
direct_rendering display_direct_rendering(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return direct_rendering::unknown;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        using query_extension_fn = int (*)(Display*, const char*, int*, int*, int*);
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
        const auto query = x11 ? reinterpret_cast<query_extension_fn>(dlsym(x11, "XQueryExtension")) : nullptr;
        direct_rendering d = direct_rendering::unknown;
        if (query) {
            int opcode = 0, event = 0, error = 0;
            const bool dri = query(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
                             query(info.info.x11.display, "DRI2", &opcode, &event, &error);
            d = dri ? direct_rendering::offered : direct_rendering::refused;
        }
        if (x11) dlclose(x11);
        return d;
    }
#endif
    if (info.subsystem == SDL_SYSWM_WAYLAND || info.subsystem == SDL_SYSWM_KMSDRM) return direct_rendering::offered;
    return direct_rendering::unknown;
}

}  // namespace

std::unique_ptr<sdl_window> sdl_window::open(const window_options& options, std::string& error) {
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // The software renderer draws into the window's own surface; a texture-backed surface would load
    // a GL stack just to show it.
    if (options.headless || options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches arrive as finger events; the mouse events SDL makes from them are dropped, and the
    // mouse makes no touches, so one press is counted once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL's video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<sdl_window> w(new sdl_window());
    w->textures_ = std::make_unique<textures>();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // The page's software framebuffer is as big as the window in CSS pixels: drawn at the device's
    // pixels it would fill only a corner of the canvas. The browser scales it up instead.
    if (options.software) flags &= ~static_cast<Uint32>(SDL_WINDOW_ALLOW_HIGHDPI);
#endif
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 240);
    bool software = options.headless || options.software;
    if (!software && options.software_for) software = options.software_for(display_direct_rendering(w->window_));
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!software)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_ && !software)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    w->renderer_name_ = info.name ? info.name : "";
    // The software renderer only imitates vsync; its frames are paced by the loop's own cap.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

sdl_window::~sdl_window() {
    if (textures_)
        for (auto& [id, t] : textures_->by_id) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

float sdl_window::layout_scale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return window_points_per_layout_point(static_cast<float>(w), static_cast<float>(h), insets_);
}

safe_insets sdl_window::safe_insets_layout() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const safe_insets in = clamped_safe_insets(insets_, static_cast<float>(w), static_cast<float>(h));
    const float k = layout_scale();
    return {in.left / k, in.top / k, in.right / k, in.bottom / k};
}

vec2 sdl_window::size_points() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float k = layout_scale();
    return {static_cast<float>(w) / k, static_cast<float>(h) / k};
}

int sdl_window::refresh_rate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

namespace {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(GRUMKIN_HAVE_X11)
/// Reads the window id that `w` names in its `_NET_SUPPORTING_WM_CHECK` property; 0 without one.
Window supporting_wm_check(Display* d, Window w, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}
#endif

/// Whether something other than the game places and sizes its window: a window manager on X11
/// (as the window managers' standard (EWMH) names one, by a property of the screen's root window
/// that its own window repeats, so a manager that has died does not count); any other system
/// always has one. Without one, SDL's fullscreen only pretends: it reports the screen's size while
/// the window keeps its own.
bool window_is_managed(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(GRUMKIN_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window manager = supporting_wm_check(d, DefaultRootWindow(d), check);
    return manager != 0 && supporting_wm_check(d, manager, check) == manager;
#else
    (void)window;
    return true;
#endif
}
}  // namespace

bool sdl_window::fullscreen() const {
    return by_hand_.has_value() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void sdl_window::toggle_fullscreen() {
    if (by_hand_) {
        // Back to where the window was before it was laid over the screen.
        const window_rect r = *by_hand_;
        by_hand_.reset();
        SDL_SetWindowSize(window_, r.w, r.h);
        SDL_SetWindowPosition(window_, r.x, r.y);
        return;
    }
    if (fullscreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        // Where no one gives the window back its size (SDL's offscreen driver), it would keep the
        // screen's size in SDL's books: the game asks for the size it had before.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (windowed_ && (w != windowed_->w || h != windowed_->h)) SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
        windowed_.reset();
        return;
    }
    window_rect before{};
    SDL_GetWindowPosition(window_, &before.x, &before.y);
    SDL_GetWindowSize(window_, &before.w, &before.h);
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (!window_is_managed(window_) && display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0) {
        // No window manager to do it: the window itself is moved over the whole screen.
        by_hand_ = before;
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        SDL_RaiseWindow(window_);
        return;
    }
    windowed_ = before;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::optional<input_event> sdl_window::translate(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_QUIT:
        return input_event{input_kind::quit};
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return input_event{input_kind::resized};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            return input_event{input_kind::exposed};
        default:
            return std::nullopt;
        }
    case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        // A held arrow walks on; a held Enter or Escape acts once.
        const bool arrow = k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN;
        if (e.key.repeat && !arrow) return std::nullopt;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return input_event{input_kind::back};
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
            toggle_fullscreen();
            return input_event{input_kind::resized};
        }
        if (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
        input_event key{input_kind::key};
        switch (k) {
        case SDLK_LEFT: key.key = nav_key::left; break;
        case SDLK_RIGHT: key.key = nav_key::right; break;
        case SDLK_UP: key.key = nav_key::up; break;
        case SDLK_DOWN: key.key = nav_key::down; break;
        case SDLK_TAB: key.key = (e.key.keysym.mod & KMOD_SHIFT) ? nav_key::previous_group : nav_key::next_group; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: key.key = nav_key::activate; break;
        default: return std::nullopt;
        }
        return key;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
    {
        const float k = layout_scale();
        return input_event{e.type == SDL_MOUSEBUTTONDOWN ? input_kind::press : input_kind::release,
                           {static_cast<float>(e.button.x) / k, static_cast<float>(e.button.y) / k}, -1};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        const vec2 size = size_points();
        return input_event{e.type == SDL_FINGERDOWN ? input_kind::press : input_kind::release,
                           {e.tfinger.x * size.x, e.tfinger.y * size.y},
                           static_cast<std::int64_t>(e.tfinger.fingerId)};
    }
    default:
        return std::nullopt;
    }
}

std::optional<input_event> sdl_window::next_event(int timeout_ms) {
    SDL_Event e;
    if (timeout_ms > 0) {
        if (!SDL_WaitEventTimeout(&e, timeout_ms)) return std::nullopt;
        if (auto ev = translate(&e)) return ev;
    }
    while (SDL_PollEvent(&e))
        if (auto ev = translate(&e)) return ev;
    return std::nullopt;
}

void sdl_window::inject_click(vec2 point, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    const float k = layout_scale();
    e.button.x = static_cast<Sint32>(point.x * k + 0.5f);
    e.button.y = static_cast<Sint32>(point.y * k + 0.5f);
    SDL_PushEvent(&e);
}

void sdl_window::inject_key(nav_key k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = SDL_PRESSED;
    switch (k) {
    case nav_key::left: e.key.keysym.sym = SDLK_LEFT; break;
    case nav_key::right: e.key.keysym.sym = SDLK_RIGHT; break;
    case nav_key::up: e.key.keysym.sym = SDLK_UP; break;
    case nav_key::down: e.key.keysym.sym = SDLK_DOWN; break;
    case nav_key::next_group: e.key.keysym.sym = SDLK_TAB; break;
    case nav_key::previous_group:
        e.key.keysym.sym = SDLK_TAB;
        e.key.keysym.mod = KMOD_LSHIFT;
        break;
    case nav_key::activate: e.key.keysym.sym = SDLK_RETURN; break;
    case nav_key::none: return;
    }
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void sdl_window::inject_key_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}

vec2 sdl_window::output_size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float sdl_window::pixel_scale() const {
    const vec2 points = size_points();
    return points.x > 0.0f ? output_size().x / points.x : 1.0f;
}

texture_id sdl_window::create_texture(const pixmap& picture) {
    if (picture.empty()) return 0;
    // In the window surface's own format, so the software renderer copies and blends without converting.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (!t) return 0;
    // Converted a band of rows at a time: a whole-picture buffer would cost as much as the felt itself.
    const int band = std::max(1, std::min(picture.height, 16384 / std::max(1, picture.width)));
    std::vector<Uint32> argb(static_cast<std::size_t>(band) * static_cast<std::size_t>(picture.width));
    for (int y0 = 0; y0 < picture.height; y0 += band) {
        const int rows = std::min(band, picture.height - y0);
        const std::size_t first = static_cast<std::size_t>(y0) * static_cast<std::size_t>(picture.width);
        const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(picture.width);
        for (std::size_t i = 0; i < n; ++i) {
            const color c = picture.pixels[first + i];
            argb[i] = static_cast<Uint32>(c.a) << 24 | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
        }
        const SDL_Rect r{0, y0, picture.width, rows};
        SDL_UpdateTexture(t, &r, argb.data(), picture.width * 4);
    }
    // An opaque picture is copied, not blended: a plain copy of the felt is several times faster.
    bool opaque = true;
    for (const color& c : picture.pixels)
        if (c.a != 255) {
            opaque = false;
            break;
        }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const texture_id id = ++textures_->last;
    textures_->by_id[id] = t;
    return id;
}

void sdl_window::destroy_texture(texture_id id) {
    auto it = textures_->by_id.find(id);
    if (it == textures_->by_id.end()) return;
    SDL_DestroyTexture(it->second);
    textures_->by_id.erase(it);
}

void sdl_window::clear(color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void sdl_window::fill_rect(const rect& r, color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &f);
}

void sdl_window::dim_rect(const rect& r, color c) {
    SDL_RendererInfo info{};
    SDL_Surface* target = nullptr;
    if (c.r == 0 && c.g == 0 && c.b == 0 && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        target = SDL_GetWindowSurface(window_);
    if (!target || target->format->BytesPerPixel != 4 || SDL_RenderFlush(renderer_) != 0) {
        fill_rect(r, c);
        return;
    }
    // SDL's software renderer blends a fill pixel by pixel in its general way (about 2.4 ms over a
    // 1280x720 screen); black over opaque pixels only scales their colours, four pixels at a time.
    const int x0 = std::max(0, static_cast<int>(std::lround(r.x))), y0 = std::max(0, static_cast<int>(std::lround(r.y)));
    const int x1 = std::min(target->w, static_cast<int>(std::lround(r.x + r.w)));
    const int y1 = std::min(target->h, static_cast<int>(std::lround(r.y + r.h)));
    if (x1 <= x0 || y1 <= y0) return;
    const Uint32 k = static_cast<Uint32>(((255 - c.a) * 256 + 254) / 255);  // the light kept, in 256ths
    const Uint32 amask = target->format->Amask;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        fill_rect(r, c);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch);
        int x = x0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128(), kk = _mm_set1_epi16(static_cast<short>(k));
        const __m128i am = _mm_set1_epi32(static_cast<int>(amask));
        for (; x + 4 <= x1; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), kk), 8);
            const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), kk), 8);
            const __m128i d = _mm_packus_epi16(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_andnot_si128(am, d), _mm_and_si128(am, p)));
        }
#endif
        for (; x < x1; ++x) {
            const Uint32 p = row[x];
            const Uint32 lo = ((p & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
            const Uint32 hi = (((p >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
            row[x] = ((lo | hi) & ~amask) | (p & amask);
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void sdl_window::draw_texture(texture_id id, const rect& target, color tint) {
    auto it = textures_->by_id.find(id);
    if (it == textures_->by_id.end()) return;
    SDL_SetTextureColorMod(it->second, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(it->second, tint.a);
    const SDL_FRect f{target.x, target.y, target.w, target.h};
    SDL_RenderCopyF(renderer_, it->second, nullptr, &f);
}

void sdl_window::draw_triangles(texture_id id, const std::vector<screen_vertex>& vertices) {
    auto it = textures_->by_id.find(id);
    if (it == textures_->by_id.end() || vertices.size() < 3) return;
    auto& out = textures_->vertices;
    out.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const screen_vertex& v = vertices[i];
        out[i] = SDL_Vertex{{v.position.x, v.position.y}, {v.tint.r, v.tint.g, v.tint.b, v.tint.a}, {v.uv.x, v.uv.y}};
    }
    SDL_SetTextureColorMod(it->second, 255, 255, 255);
    SDL_SetTextureAlphaMod(it->second, 255);
    SDL_RenderGeometry(renderer_, it->second, out.data(), static_cast<int>(out.size() / 3 * 3), nullptr, 0);
}

void sdl_window::present() { SDL_RenderPresent(renderer_); }

pixmap sdl_window::read_pixels() {
    const vec2 size = output_size();
    pixmap p(static_cast<int>(size.x), static_cast<int>(size.y));
    if (p.empty()) return p;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.pixels.data(), p.width * 4) != 0) return {};
    for (color& c : p.pixels) c.a = 255;
    return p;
}

}  // namespace grumkin
