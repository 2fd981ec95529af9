// Chains: the tangent lengths and curve parameters fitted through the points, the vertex table
// and the values the bezier shaders receive, the placement at the first point, the Points list
// property, and chains without points or with too many.
#include "foundation/zv2file.h"
#include "graphics/graphics_chain.h"
#include "graphics_test_helpers.h"
#include "part_graphics_support.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Installs a recording renderer around each test, which the shader callbacks need; tests without
// shaders use plain TEST.
class chain_fixture : public testing::Test
{
protected:
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// Appends a default vertex and sets its point and both tangents; tangents left out are zero.
void AddPoint(graphics_chain& chain, const zvvector3d& r, const zvvector3d& x = {}, const zvvector3d& y = {})
{
    graphics_chain_vertex& p = chain.Points.AppendNew();
    p.R = r;
    p.X = x;
    p.Y = y;
}

using graphics_test::Floats;

// Compares through Floats, so equality is judged after conversion to float32.
void ExpectEntry(const zvvector4d& got, const zvvector4d& want, int64 index)
{
    EXPECT_EQ(Floats(got), Floats(want)) << "entry " << index;
}
}  // namespace

// Chains add their own properties to the lighted ones; the vertex record registers R, X, Y, A and
// B, while parameter is not a property.
TEST(ChainGraphics, TypesAndProperties)
{
    ExpectPartType("graphics_chain", "graphics_lighted",
                   "R0:vector3_float64 X0:vector3_float64 Y0:vector3_float64 Z0:vector3_float64 "
                   "Input:zvgetinput<double> Points:list_graphics_chain_vertex Length:float64");

    zvtypeinfo* vertex = graphics_chain_vertex::StaticTypeInfo();
    EXPECT_EQ(zvtest::Narrow(zvstring(vertex->name)), "graphics_chain_vertex");
    EXPECT_EQ(vertex->bases.count, 0);
    EXPECT_EQ(PropertyList(*vertex), "R:vector3_float64 X:vector3_float64 Y:vector3_float64 A:float64 B:float64");
    const zvtyped_pointer made = vertex->CreateObjectByName(zvstring("graphics_chain_vertex"));
    ASSERT_EQ(made.type, vertex);
    // CreateObjectByName hands over the object, so the test deletes it.
    auto* zero = static_cast<graphics_chain_vertex*>(made.object);
    EXPECT_EQ(zero->R.x, 0);
    EXPECT_EQ(zero->X.y, 0);
    EXPECT_EQ(zero->Y.z, 0);
    EXPECT_EQ(zero->A, 0);
    EXPECT_EQ(zero->B, 0);
    EXPECT_EQ(zero->parameter, 0);
    delete zero;
}

TEST(ChainGraphics, TextValueOfPointsGivesZeroVertices)
{
    graphics_chain chain;
    AddPoint(chain, {5, 5, 5});
    zv2propertyinfo* points = graphics_chain::StaticTypeInfo()->FindProperty(zvstring("Points"));
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->IsList());
    EXPECT_TRUE(points->IsCompound());
    // Text replaces the list: each of the three items becomes a zero vertex, even (1 2 3), and the
    // earlier (5, 5, 5) point is gone.
    points->ReadText(&chain, zvstring("a b (1 2 3)"));
    ASSERT_EQ(chain.Points.count, 3);
    for (const graphics_chain_vertex& p : chain.Points)
        EXPECT_EQ(p.R.x, 0);
    // AppendDefault adds one vertex and returns it, giving a count of 4.
    ASSERT_NE(points->AppendDefault(&chain), nullptr);
    EXPECT_EQ(points->GetCount(&chain), 4);
}

