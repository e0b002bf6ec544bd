/*
 * Decides whether to draw in software or on a GPU, and gives the reason as text. For a native
 * display, `find_render_nodes` lists the DRM render nodes with their kernel drivers, and
 * `choose_renderer` weighs the flag, the environment and the nodes in that order, the first that
 * settles it winning. In the browser, `choose_web_renderer` goes by WebGL's renderer string alone.
 * In each choice the first field is true for software.
 */
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace grumkin {

namespace {
// Kernel drivers whose render nodes draw 3D on a GPU (Mesa or the vendor's GL driver sits on them).
constexpr std::string_view gpu_drivers[] = {
    "i915", "xe", "amdgpu", "radeon", "nouveau", "nvidia", "nvidia-drm", "vmwgfx", "msm", "panfrost",
    "panthor", "lima", "v3d", "vc4", "etnaviv", "asahi", "tegra", "powervr", "imagination", "mali",
};
}  // namespace

bool driver_draws_3d(const std::string& driver, const std::string& device_dir) {
    if (driver == "virtio_gpu" || driver == "virtio-gpu") {
        // The virtio device's features, one '0' or '1' per bit; bit 0 is VIRTIO_GPU_F_VIRGL.
        // Read with stdio: a stream here would bring the whole of iostreams into the browser's download.
        std::FILE* in = std::fopen((device_dir + "/features").c_str(), "r");
        // Features that cannot be read count as no 3D, as does a first character other than '1':
        // "1011" draws, "0111" does not.
        if (!in) return false;
        const int bit0 = std::fgetc(in);
        std::fclose(in);
        return bit0 == '1';
    }
    return std::find(std::begin(gpu_drivers), std::end(gpu_drivers), driver) != std::end(gpu_drivers);
}

std::vector<render_node> find_render_nodes(const std::string& drm_root) {
    namespace fs = std::filesystem;
    std::vector<render_node> nodes;
    std::error_code ec;
    // With error codes a missing directory gives an empty list instead of an exception, and an
    // error midway keeps the nodes found so far.
    for (fs::directory_iterator it(drm_root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A prefix test: renderD128 passes, card0 does not.
        if (name.rfind("renderD", 0) != 0) continue;
        render_node n{name, {}, false};
        const fs::path device = it->path() / "device";
        std::error_code link_ec;
        const fs::path driver = fs::read_symlink(device / "driver", link_ec);
        // A node without a readable driver link stays in the list, for `choose_renderer` to name
        // as "no driver".
        if (!link_ec) {
            n.driver = driver.filename().string();
            n.draws_3d = driver_draws_3d(n.driver, device.string());
        }
        nodes.push_back(std::move(n));
    }
    // Directory order is unspecified; sorted names make the first match, and so the reason, the
    // same each run.
    std::sort(nodes.begin(), nodes.end(), [](const render_node& a, const render_node& b) { return a.name < b.name; });
    return nodes;
}

renderer_choice choose_renderer(bool software_flag, const char* render_driver, const std::vector<render_node>& nodes,
                                direct_rendering display) {
    if (software_flag) return {true, "--software"};
    if (render_driver && *render_driver) {
        const std::string_view d = render_driver;
        // Any non-empty driver ends the choice: "software" gives true, "opengl" false, without a
        // look at the nodes.
        return {d == "software", std::string("SDL_RENDER_DRIVER=") + render_driver};
    }
    if (nodes.empty()) return {true, "no DRM render node: no GPU"};
    const auto gpu = std::find_if(nodes.begin(), nodes.end(), [](const render_node& n) { return n.draws_3d; });
    if (gpu == nodes.end()) {
        std::string names;
        for (const render_node& n : nodes)
            names += (names.empty() ? "" : ", ") + n.name + " (" + (n.driver.empty() ? "no driver" : n.driver) + ")";
        return {true, "no render node draws 3D: " + names};
    }
    const std::string node = "render node " + gpu->name + " (" + gpu->driver + ")";
    // Only a refusal overrules the GPU; a display not known to offer or refuse still gets it, with
    // no remark.
    if (display == direct_rendering::refused)
        return {true, node + ", but the display offers GL no direct rendering (no DRI3 nor DRI2)"};
    return {false, node + (display == direct_rendering::offered ? ", direct rendering on the display" : "")};
}

namespace {
// Names in WebGL's renderer strings of rasterizers that run on the CPU, in lower case.
constexpr std::string_view software_rasterizers[] = {
    "swiftshader", "llvmpipe", "softpipe", "swrast", "lavapipe", "microsoft basic render", "software",
};
}  // namespace

bool webgl_draws_in_software(std::string_view renderer) {
    std::string lower(renderer);
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find_first_not_of(" \t") == std::string::npos) return true;
    return std::any_of(std::begin(software_rasterizers), std::end(software_rasterizers),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

renderer_choice choose_web_renderer(std::string_view webgl_renderer) {
    // Tested here too, since a blank name would otherwise be reported as a software rasterizer.
    if (webgl_renderer.find_first_not_of(" \t") == std::string_view::npos) return {true, "no WebGL"};
    const std::string named = "WebGL on " + std::string(webgl_renderer);
    if (webgl_draws_in_software(webgl_renderer)) return {true, named + ", a software rasterizer"};
    return {false, named};
}

}  // namespace grumkin
