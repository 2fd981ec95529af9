// Point lights on the recording renderer: the scene's resource, glow lights and light volumes. The
// data files are written by the program's own writers into a folder of the test's own.
#include "graphics/graphics_pointlight.h"
#include "scene/zvscene_pointlight.h"
#include "scene_fixture.h"
#include "tools/zv_pointlight_data.h"
#include "zvtest_support.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;
using scene_test::SceneTest;

// Expected colour channel of a light that faces the camera, checked both on the light and in the
// material's pointlight_color uniform after a draw.
constexpr float64 kFull = 1.0 / 1.7;

// A material with the uniforms SetPointLightParameters writes.
class volume_shader final : public zvshader
{
public:
    // Named "volume_probe" with both other strings empty, so DescribeUniforms below alone decides
    // the uniform layout that Floats reads back.
    volume_shader() : zvshader(zvstring("volume_probe"), zvstring(), zvstring()) {}
    // All four uniforms are in the vertex stage. u_groups holds 16 vec4 elements, one per row of
    // the groups array passed to DrawLightVolume, so reading it back gives 64 floats.
    zvshader_description& DescribeUniforms(zvshader_description& description) const override
    {
        const int32 stage = zvtexture_index::kVertexStage;
        description.uniforms.Add(zvstring("u_position"), zvshader_uniform::kVec3, stage, 1);
        description.uniforms.Add(zvstring("u_half_width"), zvshader_uniform::kFloat, stage, 1);
        description.uniforms.Add(zvstring("u_value"), zvshader_uniform::kFloat, stage, 1);
        description.uniforms.Add(zvstring("u_groups"), zvshader_uniform::kVec4, stage, 16);
        return description;
    }
};

// Reads count float32 values of the uniform called name from the material's uniform bytes,
// starting at that uniform's offset. Returns an empty vector when the program has no data or no
// uniform has that name. A name that matches several uniforms appends count values for each.
std::vector<float32> Floats(const zvshader& material, const char* name, int32 count)
{
    std::vector<float32> values;
    const zvshader_program_data* data = material.program.Data();
    if (!data)
        return values;
    for (const zvshader_uniform& u : data->description.uniforms)
    {
        if (zvtest::Narrow(u.name) != name)
            continue;
        for (int32 i = 0; i < count; ++i)
        {
            float32 value = 0;
            // A float past the end of uniform_bytes reads as 0 instead of being copied. For
            // example, with offset 8 and i = 0, the bytes 8..11 are copied only when count is at
            // least 12.
            if (u.offset + 4 * (i + 1) <= material.uniform_bytes.count)
                std::memcpy(&value, material.uniform_bytes.items + u.offset + 4 * i, 4);
            values.push_back(value);
        }
    }
    return values;
}

