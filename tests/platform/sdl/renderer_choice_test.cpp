/*
 * Checks how the program decides between accelerated and software drawing, on the desktop and in
 * the browser. For the desktop, a table pairs made-up machines with a flag, an environment value
 * and the display's answer; each machine is written out as a directory tree, find_render_nodes()
 * reads it, and choose_renderer() gives a decision with a reason in words. The trees lie in a
 * temporary directory, so the host's own GPU has no part in those results. Another test runs the
 * real binary on a data directory, and the last passes WebGL renderer names through the browser's
 * rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/sdl/renderer_choice.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;

/// One DRM device of a fixture tree: a render node, its driver's name (none: no driver link), and
/// for a virtio GPU its device's feature bits.
struct fixture_node {
    const char* name;
    const char* driver;
    const char* features = nullptr;
};

/// A directory laid out as /sys/class/drm is: each node a directory whose `device` holds the
/// `driver` link (to where sysfs keeps the driver, which need not exist here).
void make_drm_tree(const fs::path& root, const std::vector<fixture_node>& nodes) {
    // Made even when nodes is empty, which is what sets a machine without devices apart from one
    // without the directory.
    fs::create_directories(root);
    for (const fixture_node& n : nodes) {
        const fs::path device = root / n.name / "device";
        fs::create_directories(device);
        if (n.driver && *n.driver) fs::create_symlink(fs::path("../../../bus/pci/drivers") / n.driver, device / "driver");
        // The temporary stream closes at the end of the statement, so the line is in the file
        // before the tree is read.
        if (n.features) std::ofstream(device / "features") << n.features << '\n';
    }
}

struct machine {
    const char* what;
    std::vector<fixture_node> nodes;
    bool tree = true;  // false: no /sys/class/drm at all (a container)
};

const machine no_tree{"no DRM directory", {}, false};
const machine empty_tree{"no DRM device", {}};
const machine display_only{"a display card with no render node (simpledrm)", {{"card0", "simpledrm"}}};
const machine intel{"an Intel GPU", {{"card0", "i915"}, {"renderD128", "i915"}}};
// The node that cannot draw comes first by name, so the choice has to look past renderD128 to find
// renderD129.
const machine amd_and_vgem{"vgem beside an AMD GPU", {{"renderD128", "vgem"}, {"renderD129", "amdgpu"}}};
const machine vgem{"vgem only", {{"card0", "vgem"}, {"renderD128", "vgem"}}};
// The two virtio strings differ only in their first character, 0 here and 1 below, and that alone
// turns the expected choice from software to accelerated.
const machine virtio_2d{"a virtio GPU without 3D", {{"renderD128", "virtio_gpu", "0000000000000000000000000000000011"}}};
const machine virtio_3d{"a virtio GPU with virgl", {{"renderD128", "virtio_gpu", "1000000000000000000000000000000011"}}};
const machine no_driver{"a render node with no driver link", {{"renderD128", ""}}};
const machine unknown{"a driver of no known GPU", {{"renderD128", "frobnicator"}}};

// One row of the table: the four inputs, then the expected decision and a piece of text that the
// reason must contain. The machine is held by pointer because several rows share one.
struct choice_case {
    const machine* m;
    bool software_flag;
    const char* render_driver;  // null: unset
    direct_rendering display;
    bool software;
    const char* reason_has;
};

constexpr auto offered = direct_rendering::offered;
constexpr auto refused = direct_rendering::refused;
// Named apart from its enumerator because unknown is already a machine above.
constexpr auto unknown_display = direct_rendering::unknown;

// --software first, then SDL_RENDER_DRIVER (empty is unset), then the machine: accelerated only on a
// render node that draws 3D, on a display that lets GL reach it.
const choice_case choice_cases[] = {
    {&intel, true, nullptr, offered, true, "--software"},
    {&intel, true, "opengl", offered, true, "--software"},
    {&vgem, false, "opengl", refused, false, "SDL_RENDER_DRIVER=opengl"},
    {&intel, false, "software", offered, true, "SDL_RENDER_DRIVER=software"},
    {&intel, false, "", offered, false, "renderD128 (i915), direct rendering"},
    {&vgem, false, "", offered, true, "no render node draws 3D: renderD128 (vgem)"},
    {&no_tree, false, nullptr, unknown_display, true, "no DRM render node: no GPU"},
    {&empty_tree, false, nullptr, offered, true, "no DRM render node"},
    {&display_only, false, nullptr, offered, true, "no DRM render node"},
    {&intel, false, nullptr, offered, false, "render node renderD128 (i915), direct rendering on the display"},
    {&intel, false, nullptr, unknown_display, false, "render node renderD128 (i915)"},
    // Xvfb on a machine with a GPU: GL there is Mesa's software rasterizer.
    {&intel, false, nullptr, refused, true, "no direct rendering (no DRI3 nor DRI2)"},
    {&amd_and_vgem, false, nullptr, offered, false, "renderD129 (amdgpu)"},
    {&vgem, false, nullptr, offered, true, "no render node draws 3D: renderD128 (vgem)"},
    {&virtio_2d, false, nullptr, offered, true, "renderD128 (virtio_gpu)"},
    {&virtio_3d, false, nullptr, offered, false, "renderD128 (virtio_gpu)"},
    {&no_driver, false, nullptr, offered, true, "renderD128 (no driver)"},
    {&unknown, false, nullptr, offered, true, "renderD128 (frobnicator)"},
};

TEST(renderer_choice, follows_the_flag_sdls_switch_and_the_machines_render_nodes) {
    testing::temp_dir dir;
    for (const choice_case& c : choice_cases) {
        // The row's index, taken as its distance from the start of the array, names its directory:
        // the third row gets machines/2. Rows that share a machine need trees of their own, since
        // create_symlink throws when the link already exists.
        const fs::path root = fs::path(dir.path()) / "machines" / std::to_string(&c - choice_cases);
        // For no_tree nothing is made, so the path handed to find_render_nodes() does not exist.
        if (c.m->tree) make_drm_tree(root, c.m->nodes);
        const renderer_choice chosen =
            choose_renderer(c.software_flag, c.render_driver, find_render_nodes(root.string()), c.display);
        const std::string where = std::string(c.m->what) + ", --software " + (c.software_flag ? "on" : "off") +
                                  ", SDL_RENDER_DRIVER " + (c.render_driver ? c.render_driver : "unset");
        EXPECT_EQ(chosen.software, c.software) << where << ": " << chosen.reason;
        EXPECT_NE(chosen.reason.find(c.reason_has), std::string::npos) << where << ": " << chosen.reason;
    }
}

TEST(renderer_choice, render_nodes_are_read_from_the_tree_in_order_with_their_drivers) {
    testing::temp_dir dir;
    const fs::path root = fs::path(dir.path()) / "drm";
    // Four entries go in, out of order, and two come out: card1 and version are not render nodes,
    // and 128 has to come before 129.
    make_drm_tree(root, {{"renderD129", "amdgpu"}, {"card1", "amdgpu"}, {"renderD128", "vgem"}, {"version", ""}});
    const auto nodes = find_render_nodes(root.string());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].name, "renderD128");
    EXPECT_EQ(nodes[0].driver, "vgem");
    EXPECT_FALSE(nodes[0].draws_3d);
    EXPECT_EQ(nodes[1].name, "renderD129");
    EXPECT_EQ(nodes[1].driver, "amdgpu");
    EXPECT_TRUE(nodes[1].draws_3d);
    // A missing directory gives an empty list, not an error.
    EXPECT_TRUE(find_render_nodes((root / "missing").string()).empty());
}

TEST(renderer_choice, an_old_kept_gl_renderer_string_is_removed_from_the_data_directory) {
    testing::temp_dir dir;
    const std::string kept = dir.path() + "/gl-renderer.txt";
    std::ofstream(kept) << "grumkin gl renderer 1\n:0\nMesa Intel(R) UHD Graphics 620 (KBL GT2)\n";
    const testing::probe_page page;
    const auto r = testing::run_binary("--headless --quit-after-frames 2 --stats --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_NE(r.out.find("renderer software: headless"), std::string::npos) << r.out;
}

TEST(renderer_choice, in_the_browser_follows_webgls_renderer_string) {
    struct webgl_case {
        const char* renderer;
        bool software;
    };
    // A name that is empty or only blanks counts as software, while one that tells nothing of the
    // hardware, such as WebKit WebGL, counts as a GPU.
    const webgl_case cases[] = {
        // Software rasterizers, as Chromium, Firefox and Safari name them.
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"ANGLE (Google, SwiftShader Device (Subzero), OpenGL ES 3.0 SwiftShader 4.1.0.7)", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"ANGLE (Mesa, llvmpipe (LLVM 15.0.6 256 bits), OpenGL 4.5)", true},
        {"Mesa OffScreen softpipe", true},
        {"Software Rasterizer", true},
        {"ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)", true},
        {"", true},
        {"   ", true},
        // GPUs.
        {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false},
        {"Adreno (TM) 650", false},
        {"Mali-G78", false},
        {"Apple GPU", false},
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"PowerVR Rogue GE8320", false},
        {"WebKit WebGL", false},
    };
    for (const webgl_case& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(webgl_draws_in_software(c.renderer), c.software);
        const renderer_choice chosen = choose_web_renderer(c.renderer);
        // Both functions are held to the same table, so the choice cannot drift from the plain
        // test of the name.
        EXPECT_EQ(chosen.software, c.software);
        EXPECT_FALSE(chosen.reason.empty());
    }
}

}  // namespace
}  // namespace grumkin
