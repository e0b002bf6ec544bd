#include "platform/sdl/renderer_choice.h"

#include <cctype>

namespace grumkin {

namespace {
bool contains_ignoring_case(std::string_view s, std::string_view word) {
    if (word.size() > s.size()) return false;
    for (std::size_t i = 0; i + word.size() <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && std::tolower(static_cast<unsigned char>(s[i + k])) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}
}  // namespace

bool is_software_rasterizer(std::string_view gl_renderer) {
    // "Software Rasterizer" is how Mesa's classic swrast names itself.
    for (std::string_view word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (contains_ignoring_case(gl_renderer, word)) return true;
    return false;
}

renderer_choice choose_renderer(bool software_flag, const char* render_driver, const std::optional<std::string>& gl_renderer) {
    if (software_flag) return {true, "--software"};
    if (render_driver && *render_driver) {
        const std::string_view d = render_driver;
        return {d == "software", std::string("SDL_RENDER_DRIVER=") + render_driver};
    }
    if (!gl_renderer) return {false, "no GL renderer string to check, SDL's accelerated renderer"};
    if (is_software_rasterizer(*gl_renderer)) return {true, "GL renderer \"" + *gl_renderer + "\" is a software rasterizer"};
    return {false, "GL renderer \"" + *gl_renderer + "\""};
}

}  // namespace grumkin
