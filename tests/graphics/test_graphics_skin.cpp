// The skin: its weights made four wide, its shaders and their skin matrix, and its visibility.
#include "graphics/graphics_skin.h"
#include "graphics_fixture.h"
#include "part_graphics_support.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

namespace
{
// Attribute index of the weights in the patch's per-attribute offset and size arrays; the position
// is attribute 0.
constexpr int32 kWeights = 3;

// Two vertices of position (3 floats) and, when weights is above 0, that many weight floats.
zvxglpatch* PatchWithWeights(int32 weights)
{
    auto* patch = new zvxglpatch(zvstring("skin"));
    patch->vertex_attrib_offset[0] = 0;
    patch->vertex_attrib_size[0] = 3;
    patch->vf_size = 3;
    if (weights > 0)
    {
        patch->vertex_attrib_offset[kWeights] = 3;
        patch->vertex_attrib_size[kWeights] = weights;
        patch->vf_size = 3 + weights;
    }
    for (int32 v = 0; v < 2; ++v)
        for (int32 k = 0; k < patch->vf_size; ++k)
            patch->vertices.Append(float32(10 * v + k + 1));
    return patch;
}

std::vector<float32> VertexFloats(const zvxglpatch& patch) { return {patch.vertices.begin(), patch.vertices.end()}; }
}  // namespace

TEST(Skin, WeightsBecomeFourWideAndPatchesWithoutWeightsStay)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(PatchWithWeights(2));
    patches.Append(PatchWithWeights(0));
    patches.Append(PatchWithWeights(4));
    zvxglgeometry geometry(zvstring("skin"), zvmatrix4d::Identity(), patches);
    graphics_skin skin;
    skin.GeometryList.Append(&geometry);
    // The expectations below: a patch with 2 weights is padded to 4 with two zeros per vertex,
    // making vf_size 3 + 4 = 7; a patch without weights keeps its 6 floats and gains no weight
    // attribute; a patch already at 4 keeps all its values.
    skin.PrepareGeometry();
    const zvslist<zvxglpatch*>& list = geometry.GetPatchList();
    EXPECT_EQ(list[0]->vertex_attrib_size[kWeights], 4);
    EXPECT_EQ(list[0]->vf_size, 7);
    EXPECT_EQ(VertexFloats(*list[0]), (std::vector<float32>{1, 2, 3, 4, 5, 0, 0, 11, 12, 13, 14, 15, 0, 0}));
    EXPECT_FALSE(list[1]->HasAttribute(kWeights));
    EXPECT_EQ(VertexFloats(*list[1]), (std::vector<float32>{1, 2, 3, 11, 12, 13}));
    EXPECT_EQ(VertexFloats(*list[2]), (std::vector<float32>{1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17}));
}

TEST(Skin, VisibleInEveryInsideView)
{
    graphics_skin skin;
    skin.ShowInside.Append(zvstring("pilot_view"));
    zvcamera camera;
    // An inside camera on a view not listed in ShowInside: the skin's own IsVisible still shows
    // it, while the base graphics::IsVisible, called by its qualified name, hides it.
    camera.inside_view = 1;
    camera.view_name_hash = zvstring("cabin_view").Hash();
    EXPECT_TRUE(skin.IsVisible(nullptr, &camera, false));
    // The plain rule would hide it there.
    EXPECT_FALSE(skin.graphics::IsVisible(nullptr, &camera, false));
}

TEST(Skin, FollowsItsBody)
{
    graphics_skin skin;
    // The body follows position messages with id 4, the id sent below.
    skin.PositionID = 4;
    skin.local_transform.m[12] = 7;
    // InitTransform zeroes the translation that was set by hand in local_transform, as the next
    // check shows.
    skin.InitTransform();
    EXPECT_EQ(skin.local_transform.m[12], 0.0);
    ASSERT_TRUE(SendVector3(skin, 4, {1, 2, 3}));
    skin.UpdateTransform();
    // With the body moved to (1, 2, 3), the point (1, 1, 1) lands at (2, 3, 4); x and z are
    // checked.
    const zvvector3d moved = zvpose_transform_point(skin.world_transform, {1, 1, 1});
    EXPECT_EQ(moved.x, 2.0);
    EXPECT_EQ(moved.z, 4.0);
}

class SkinShaders : public PartShaderTest<graphics_skin>
{
protected:
    void SetUp() override
    {
        PartShaderTest::SetUp();
        // The hint contains interior, which gives the brighten value 1 checked in slot 0.
        Load("Skin INTERIOR");
    }

    graphics_skin& skin = part;
};

TEST_F(SkinShaders, SkinShadersInTheThreeSlots)
{
    ExpectShaderSlots<zvshader_lads_standard_skin, zvshader_lads_standard_skin_depth>(*geometry);
    EXPECT_EQ(UniformAfterCallback(Slot(0), "uni_interior_brighten", 1), (std::vector<float32>{1}));
}

TEST_F(SkinShaders, AnUnconnectedTransformWritesTheIdentity)
{
    // A hand-set skin_matrix does not reach the shaders: with no transform connected, every slot's
    // callback writes the identity.
    skin.skin_matrix.m[5] = 9;
    skin.PreRender(nullptr, 0);
    const std::vector<float32> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int32 slot : {0, 1, 2})
        EXPECT_EQ(UniformAfterCallback(Slot(slot), "uni_matrixx1", 16), identity) << slot;
}

TEST_F(SkinShaders, TheConnectedTransformAndTheLightReachTheShaders)
{
    zvmatrix4d moved = zvmatrix4d::Identity();
    // The translation sits in m[12] and the x scale in m[0], and both show up at the same indices
    // of the 16 floats read from the uniform.
    moved.m[12] = 4;
    moved.m[0] = 2;
    skin.InputTransform.SetConstant(moved);
    skin.InputIllumination2.SetConstant({0.5, 0.25, 1});
    skin.PreRender(nullptr, 0);
    zvshader& depth = Slot(2);
    const std::vector<float32> matrix = UniformAfterCallback(depth, "uni_matrixx1", 16);
    EXPECT_EQ(matrix[0], 2.0f);
    EXPECT_EQ(matrix[12], 4.0f);
    zvshader& main = Slot(1);
    EXPECT_EQ(UniformAfterCallback(main, "uni_matrixx1", 16), matrix);
    // 11 floats cover three rows of four, the last without its padding; the third illumination row
    // starts at index 8, so {0.5, 0.25, 1} sits at 8 to 10 while the unset first row stays 0.
    const std::vector<float32> illumination = UniformAfterCallback(main, "uni_light_illumination", 11);
    EXPECT_EQ(illumination[8], 0.5f);
    EXPECT_EQ(illumination[10], 1.0f);
    EXPECT_EQ(illumination[0], 0.0f);
}
