// Lips and rings: the lip's point, tangent, axis and zone on the curve through its base points, the
// ring's element indices in the vertices and its per-element turns and moves, and the values the
// shaders receive.
#include "graphics/graphics_lip.h"
#include "part_graphics_support.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace
{
class lip_fixture : public testing::Test
{
protected:
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// Compares all four components, w included, each within the tolerance, and tags any failure with
// the label so a failing table row can be found.
void ExpectVector(const zvvector4d& got, const zvvector4d& want, const char* what, float64 tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
    EXPECT_NEAR(got.w, want.w, tolerance) << what;
}

// Returns false at the first NaN or infinite component of the tangent, axis, centre or
// deformation; the degenerate rows (no points, coincident, turning back) rely on it to show no
// division blew up.
bool AllFinite(const graphics_lip& lip)
{
    for (const zvvector4d* v : {&lip.lip_tangent, &lip.lip_axis, &lip.lip_centre, &lip.lip_deformation})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
            return false;
    return true;
}

// A geometry of one patch with three positions.
std::unique_ptr<zvxglgeometry> ElementGeometry()
{
    auto geometry = OnePatchGeometry(nullptr);
    zvxglpatch& patch = *geometry->GetPatchList()[0];
    patch.AddVertexAttribute(0, 3);
    // Nine floats at three per vertex give three vertices holding 0 to 8, so the ring tests below
    // have a third vertex to read weights from.
    for (int k = 0; k < 9; ++k)
        patch.vertices.Append(float32(k));
    return geometry;
}
}  // namespace

// Each row gives a base list and a position and the tangent, axis and centre the lip must report;
// with two points (0,0,0) and (1,0,0) position 0.25 lands at (0.25,0,0), so the position runs as a
// fraction along the curve.
TEST(GraphicsLip, ParametersAlongTheCurve)
{
    struct row
    {
        const char* what;
        std::vector<zvvector3d> base;
        float64 position;
        zvvector4d tangent, axis, centre;
    } rows[] = {
        {"no points", {}, 0.7, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, 0.25, {1, 0, 0, 0}, {0, 1, 0, 0}, {0.25, 0, 0, 0}},
        {"three on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.5, {1, 0, 0, 4}, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {"first half start", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, {1, 0, 0, 4}, {0, 1, 0, 0}, {0, 0, 0, 0}},
        // Coincident points keep the first point with the tangent along x.
        {"coincident", {{3, 0, 0}, {3, 0, 0}}, 0.5, {1, 0, 0, 0}, {0, 1, 0, 0}, {3, 0, 0, 0}},
        {"turning back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0.5, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},
    };
    for (const row& r : rows)
    {
        // A fresh lip per row, so no base points or earlier results carry over; PreRender(nullptr,
        // 0) is the call that computes the parameters.
        graphics_lip lip;
        for (const zvvector3d& p : r.base)
            lip.Base.Append(p);
        lip.InputPosition.SetConstant(r.position);
        lip.PreRender(nullptr, 0);
        ExpectVector(lip.lip_tangent, r.tangent, r.what);
        ExpectVector(lip.lip_axis, r.axis, r.what);
        ExpectVector(lip.lip_centre, r.centre, r.what);
        EXPECT_TRUE(AllFinite(lip)) << r.what;
    }
}

// With three points, position 0.5 sits on the middle point and 1.0 on the last, so the curve
// passes through every base point.
TEST(GraphicsLip, CurveBendsThroughTheMiddlePoint)
{
    graphics_lip lip;
    lip.Base.Append({0, 0, 0});
    lip.Base.Append({1, 0, 0});
    lip.Base.Append({1, 1, 0});
    lip.InputPosition.SetConstant(0.5);
    lip.PreRender(nullptr, 0);
    // At the middle point the curve runs along the mean of both directions (the tangent is a
    // difference over 0.001 of the curve).
    ExpectVector(lip.lip_centre, {1, 0, 0, 0}, "centre");
    ExpectVector(lip.lip_tangent, {std::sqrt(0.5), std::sqrt(0.5), 0, 4}, "tangent", 1e-3);
    lip.InputPosition.SetConstant(1.0);
    lip.PreRender(nullptr, 0);
    ExpectVector(lip.lip_centre, {1, 1, 0, 0}, "end");
}

// PreRender packs the zone into lip_deformation as x = Fade, y = Length, z = Deformation, w =
// Rotation, which is not the order the fields are set in.
TEST(GraphicsLip, ZoneShiftAndScale)
{
    graphics_lip lip;
    lip.Length = 0.2;
    lip.Fade = 0.1;
    lip.Deformation = 0.3;
    lip.Rotation = 0.4;
    lip.PreRender(nullptr, 0);
    ExpectVector(lip.lip_deformation, {0.1, 0.2, 0.3, 0.4}, "deformation");
    lip.Shift = {1, 2, 3};
    // Scale(2, false) doubles Shift to (2,4,6) before InitTransform turns it into the local
    // transform.
    lip.Scale(2, false);
    lip.InitTransform();
    // The body's x translation is set between InitTransform and UpdateTransform, and the world
    // translation adds it to the doubled Shift: 10 + 2*1 = 12 in x, 0 + 2*3 = 6 in z.
    lip.body_matrix.m[12] = 10;
    lip.UpdateTransform();
    EXPECT_EQ(lip.world_transform.m[12], 12);
    EXPECT_EQ(lip.world_transform.m[14], 6);
}

// PrepareGeometry gives each geometry of GeometryList one element index and writes it into the
// weights slot of that geometry's vertices; geometries whose patches already carry weights are not
// overwritten.
TEST(GraphicsRing, ElementIndicesInTheWeights)
{
    auto first = ElementGeometry();
    auto second = ElementGeometry();
    // The second already carries weights: they stay.
    zvxglpatch& weighted = *second->GetPatchList()[0];
    weighted.AddVertexAttribute(graphics_ring::kWeightsSlot, 4);
    // The weights are uint32 words, so 7.0f goes in bitwise and is read back as the float 7 below.
    const uint32 kept[4] = {std::bit_cast<uint32>(7.0f), 0, 0, 0};
    weighted.SetWeights(0, kept);
    graphics_ring ring;
    ring.GeometryList.Append(first.get());
    ring.GeometryList.Append(second.get());
    ring.PrepareGeometry();
    EXPECT_EQ(ring.element_count, 2u);
    // element_transforms holds two entries per element, so two elements give four.
    EXPECT_EQ(ring.element_transforms.count, 4);
    const zvxglpatch& patch = *first->GetPatchList()[0];
    ASSERT_TRUE(patch.HasAttribute(graphics_ring::kWeightsSlot));
    const int32 at = patch.vertex_attrib_offset[graphics_ring::kWeightsSlot];
    // The first geometry is element 0, so its third vertex reads index 0.
    EXPECT_EQ(patch.vertices[2 * patch.vf_size + at], 0.0f);
    const int32 weighted_at = weighted.vertex_attrib_offset[graphics_ring::kWeightsSlot];
    EXPECT_EQ(weighted.vertices[weighted_at], 7.0f);
    // Only vertex 0 was set to 7; vertex 1 still reads 0 rather than 1, which shows the ring wrote
    // nothing into the pre-weighted patch.
    EXPECT_EQ(weighted.vertices[weighted.vf_size + weighted_at], 0.0f);
    // The second geometry's fresh patches would take index 1.
    auto third = ElementGeometry();
    graphics_ring other;
    other.GeometryList.Append(first.get());
    other.GeometryList.Append(third.get());
    other.PrepareGeometry();
    const zvxglpatch& fresh = *third->GetPatchList()[0];
    // The first geometry already carries weights from the first ring, and the fresh third one,
    // second in this list, takes index 1.
    EXPECT_EQ(fresh.vertices[fresh.vertex_attrib_offset[graphics_ring::kWeightsSlot]], 1.0f);
}

// Entries 2k and 2k+1 of element_transforms are element k's quaternion and translation; four
// elements spread evenly about X0 sit a quarter turn apart.
TEST(GraphicsRing, ElementsTurnAndMoveAboutTheirPivots)
{
    std::vector<std::unique_ptr<zvxglgeometry>> geometries;
    graphics_ring ring;
    for (int k = 0; k < 4; ++k)
    {
        geometries.push_back(ElementGeometry());
        ring.GeometryList.Append(geometries.back().get());
    }
    ring.X0 = {2, 0, 0};  // made a unit vector
    ring.PrepareGeometry();
    ring.InitTransform();
    ring.UpdateTransform();
    // At rest every quaternion is the identity (0,0,0,1) and every translation is zero with w = 1.
    for (int k = 0; k < 8; ++k)
        ExpectVector(ring.element_transforms[k], {0, 0, 0, 1}, "at rest");
    // Moving along the element's own y: radially outward by 0.1.
    ring.TranslationAxis = {0, 1, 0};
    ring.InputTranslation.SetConstant(0.1);
    ring.UpdateTransform();
    // Element 0's y is (0,1,0); each later element sits a further quarter turn about x, so its y
    // becomes (0,0,1), (0,-1,0), (0,0,-1), and 0.1 along it lands there.
    const zvvector4d outward[4] = {{0, 0.1, 0, 1}, {0, 0, 0.1, 1}, {0, -0.1, 0, 1}, {0, 0, -0.1, 1}};
    for (int k = 0; k < 4; ++k)
        ExpectVector(ring.element_transforms[2 * k + 1], outward[k], "moved");
    // Turning by phi about each element's axis through its pivot: the quaternion of -phi about
    // the axis, and the translation that keeps the pivot.
    ring.InputTranslation.SetConstant(0);
    ring.InputRotation.SetConstant(M_PI / 2);
    ring.UpdateTransform();
    const float64 h = std::sqrt(0.5);
    // Element 1 sits at 90 degrees about x: its axis (0, 0, 1) turned becomes (0, -1, 0).
    const zvvector4d q = ring.element_transforms[2];
    // Absolute values leave the overall sign open, since q and -q give the same turn; the product
    // below fixes the relative sign of y and w.
    EXPECT_NEAR(std::fabs(q.y), h, 1e-12);
    EXPECT_NEAR(std::fabs(q.w), h, 1e-12);
    EXPECT_NEAR(q.y * q.w, 0.5, 1e-12);  // -sin(phi/2) times (0, -1, 0), with w = cos(phi/2)
    const zvvector3d pivot{0, 0, 1};
    const zvmatrix4d turn = zvmatrix4d::FromAxisAngle(M_PI / 2, {0, -1, 0});
    const zvvector3d moved = zvpose_transform_point(turn, pivot);
    // The translation is pivot minus the turned pivot, so the turn followed by this translation
    // leaves the pivot (0,0,1) where it was.
    ExpectVector(ring.element_transforms[3], {pivot.x - moved.x, pivot.y - moved.y, pivot.z - moved.z, 1}, "kept pivot");
}

// InitTransform replaces zero frame axes with the unit axes; Z0, left at its default, also reads z
// = 1.
TEST(GraphicsRing, ZeroFrameAxesTakeTheirDefaults)
{
    graphics_ring ring;
    ring.X0 = {0, 0, 0};
    ring.Y0 = {0, 0, 0};
    ring.InitTransform();
    EXPECT_EQ(ring.X0.x, 1);
    EXPECT_EQ(ring.Y0.y, 1);
    EXPECT_EQ(ring.Z0.z, 1);
}

// Runs under the recording renderer so LoadResources can bind shaders; the lip's base from (0,0,0)
// to (0,0,2) at position 0.5 gives centre (0,0,1) and tangent (0,0,1).
TEST_F(lip_fixture, ShaderValuesOfLipAndRing)
{
    zvxglmaterial material;
    material.shader_hint = zvstring("wing interior");
    auto geometry = OnePatchGeometry(&material);
    graphics_lip lip;
    lip.GeometryList.Append(geometry.get());
    lip.Base.Append({0, 0, 0});
    lip.Base.Append({0, 0, 2});
    lip.InputPosition.SetConstant(0.5);
    lip.LoadResources(zvstring());
    lip.PreRender(nullptr, 0);
    zvshader_manager& shaders = ShadersOf(*geometry);
    // With this material (shader hint "wing interior") the manager's flags stay 0, slot 0 holds
    // the lip shader and slot 2 the lip depth shader.
    EXPECT_EQ(shaders.flags, 0);
    EXPECT_NE(dynamic_cast<zvshader_lads_standard_lip*>(shaders.shaders[0]), nullptr);
    ASSERT_NE(dynamic_cast<zvshader_lads_standard_lip_depth*>(shaders.shaders[2]), nullptr);
    for (int32 slot : {1, 2})
    {
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_lip_center", 4), (std::vector<float32>{0, 0, 1, 0}));
        EXPECT_EQ(UniformAfterCallback(*shaders.shaders[slot], "uni_lip_tangent", 4), (std::vector<float32>{0, 0, 1, 0}));
    }
    // Slot 1 also reports uni_interior_brighten as 1 for this material.
    EXPECT_EQ(UniformAfterCallback(*shaders.shaders[1], "uni_interior_brighten", 1), (std::vector<float32>{1}));

    // Ring: 33 elements, of which the first 32 reach the 64-entry table.
    std::vector<std::unique_ptr<zvxglgeometry>> elements;
    graphics_ring ring;
    for (int k = 0; k < 33; ++k)
    {
        elements.push_back(OnePatchGeometry(&material));
        ring.GeometryList.Append(elements.back().get());
    }
    ring.PrepareGeometry();
    ring.InitTransform();
    ring.LoadResources(zvstring());
    // A non-zero translation along y makes the translation entries differ from rest, so the table
    // comparison below checks real values.
    ring.TranslationAxis = {0, 1, 0};
    ring.InputTranslation.SetConstant(1);
    ring.UpdateTransform();
    // 33 elements give 66 entries, two per element.
    EXPECT_EQ(ring.element_transforms.count, 66);
    zvshader_manager& ring_shaders = ShadersOf(*elements[0]);
    EXPECT_NE(dynamic_cast<zvshader_lads_standard_ring*>(ring_shaders.shaders[1]), nullptr);
    ASSERT_NE(dynamic_cast<zvshader_lads_standard_ring_depth*>(ring_shaders.shaders[2]), nullptr);
    for (int32 slot : {0, 2})
    {
        // 256 floats are the 64 four-component entries; entry 63 is 2*31 + 1, element 31's
        // translation, the last that fits.
        const std::vector<float32> table = UniformAfterCallback(*ring_shaders.shaders[slot], "uni_geometry_transform", 256);
        ASSERT_EQ(table.size(), 256u);
        EXPECT_EQ(table[4 * 63 + 3], 1.0f);  // translation entry of element 31
        EXPECT_NEAR(table[4 * 63 + 1], float32(ring.element_transforms[63].y), 1e-6);
    }
}

// Pins each part's base type and its properties, with their types, in the order given.
TEST(LipRingTypes, GoldenList)
{
    ExpectPartType("graphics_lip", "graphics_lighted",
                   "Rotation:float64 Deformation:float64 Length:float64 Fade:float64 Base:list_vector3_float64 "
                   "Shift:vector3_float64 InputPosition:zvgetinput<double>");
    ExpectPartType("graphics_ring", "graphics_lighted",
                   "R0:vector3_float64 X0:vector3_float64 Y0:vector3_float64 Z0:vector3_float64 Radius:float64 "
                   "RotationAxis:vector3_float64 TranslationAxis:vector3_float64 InputRotation:zvgetinput<double> "
                   "InputTranslation:zvgetinput<double>");
}
