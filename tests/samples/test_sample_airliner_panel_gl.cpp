// The airliner's five panel screens on the display's driver: its texture animations, linked to the
// A320 displays and called with an inside view, paint their targets.
#include "paint/zvgraphics_animation.h"
#include "renderer/zvcamera.h"
#include "renderer/zvxglshader.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the suite's files share a translation unit.
namespace airliner_panel_gl_test
{
// Reads one RGB triple from a tightly packed, row-major buffer, with y counting rows of width
// pixels; for example, width 512 at (296, 281) reads from index (281 * 512 + 296) * 3 = 432504.
// The caller keeps x below width and y within the buffer's rows.
std::array<int, 3> Pixel(const std::vector<uint8>& rgb, uint32 width, uint32 x, uint32 y)
{
    const size_t i = (size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Adds nothing to zvtest_gl_test; the test uses that fixture's session and Run.
class airliner_panel_gl : public zvtest_gl_test
{
};

TEST_F(airliner_panel_gl, InsideViewPaintsEachScreenAndThePfdSky)
{
    // Without a ready display session the test is skipped rather than failed.
    if (!session || !session->Ready())
        GTEST_SKIP() << "no display";
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 1.0;
    settings.seed = 1;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    sim->run(1.0);

    std::map<std::string, std::vector<uint8>> inside;
    std::map<std::string, uint32> sizes;
    // The graphics work runs inside Run, so the texture folder and shader folder are set and
    // PrepareGraphics is called before any animation is pre-rendered.
    Run([&] {
        zvtest_prepare_texture_folder(
            ZV_TEXTURE_DIR, {"paint_color.qtx", "fontdisplay.qff", "symbol_airport.qtx", "symbol_cross_circle.qtx",
                             "symbol_diamond.qtx", "symbol_ndb.qtx", "symbol_route_waypoint.qtx", "symbol_star.qtx",
                             "symbol_triangle.qtx", "symbol_vortac.qtx", "symbol_waypoint.qtx"});
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        sim->model().PrepareGraphics();
        zvcamera cockpit;
        cockpit.inside_view = true;
        for (graphics* object : sim->model().GraphicObjects)
            if (auto* animation = dynamic_cast<zvgraphics_animation*>(object))
            {
                const std::string name = zvtest::Narrow(animation->TextureName);
                // The mcdu animation is skipped because the size map must equal the five expected
                // screens exactly; one more entry would fail the ASSERT_EQ below.
                if (name == "mcdu")
                    continue;
                animation->PreRender(&cockpit, 0);
                inside[name] = zvtest_target_pixels(animation->target);
                sizes[name] = animation->target.width;
            }
    });

    const std::map<std::string, uint32> expected = {
        {"pfd", 512}, {"standby", 256}, {"ewd", 512}, {"sd", 512}, {"nd", 512}};
    ASSERT_EQ(sizes, expected);
    for (const auto& [name, size] : expected)
    {
        SCOPED_TRACE(name);
        const std::vector<uint8>& painted = inside[name];
        // Each target is read back as three bytes per pixel with no padding, so a 512 screen gives
        // 512 * 512 * 3 = 786432 bytes.
        ASSERT_EQ(painted.size(), size_t(size) * size * 3);
        // Cleared to black: the inside view paints something else somewhere.
        int lit = 0;
        for (const uint8 value : painted)
            lit += value > 8;
        EXPECT_GT(lit, 100);
    }
    // At rest the attitude's sky, 90 right of and 40 above its centre: canvas (390, 370) of 674.
    const std::vector<uint8>& pfd = inside["pfd"];
    // Canvas coordinates are scaled from the 674-unit canvas to the 512-pixel target and
    // truncated: 390 * 512 / 674 = 296.26 gives x 296, and 370 * 512 / 674 = 281.07 gives y 281.
    const uint32 x = uint32(390.0 * 512 / 674), y = uint32(370.0 * 512 / 674);
    const std::array<int, 3> sky = Pixel(pfd, 512, x, y);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sky[size_t(i)], (std::array<int, 3>{22, 82, 225})[size_t(i)], 2) << i;
}
}  // namespace airliner_panel_gl_test