// A scene made in a fresh folder holding the point-light data (unless a test takes some away).
class PointLightScene : public SceneTest
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can go back to the folder the test run started in.
        previous_folder = fs::current_path();
        // The folder is named after the test, so each test gets its own data, and remove_all
        // clears whatever an earlier run left there.
        const fs::path folder = previous_folder / (std::string("scene_pointlight_") +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "objects" / "pointlight");
        // The writers below and the scene's loaders use the relative paths under
        // objects/pointlight, so the working folder must change before either runs.
        fs::current_path(folder);
        // Both files must exist before SceneTest::SetUp, after which the test requires the scene
        // to hold a point-light resource.
        ASSERT_EQ(WritePointLightSphere("test", "objects/pointlight/pointlight_sphere.zvb"), 0);
        ASSERT_EQ(WritePointLightSprite("test", "objects/pointlight/pointlight_color.qtx", 8), 0);
        SceneTest::SetUp();
        ASSERT_NE(scene->pointlight_resource, nullptr);
    }
    void TearDown() override
    {
        // Destroys the test's glow lights and their nodes before the base tear-down runs.
        lights.clear();
        SceneTest::TearDown();
        // Restored only after the base tear-down, so any work the base class does there still
        // happens in the test's folder.
        fs::current_path(previous_folder);
    }

    // A node at the position shining towards the camera at the origin, and its glow light.
    zvsceneobject_graphics_pointlight* AddLight(const zvvector3d& position)
    {
        // X0 is the negated position, so the node points back at the camera at the origin.
        auto node = std::make_unique<graphics_pointlight>();
        node->R0 = position;
        node->X0 = {-position.x, -position.y, -position.z};
        // The id is 40 plus the number of lights so far, which gives each light in a test a
        // different id.
        zvscene_glow_light* made = zvscene::CreateGlowLight(scene->pointlight_resource, 40 + int32(lights.size()),
                                                            node.get());
        EXPECT_NE(made, nullptr);
        if (!made)
            return nullptr;
        // Ownership moves into lights. The list keeps only the raw pointer that DrawGlowLights
        // walks.
        lights.push_back({std::move(node), std::unique_ptr<zvscene_glow_light>(made)});
        list.Append(made);
        // On failure the EXPECT above is a non-fatal failure and callers get null, which they
        // check with ASSERT before using the light.
        return dynamic_cast<zvsceneobject_graphics_pointlight*>(made);
    }
    void DrawGlowLights()
    {
        // Clears the recorder first, so each test sees only the calls made by this draw.
        renderer->ClearRecorded();
        zvscene::DrawGlowLights(scene->pointlight_resource, view, camera, list);
    }

    // Declaring node before light means the light is destroyed first, because members are
    // destroyed in reverse order. The light's node pointer therefore never outlives the node it
    // points to.
    struct owned_light
    {
        std::unique_ptr<graphics_pointlight> node;
        std::unique_ptr<zvscene_glow_light> light;
    };
    std::vector<owned_light> lights;
    // Raw pointers into lights. Tests clear this list whenever they clear lights, so it never
    // holds a destroyed light.
    zvslist<zvscene_glow_light*> list;
    fs::path previous_folder;
};
}  // namespace