TEST(ChainGraphics, PointsSurviveTextAndBinaryFiles)
{
    graphics_chain written;
    written.Length = 2.5;
    AddPoint(written, {1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    AddPoint(written, {4, 5, 6}, {1, 0, 0}, {0, 0, -1});
    written.Points[0].A = 0.75;
    written.Points[1].B = 0.125;
    // Only some fields are compared: all of R, X.z, Y.y, A and B, plus the chain's Length.
    const auto expect_read = [&written](const graphics_chain& read, const char* what) {
        ASSERT_EQ(read.Points.count, 2) << what;
        EXPECT_EQ(read.Length, 2.5) << what;
        for (int64 i = 0; i < 2; ++i)
        {
            const graphics_chain_vertex& a = written.Points[i];
            const graphics_chain_vertex& b = read.Points[i];
            EXPECT_EQ(std::vector<float64>({b.R.x, b.R.y, b.R.z, b.X.z, b.Y.y, b.A, b.B}),
                      std::vector<float64>({a.R.x, a.R.y, a.R.z, a.X.z, a.Y.y, a.A, a.B}))
                << what << " point " << i;
        }
    };
    zvtypeinfo* type = graphics_chain::StaticTypeInfo();
    graphics_chain from_text;
    zvlink_context context;
    // The text written from one chain is read back into another with a fresh link context.
    ASSERT_TRUE(zv2file::ReadText(zv2file::WriteText(type, &written), {type, &from_text}, context));
    expect_read(from_text, "text");
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, type, &written);
    graphics_chain from_binary;
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {type, &from_binary}));
    expect_read(from_binary, "binary");
}

// For each segment, A of its end point and B of its start point get the same length, and parameter
// runs from 0 to 1 along the points. Three collinear points give 0, 0.5, 1; a single point gets 0;
// coinciding points get a length of 0 and parameters of 0 instead of dividing by zero.
TEST(ChainGraphics, TangentLengthsAndCurveParameters)
{
    struct fit_case
    {
        const char* what;
        std::vector<zvvector3d> points;
        std::vector<float64> a;          // A of every point but the first
        std::vector<float64> parameter;  // of every point
    } cases[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, {0.5}, {0, 1}},
        {"three collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0.5, 0.5}, {0, 0.5, 1}},
        {"one point", {{3, 0, 0}}, {}, {0}},
        {"coinciding", {{1, 1, 1}, {1, 1, 1}}, {0}, {0, 0}},
    };
    for (const fit_case& c : cases)
    {
        graphics_chain chain;
        for (const zvvector3d& r : c.points)
            AddPoint(chain, r);
        // PrepareGeometry runs before PreRender, as in use.
        chain.PrepareGeometry();
        chain.PreRender(nullptr, 0);
        for (size_t j = 1; j < c.points.size(); ++j)
        {
            EXPECT_DOUBLE_EQ(chain.Points[int64(j)].A, c.a[j - 1]) << c.what;
            EXPECT_DOUBLE_EQ(chain.Points[int64(j) - 1].B, c.a[j - 1]) << c.what;
        }
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_DOUBLE_EQ(chain.Points[int64(i)].parameter, c.parameter[i]) << c.what << " point " << i;
    }
}

TEST(ChainGraphics, TangentsShortenTheFittedLength)
{
    // g = 16 - 1, h = 2 (2 . 1) = 4: a = (0.5 sqrt(4 x 15 x 4 + 16) - 2) / 15.
    graphics_chain chain;
    // Point 0 has a unit tangent along x, so the fitted length drops from 0.5 to (0.5 × 16 - 2) /
    // 15 = 0.4.
    AddPoint(chain, {0, 0, 0}, {1, 0, 0});
    AddPoint(chain, {1, 0, 0});
    chain.Points[0].A = 7;  // the first A and the last B keep their file values
    chain.Points[1].B = 9;
    chain.PreRender(nullptr, 0);
    EXPECT_DOUBLE_EQ(chain.Points[1].A, (0.5 * std::sqrt(256.0) - 2) / 15);
    EXPECT_EQ(chain.Points[0].A, 7);
    EXPECT_EQ(chain.Points[1].B, 9);
}

