#pragma once
// What the environment suites share: a recording renderer that also keeps the shared uniform
// block as it was at each pass end and at each buffer draw, a scene made in a fresh folder holding
// the environment textures the test asks for (written through the texture writer of our tools).
#include "renderer/zvrenderer_uniforms.h"
#include "scene/zvscene.h"
#include "tools/zv_tool_texture.h"

#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace environment_test
{
class snapshot_renderer final : public recording_renderer
{
public:
    void EndRenderPass(zvrenderer_common_uniforms* view) override
    {
        pass_ends.push_back(*view);
        recording_renderer::EndRenderPass(view);
    }
    void DrawBuffers(zvrenderer_common_uniforms* view, zvshader* material, zvrenderer_buffer& buffer, uint32 count,
                     uint32 first) override
    {
        draws.push_back(*view);
        recording_renderer::DrawBuffers(view, material, buffer, count, first);
    }
    void DrawBuffersRange(zvrenderer_common_uniforms* view, zvshader* material, zvrenderer_buffer& buffer,
                          uint32 index_count, uint32 first_index, int32 base_vertex, int32 primitive) override
    {
        draws.push_back(*view);
        recording_renderer::DrawBuffersRange(view, material, buffer, index_count, first_index, base_vertex,
                                             primitive);
    }
    void Forget()
    {
        ClearRecorded();
        pass_ends.clear();
        draws.clear();
    }
    std::vector<zvrenderer_common_uniforms> pass_ends;
    std::vector<zvrenderer_common_uniforms> draws;
};

// A square RGBA texture of one colour with its mip chain; 0 when written.
inline int WriteTexture(const std::string& path, int32 size)
{
    zvslist<uint8> data;
    const uint32 bytes = zvtexturevalue::ComputeDataSize(size, size, zvtexture_types::type_rgba, true);
    for (uint32 i = 0; i < bytes; ++i)
        data.Append(uint8(i % 4 == 3 ? 255 : 128));
    return WriteRgbaMipChain("test", size, data, path.c_str());
}

class EnvironmentTest : public ::testing::Test
{
protected:
    // Textures as {name under texture/, size}; the scene is made after they are written.
    void MakeScene(const std::vector<std::pair<std::string, int32>>& textures)
    {
        namespace fs = std::filesystem;
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / (std::string("scene_environment_") +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "texture");
        fs::current_path(folder);
        for (const auto& [name, size] : textures)
            ASSERT_EQ(WriteTexture("texture/" + name + ".qtx", size), 0);
        renderer = new snapshot_renderer;
        zvrenderer::SetCurrent(renderer);
        view = &renderer->view_block;
        scene = std::make_unique<zvscene>();
        camera.SetPerspective(1.0, 1.0, 0.1, 1e7);
        camera.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        camera.Update();
    }
    void TearDown() override
    {
        scene.reset();
        zvscene_settings::Current() = zvscene_settings();
        zvrenderer::ReleaseCurrent();
        if (!previous_folder.empty())
            std::filesystem::current_path(previous_folder);
    }

    std::filesystem::path previous_folder;
    snapshot_renderer* renderer = nullptr;
    zvrenderer_common_uniforms* view = nullptr;
    std::unique_ptr<zvscene> scene;
    zvcamera camera;
};

// The parts of a recorded state (the factors only with blending on) and depth function less.
inline void ExpectState(const zvrenderer_state& s, bool blend, int32 source_colour, int32 destination_colour,
                        int32 source_alpha, int32 destination_alpha, int32 cull_mode, int32 depth_test_off,
                        int32 depth_write_off)
{
    EXPECT_EQ(s.blend, blend);
    if (blend)
    {
        EXPECT_EQ(s.source_colour, source_colour);
        EXPECT_EQ(s.destination_colour, destination_colour);
        EXPECT_EQ(s.source_alpha, source_alpha);
        EXPECT_EQ(s.destination_alpha, destination_alpha);
    }
    EXPECT_EQ(s.cull_mode, cull_mode);
    EXPECT_EQ(s.depth_test_off, depth_test_off);
    EXPECT_EQ(s.depth_write_off, depth_write_off);
    EXPECT_EQ(s.depth_mode, 0);
}

// How many of the recorded calls have this name.
inline int Count(const std::vector<zvtest_renderer_call>& calls, const std::string& name)
{
    int n = 0;
    for (const zvtest_renderer_call& call : calls)
        n += call.name == name ? 1 : 0;
    return n;
}

inline bool Near(const zvvector3d& a, const zvvector3d& b, float64 tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}
}  // namespace environment_test
