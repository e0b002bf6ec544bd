#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/ui/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace grumkin {

struct window_options {
    std::string title = "Grumkin";
    int width = 1280;  // layout points
    int height = 720;
    /// SDL's offscreen video driver and dummy audio driver: no display needed, same drawing.
    bool headless = false;
    /// Forces SDL's software renderer even where an accelerated one exists.
    bool software = false;
    /// Unless `software` or `headless`: asked once the window is open, before its renderer is made,
    /// with what the display offers a GL driver; true takes SDL's software renderer.
    std::function<bool(direct_rendering)> software_for;
};

/// The SDL window and its renderer: resizable, high-density aware (drawn in output pixels, laid out in
/// points), F11 and Alt+Enter for fullscreen, vsync where the renderer has it.
class sdl_window final : public renderer {
public:
    /// nullptr, with `error` set, when SDL cannot give a window.
    static std::unique_ptr<sdl_window> open(const window_options& options, std::string& error);
    ~sdl_window() override;
    sdl_window(const sdl_window&) = delete;
    sdl_window& operator=(const sdl_window&) = delete;

    /// Layout size in points: the window's, scaled down to 800x480 points for a smaller window and
    /// up to 1280x720 for a larger one (`window_points_per_layout_point`).
    vec2 size_points() const;
    /// Window points per layout point: 1, less for a window smaller than 800x480 points, more for
    /// one larger than 1280x720; measured on the window's safe part.
    float layout_scale() const;
    /// What of the window the system keeps for itself (window points): the layout is made for the
    /// rest. SDL says nothing of it on a desktop, so it stays none unless set (a browser's page, a test).
    void set_safe_insets(const safe_insets& points) { insets_ = points; }
    /// The safe insets in layout points, as the layout takes them.
    safe_insets safe_insets_layout() const;
    bool vsync() const { return vsync_; }
    /// The display's refresh rate, 60 when it does not say.
    int refresh_rate() const;
    const std::string& renderer_name() const { return renderer_name_; }
    /// Fullscreen and back, the window keeping the size it had before. Without a window manager
    /// (an X server on its own), the window is laid over the whole screen by the game itself.
    void toggle_fullscreen();
    bool fullscreen() const;

    /// The next input, waiting at most `timeout_ms` (0: do not wait). Events that are not the game's
    /// (touch-made mouse events, repeats of keys other than the arrows, ...) are dropped on the way.
    /// Arrows, Tab (Shift+Tab), Enter and Space come as `input_kind::key`.
    std::optional<input_event> next_event(int timeout_ms);
    /// Puts a mouse press or release at `point` (layout points) on SDL's event queue, as a user's
    /// click would arrive.
    void inject_click(vec2 point, bool down);
    void inject_key_back();
    /// Puts the key that gives `k` on SDL's event queue, as a user's key press would arrive.
    void inject_key(nav_key k);

    // renderer
    vec2 output_size() const override;
    float pixel_scale() const override;
    texture_id create_texture(const pixmap& picture) override;
    void destroy_texture(texture_id id) override;
    void clear(color c) override;
    void fill_rect(const rect& r, color c) override;
    void dim_rect(const rect& r, color c) override;
    void draw_texture(texture_id id, const rect& target, color tint) override;
    void draw_triangles(texture_id id, const std::vector<screen_vertex>& vertices) override;
    void present() override;
    pixmap read_pixels() override;

private:
    sdl_window() = default;
    std::optional<input_event> translate(const void* event);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    std::string renderer_name_;
    safe_insets insets_{};
    /// The window's place and size before fullscreen: kept while SDL's fullscreen holds it, or
    /// while the game has laid the window over the screen itself (`by_hand_`).
    struct window_rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<window_rect> windowed_, by_hand_;
    struct textures;
    std::unique_ptr<textures> textures_;
};

}  // namespace grumkin