// PrepareGeometry sizes the table to 32 entries before any point exists, and PreRender keeps that
// size.
TEST(ChainGraphics, VertexTableHoldsThreeEntriesPerPoint)
{
    graphics_chain chain;
    chain.PrepareGeometry();
    ASSERT_EQ(chain.vertex_table.count, 32);
    chain.R0 = {0.5, 0, 0};
    for (int k = 0; k < 10; ++k)
        AddPoint(chain, {1.0 + k, 2, 0}, {0, 0, 0}, {0, 0, 0.25 * k});
    chain.PreRender(nullptr, 0);
    ASSERT_EQ(chain.vertex_table.count, 32);
    // Relative to the first point, which sits on R0.
    for (int64 k = 0; k < 10; ++k)
    {
        const graphics_chain_vertex& p = chain.Points[k];
        // Entry 3k is the point relative to point 0 and shifted by R0: (1 + k) - 1 + 0.5 = 0.5 +
        // k, with parameter in w; entry 3k + 1 holds X with A and entry 3k + 2 holds Y with B.
        ExpectEntry(chain.vertex_table[3 * k], {0.5 + float64(k), 0, 0, p.parameter}, 3 * k);
        ExpectEntry(chain.vertex_table[3 * k + 1], {0, 0, 0, p.A}, 3 * k + 1);
        ExpectEntry(chain.vertex_table[3 * k + 2], {0, 0, 0.25 * float64(k), p.B}, 3 * k + 2);
    }
    EXPECT_DOUBLE_EQ(chain.Points[9].parameter, 1);
    // With ten points, entries 30 and 31 stay zero.
    ExpectEntry(chain.vertex_table[30], {}, 30);
    ExpectEntry(chain.vertex_table[31], {}, 31);
}

// Only the first ten points are fitted, and the warning is logged once across both PreRender
// calls.
TEST(ChainGraphics, MoreThanTenPointsUseTheFirstTenAndSayItOnce)
{
    zvtest::log_capture log("chain_overflow");
    graphics_chain chain;
    chain.Name = zvstring("hose");
    chain.PrepareGeometry();
    for (int k = 0; k < 12; ++k)
        AddPoint(chain, {float64(k), 0, 0});
    chain.PreRender(nullptr, 0);
    chain.PreRender(nullptr, 0);
    // The message names the chain and the counts used and given.
    EXPECT_EQ(log.Count("(graphics_chain 'hose' uses 10 of 12 points)"), 1) << log.Text();
    EXPECT_DOUBLE_EQ(chain.Points[9].parameter, 1);
    EXPECT_EQ(chain.Points[11].parameter, 0);  // never touched
    EXPECT_EQ(chain.vertex_table.count, 32);
    ExpectEntry(chain.vertex_table[30], {}, 30);
}

// InitTransform normalises X0 and Y0 and replaces Z0: the (5, 5, 5) input ends with x 0 and z 1,
// as for the cross product of the normalised X0 and Y0.
TEST(ChainGraphics, PlacedAtItsFirstPointOnTheBody)
{
    graphics_chain chain;
    chain.PositionID = 1;
    chain.X0 = {2, 0, 0};
    chain.Y0 = {0, 3, 0};
    chain.Z0 = {5, 5, 5};
    chain.InitTransform();
    EXPECT_EQ(chain.X0.x, 1);
    EXPECT_EQ(chain.Y0.y, 1);
    EXPECT_EQ(chain.Z0.z, 1);
    EXPECT_EQ(chain.Z0.x, 0);

    chain.body_matrix.m[12] = 10;
    chain.UpdateTransform();  // no points: at the body
    EXPECT_EQ(chain.world_transform.m[12], 10);
    EXPECT_EQ(chain.world_transform.m[13], 0);
    // PreRender with no points keeps the 32-entry table.
    chain.PreRender(nullptr, 0);
    EXPECT_EQ(chain.vertex_table.count, 32);

    chain.R0 = {0.5, 0, 0};
    AddPoint(chain, {1, 2, 3});
    // Once a point exists, the world translation moves off the body translation to the values
    // checked below.
    chain.UpdateTransform();
    EXPECT_EQ(chain.world_transform.m[12], 10.5);
    EXPECT_EQ(chain.world_transform.m[13], 2);
    EXPECT_EQ(chain.world_transform.m[14], 3);
}

