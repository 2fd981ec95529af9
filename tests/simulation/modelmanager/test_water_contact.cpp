// Water rudder and swimmer: the plate force below the surface, the hull prepared in body
// coordinates, the water line published from points and edges filled as the per-step water
// computation would, and a hull geometry that is drawn too being scaled once.
#include "simulation/modelmanager/water_contact_elements.h"

#include "avionics/cockpit/telemetry.h"
#include "foundation/zvmessagepump.h"
#include "model_fixture.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using mmtest::ExpectVector;
using mmtest::kQuarterTurnAboutZ;
using mmtest::Object;
using mmtest::Value;

// The unit cube around the origin: corner k has x, y, z high for bits 4, 2, 1 of k; twelve
// triangles wound counterclockwise seen from outside.
zvxglmesh* CubeMesh()
{
    auto* mesh = new zvxglmesh();
    for (int k = 0; k < 8; ++k)
        mesh->point_list.Append({(k & 4) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 1) ? 0.5f : -0.5f});
    const uint32 faces[][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each quad (a,b,c,d) splits into triangles (a,b,c) and (a,c,d), so six faces give twelve
    // triangles and 36 indices.
    for (const auto& f : faces)
        for (const uint32 index : {f[0], f[1], f[2], f[0], f[2], f[3]})
            mesh->face_index_list.Append(index);
    return mesh;
}

// A geometry whose mesh is the cube and whose one patch holds the two given corners.
zvxglgeometry* CubeGeometry(const char* name)
{
    // The patch comes from the two corners, and the cube mesh is then set on the geometry.
    zvxglgeometry* geometry = mmtest::Box(name, {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}});
    geometry->mesh = CubeMesh();
    return geometry;
}

// One message of the pump.
struct sent
{
    // The id and type are split from the header word, and the payload is copied so the messages
    // outlive the pump.
    uint32 id;
    uint32 type;
    std::vector<uint8> payload;
};

std::vector<sent> Messages(const zvmessagepump& pump)
{
    std::vector<sent> out;
    // Walks the pump from offset 0 until the iterator offset reaches pump.count.
    for (zvmessagepump_iterator message(pump, 0); message.offset < uint64(pump.count); message.Next())
        out.push_back({message.Id(), message.HeaderWord() >> zvmessagepump::kTypeShift,
                       std::vector<uint8>(message.Payload(), message.Payload() + message.PayloadSize())});
    return out;
}

