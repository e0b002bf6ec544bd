#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/sdl/gl_renderer_lookup.h"
#include "platform/sdl/renderer_choice.h"

namespace grumkin {
namespace {

struct renderer_string_case {
    const char* gl_renderer;
    bool software;
};

// Strings as Mesa and the vendors' drivers report them: only Mesa's own rasterizers count, though a
// GPU's string may also name LLVM (AMD's shader compiler) or "Mesa".
constexpr renderer_string_case renderer_strings[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
    {"LLVMPIPE (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Gallium 0.4 on softpipe", true},
    {"swrast", true},
    {"Software Rasterizer", true},
    {"Gallium 0.4 on llvmpipe (LLVM 3.4, 256 bits)", true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"NVIDIA Corporation", false},
    {"virgl (Mesa Intel(R) Xe Graphics)", false},
    {"SVGA3D; build: RELEASE; LLVM;", false},
    {"Apple M1", false},
    {"", false},
};

TEST(renderer_choice, software_rasterizers_are_told_from_gpus_by_the_gl_renderer_string) {
    for (const auto& c : renderer_strings) {
        EXPECT_EQ(is_software_rasterizer(c.gl_renderer), c.software) << c.gl_renderer;
        const renderer_choice chosen = choose_renderer(false, nullptr, std::string(c.gl_renderer));
        EXPECT_EQ(chosen.software, c.software) << c.gl_renderer;
        EXPECT_NE(chosen.reason.find(c.gl_renderer), std::string::npos) << chosen.reason;
    }
}

TEST(renderer_choice, the_flag_and_sdls_own_switch_override_the_gl_renderer_string) {
    const std::optional<std::string> gpu = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    const std::optional<std::string> cpu = "llvmpipe (LLVM 15.0.6, 256 bits)";

    EXPECT_TRUE(choose_renderer(true, nullptr, gpu).software);
    EXPECT_EQ(choose_renderer(true, "opengl", gpu).reason, "--software");

    const renderer_choice gl = choose_renderer(false, "opengl", cpu);
    EXPECT_FALSE(gl.software);
    EXPECT_EQ(gl.reason, "SDL_RENDER_DRIVER=opengl");
    EXPECT_TRUE(choose_renderer(false, "software", gpu).software);
    // An empty setting is no setting.
    EXPECT_TRUE(choose_renderer(false, "", cpu).software);

    // Nothing to go by: SDL's accelerated renderer, which falls back to software where there is none.
    EXPECT_FALSE(choose_renderer(false, nullptr, std::nullopt).software);
}

class renderer_memory : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grumkin-gl-" + std::to_string(getpid()));
    std::string path = (dir / "gl-renderer.txt").string();
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(renderer_memory, keeps_the_string_per_display_and_refuses_a_damaged_file) {
    EXPECT_FALSE(read_remembered_gl_renderer(path, ":0"));
    ASSERT_TRUE(remember_gl_renderer(path, ":0", "llvmpipe (LLVM 15.0.6, 256 bits)"));
    const auto kept = read_remembered_gl_renderer(path, ":0");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_TRUE(kept->fresh);
    EXPECT_FALSE(read_remembered_gl_renderer(path, ":1")) << "another display is looked up anew";

    // A display without GL is kept too, as the empty string, so it is not looked up on every start.
    ASSERT_TRUE(remember_gl_renderer(path, ":1", ""));
    ASSERT_TRUE(read_remembered_gl_renderer(path, ":1"));
    EXPECT_EQ(read_remembered_gl_renderer(path, ":1")->renderer, "");

    // An old entry still counts, but is no longer fresh: it is looked up again after the first frame.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(25);
    std::filesystem::last_write_time(path, old);
    ASSERT_TRUE(read_remembered_gl_renderer(path, ":1"));
    EXPECT_FALSE(read_remembered_gl_renderer(path, ":1")->fresh);

    std::ofstream(path) << "something else\n:0\nllvmpipe\n";
    EXPECT_FALSE(read_remembered_gl_renderer(path, ":0"));
    EXPECT_FALSE(remember_gl_renderer(path, ":0", "two\nlines"));
}

TEST(gl_renderer_lookup, a_child_without_a_display_answers_that_it_found_none) {
    // The game's own child mode, on no X display: it must end, and say it found nothing.
    ::setenv("DISPLAY", "", 1);
    auto lookup = gl_renderer_lookup::start(GRUMKIN_BINARY);
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(lookup->wait(10000));
    EXPECT_FALSE(lookup->result());
}

}  // namespace
}  // namespace grumkin