TEST_F(PointLightScene, ResourceHoldsMaterialQuadAndSphere)
{
    zvscene_pointlight_resource& resource = *scene->pointlight_resource;
    EXPECT_NE(resource.light_material.program.Data(), nullptr);
    // The quad is four unindexed vertices drawn as a triangle strip, with a single layout entry of
    // two components.
    EXPECT_EQ(resource.quad.vertex_count, 4u);
    EXPECT_EQ(resource.quad.index_count, 0u);
    EXPECT_EQ(resource.quad.primitive, zvrenderer::kTriangleStrip);
    EXPECT_EQ(resource.quad.layout.entry_count, 1);
    EXPECT_EQ(resource.quad.layout.entries[0].count, 2);
    ASSERT_EQ(resource.sphere.geometry_list.Count(), 1);
    // The first patch of the sphere's only geometry. It has a GPU buffer and still keeps its
    // vertices on the CPU side.
    zvxglpatch* patch = resource.sphere.geometry_list[0]->patch_list[0];
    EXPECT_NE(patch->buffer, nullptr);
    EXPECT_TRUE(patch->vertices.HasItems()) << "the CPU copy stays";

    // The corners in strip order.
    scene.reset();
    renderer->ClearRecorded();
    scene = std::make_unique<zvscene>();
    const std::vector<zvtest_renderer_call> made = renderer->Recorded("CreateVertexBuffer");
    ASSERT_FALSE(made.empty());
    // The corners in (x, y) pairs are (-0.5, 0.5), (-0.5, -0.5), (0.5, 0.5), (0.5, -0.5).
    const float32 corners[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    ASSERT_EQ(made[0].bytes.size(), sizeof(corners));
    EXPECT_EQ(std::memcmp(made[0].bytes.data(), corners, sizeof(corners)), 0);
    EXPECT_TRUE(made[0].indices.empty());
}

TEST_F(PointLightScene, FailedSetUpLeavesTheSceneWithoutResource)
{
    // Without the sphere file, a newly built scene ends up with no point-light resource.
    fs::remove("objects/pointlight/pointlight_sphere.zvb");
    scene = std::make_unique<zvscene>();
    EXPECT_EQ(scene->pointlight_resource, nullptr);
    // Without a resource no glow light is made and nothing is drawn.
    graphics_pointlight node;
    EXPECT_EQ(zvscene::CreateGlowLight(scene->pointlight_resource, 3, &node), nullptr);
    // This light was not made by CreateGlowLight. With no resource, DrawGlowLights records no
    // renderer call even for a non-empty list.
    zvscene_glow_light other;
    list.Append(&other);
    DrawGlowLights();
    EXPECT_TRUE(renderer->Recorded().empty());
    list.Clear();

    // The data is restored, but the program build is made to fail, which also leaves the resource
    // null. Once the failure is switched off, CreatePointLightResource builds the resource on an
    // existing scene.
    ASSERT_EQ(WritePointLightSphere("test", "objects/pointlight/pointlight_sphere.zvb"), 0);
    renderer->fail_shader_programs = true;
    scene = std::make_unique<zvscene>();
    EXPECT_EQ(scene->pointlight_resource, nullptr);
    renderer->fail_shader_programs = false;
    EXPECT_TRUE(scene->CreatePointLightResource());
    EXPECT_NE(scene->pointlight_resource, nullptr);
}

TEST_F(PointLightScene, GlowLightNeedsItsSprite)
{
    graphics_pointlight node;
    // A new glow light starts enabled but hidden and not visible, with alpha 1, its own sprite
    // texture and the resource's sphere geometry.
    zvscene_glow_light* made = zvscene::CreateGlowLight(scene->pointlight_resource, 17, &node);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<zvscene_glow_light> owned(made);
    zvsceneobject_graphics_pointlight* light = dynamic_cast<zvsceneobject_graphics_pointlight*>(made);
    ASSERT_EQ(light, made);
    EXPECT_EQ(light->id, 17);
    EXPECT_EQ(light->node, &node);
    EXPECT_TRUE(light->enabled);
    EXPECT_TRUE(light->hidden);
    EXPECT_FALSE(light->visible);
    EXPECT_EQ(light->colour.w, 1.0);
    EXPECT_NE(light->colour_texture.Get(), nullptr);
    EXPECT_EQ(light->sphere_geometry, scene->pointlight_resource->sphere.geometry_list[0]);

    // Once the sprite file is gone, creation fails. A null resource also gives null.
    fs::remove("objects/pointlight/pointlight_color.qtx");
    EXPECT_EQ(zvscene::CreateGlowLight(scene->pointlight_resource, 18, &node), nullptr);
    EXPECT_EQ(zvscene::CreateGlowLight(nullptr, 18, &node), nullptr);
}

TEST_F(PointLightScene, VisibleGlowLightsAreDrawnAdditively)
{
    // The front light is 10 m ahead facing the camera, the behind light is 10 m back, and the off
    // light is ahead but disabled. Only the front light is expected to be drawn.
    zvsceneobject_graphics_pointlight* front = AddLight({10, 0, 0});
    zvsceneobject_graphics_pointlight* behind = AddLight({-10, 0, 0});
    zvsceneobject_graphics_pointlight* off = AddLight({20, 0, 0});
    ASSERT_TRUE(front && behind && off);
    off->enabled = false;
    // A colour that is easy to spot, to check that drawing leaves a disabled light's colour
    // untouched.
    off->colour = {0.1, 0.2, 0.3, 0.4};
    DrawGlowLights();

    EXPECT_TRUE(front->visible);
    EXPECT_FALSE(front->hidden);
    EXPECT_NEAR(front->colour.x, kFull, 1e-6);
    EXPECT_EQ(front->colour.w, 1.0);
    EXPECT_EQ(front->size, 0.025);
    // The glow radius is 9 times the size, so 0.225 for a size of 0.025.
    EXPECT_NEAR(front->glow_radius, 9 * 0.025, 1e-6);
    // The world matrix carries the light's x position of 10 at index 12.
    EXPECT_EQ(front->world_matrix.m[12], 10.0);
    EXPECT_TRUE(behind->hidden);
    EXPECT_TRUE(off->hidden);
    EXPECT_EQ(off->colour.x, 0.1) << "a disabled light keeps its glow";

    // The render state is set once for the whole batch of visible lights, not once per light.
    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderStateValues");
    ASSERT_EQ(states.size(), 1u);
    const zvrenderer_state& s = states[0].state;
    EXPECT_TRUE(s.blend);
    EXPECT_EQ(s.source_colour, 4);
    EXPECT_EQ(s.destination_colour, 1);
    EXPECT_EQ(s.source_alpha, 1);
    EXPECT_EQ(s.destination_alpha, 0);
    EXPECT_EQ(s.cull_mode, 2);
    EXPECT_EQ(s.depth_test_off, 0);
    EXPECT_EQ(s.depth_write_off, 1);
    EXPECT_EQ(s.depth_mode, 0);
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    zvscene_pointlight_resource& resource = *scene->pointlight_resource;
    // In the draw call, objects[1] is the resource's material and objects[2] is its quad.
    EXPECT_EQ(draws[0].objects[1], &resource.light_material);
    EXPECT_EQ(draws[0].objects[2], &resource.quad);
    const float32 full = float32(kFull);
    // The colour and size uniforms hold the front light's values narrowed to float32, and the one
    // bound texture is the front light's sprite.
    EXPECT_EQ(Floats(resource.light_material, "pointlight_color", 4), (std::vector<float32>{full, full, full, 1}));
    EXPECT_EQ(Floats(resource.light_material, "pointlight_size", 1), std::vector<float32>{float32(9 * 0.025)});
    ASSERT_EQ(resource.light_material.textures.count, 1u);
    EXPECT_EQ(resource.light_material.textures.entries[0].texture, front->colour_texture.Get());
}

TEST_F(PointLightScene, NothingIsSetWithoutAVisibleLight)
{
    // With only a hidden light in the list, no state is set and nothing is drawn.
    zvsceneobject_graphics_pointlight* behind = AddLight({-10, 0, 0});
    ASSERT_NE(behind, nullptr);
    DrawGlowLights();
    EXPECT_TRUE(behind->hidden);
    EXPECT_TRUE(renderer->Recorded("SetRenderStateValues").empty());
    EXPECT_TRUE(renderer->Recorded("SetRenderState").empty());
    EXPECT_TRUE(renderer->Recorded("DrawBuffers").empty());
}

TEST_F(PointLightScene, GlowDistanceTestAddsTheRadiusInSquares)
{
    // The radius of a light facing the camera is 9 x 0.025: drawn while d^2 < 0.225^2 + 100^2.
    zvscene_settings::Current().max_draw_distance = 100.0;
    // The boundary distance from the comment above. The cases sit 1e-5 on each side of it, plus
    // one well inside (50) and one well outside (150).
    const float64 limit = std::sqrt(0.225 * 0.225 + 100.0 * 100.0);
    const struct
    {
        float64 distance;
        bool drawn;
    } cases[] = {{50, true}, {limit - 1e-5, true}, {limit + 1e-5, false}, {150, false}};
    for (const auto& c : cases)
    {
        // Each case starts with a single new light. Clearing the list together with the lights
        // removes the pointer to the destroyed light.
        lights.clear();
        list.Clear();
        zvsceneobject_graphics_pointlight* light = AddLight({c.distance, 0, 0});
        ASSERT_NE(light, nullptr);
        DrawGlowLights();
        EXPECT_EQ(light->visible, c.drawn) << c.distance;
        EXPECT_EQ(renderer->Recorded("DrawBuffers").size(), c.drawn ? 1u : 0u) << c.distance;
    }
}

TEST_F(PointLightScene, LightVolumesWithinRadiusPlus40kmAreDrawn)
{
    // Row i is (i, 0.5, 0.25, 1), so in the 64-float uniform row 15 starts at index 60 and row 7
    // ends at index 31.
    zvvector4d groups[16];
    for (int32 i = 0; i < 16; ++i)
        groups[i] = {float64(i), 0.5, 0.25, 1};
    const struct
    {
        const char* what;
        zvvector3d centre;
        float64 radius;
        bool reversed_depth;
        bool drawn;
    } cases[] = {
        {"near", {100, 0, 0}, 10, false, true},
        {"within the sum, beyond it in squares", {40500, 0, 0}, 1000, false, true},
        {"beyond the sum", {41001, 0, 0}, 1000, false, false},
        {"behind the camera", {-100, 0, 0}, 10, false, false},
        {"reversed depth", {100, 0, 0}, 10, true, true},
    };
    for (const auto& c : cases)
    {
        // Each case builds a new volume whose box exactly encloses its sphere, with the sprite
        // bound at texture index 3.
        zvscene_light_volume volume;
        volume.material = std::make_unique<volume_shader>();
        ASSERT_TRUE(volume.material->Build());
        volume.volume.sphere.center = c.centre;
        volume.volume.sphere.radius = c.radius;
        volume.volume.box.minimum = {c.centre.x - c.radius, c.centre.y - c.radius, c.centre.z - c.radius};
        volume.volume.box.maximum = {c.centre.x + c.radius, c.centre.y + c.radius, c.centre.z + c.radius};
        volume.texture = zvtexture::Load(zvstring("objects/pointlight/pointlight_color"), 0, 1, 1, 16.0f, 0, false);
        ASSERT_NE(volume.texture.Get(), nullptr);
        volume.textures.Insert(3, volume.texture.Get());
        // Changed for each case and set back to false after the loop, so later tests see normal
        // depth.
        renderer->reversed_depth = c.reversed_depth;
        renderer->ClearRecorded();
        scene->DrawLightVolume(&volume, view, camera, 0.75, groups);

        const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffers");
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn)
        {
            // A culled volume records no renderer call at all, not merely no draw.
            EXPECT_TRUE(renderer->Recorded().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(draws[0].objects[1], volume.material.get()) << c.what;
        EXPECT_EQ(draws[0].objects[2], &volume.buffers) << c.what;
        EXPECT_EQ(renderer->Recorded("SetRenderStateValues").size(), 1u) << c.what;
        const std::vector<zvtest_renderer_call> offsets = renderer->Recorded("SetPolygonOffset");
        // A polygon offset of (-2, -2) is set only when depth is not reversed.
        ASSERT_EQ(offsets.size(), c.reversed_depth ? 0u : 1u) << c.what;
        if (!c.reversed_depth)
        {
            EXPECT_EQ(offsets[0].floats, (std::vector<float64>{-2.0, -2.0})) << c.what;
        }
        EXPECT_EQ(Floats(*volume.material, "u_position", 3),
                  (std::vector<float32>{float32(c.centre.x), float32(c.centre.y), float32(c.centre.z)}))
            << c.what;
        // u_half_width is half of the camera's view width, and u_value is the 0.75 passed to
        // DrawLightVolume.
        EXPECT_EQ(Floats(*volume.material, "u_half_width", 1), std::vector<float32>{float32(camera.view_width / 2)});
        EXPECT_EQ(Floats(*volume.material, "u_value", 1), std::vector<float32>{0.75f});
        ASSERT_EQ(volume.material->textures.count, 1u);
        EXPECT_EQ(volume.material->textures.entries[0].index, 3);
        EXPECT_EQ(volume.material->textures.entries[0].texture, volume.texture.Get());
        // The 16 rows come back as 64 floats. Index 60 is row 15's first value, 61 is its second,
        // and 31 is row 7's last.
        const std::vector<float32> table = Floats(*volume.material, "u_groups", 64);
        ASSERT_EQ(table.size(), 64u);
        EXPECT_EQ(table[4 * 15], 15.0f);
        EXPECT_EQ(table[4 * 15 + 1], 0.5f);
        EXPECT_EQ(table[4 * 7 + 3], 1.0f);
    }
    renderer->reversed_depth = false;
}