template <typename T>
T Read(const std::vector<uint8>& bytes, size_t offset)
{
    // memcpy reads a value at any byte offset of the payload without needing alignment.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// ---- registration -------------------------------------------------------------------------------

TEST(WaterRegistration, CreatedByNameWithPropertiesInOrder)
{
    // Each element type is created by name and must list exactly these properties, in this order,
    // with these flags.
    mmtest::ExpectElementType(
        "waterrudder", waterrudder::StaticTypeInfo(), 0,
        {{"K", 7}, {"D", 7}, {"Area", 7}, {"X0", 7}, {"Y0", 7}, {"Z0", 7}, {"R0", 7}, {"Body", 0x10004}});
    mmtest::ExpectElementType(
        "swimmer", swimmer::StaticTypeInfo(), 0,
        {{"K", 0}, {"D", 0}, {"R", 0}, {"Body", 0x10000}, {"Geometry", 0x20000}, {"DynamicFriction", 0}});
    EXPECT_EQ(swimmer::StaticTypeInfo()->FindProperty(zvstring("Geometry"))->GetTypeName(), zvstring("pointer"));

    waterrudder rudder;
    // The rudder's default axes form the identity frame; the hull defaults to water density 1027
    // and friction 0.0027, with no mesh until Initialise.
    ExpectVector(rudder.X0, 1, 0, 0);
    ExpectVector(rudder.Y0, 0, 1, 0);
    ExpectVector(rudder.Z0, 0, 0, 1);
    swimmer hull;
    EXPECT_EQ(hull.water_density, 1027.0);
    EXPECT_EQ(hull.DynamicFriction, 0.0027);
    EXPECT_EQ(hull.mesh, nullptr);

    // Fixed numbers 16 and 21 of the model's block.
    zvmodelmanager model;
    hull.RegisterOutputs(model);
    EXPECT_EQ(hull.signal_id, 16u);
    EXPECT_EQ(hull.waterline_id, 21u);
    model.model_id = 2;
    // With model_id 2 the ids move to block 3: 3·65536 + 16 = 196624, and 196629 for the water
    // line.
    hull.RegisterOutputs(model);
    EXPECT_EQ(hull.signal_id, 3u * 65536 + 16);
    EXPECT_EQ(hull.waterline_id, 3u * 65536 + 21);
}

// ---- water rudder -------------------------------------------------------------------------------

TEST(WaterRudder, PlateForceBelowTheSurface)
{
    struct row
    {
        const char* what;
        float64 depth;  // of the body position; the plate sits 1 m along body x from it
        zvmatrix3d rotation;
        zvvector3d velocity;
        zvvector3d force;
    };
    const zvmatrix3d level = zvmatrix3d::Identity();
    // The expected force is −1027·Area times the velocity part along the plate normal times the
    // speed. Obliquely, 2 along y at 2.83 overall gives 1027·2·2√2 ≈ 5809 against the motion.
    const float64 oblique = -1027 * 8 / std::sqrt(2.0);
    const row rows[] = {
        {"along the normal at 1 m/s", 1, level, {0, 1, 0}, {0, -1027, 0}},
        {"against the normal", 1, level, {0, -1, 0}, {0, 1027, 0}},
        {"in its own plane", 1, level, {1, 0, 0}, {}},
        {"at rest", 1, level, {}, {}},
        {"obliquely at 2.83 m/s", 1, level, {2, 2, 0}, {0, oblique, 0}},
        {"turned body: the normal is world -x", 1, kQuarterTurnAboutZ, {-1, 0, 0}, {1027, 0, 0}},
        {"plate point exactly at the surface", 0, level, {0, 1, 0}, {}},
        {"above the surface", -0.5, level, {0, 1, 0}, {}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        rigidbody body;
        waterrudder rudder;
        rudder.Body = &body;
        rudder.Area = 1;
        rudder.R0 = {1, 0, 0};
        // Initialise puts R0 into body_point and the plate's y axis into body_y, both in body
        // coordinates.
        rudder.Initialise();
        ExpectVector(rudder.body_point, 1, 0, 0);
        ExpectVector(rudder.body_y, 0, 1, 0);
        // The plate point is 1 m along x at the body's depth, so depth 0 puts it exactly at the
        // surface, which gives no force, just as being above it does.
        body.position = {0, 0, -r.depth};
        body.rotation = r.rotation;
        body.velocity = r.velocity;
        rudder.Update(0);
        ExpectVector(body.force_sum, r.force.x, r.force.y, r.force.z, 1e-9);
        // The moment of the force at the plate point.
        const zvvector3d lever = body_frame::RowTimes(rudder.body_point, body.rotation);
        const zvvector3d moment = zvvec3::Cross(lever, r.force);
        ExpectVector(body.moment_sum, moment.x, moment.y, moment.z, 1e-9);
    }
}

TEST(WaterRudder, ScaleAndNoBody)
{
    waterrudder rudder;
    rudder.R0 = {1, 2, 3};
    rudder.Area = 0.5;
    rudder.K = 7;
    rudder.D = 9;
    // Scaling by 2 doubles R0, quadruples Area from 0.5 to 2 and leaves K and D unchanged.
    rudder.Scale(2, 1);
    ExpectVector(rudder.R0, 2, 4, 6);
    EXPECT_EQ(rudder.Area, 2.0);
    EXPECT_EQ(rudder.K, 7.0);
    EXPECT_EQ(rudder.D, 9.0);
    // Without a Body, Initialise and Update must just return, and body_point stays zero.
    rudder.Initialise();
    rudder.Update(0);
    ExpectVector(rudder.body_point, 0, 0, 0);
}

// ---- swimmer hull -------------------------------------------------------------------------------

class SwimmerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        geometry.reset(CubeGeometry("hull"));
        hull.Body = &body;
        hull.Geometry = geometry.get();
        zvmodelmanager model;
        // A default manager gives the fixed ids 16 and 21 that the message checks expect.
        hull.RegisterOutputs(model);
    }

    // Points 2 .. 5 along x, 1 m apart (point 4 the gap after point 3), as world offsets from the
    // body; the edges as given.
    void FillWaterLine(const std::vector<int32>& edges, float64 gap = 1)
    {
        // Slots 2..5 sit at x = k, y = 0.5; slot 4 is then moved to lie gap metres after slot 3.
        for (int32 k = 2; k <= 5; ++k)
            hull.waterline_point[k] = {float64(k), 0.5, 0};
        hull.waterline_point[4].x = 3 + gap;
        for (size_t k = 0; k < edges.size(); ++k)
            hull.waterline_edge[int64(k)] = edges[k];
        // The counts are set as the water computation would leave them, and edge entries are pairs
        // of point indices.
        hull.waterline_point_count = 4;
        hull.waterline_edge_count = uint32(edges.size());
    }

    std::unique_ptr<zvxglgeometry> geometry;
    rigidbody body;
    swimmer hull;
};

