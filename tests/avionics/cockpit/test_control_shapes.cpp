// The four pick shapes: distances, segment tests and outlines, in a plain and in a turned and
// moved frame.
#include "avionics/cockpit/control_shapes.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using V = zvvec3;

// Two frames for every geometric case: the model's own, and one turned a third of a turn about
// (1, 1, 1) (x -> y -> z -> x) and moved to (1, -2, 0.5).
struct shape_frame
{
    const char* name;
    zvvector3d origin;
    zvmatrix3d axes;
};
const shape_frame kFrames[] = {
    {"plain", {0, 0, 0}, zvmatrix3d::Identity()},
    {"turned", {1, -2, 0.5}, {{0, 1, 0, 0, 0, 1, 1, 0, 0}}},
};

void Place(zvcontrol& control, const shape_frame& frame)
{
    control.R0 = frame.origin;
    control.B0 = frame.axes;
}

// A point given in the local axes of the frame.
zvvector3d ToModel(const shape_frame& frame, const zvvector3d& local)
{
    // The point is origin + axes * local, and r(i, j) reads row i, column j, so each column of
    // axes is a local axis in model terms. For the turned frame, local (1, 0, 0) lands at (1, -1,
    // 0.5).
    const zvmatrix3d& r = frame.axes;
    return {frame.origin.x + r(0, 0) * local.x + r(0, 1) * local.y + r(0, 2) * local.z,
            frame.origin.y + r(1, 0) * local.x + r(1, 1) * local.y + r(1, 2) * local.z,
            frame.origin.z + r(2, 0) * local.x + r(2, 1) * local.y + r(2, 2) * local.z};
}

zvvector3d Polar(float64 axial, float64 radius, float64 angle)
{
    // The first coordinate runs along local x, which is the cylinder axis in these tests; angle 0
    // points along y, and the radius lies in the y-z plane.
    return {axial, radius * std::cos(angle), radius * std::sin(angle)};
}