// A hint containing Interior turns on interior brightening; either way the chain gets standard
// bezier shaders in slots 0 and 1, a bezier depth shader in slot 2, and flags 0.
TEST_F(chain_fixture, CallbacksWriteTheChainValues)
{
    struct hint_case
    {
        const char* hint;
        float32 interior;
    } cases[] = {{"Interior chain", 1}, {"decal", 0}};
    for (const hint_case& c : cases)
    {
        zvxglmaterial material;
        material.shader_hint = zvstring(c.hint);
        material.uvscale_diffuse = 1;
        material.uvscale_normal = 2;
        material.uvscale_specular = 3;
        material.uvscale_luminance = 4;
        auto geometry = OnePatchGeometry(&material);
        graphics_chain chain;
        chain.GeometryList.Append(geometry.get());
        chain.R0 = {1, 2, 3};
        chain.Length = 4;
        chain.Input.SetConstant(0.25);
        chain.InputLuminance.SetConstant(zvvector3d{0.5, 0.5, 0.5});
        chain.InputIllumination0.SetConstant(zvvector3d{0.1, 0.2, 0.3});
        AddPoint(chain, {0, 0, 0});
        AddPoint(chain, {1, 0, 0});
        chain.PrepareGeometry();
        chain.LoadResources(zvstring());
        chain.PreRender(nullptr, 0);

        zvshader_manager& shaders = ShadersOf(*geometry);
        EXPECT_EQ(shaders.flags, 0) << c.hint;
        ASSERT_NE(dynamic_cast<zvshader_lads_standard_bezier*>(shaders.shaders[0]), nullptr);
        ASSERT_NE(dynamic_cast<zvshader_lads_standard_bezier*>(shaders.shaders[1]), nullptr);
        EXPECT_NE(shaders.shaders[0], shaders.shaders[1]);
        ASSERT_NE(dynamic_cast<zvshader_lads_standard_bezier_depth*>(shaders.shaders[2]), nullptr);
        for (int32 slot : {0, 1, 2})
        {
            zvshader& shader = *shaders.shaders[slot];
            // uni_shift carries R0 in xyz and the input's 0.25 in w; uni_length carries 0.25 in x
            // with the rest zero.
            EXPECT_EQ(UniformAfterCallback(shader, "uni_shift", 4), (std::vector<float32>{1, 2, 3, 0.25f})) << slot;
            EXPECT_EQ(UniformAfterCallback(shader, "uni_length", 4), (std::vector<float32>{0.25f, 0, 0, 0})) << slot;
            // 64 four-float entries make 256 floats; the first 32 entries come from the vertex
            // table and the rest are zero.
            const std::vector<float32> table = UniformAfterCallback(shader, "uni_geometry_transform", 64 * 4);
            ASSERT_EQ(table.size(), 256u);
            // Point 0 at R0 with parameter 0; point 1 one further along x, parameter 1.
            EXPECT_EQ(std::vector<float32>(table.begin(), table.begin() + 4), (std::vector<float32>{1, 2, 3, 0}));
            EXPECT_EQ(std::vector<float32>(table.begin() + 8, table.begin() + 12),
                      (std::vector<float32>{0, 0, 0, 0.5f}));
            EXPECT_EQ(std::vector<float32>(table.begin() + 12, table.begin() + 16),
                      (std::vector<float32>{2, 2, 3, 1}));
            EXPECT_EQ(std::vector<float32>(table.begin() + 128, table.end()), std::vector<float32>(128, 0.0f));
        }
        zvshader& main = *shaders.shaders[1];
        EXPECT_EQ(UniformAfterCallback(main, "texcoord_scaling", 4), (std::vector<float32>{1, 2, 3, 4}));
        // The luminance uniform carries the input's 0.5 values in xyz and 1 in w.
        EXPECT_EQ(UniformAfterCallback(main, "uni_light_luminance", 4), (std::vector<float32>{0.5f, 0.5f, 0.5f, 1}));
        // Three floats, taken from InputIllumination0.
        EXPECT_EQ(UniformAfterCallback(main, "uni_light_illumination", 3), (std::vector<float32>{0.1f, 0.2f, 0.3f}));
        EXPECT_EQ(UniformAfterCallback(main, "uni_interior_brighten", 1), (std::vector<float32>{c.interior})) << c.hint;
    }
}