TEST_F(SwimmerTest, InitialisePreparesTheHullInBodyCoordinates)
{
    hull.Initialise();
    ASSERT_NE(hull.mesh, nullptr);
    // The hull gets its own copy of the mesh, not the geometry's.
    EXPECT_NE(hull.mesh, geometry->mesh);
    EXPECT_EQ(hull.triangle_count, 12u);
    EXPECT_EQ(hull.vertex_body.count, 8);
    EXPECT_EQ(hull.vertex_world.count, 8);
    EXPECT_EQ(hull.vertex_flag.count, 8);
    EXPECT_EQ(hull.triangle_index.count, 36);
    // 24 slots each for water-line points and edge entries, which are also the limits on their
    // counts.
    EXPECT_EQ(hull.waterline_point.count, 24);
    EXPECT_EQ(hull.waterline_edge.count, 24);
    EXPECT_EQ(hull.waterline_point_limit, 24u);
    EXPECT_EQ(hull.waterline_index_limit, 24u);
    EXPECT_EQ(hull.waterline_point_count, 0u);
    EXPECT_EQ(hull.waterline_edge_count, 0u);
    // hull_radius is the farthest vertex from the body reference, here a cube corner at √0.75 ≈
    // 0.866.
    EXPECT_NEAR(hull.hull_radius, std::sqrt(0.75), 1e-12);
    for (int32 t = 0; t < 12; ++t)
    {
        SCOPED_TRACE(t);
        // Each triangle is half of a unit face, so its area is 0.5.
        EXPECT_NEAR(hull.triangle_area[t], 0.5, 1e-12);
        const zvvector3d& n = hull.triangle_normal[t];
        EXPECT_NEAR(zvvec3::Length(n), 1.0, 1e-12);
        // Outward: along the triangle's centroid, and along one axis only.
        zvvector3d centroid;
        for (int32 k = 0; k < 3; ++k)
            centroid = zvvec3::Add(centroid, hull.vertex_body[hull.triangle_index[3 * t + k]]);
        // The centroid here is the sum of three vertices, each 0.5 along the outward axis, so the
        // dot product is 1.5.
        EXPECT_NEAR(zvvec3::Dot(n, centroid), 1.5, 1e-12);
    }
    for (int32 k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        // box_corner uses the same bit order as the mesh corners.
        ExpectVector(hull.box_corner[k], (k & 4) ? 0.5 : -0.5, (k & 2) ? 0.5 : -0.5, (k & 1) ? 0.5 : -0.5, 0);
    }
    ExpectVector(hull.box_corner[1], -0.5, -0.5, 0.5, 0);
    EXPECT_EQ(swimmer::WaveTable()[0], 0.0);
    EXPECT_NEAR(swimmer::WaveTable()[512], 0.004, 1e-12);

    // Made once: a second Initialise keeps the mesh.
    zvxglmesh* first = hull.mesh;
    // An edit to the geometry after the first Initialise is not picked up, so vertex 0 stays at
    // −0.5.
    geometry->mesh->point_list[0].x = -7;
    hull.Initialise();
    EXPECT_EQ(hull.mesh, first);
    EXPECT_EQ(hull.vertex_body[0].x, -0.5);
}

