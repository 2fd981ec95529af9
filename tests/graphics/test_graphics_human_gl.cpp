// The human figure drawn by the program's own figure shader: a pose input moves the vertices of
// its bone and leaves the others where they are.
#include "graphics/graphics_human.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kSide = 64;

// Position, normal, weights (bone a, bone b, share of b, unused), uv.
void Vertex(std::vector<float32>& out, float32 x, float32 y, float32 bone)
{
    const float32 v[] = {x, y, 0, 0, 0, 1, bone, bone, 0, 0, 0, 0};
    out.insert(out.end(), std::begin(v), std::end(v));
}

// Covered pixels (not the blue of the clear) of one half, x from the left, y from the bottom.
std::vector<std::pair<int, int>> Covered(const std::vector<uint8>& pixels, bool upper)
{
    std::vector<std::pair<int, int>> covered;
    for (int y = upper ? kSide / 2 : 0; y < (upper ? kSide : kSide / 2); ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const uint8* p = &pixels[size_t(4 * (y * kSide + x))];
            if (!(p[0] == 0 && p[1] == 0 && p[2] == 255))
                covered.emplace_back(x, y);
        }
    return covered;
}

class HumanFigureGl : public zvtest_gl_test
{
protected:
    // Render thread: the two-bone figure with or without its pose input, drawn into a 64 x 64
    // corner; its pixels, empty when something on the way failed.
    std::vector<uint8> Draw(bool posed)
    {
        zvxglmaterial material;
        std::vector<float32> vertices;
        // Bone 0: a triangle in the upper left; bone 1: one in the lower left.
        Vertex(vertices, -0.9f, 0.3f, 0);
        Vertex(vertices, -0.5f, 0.3f, 0);
        Vertex(vertices, -0.9f, 0.7f, 0);
        Vertex(vertices, -0.9f, -0.7f, 1);
        Vertex(vertices, -0.5f, -0.7f, 1);
        Vertex(vertices, -0.9f, -0.3f, 1);
        zvxglpatch* patch = scene_test::MakePatch("figure", {{0, 3}, {1, 3}, {3, 4}, {4, 2}}, {}, {0, 1, 2, 3, 4, 5});
        for (float32 v : vertices)
            patch->vertices.Append(v);
        patch->material = &material;
        zvslist<zvxglpatch*> patches;
        patches.Append(patch);
        zvxglgeometry geometry(zvstring("figure"), zvmatrix4d::Identity(), patches);

        auto human = std::make_unique<graphics_human>();
        for (int32 i = 0; i < 2; ++i)
            for (graphics_human_bone* bone : {&human->Bones[i], &human->Pose[i]})
            {
                bone->Name = zvstring(i == 0 ? "root" : "arm");
                bone->Parent = 0;
                bone->R0 = {0, 0.5 * i, 0};
                bone->X0 = {1, 0, 0};
                bone->Y0 = {0, 1, 0};
                bone->Z0 = {0, 0, 1};
            }
        if (posed)
            human->Pose[1].InputTransform.SetConstant(scene_test::Translation(1, 0, 0));
        human->GeometryList.Append(&geometry);
        human->InitTransform();
        human->LoadResources(zvstring("model/"));
        human->UpdateTransform();
        EXPECT_EQ(human->bone_count, 2);

        zv_zvtexture_index_pair& slot = material.FindTexture(zvstring("bone_transform").Hash());
        EXPECT_NE(slot.texture.Get(), nullptr);
        if (!slot.texture.Get())
            return {};
        // Units follow the shader's samplers in index order (diffuse, normal, bones, ...): the bone
        // texture stands in for the two maps the figure's material lacks.
        zvshader_texture_set textures;
        for (int32 index : {5, 6, 19})
            textures.Insert(index, slot.texture.Get());
        zvshader* shader = geometry.GetPatchList()[0]->shader_manager->shaders[0];
        EXPECT_TRUE(shader && shader->program.HasProgram());
        if (!shader || !shader->program.HasProgram())
            return {};
        shader->PrepareForDraw(nullptr, textures);

        zvrenderer_opengl& renderer = *Renderer();
        renderer.UploadSceneMeshes(geometry, true, false, false);
        zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
        renderer.SetViewport(view, {0, 0, kSide, kSide, 1.0f});
        renderer.SetModelviewProjection(view, zvmatrix4d::Identity(), zvmatrix4d::Identity());
        zvrenderer_state state;
        state.cull_mode = 0;
        state.depth_test_off = 1;
        state.depth_write_off = 1;
        renderer.SetRenderState(view, state);
        zvgl.ClearColor(0, 0, 1, 1);
        zvgl.Clear(GL_COLOR_BUFFER_BIT);
        zvxglpatch* drawn = geometry.GetPatchList()[0];
        renderer.DrawPatch(view, shader, *drawn->buffer, drawn->range_index);
        std::vector<uint8> pixels(kSide * kSide * 4);
        zvgl.ReadBuffer(GL_BACK);
        zvgl.ReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        human.reset();
        return pixels;
    }
};
}  // namespace

TEST_F(HumanFigureGl, APoseInputMovesOnlyTheVerticesOfItsBone)
{
    std::vector<uint8> rest;
    std::vector<uint8> posed;
    Run([&] {
        ASSERT_TRUE(Renderer()->HasTextureBuffers());
        zvxglshader::SetShaderFolder(zvtest::FromUtf8(ZV_SHADER_DIR));
        rest = Draw(false);
        posed = Draw(true);
    });
    ASSERT_FALSE(rest.empty());
    ASSERT_FALSE(posed.empty());
    // Bone 0 stays.
    const auto upper = Covered(rest, true);
    EXPECT_GT(upper.size(), 20u);
    EXPECT_EQ(Covered(posed, true), upper);
    // Bone 1 moves 1 m, which is half the 64-pixel view.
    const auto lower = Covered(rest, false);
    const auto moved = Covered(posed, false);
    ASSERT_GT(lower.size(), 20u);
    ASSERT_EQ(moved.size(), lower.size());
    for (size_t i = 0; i < lower.size(); ++i)
        EXPECT_EQ(moved[i], std::make_pair(lower[i].first + kSide / 2, lower[i].second)) << i;
}
