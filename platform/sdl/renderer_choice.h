#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace grumkin {

/// A DRM render node (`renderD128` under /sys/class/drm) and its kernel driver (`device/driver`).
struct render_node {
    std::string name;
    /// The driver's name (i915, amdgpu, vgem, ...); empty when the node has no driver link.
    std::string driver;
    /// The driver renders 3D on a GPU, so a GL driver would draw there rather than on the CPU.
    bool draws_3d = false;
};

/// The render nodes under `drm_root` (/sys/class/drm on Linux), by name; none when the directory is
/// missing. Reads directory entries and links only: no device is opened, no GL library loaded.
std::vector<render_node> find_render_nodes(const std::string& drm_root);

/// Whether a driver of that name draws 3D on a GPU. A virtio GPU does only with its host's 3D
/// (virgl), which its virtio device's first feature bit says (`device_dir`/features); vgem and vkms
/// never do; an unknown driver is taken for one that does not.
bool driver_draws_3d(const std::string& driver, const std::string& device_dir);

/// What the display server lets a GL driver do with a GPU: render directly (an X server with DRI3
/// or DRI2, a Wayland compositor, the console), not at all (Xvfb, Xvnc: GL there is Mesa's software
/// rasterizer), or unknown (another video driver).
enum class direct_rendering { unknown, offered, refused };

/// Which of SDL's renderers the window takes, and why (for --stats).
struct renderer_choice {
    bool software = false;
    std::string reason;
};

/// `--software` first, then SDL's own `SDL_RENDER_DRIVER` (`render_driver`, null when unset; empty is
/// unset), then the machine: SDL's accelerated renderer only where a render node draws 3D and the
/// display does not refuse direct rendering. Anywhere else the accelerated renderer would run on a
/// software rasterizer, slower and heavier than SDL's software renderer.
renderer_choice choose_renderer(bool software_flag, const char* render_driver, const std::vector<render_node>& nodes,
                                direct_rendering display);

/// Whether WebGL's renderer string (the unmasked one where the browser gives it) names a rasterizer
/// that draws on the CPU: SwiftShader (alone or under ANGLE), Mesa's llvmpipe, softpipe or swrast,
/// lavapipe, Microsoft's Basic Render Driver. Empty (no WebGL) counts as such too.
bool webgl_draws_in_software(std::string_view renderer);

/// The browser build's renderer: SDL's software one where WebGL would draw on the CPU (its GL
/// renderer there is slower and heavier than the software one), SDL's WebGL one anywhere else.
renderer_choice choose_web_renderer(std::string_view webgl_renderer);

}  // namespace grumkin