TEST_F(SwimmerTest, BodyReferenceDegenerateTrianglesAndPatches)
{
    // The body's reference point and axes: vertices relative to R0 in the body's axes.
    body.R0 = {1, 0, 0};
    body.B0 = kQuarterTurnAboutZ;
    hull.Initialise();
    // Vertex 0 (−0.5,−0.5,−0.5) minus R0 is (−1.5,−0.5,−0.5), which the quarter-turn axes express
    // as (−0.5, 1.5, −0.5).
    ExpectVector(hull.vertex_body[0], -0.5, 1.5, -0.5);
    // The farthest vertex is now √(1.5² + 0.5² + 0.5²) = √2.75 ≈ 1.658 away.
    EXPECT_NEAR(hull.hull_radius, std::sqrt(1.5 * 1.5 + 0.5), 1e-12);

    // A triangle without area gets a zero normal rather than NaN.
    swimmer flat;
    rigidbody still;
    std::unique_ptr<zvxglgeometry> sheet(mmtest::Box("sheet", {{0, 0, 0}}));
    sheet->mesh = new zvxglmesh();
    for (const zvvector3f& p : {zvvector3f{0, 0, 0}, zvvector3f{1, 0, 0}, zvvector3f{2, 0, 0}, zvvector3f{0, 1, 0}})
        sheet->mesh->point_list.Append(p);
    // Three triangles: (0,1,2) lies on a line, (0,1,3) is a right triangle of area 0.5 with normal
    // +z, and (0,1,9) names a point the mesh lacks. The first and third get a zero normal.
    for (const uint32 index : {0u, 1u, 2u, 0u, 1u, 3u, 0u, 1u, 9u})
        sheet->mesh->face_index_list.Append(index);
    flat.Body = &still;
    flat.Geometry = sheet.get();
    flat.Initialise();
    ASSERT_EQ(flat.triangle_count, 3u);
    ExpectVector(flat.triangle_normal[0], 0, 0, 0, 0);
    EXPECT_EQ(flat.triangle_area[0], 0.0);
    ExpectVector(flat.triangle_normal[1], 0, 0, 1);
    EXPECT_NEAR(flat.triangle_area[1], 0.5, 1e-12);
    ExpectVector(flat.triangle_normal[2], 0, 0, 0, 0);

    // Without a mesh of its own the geometry's patches give one.
    swimmer patched;
    std::unique_ptr<zvxglgeometry> tetra(mmtest::Box("tetra", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // The patch's indices are replaced by the four triangles of a tetrahedron, and with no mesh
    // set, Initialise builds one from them.
    tetra->patch_list[0]->index_list.Clear();
    for (const uint32 index : {0u, 2u, 1u, 0u, 1u, 3u, 0u, 3u, 2u, 1u, 2u, 3u})
        tetra->patch_list[0]->index_list.Append(index);
    tetra->patch_list[0]->num_faces = 4;
    patched.Body = &still;
    patched.Geometry = tetra.get();
    patched.Initialise();
    ASSERT_NE(patched.mesh, nullptr);
    EXPECT_EQ(patched.triangle_count, 4u);
    EXPECT_EQ(patched.vertex_body.count, 4);
}

TEST(SwimmerWithout, BodyOrGeometryDoesNothing)
{
    std::unique_ptr<zvxglgeometry> geometry(CubeGeometry("hull"));
    rigidbody body;
    swimmer no_body, no_geometry;
    no_body.Geometry = geometry.get();
    no_geometry.Body = &body;
    zvmessagepump pump(100000, false);
    for (swimmer* hull : {&no_body, &no_geometry})
    {
        // water_signal is set to show that even a pending signal sends nothing when the body or
        // geometry is missing.
        hull->water_signal = true;
        hull->Initialise();
        hull->WriteOutputs(pump);
        EXPECT_EQ(hull->mesh, nullptr);
        EXPECT_EQ(hull->triangle_count, 0u);
    }
    EXPECT_EQ(pump.count, 0);
    // Scale with no geometry must simply return.
    no_geometry.Scale(2, 1);
}

// ---- water line ---------------------------------------------------------------------------------

TEST_F(SwimmerTest, WaterLineLoopsAndMessages)
{
    struct row
    {
        const char* what;
        std::vector<int32> edges;
        float64 model_length;
        float64 gap;
        std::vector<zvvector3d> points;  // expected, before the body position is added
        bool sent;
    };
    // The payload holds an int32 point count, an int32 1 and a float32 1.0, then x, y, z as
    // float32 for each point, 12 bytes each. The points are the offsets plus the body position
    // (100, 200, −1). Edge order and direction do not matter. Odd entry counts, index 24 at the
    // limit and negative indices send nothing and keep the counts.
    const row rows[] = {
        {"three edges, the third in front", {3, 4, 4, 5, 2, 3}, 0, 1,
         {{2, 0.5, 0}, {3, 0.5, 0}, {4, 0.5, 0}, {5, 0.5, 0}}, true},
        {"reversed edges join too", {3, 4, 5, 4, 3, 2}, 0, 1, {{2, 0.5, 0}, {3, 0.5, 0}, {4, 0.5, 0}, {5, 0.5, 0}}, true},
        {"one entry only", {3}, 0, 1, {}, false},
        {"an index at the limit", {3, 4, 4, 24}, 0, 1, {}, false},
        {"an index below zero", {3, 4, -1, 3}, 0, 1, {}, false},
        {"two points 0.005 x length apart merge", {3, 4}, 200, 1, {{3.5, 0.5, 0}}, true},
        {"the merged point meets the next one", {3, 4, 4, 5}, 120, 1, {{3.5, 0.5, 0}, {5, 0.5, 0}}, true},
        {"the merged point merges again", {3, 4, 4, 5}, 200, 1, {{4.25, 0.5, 0}}, true},
        // 0.01 x 100 in single precision is just below 1 m.
        {"just under 0.01 x length in double precision", {3, 4}, 100, 0.99999999, {{3, 0.5, 0}, {3.99999999, 0.5, 0}},
         true},
    };
    telemetry monitor;
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        hull.Initialise();
        // The merge distance is 0.01 × model length. At length 200 it is 2 m, so points 3 and 4 (1
        // m apart) merge at 3.5, and point 5, 1.5 m further, then merges with it at 4.25. At 120
        // it is 1.2 m, so 3.5 and 5 stay apart. Without telemetry nothing merges.
        hull.telemetry_link = r.model_length > 0 ? &monitor : nullptr;
        monitor.SetModelLength(r.model_length);
        body.position = {100, 200, -1};
        FillWaterLine(r.edges, r.gap);
        zvmessagepump pump(100000, false);
        hull.WriteOutputs(pump);
        const std::vector<sent> messages = Messages(pump);
        if (!r.sent)
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(hull.waterline_edge_count, uint32(r.edges.size()));
            EXPECT_EQ(hull.waterline_point_count, 4u);
            continue;
        }
        EXPECT_EQ(messages.size(), 1u);
        if (messages.size() != 1)
            continue;
        const sent& m = messages[0];
        EXPECT_EQ(m.id, 21u);
        EXPECT_EQ(m.type, zvmessagepump::kTypeBytes);
        EXPECT_EQ(m.payload.size(), (r.points.size() + 1) * 12);
        if (m.payload.size() != (r.points.size() + 1) * 12)
            continue;
        EXPECT_EQ(Read<int32>(m.payload, 0), int32(r.points.size()));
        EXPECT_EQ(Read<int32>(m.payload, 4), 1);
        EXPECT_EQ(Read<float32>(m.payload, 8), 1.0f);
        for (size_t j = 0; j < r.points.size(); ++j)
        {
            SCOPED_TRACE(j);
            EXPECT_EQ(Read<float32>(m.payload, 12 + 12 * j), float32(r.points[j].x + 100));
            EXPECT_EQ(Read<float32>(m.payload, 16 + 12 * j), float32(r.points[j].y + 200));
            EXPECT_EQ(Read<float32>(m.payload, 20 + 12 * j), float32(r.points[j].z - 1));
        }
        // After sending, both counts are reset for the next step.
        EXPECT_EQ(hull.waterline_edge_count, 0u);
        EXPECT_EQ(hull.waterline_point_count, 0u);
    }
}