void ExpectNear(const zvvector3d& a, const zvvector3d& b, float64 tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

struct segment_case
{
    const char* what;
    zvvector3d p0, p1;  // local
    float64 distance;
    float64 fraction;
};

void ExpectSegments(zvcontrol& shape, const std::vector<segment_case>& cases)
{
    // Each case runs in both frames; the 1e-14 tolerance covers rounding from the turned frame,
    // and (1000, 1000) is the miss pair.
    for (const shape_frame& frame : kFrames)
    {
        Place(shape, frame);
        for (const segment_case& c : cases)
        {
            const zvvector2d r = shape.IntersectSegment(ToModel(frame, c.p0), ToModel(frame, c.p1));
            EXPECT_NEAR(r.x, c.distance, 1e-14) << c.what << " " << frame.name;
            EXPECT_NEAR(r.y, c.fraction, 1e-14) << c.what << " " << frame.name;
        }
    }
}

struct point_case
{
    zvvector3d point;  // local
    float64 distance;
};

void ExpectDistances(zvcontrol& shape, const std::vector<point_case>& cases)
{
    // Distances must survive the turned frame to within 1e-15.
    for (const shape_frame& frame : kFrames)
    {
        Place(shape, frame);
        for (const point_case& c : cases)
            EXPECT_NEAR(shape.DistanceToPoint(ToModel(frame, c.point)), c.distance, 1e-15)
                << c.point.x << " " << c.point.y << " " << c.point.z << " " << frame.name;
    }
}

TEST(ControlBox, DistanceIsTheExcessOverTheHalfSizes)
{
    control_box box;
    EXPECT_EQ(box.Dimensions.x, 0.02);
    // The default box is 0.02 on a side, half size 0.01. So (0.02, 0, 0) lies 0.01 out, (-0.01,
    // 0.03, 0) lies 0.02 out along y, and the corner case is 0.01 out on all three axes, giving
    // sqrt(3) * 0.01.
    ExpectDistances(box, {
                             {{0.02, 0, 0}, 0.01},
                             {{0.005, -0.009, 0.01}, 0.0},  // inside and on a face
                             {{-0.01, 0.03, 0.0}, 0.02},
                             {{0.02, 0.02, -0.02}, std::sqrt(3.0) * 0.01},
                         });
    // Plain arithmetic in the model's own frame: exact.
    Place(box, kFrames[0]);
    // In the plain frame no rotation takes part, so 0.02 - 0.01 comes out exactly.
    EXPECT_EQ(box.DistanceToPoint({0.02, 0, 0}), 0.01);
    EXPECT_EQ(box.DistanceToPoint({0.005, 0.005, -0.005}), 0.0);
}

TEST(ControlBox, SegmentsMeetTheNearestFaceAlongTheSegment)
{
    control_box box;
    // Going from 0.5 to 0, the face x = 0.01 is met at f = 0.49 / 0.5 = 0.98. Starting inside, the
    // face behind at x = -0.01 gives f = -0.01. Ending at 0.005 (length 0.495), the face 0.49 away
    // gives 0.49 / 0.495. Passing at y = 0.011 clears the half size of 0.01.
    ExpectSegments(box, {
                            {"from outside", {0.5, 0, 0}, {0, 0, 0}, 0, 0.98},
                            {"starting inside: the face behind", {0, 0, 0}, {1, 0, 0}, 0, -0.01},
                            {"ending beyond the face", {0.5, 0, 0}, {0.005, 0, 0}, 0, 0.49 / 0.495},
                            {"passing beside", {0.5, 0.011, 0}, {-0.5, 0.011, 0}, 1000, 1000},
                            {"a point", {0, 0, 0}, {0, 0, 0}, 1000, 1000},
                        });
    // In the model's own frame, where the boundaries are met exactly: a segment that ends exactly
    // on the face (f = 1) misses, and one along an edge hits (the boundary counts).
    Place(box, kFrames[0]);
    const zvvector2d on_face = box.IntersectSegment({0.5, 0, 0}, {0.01, 0, 0});
    EXPECT_EQ(on_face.x, 1000.0);
    EXPECT_EQ(on_face.y, 1000.0);
    // Along the edge y = z = 0.01, the hit comes where x reaches 0.01: f = (0.5 - 0.01) / 1 =
    // 0.49.
    const zvvector2d edge = box.IntersectSegment({0.5, 0.01, 0.01}, {-0.5, 0.01, 0.01});
    EXPECT_EQ(edge.x, 0.0);
    EXPECT_NEAR(edge.y, 0.49, 1e-15);
}

TEST(ControlBox, FacesNearlyParallelToTheSegmentAreSkipped)
{
    // Sinking slowly through the +z face at f = 0.2 and leaving through +x at f = 15: with
    // |n.d| below 1e-6 the +z face is skipped and only the exit beyond the end is left.
    control_box box;
    const struct
    {
        float64 sink;
        float64 distance;
        float64 fraction;
    } cases[] = {{5e-7, 1000, 1000}, {2e-6, 0, 0.2}};
    for (const auto& c : cases)
    {
        // The start lies 0.2 * sink above the face z = 0.01, so the crossing is at f = 0.2 for
        // either sink. Meanwhile x climbs from -0.005 at 1e-3 per unit of f and reaches 0.01 only
        // at f = 15.
        const zvvector3d p0{-0.005, 0, 0.01 + 0.2 * c.sink};
        const zvvector2d r = box.IntersectSegment(p0, {p0.x + 1e-3, 0, p0.z - c.sink});
        EXPECT_EQ(r.x, c.distance) << c.sink;
        // The fraction is checked only to 1e-9 because it comes from dividing by a direction
        // component as small as 2e-6.
        EXPECT_NEAR(r.y, c.fraction, 1e-9) << c.sink;
    }
}

TEST(ControlCylinder, DistanceToAxisAndCaps)
{
    control_cylinder cylinder;  // radius 0.01, half length 0.025
    // Cylinder cases: 0.03 on the axis is 0.005 past the cap at 0.025, and y = 0.02 is 0.01
    // outside radius 0.01. The last two cases lie 0.01 beyond both cap and radius, giving sqrt(2)
    // * 0.01.
    ExpectDistances(cylinder, {
                                  {{0.03, 0, 0}, 0.005},
                                  {{-0.03, 0, 0.005}, 0.005},
                                  {{0, 0.02, 0}, 0.01},
                                  {{0.01, 0.005, -0.005}, 0.0},
                                  {{0.035, 0, 0.02}, std::sqrt(2.0) * 0.01},
                                  {{-0.035, -0.02, 0}, std::sqrt(2.0) * 0.01},
                              });
}

TEST(ControlCylinder, SegmentsMeetCapsAndSide)
{
    control_cylinder cylinder;
    // Along the axis from 1 to -1, the cap at 0.025 is met at f = (1 - 0.025) / 2 = 0.4875. Unlike
    // the box, a point inside the cylinder reports a hit at (0, 0), while "too short" stops at y =
    // 0.5 before it reaches the side.
    ExpectSegments(cylinder, {
                                 // Through both caps along the axis: the top cap first.
                                 {"along the axis", {1, 0, 0}, {-1, 0, 0}, 0, 0.4875},
                                 {"up the axis", {-1, 0, 0.005}, {1, 0, 0.005}, 0, 0.4875},
                                 // Across the side: the fraction of the nearest approach to the axis.
                                 {"across the side", {0, 1, 0}, {0, -1, 0}, 0, 0.5},
                                 {"beside", {0, 1, 0.02}, {0, -1, 0.02}, 1000, 1000},
                                 {"beyond the caps", {0.03, 1, 0}, {0.03, -1, 0}, 1000, 1000},
                                 {"too short", {0, 1, 0}, {0, 0.5, 0}, 1000, 1000},
                                 {"a point inside", {0.01, 0.005, 0}, {0.01, 0.005, 0}, 0, 0},
                                 {"a point outside", {0, 0.02, 0}, {0, 0.02, 0}, 1000, 1000},
                             });
}

TEST(ControlCylinderClipped, ClosestPointsInsideAndOnTheCutFaces)
{
    control_cylinder_clipped ring;  // radii 0.005 .. 0.01, half length 0.01, angles 1 .. 2
    // In "before the start", the point at angle 0 projects onto the cut at angle 1 with length
    // cos(1) * 0.008 ≈ 0.0043. That is below the inner radius, so the closest point is clamped to
    // 0.005. In "beyond the end", 0.02 * cos(1) ≈ 0.0108 is clamped to the outer radius 0.01.
    const struct
    {
        const char* what;
        zvvector3d point;
        zvvector3d closest;
    } cases[] = {
        {"inside the sector", Polar(0.005, 0.0075, 1.5), Polar(0.005, 0.0075, 1.5)},
        {"above the top", Polar(0.03, 0.0075, 1.5), Polar(0.01, 0.0075, 1.5)},
        {"outside the rim", Polar(-0.002, 0.05, 1.2), Polar(-0.002, 0.01, 1.2)},
        {"in the hole", Polar(0, 0.001, 1.7), Polar(0, 0.005, 1.7)},
        {"before the start", Polar(0, 0.008, 0.0), Polar(0, std::fmax(std::cos(1.0) * 0.008, 0.005), 1.0)},
        {"beyond the end", Polar(0, 0.02, 3.0), Polar(0, 0.01, 2.0)},
    };
    for (const shape_frame& frame : kFrames)
    {
        Place(ring, frame);
        for (const auto& c : cases)
        {
            const zvvector3d q = ToModel(frame, c.point);
            const zvvector3d expected = ToModel(frame, c.closest);
            ExpectNear(ring.ClosestPoint(q), expected, 1e-15, std::string(c.what) + " " + frame.name);
            // The distance must equal the length from the query to the expected closest point, so
            // both answers agree on one geometry.
            EXPECT_NEAR(ring.DistanceToPoint(q), V::Length(V::Subtract(q, expected)), 1e-15) << c.what;
        }
        // A point inside the sector has a distance of essentially zero in either frame.
        EXPECT_LT(ring.DistanceToPoint(ToModel(frame, Polar(0.005, 0.0075, 1.5))), 1e-15);
    }
}

TEST(ControlCylinderClipped, SegmentsConvergeOntoTheSector)
{
    control_cylinder_clipped ring;
    const zvvector3d inside = Polar(0, 0.0075, 1.5);
    const zvvector3d outside = Polar(0, 0.0075, 0.0);
    // A segment through the sector passes the mid-plane x = 0 halfway along, at f = 0.5. A
    // zero-length segment misses even when it lies on the sector.
    ExpectSegments(ring, {
                             {"through the sector", {-1, inside.y, inside.z}, {1, inside.y, inside.z}, 0, 0.5},
                             {"beside the sector", {-1, outside.y, outside.z}, {1, outside.y, outside.z}, 1000, 1000},
                             {"ending before it", {-1, inside.y, inside.z}, {-0.5, inside.y, inside.z}, 1000, 1000},
                             {"a point on it", inside, inside, 1000, 1000},
                             {"a point beside it", outside, outside, 1000, 1000},
                         });
}

TEST(ControlSphere, DistanceAndSegments)
{
    control_sphere sphere;  // radius 0.02
    // The sphere has radius 0.02: (0.05, 0, 0) lies 0.03 out, and both (0.01, -0.01, 0.01) and the
    // surface point (0, 0, -0.02) give 0.
    ExpectDistances(sphere, {{{0.05, 0, 0}, 0.03}, {{0.01, -0.01, 0.01}, 0.0}, {{0, 0, -0.02}, 0.0}});
    // At y = 0.01 the half chord is sqrt(0.0004 - 0.0001) ≈ 0.0173. The segment from -1 to 1 has
    // length 2, so the entry fraction is (1 - 0.0173) / 2.
    const float64 entry = 0.5 - std::sqrt(0.02 * 0.02 - 0.01 * 0.01) / 2.0;
    // A sphere miss reports the gap and the unclamped nearest parameter instead of 1000. A segment
    // from -3 to -1 is nearest the centre at x = 0, which is f = 1.5 past its end.
    ExpectSegments(sphere, {
                               // Passing beside: the gap and the nearest parameter, no miss value.
                               {"beside", {-1, 0.05, 0}, {1, 0.05, 0}, 0.03, 0.5},
                               {"beside, beyond the end", {-3, 0, 0.05}, {-1, 0, 0.05}, 0.03, 1.5},
                               {"through", {-1, 0.01, 0}, {1, 0.01, 0}, 0, entry},
                               {"a point inside", {0, 0, 0.01}, {0, 0, 0.01}, 1000, 1000},
                               {"a point outside", {0, 0, 1}, {0, 0, 1}, 1000, 1000},
                           });
}

// Triangles whose normal (b - a) x (c - a) points away from the centre.
int64 OutwardTriangles(const zvslist<zvvector3d>& vertices, const zvvector3d& centre)
{
    int64 outward = 0;
    // Vertices are read three at a time; a trailing partial triangle is ignored by the i + 2 <
    // count test.
    for (int64 i = 0; i + 2 < vertices.count; i += 3)
    {
        const zvvector3d& a = vertices[i];
        const zvvector3d n = V::Cross(V::Subtract(vertices[i + 1], a), V::Subtract(vertices[i + 2], a));
        const zvvector3d middle = V::Scale(V::Add(V::Add(a, vertices[i + 1]), vertices[i + 2]), 1.0 / 3.0);
        // A triangle counts as outward when its normal has a positive dot product with the vector
        // from the centre to its centroid.
        outward += V::Dot(n, V::Subtract(middle, centre)) > 0 ? 1 : 0;
    }
    return outward;
}

TEST(ControlOutlines, SizesAndWindingWhateverTheDimensions)
{
    const struct
    {
        zvvector3d box;
        float64 radius, inner, length, start, end;
    } sets[] = {
        {{0.02, 0.02, 0.02}, 0.01, 0.005, 0.02, 1.0, 2.0},
        {{0.5, 0.1, 0.03}, 0.2, 0.15, 0.01, 0.0, 6.0},
        {{1, 2, 3}, 0.03, 0.0, 0.3, -1.0, 0.5},
    };
    // The counts are fixed whatever the sizes and angles: 36 for the box's 12 triangles, 144 for
    // the cylinder's 12 sectors of 12 vertices, 300 for the ring's 12 steps of 24 plus 12 for its
    // two cut faces, and 240 for the sphere's 80 triangles.
    for (const shape_frame& frame : kFrames)
        for (const auto& set : sets)
        {
            // The unique_ptrs own the four shapes, which are created with new and freed at the end
            // of each set.
            std::vector<std::unique_ptr<zvcontrol>> shapes;
            auto* box = new control_box;
            box->Dimensions = set.box;
            shapes.emplace_back(box);
            auto* cylinder = new control_cylinder;
            cylinder->Radius = set.radius;
            cylinder->Length = set.length;
            shapes.emplace_back(cylinder);
            auto* ring = new control_cylinder_clipped;
            ring->Radius = set.radius;
            ring->InnerRadius = set.inner;
            ring->Length = set.length;
            ring->Start = set.start;
            ring->End = set.end;
            shapes.emplace_back(ring);
            auto* sphere = new control_sphere;
            sphere->Radius = set.radius;
            shapes.emplace_back(sphere);
            const int64 sizes[] = {36, 144, 300, 240};
            for (size_t k = 0; k < shapes.size(); ++k)
            {
                Place(*shapes[k], frame);
                zvslist<zvvector3d> outline;
                outline.Append({9, 9, 9});  // kept: the list is not cleared
                shapes[k]->AddOutline(outline);
                ASSERT_EQ(outline.count, 1 + sizes[k]) << k << " " << frame.name;
                EXPECT_EQ(outline[0].x, 9.0);
                zvslist<zvvector3d> own;
                shapes[k]->AddOutline(own);
                // Winding is checked here only for the box and the cylinder; the sphere's winding
                // is checked in its own test below.
                if (k < 2)  // box and cylinder: counter-clockwise seen from outside
                {
                    EXPECT_EQ(OutwardTriangles(own, frame.origin), sizes[k] / 3) << k << " " << frame.name;
                }
            }
        }
}

TEST(ControlOutlines, BoxCornersInTheirOrder)
{
    control_box box;
    box.R0 = {1, 2, 3};
    box.Dimensions = {0.25, 0.5, 1.0};
    zvslist<zvvector3d> outline;
    box.AddOutline(outline);
    ASSERT_EQ(outline.count, 36);
    // Each entry gives the signs of the x, y and z half sizes of one corner, three per triangle,
    // so the first two triangles form the +x face.
    const char* kSigns[36] = {"+--", "++-", "+++", "+--", "+++", "+-+", "-++", "---", "--+", "-++", "-+-", "---",
                              "++-", "-+-", "-++", "++-", "-++", "+++", "--+", "+--", "+-+", "--+", "---", "+--",
                              "--+", "+++", "-++", "--+", "+-+", "+++", "++-", "+--", "---", "++-", "---", "-+-"};
    for (int i = 0; i < 36; ++i)
    {
        const auto half = [&](int axis, float64 h) { return kSigns[i][axis] == '+' ? h : -h; };
        // The half sizes 0.125, 0.25 and 0.5 are exact in binary, so the corners can be compared
        // exactly.
        EXPECT_EQ(outline[i].x, 1 + half(0, 0.125)) << i;
        EXPECT_EQ(outline[i].y, 2 + half(1, 0.25)) << i;
        EXPECT_EQ(outline[i].z, 3 + half(2, 0.5)) << i;
    }
}

TEST(ControlOutlines, CylinderSectorsAndRingFaces)
{
    for (const shape_frame& frame : kFrames)
    {
        control_cylinder cylinder;
        Place(cylinder, frame);
        zvslist<zvvector3d> outline;
        cylinder.AddOutline(outline);
        ASSERT_EQ(outline.count, 144);
        // Sector 1 (30 to 60 degrees): side, side, top cap, bottom cap.
        const float64 h = 0.025, r = 0.01, t0 = zvmath::kPi / 6, t1 = t0 + zvmath::kPi / 6;
        const zvvector3d expected[12] = {Polar(h, r, t0),  Polar(-h, r, t1), Polar(h, r, t1),  Polar(h, r, t0),
                                         Polar(-h, r, t0), Polar(-h, r, t1), Polar(h, r, t0),  Polar(h, r, t1),
                                         {h, 0, 0},        Polar(-h, r, t0), {-h, 0, 0},       Polar(-h, r, t1)};
        for (int i = 0; i < 12; ++i)
            ExpectNear(outline[12 + i], ToModel(frame, expected[i]), 1e-15, std::to_string(i) + " " + frame.name);

        control_cylinder_clipped ring;
        Place(ring, frame);
        ring.Start = 0.5;
        ring.End = 1.7;
        zvslist<zvvector3d> rim;
        ring.AddOutline(rim);
        ASSERT_EQ(rim.count, 300);
        // The sweep End - Start = 1.2 is split into 12 steps, so the first step ends at 0.5 + 0.1.
        // The cut faces begin at index 288, after 12 steps of 24 vertices.
        const float64 ro = 0.01, ri = 0.005, hr = 0.01, s0 = 0.5, s1 = 0.5 + 1.2 / 12;
        const zvvector3d first_step[6] = {Polar(hr, ro, s0), Polar(-hr, ro, s1), Polar(hr, ro, s1),
                                          Polar(hr, ro, s0), Polar(-hr, ro, s0), Polar(-hr, ro, s1)};
        for (int i = 0; i < 6; ++i)
            ExpectNear(rim[i], ToModel(frame, first_step[i]), 1e-15, "step " + std::to_string(i));
        const zvvector3d cut_faces[12] = {
            Polar(hr, ro, 0.5),  Polar(hr, ri, 0.5),  Polar(-hr, ri, 0.5), Polar(hr, ro, 0.5),
            Polar(-hr, ri, 0.5), Polar(-hr, ro, 0.5), Polar(hr, ro, 1.7),  Polar(-hr, ri, 1.7),
            Polar(hr, ri, 1.7),  Polar(hr, ro, 1.7),  Polar(-hr, ro, 1.7), Polar(-hr, ri, 1.7)};
        for (int i = 0; i < 12; ++i)
            ExpectNear(rim[288 + i], ToModel(frame, cut_faces[i]), 1e-15, "cut " + std::to_string(i));
    }
}

TEST(ControlOutlines, SphereIsASplitIcosahedron)
{
    control_sphere sphere;
    sphere.R0 = {1, -2, 0.5};
    sphere.Radius = 0.5;
    const float64 phi = (1 + std::sqrt(5.0)) / 2;
    // The icosahedron corners (±1, ±phi, 0) and their cyclic shifts, divided by sqrt(1 + phi^2),
    // have unit length.
    const float64 a = 1 / std::sqrt(1 + phi * phi), b = phi / std::sqrt(1 + phi * phi);
    const zvvector3d v0{-a, b, 0}, v11{-b, 0, a}, v5{0, a, b};
    // The normalised sum of two unit vectors is their midpoint pushed out onto the unit sphere,
    // which is how each face is split into four.
    const auto mid = [](const zvvector3d& p, const zvvector3d& q) {
        const zvvector3d s = V::Add(p, q);
        return V::Scale(s, 1 / V::Length(s));
    };
    // The first face (0, 11, 5) gives (0, m01, m20) first.
    const zvvector3d first[3] = {v0, mid(v0, v11), mid(v5, v0)};
    for (int pass = 0; pass < 2; ++pass)  // the work lists are emptied between calls
    {
        zvslist<zvvector3d> outline;
        sphere.AddOutline(outline);
        ASSERT_EQ(outline.count, 240);
        for (int i = 0; i < 3; ++i)
            ExpectNear(outline[i], V::Add(sphere.R0, V::Scale(first[i], 0.5)), 1e-15, std::to_string(i));
        for (const zvvector3d& v : outline)
            EXPECT_NEAR(V::Length(V::Subtract(v, sphere.R0)), 0.5, 1e-15);
        // All 80 split triangles must face away from the centre.
        EXPECT_EQ(OutwardTriangles(outline, sphere.R0), 80);
    }
}
}  // namespace
