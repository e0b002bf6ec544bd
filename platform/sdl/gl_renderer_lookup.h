#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace grumkin {

/// The X display's GL renderer string, read in this process: Mesa's renderer query, which needs no
/// GL context; another GL driver gives its GLX vendor instead. nullopt without an X display or libGL.
/// Loads the GL driver's libraries: the game runs it in a child process (`--gl-renderer`).
std::optional<std::string> read_gl_renderer_string();

/// The display's GL renderer string found by a child process (`program --gl-renderer`), so that the
/// GL driver's libraries and their memory never enter the game's own process.
class gl_renderer_lookup {
public:
    /// nullptr when the child cannot be started.
    static std::unique_ptr<gl_renderer_lookup> start(const std::string& program);
    /// A child still running is killed.
    ~gl_renderer_lookup();
    gl_renderer_lookup(const gl_renderer_lookup&) = delete;
    gl_renderer_lookup& operator=(const gl_renderer_lookup&) = delete;

    /// True once the child has answered and ended; never waits.
    bool poll();
    /// Waits at most `timeout_ms` for the answer; true when it came.
    bool wait(int timeout_ms);
    /// The string, once `poll` or `wait` said it came; nullopt when the child found none.
    const std::optional<std::string>& result() const { return result_; }

private:
    gl_renderer_lookup() = default;
    // Unused in the browser build, which starts no child.
    [[maybe_unused]] pid_t child_ = -1;
    [[maybe_unused]] int pipe_ = -1;
    std::string out_;
    [[maybe_unused]] bool done_ = false;
    std::optional<std::string> result_;
};

/// The renderer string kept in `path` for `display`: `fresh` while it is younger than a day. An
/// empty string means that the display had none. nullopt for no file, another display, or a damaged file.
struct remembered_gl_renderer {
    std::string renderer;
    bool fresh = false;
};
std::optional<remembered_gl_renderer> read_remembered_gl_renderer(const std::string& path, const std::string& display);
/// Keeps `renderer` for `display` in `path` (written aside and renamed, so a reader never sees half).
bool remember_gl_renderer(const std::string& path, const std::string& display, const std::string& renderer);

}  // namespace grumkin