TEST_F(SwimmerTest, WaterSignalGoesFirst)
{
    hull.Initialise();
    hull.water_signal = true;
    FillWaterLine({2, 3});
    zvmessagepump pump(100000, false);
    hull.WriteOutputs(pump);
    const std::vector<sent> messages = Messages(pump);
    ASSERT_EQ(messages.size(), 2u);
    // The signal with id 16 comes before the water line; 36 bytes are the 12-byte header plus two
    // points.
    EXPECT_EQ(messages[0].id, 16u);
    EXPECT_EQ(messages[0].type, zvmessagepump::kTypeSignal);
    EXPECT_EQ(messages[1].id, 21u);
    EXPECT_EQ(messages[1].payload.size(), 36u);
}

TEST_F(SwimmerTest, ALongLoopKeepsAtMost256Indices)
{
    // A chain 0 - 1 - ... - 300 whose first edge is (150, 151), with the edges before it listed
    // downwards and those after it upwards, so that one pass places all that fit.
    hull.Initialise();
    // 301 points on the x axis, with the index limit raised to 301 so indices up to 300 are
    // accepted.
    hull.waterline_point.Clear();
    for (int32 k = 0; k <= 300; ++k)
        hull.waterline_point.Append({float64(k), 0, 0});
    hull.waterline_index_limit = 301;
    std::vector<int32> edges = {150, 151};
    for (int32 k = 149; k >= 0; --k)
        edges.insert(edges.end(), {k, k + 1});
    for (int32 k = 151; k < 300; ++k)
        edges.insert(edges.end(), {k, k + 1});
    hull.waterline_edge.Clear();
    for (const int32 e : edges)
        hull.waterline_edge.Append(e);
    hull.waterline_edge_count = uint32(edges.size());

    zvmessagepump pump(100000, false);
    hull.WriteOutputs(pump);
    const std::vector<sent> messages = Messages(pump);
    ASSERT_EQ(messages.size(), 1u);
    const std::vector<uint8>& payload = messages[0].payload;
    // The output is capped at 256 points. 127 edges before (150,151) reach back to point 23, and
    // 127 after it reach forward to 278, so 23..278 are the 256 points.
    ASSERT_EQ(Read<int32>(payload, 0), 256);
    ASSERT_EQ(payload.size(), 257u * 12);
    // 127 before the first edge, 127 after it.
    EXPECT_EQ(Read<float32>(payload, 12), 23.0f);
    EXPECT_EQ(Read<float32>(payload, 12 + 12 * 255), 278.0f);
    // Placed edges are marked; those that no longer fit are not.
    auto first_of = [&](int32 k) { return hull.waterline_edge[2 * k]; };  // edge number k in the list
    // Edge k of the list: k = 0 is (150,151), k = 1..150 run from (149,150) down to (0,1), and
    // from k = 151 they run upward from (151,152). Placed edges become kUsedEdge.
    EXPECT_EQ(first_of(0), swimmer::kUsedEdge);
    EXPECT_EQ(first_of(127), swimmer::kUsedEdge);  // (23, 24)
    EXPECT_EQ(first_of(128), 22);                  // (22, 23)
    EXPECT_EQ(first_of(151 + 126), swimmer::kUsedEdge);  // (277, 278)
    EXPECT_EQ(first_of(151 + 127), 278);                 // (278, 279)
}

