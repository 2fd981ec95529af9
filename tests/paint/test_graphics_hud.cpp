// The head-up display glass: pose from messages, the eye in the glass's axes and the two head-up
// materials of every patch with the eye position in their uniform bytes.
#include "foundation/zvmath.h"
#include "kind_recorder.h"
#include "foundation/zvmessagepump.h"
#include "paint/zvgraphics_hud.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using zvtest::Narrow;

namespace
{
class hud_fixture : public testing::Test
{
protected:
    // Every test gets a fresh recording_renderer installed as the current renderer, and TearDown
    // releases it. The hud's resource loading and material creation therefore always run against a
    // renderer that records, and nothing carries over between tests.
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// Builds a geometry with an identity transform and `count` patches, all named "glass". It is
// returned in a unique_ptr because the hud only stores the raw pointer in GeometryList, so the
// caller must keep the geometry alive for as long as the hud uses it.
std::unique_ptr<zvxglgeometry> GeometryWithPatches(int32 count)
{
    zvslist<zvxglpatch*> patches;
    for (int32 k = 0; k < count; ++k)
        patches.Append(new zvxglpatch(zvstring("glass")));
    return std::make_unique<zvxglgeometry>(zvstring("hud"), zvmatrix4d::Identity(), patches);
}

// Looks up uni_head_position in the material's program description and copies the three float32 at
// that uniform's offset out of uniform_bytes. The offset + 12 check keeps the copy inside the byte
// list. If there is no program data or no such uniform, it records a non-fatal failure and returns
// an empty vector, so the caller's equality check also fails.
std::vector<float32> HeadPosition(const zvshader& material)
{
    const zvshader_program_data* data = material.program.Data();
    if (data)
        for (const zvshader_uniform& u : data->description.uniforms)
            if (Narrow(u.name) == "uni_head_position" && u.offset + 12 <= material.uniform_bytes.count)
            {
                float32 values[3];
                std::memcpy(values, material.uniform_bytes.items + u.offset, 12);
                return {values[0], values[1], values[2]};
            }
    ADD_FAILURE() << "no uni_head_position";
    return {};
}

}  // namespace

// With no pose ever received the glass axes match the world, so PrepareDraw copies the camera
// position into eye_position unchanged. A later call without a camera still returns true and keeps
// the last eye.
TEST_F(hud_fixture, EyeIsTheCameraBeforeAnyMessage)
{
    graphics_hud hud;
    zvcamera camera;
    camera.position = {3, -4, 5};
    EXPECT_TRUE(hud.PrepareDraw(nullptr, &camera, 0));
    EXPECT_EQ(hud.eye_position.x, 3);
    EXPECT_EQ(hud.eye_position.y, -4);
    EXPECT_EQ(hud.eye_position.z, 5);
    EXPECT_TRUE(hud.PrepareDraw(nullptr, nullptr, 1));  // no camera: the eye stays
    EXPECT_EQ(hud.eye_position.y, -4);
}

TEST_F(hud_fixture, TurnedGlassSeesTheEyeOnItsForwardAxis)
{
    graphics_hud hud;
    hud.PositionID = 21;
    hud.OrientationID = 22;
    // 90 degrees about z (the vertical axis), not normalised: its forward axis x points along world y.
    const float64 h = std::sqrt(0.5) * 3;
    // The pose reaches world_transform only through InitTransform followed by UpdateTransform, so
    // both run before the matrix is read.
    SendPose(hud, hud.PositionID, {10, 20, 30}, hud.OrientationID, {h, 0, 0, h});
    hud.InitTransform();
    hud.UpdateTransform();
    // Read as column-major: m[0..2] is the first column and m[12], m[14] are the x and z of the
    // translation (10, 20, 30).
    EXPECT_NEAR(hud.world_transform.m[1], 1, 1e-12);  // first column = world y
    EXPECT_EQ(hud.world_transform.m[12], 10);
    EXPECT_EQ(hud.world_transform.m[14], 30);

    zvcamera camera;
    // Worked: (10, 25, 30) − (10, 20, 30) = (0, 5, 0) in world axes. World y is the glass's x
    // axis, so in glass axes the eye is (5, 0, 0).
    camera.position = {10, 25, 30};  // 5 along the glass's forward axis
    ASSERT_TRUE(hud.PrepareDraw(nullptr, &camera, 0));
    EXPECT_NEAR(hud.eye_position.x, 5, 1e-12);
    EXPECT_NEAR(hud.eye_position.y, 0, 1e-12);
    EXPECT_NEAR(hud.eye_position.z, 0, 1e-12);
}

TEST_F(hud_fixture, EveryPatchGetsTwoHeadUpMaterialsWithTheEye)
{
    // Two patches, so that "every patch" is checked on more than the first one.
    auto geometry = GeometryWithPatches(2);
    graphics_hud hud;
    hud.GeometryList.Append(geometry.get());
    hud.LoadResources(zvstring("model/"));
    zvcamera camera;
    camera.position = {1.5, -2.25, 8};
    hud.PrepareDraw(nullptr, &camera, 0);
    for (zvxglpatch* patch : geometry->GetPatchList())
    {
        zvshader_manager& shaders = *patch->shader_manager;
        // Each patch's manager has flag 1, two distinct head-up materials in slots 0 and 1, and
        // nothing in slot 2.
        EXPECT_EQ(shaders.flags, 1);
        EXPECT_EQ(shaders.shaders[2], nullptr);
        ASSERT_NE(shaders.shaders[0], shaders.shaders[1]);
        for (int32 slot = 0; slot < 2; ++slot)
        {
            zvshader* material = shaders.shaders[slot];
            ASSERT_NE(dynamic_cast<zvshader_hud_display*>(material), nullptr) << slot;
            int32 state[5] = {0, 0, 0, 0, 0};
            // GetShaderState fills the five ints and returns the material of the slot. The
            // expected values are compared as they stand.
            ASSERT_EQ(shaders.GetShaderState(slot, state), material);
            EXPECT_EQ(material->program.render_state.enable, 1);
            EXPECT_EQ(std::vector<int32>(state, state + 5), (std::vector<int32>{1, 4, 1, 1, 0})) << slot;
            EXPECT_TRUE(material->PrepareForDraw(&camera, zvshader_texture_set()));
            // 1.5, −2.25 and 8 are exact in float32, so the read-back can be compared with plain
            // equality.
            EXPECT_EQ(HeadPosition(*material), (std::vector<float32>{1.5f, -2.25f, 8}));
        }
    }
    // The callback reads the eye of the draw at hand.
    camera.position = {0, 0, -1};
    // PrepareDraw runs again with a new eye. The value the material writes must follow it, which
    // shows the material reads the hud's current eye at draw time rather than the value it had at
    // load.
    hud.PrepareDraw(nullptr, &camera, 0);
    zvshader* first = geometry->GetPatchList()[0]->shader_manager->shaders[1];
    first->PrepareForDraw(&camera, zvshader_texture_set());
    EXPECT_EQ(HeadPosition(*first), (std::vector<float32>{0, 0, -1}));
}

// The type info has exactly one base (graphics) and exactly two properties in this order.
// CreateObjectByName on the base graphics type finds the derived type by name, and the unique_ptr
// deletes the object through the graphics pointer.
TEST(HudType, PropertiesAndCreation)
{
    zvtypeinfo* type = graphics_hud::StaticTypeInfo();
    EXPECT_EQ(Narrow(zvstring(type->name)), "graphics_hud");
    ASSERT_EQ(type->bases.count, 1);
    EXPECT_EQ(type->bases[0], graphics::StaticTypeInfo());
    ASSERT_EQ(type->properties.count, 2);
    EXPECT_EQ(Narrow(zvstring(type->properties[0]->name)), "PositionID");
    EXPECT_EQ(Narrow(zvstring(type->properties[1]->name)), "OrientationID");
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("graphics_hud"));
    ASSERT_EQ(made.type, type);
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
}