// ---- scaling ------------------------------------------------------------------------------------

TEST(SwimmerScale, TheHullGeometryIsScaledOnceEvenWhenDrawn)
{
    // Scaling a hull on its own doubles its geometry's mesh and patch, so corner 7's x of 0.5
    // becomes 1.0 in both.
    std::unique_ptr<zvxglgeometry> geometry(CubeGeometry("hull"));
    swimmer alone;
    alone.Geometry = geometry.get();
    alone.Scale(2, 1);
    EXPECT_EQ(geometry->mesh->point_list[7].x, 1.0f);
    EXPECT_EQ(geometry->patch_list[0]->vertices[3], 1.0f);

    const std::string folder = "wc_scale/";
    // A fresh folder for the saved scene and its description.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        zvxglscene scene;
        scene.geometry_list.Append(CubeGeometry("hull"));
        scene.geometry_list.Append(mmtest::Box("wing", {{1, 2, 3}, {4, 5, 6}}));
        ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    }
    // The description holds a body, a swimmer on geometry "hull" and two displays, one drawing
    // hull and one drawing wing, so hull is both simulated and drawn.
    zvtest::WriteFile(
        folder + "plane.zvd",
        mmtest::Description(Object("rigidbody", "body", Value("vector3_float64", "R0", "0 0 0")) +
                                Object("swimmer", "s",
                                       Value("pointer", "Body", "body") + Value("pointer", "Geometry", "hull")),
                            Object("mm_display", "d", Value("list_pointer", "GeometryList", "hull")) +
                                Object("mm_display", "w", Value("list_pointer", "GeometryList", "wing"))));
    // A recording renderer is made current before loading and released after the model is
    // destroyed.
    zvrenderer::SetCurrent(new recording_renderer());
    {
        zvmodelmanager model;
        ASSERT_TRUE(model.Load(0, zvstring((folder + "plane.zvb").c_str()), zvstring((folder + "plane.zvd").c_str()),
                               zvslist<zvstring>(), 2.0, 1.0, true, false, zvstring("sounds/"), zvstring(), false));
        swimmer* hull = nullptr;
        for (zvuniverse* element : model.DynamicObjects)
            if (!hull)
                hull = dynamic_cast<swimmer*>(element);
        ASSERT_NE(hull, nullptr);
        ASSERT_EQ(hull->Geometry, model.model_scene.geometry_list[0]);
        // √3 is √0.75 scaled by 2 once; a second scaling would give 2√3.
        EXPECT_NEAR(hull->hull_radius, std::sqrt(3.0), 1e-6);
        // Loading with number 0 gives block 1: 65536 + 21.
        EXPECT_EQ(hull->waterline_id, 65536u + 21);

        model.InitDynamics(false, false);
        const zvslist<float32>& drawn = hull->Geometry->patch_list[0]->vertices;
        ASSERT_EQ(drawn.count, 6);
        // After InitDynamics the hull patch spans −1 to 1 and the wing's 1..6 becomes 2..12, each
        // scaled exactly once, and the hull radius is unchanged.
        EXPECT_EQ(drawn[0], -1.0f);
        EXPECT_EQ(drawn[5], 1.0f);
        const zvslist<float32>& wing = model.model_scene.geometry_list[1]->patch_list[0]->vertices;
        ASSERT_EQ(wing.count, 6);
        EXPECT_EQ(wing[0], 2.0f);
        EXPECT_EQ(wing[5], 12.0f);
        EXPECT_NEAR(hull->hull_radius, std::sqrt(3.0), 1e-6);
    }
    zvrenderer::ReleaseCurrent();
}
}  // namespace
