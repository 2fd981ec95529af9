/*
 * Tests the zvgeo helpers for an Earth-centred sphere of radius kEarthRadius: altitude and surface
 * projection, the local east/north/up frame, direction angles, longitude/latitude to position, and
 * the 65536-unit map projection with its inverse and ground scale. Most tests build a table of
 * cases with hand-derived expected values and check each one within a stated tolerance. The map
 * tests chain the forward and inverse projections through round trips. The last test shows that
 * the global frame is the identity, so every conversion to or from it returns its input exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"

namespace
{
// Short alias used to build the sample points; one test pins the constant to 6371005.
constexpr float64 R = zvgeo::kEarthRadius;

// Compares each component on its own with the same absolute tolerance, so a failure names the
// component that drifted.
void ExpectVector(const zvvector3d& v, float64 x, float64 y, float64 z, float64 tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

float64 Length(const zvvector3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float64 Dot(const zvvector3d& a, const zvvector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Reads one column through m(row, column); the frame test uses it to take east, north and up out
// of columns 0, 1 and 2.
zvvector3d Column(const zvmatrix3d& m, int column)
{
    return {m(0, column), m(1, column), m(2, column)};
}
}  // namespace

TEST(GeoEarth, AltitudeAndProjectionToSurface)
{
    struct Case
    {
        zvvector3d p;
        float64 altitude;
    };
    // With d = 1/sqrt(3), (d, -d, d) is a unit vector, so the fourth point has length exactly R +
    // 1000 and altitude 1000 without lying on an axis.
    const float64 d = 1.0 / std::sqrt(3.0);
    const Case cases[] = {
        {{R + 100, 0, 0}, 100},
        {{0, 0, -(R + 5)}, 5},
        {{0, R - 250, 0}, -250},
        {{(R + 1000) * d, -(R + 1000) * d, (R + 1000) * d}, 1000},
    };
    for (const Case& c : cases)
    {
        // Altitude is signed: the point 250 inside the sphere must give -250, not 250.
        EXPECT_NEAR(zvgeo::Altitude(c.p), c.altitude, 1e-6);
        const zvvector3d s = zvgeo::ProjectToSurface(c.p);
        EXPECT_NEAR(Length(s), R, 1e-6);
        // Same direction as p.
        EXPECT_NEAR(Dot(s, c.p), Length(s) * Length(c.p), 1e-3 * R);
        // The projected point must read back as altitude zero, so ProjectToSurface and Altitude
        // agree on the same sphere.
        EXPECT_NEAR(zvgeo::Altitude(s), 0.0, 1e-6);
    }
}

TEST(GeoEarth, EastAndNorthVectors)
{
    struct Case
    {
        zvvector3d p, east, north;
    };
    // h = sqrt(0.5) is both sin and cos of 45 degrees, used for the points at 45 degrees north and
    // south.
    const float64 h = std::sqrt(0.5);
    const Case cases[] = {
        {{R, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, R, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{-2 * R, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        // 45 degrees north on the zero meridian: north tilts back towards the axis.
        {{R * h, 0, R * h}, {0, 1, 0}, {-h, 0, h}},
        {{R * h, 0, -R * h}, {0, 1, 0}, {h, 0, h}},
    };
    for (const Case& c : cases)
    {
        const zvvector3d east = zvgeo::EastVector(c.p);
        const zvvector3d north = zvgeo::NorthVector(c.p);
        // A tolerance of 1e-15 requires unit-length results, even for the point at twice the
        // radius, not just the right direction.
        ExpectVector(east, c.east.x, c.east.y, c.east.z, 1e-15);
        ExpectVector(north, c.north.x, c.north.y, c.north.z, 1e-15);
    }
    // Undefined on the polar axis: the caller has to avoid it.
    EXPECT_FALSE(std::isfinite(zvgeo::EastVector({0, 0, R}).x));
}

TEST(GeoEarth, LocalFrameColumnsAreEastNorthUp)
{
    // At (R, 0, 0) east is +y, north +z and up +x, so the rows below hold column 0 = (0,1,0),
    // column 1 = (0,0,1) and column 2 = (1,0,0).
    const zvmatrix3d frame = zvgeo::LocalFrame({R, 0, 0});
    const float64 expected[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(frame(row, column), expected[row][column]) << row << "," << column;

    // Anywhere off the axis: a right-handed orthonormal frame matching the single vectors.
    const zvvector3d points[] = {{1e6, -3e6, 5e6}, {-4e6, 2e6, -4.5e6}, {0.1, 0.2, -R}};
    // The last point lies a fraction of a metre from the south polar axis, where EastVector and
    // NorthVector are close to undefined.
    for (const zvvector3d& p : points)
    {
        const zvmatrix3d f = zvgeo::LocalFrame(p);
        const zvvector3d east = Column(f, 0), north = Column(f, 1), up = Column(f, 2);
        const zvvector3d expected_east = zvgeo::EastVector(p), expected_north = zvgeo::NorthVector(p);
        ExpectVector(east, expected_east.x, expected_east.y, expected_east.z, 1e-12);
        ExpectVector(north, expected_north.x, expected_north.y, expected_north.z, 1e-9);
        const float64 length = Length(p);
        ExpectVector(up, p.x / length, p.y / length, p.z / length, 1e-15);
        EXPECT_NEAR(Dot(east, north), 0.0, 1e-9);
        EXPECT_NEAR(Dot(north, up), 0.0, 1e-9);
        EXPECT_NEAR(Length(north), 1.0, 1e-15);
        // This is east × north written out; its equality with up is what makes the frame
        // right-handed.
        const zvvector3d cross{east.y * north.z - east.z * north.y, east.z * north.x - east.x * north.z,
                               east.x * north.y - east.y * north.x};
        ExpectVector(cross, up.x, up.y, up.z, 1e-9);
    }
}

TEST(GeoEarth, DirectionAngleCountsFromEastTowardsNorth)
{
    struct Case
    {
        zvvector3d p, d;
        float64 angle;
    };
    // At (R, 0, 0) the angle is that of (d.y, d.z) measured from +y towards +z, and d.x is
    // dropped: (5, 0, -2) has east 0 and north -2, giving 3π/2. A purely vertical d is expected to
    // give 3π/2 as well.
    const Case cases[] = {
        {{R, 0, 0}, {0, 1, 0}, 0},
        {{R, 0, 0}, {0, 1, 1}, zvmath::kPi / 4},
        {{R, 0, 0}, {0, 0, 1}, zvmath::kPi / 2},
        {{R, 0, 0}, {0, -1, 0}, zvmath::kPi},
        {{R, 0, 0}, {5, 0, -2}, 3 * zvmath::kPi / 2},
        {{R, 0, 0}, {0, 3, -3}, 7 * zvmath::kPi / 4},
        // Straight up has no horizontal part: the (0, 0) case.
        {{R, 0, 0}, {1, 0, 0}, 3 * zvmath::kPi / 2},
        // On the 90 degrees east meridian east is -x.
        {{0, R, 0}, {-1, 0, 0}, 0},
        {{0, R, 0}, {1, 0, 0}, zvmath::kPi},
    };
    for (const Case& c : cases)
    {
        const float64 angle = zvgeo::DirectionAngle(c.p, c.d);
        EXPECT_NEAR(angle, c.angle, 1e-15) << c.d.x << " " << c.d.y << " " << c.d.z;
        // Results must lie in [0, 2π), so south-east (0, 3, -3) has to come out as 7π/4, not -π/4.
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 2 * zvmath::kPi);
    }
}

TEST(GeoEarth, LonLatToPosition)
{
    struct Case
    {
        float64 longitude, latitude;
        zvvector3d p;
    };
    // The cases fit R·(cos lat cos lon, cos lat sin lon, sin lat). For example, lon π/4 and lat
    // π/6 give (√3/2)(√2/2) = √6/4 for x and y, and z = R/2. At the pole the longitude 1.0 has no
    // effect.
    const Case cases[] = {
        {0, 0, {R, 0, 0}},
        {zvmath::kPi / 2, 0, {0, R, 0}},
        {-zvmath::kPi / 2, 0, {0, -R, 0}},
        {zvmath::kPi, 0, {-R, 0, 0}},
        {1.0, zvmath::kPi / 2, {0, 0, R}},
        {0, -zvmath::kPi / 2, {0, 0, -R}},
        {zvmath::kPi / 4, zvmath::kPi / 6, {R * std::sqrt(6.0) / 4, R * std::sqrt(6.0) / 4, R / 2}},
    };
    for (const Case& c : cases)
        ExpectVector(zvgeo::LonLatToPosition(c.longitude, c.latitude), c.p.x, c.p.y, c.p.z, 1e-8);
}

TEST(GeoMap, ProjectionConstantsKeepTheirRelations)
{
    // The full 2π of longitude spans 65536 map units, so one unit along the equator is 2πR/65536 ≈
    // 610.81 m.
    const float64 k = zvgeo::kMapLatitudeFactor;
    EXPECT_NEAR(zvgeo::kMapUnitsPerRadian, 65536.0 / (2 * zvmath::kPi), 1e-10);
    // Latitude is stretched by a tangent. Because the span is 2·tan(k·π/2),
    // tan(k·π/2)·kMapUnitsPerLatitudeSpan is exactly 32768, which puts the poles on rows 0 and
    // 65536.
    EXPECT_NEAR(zvgeo::kMapLatitudeSpan, 2 * std::tan(k * zvmath::kPi / 2), 1e-12);
    EXPECT_NEAR(zvgeo::kMapUnitsPerLatitudeSpan, 65536.0 / zvgeo::kMapLatitudeSpan, 1e-9);
    EXPECT_NEAR(zvgeo::kMapInverseLatitudeFactor, 1.0 / k, 1e-15);
    EXPECT_NEAR(zvgeo::kMapUnitLengthAtEquator, 2 * zvmath::kPi * R / 65536.0, 1e-9);
    EXPECT_EQ(zvgeo::kEarthRadius, 6371005.0);
}

TEST(GeoMap, PositionToMap)
{
    struct Case
    {
        zvvector3d p;
        float64 x, y;
    };
    // x is 32768 + longitude·kMapUnitsPerRadian, so longitude π/2 gives 49152. The point at 3R on
    // -y shows that the length of p is ignored. At the poles x = 16384 means longitude -π/2.
    const Case cases[] = {
        {{R, 0, 0}, 32768, 32768},
        {{0, R, 0}, 49152, 32768},
        {{0, -3 * R, 0}, 16384, 32768},
        // Longitude pi stays at the east edge instead of wrapping to the west one.
        {{-R, 0, 0}, 65536, 32768},
        {{-R, -1e-6, 0}, 0, 32768},
        // The poles: the tangent stretch reaches the map edges, longitude comes from the (0, 0) angle.
        {{0, 0, R}, 16384, 65536},
        {{0, 0, -R}, 16384, 0},
    };
    // For (-R, -1e-6, 0) the longitude is about 1.6e-13 rad above -π, which is about 1.6e-9 units
    // from x = 0 and well inside the tolerance.
    for (const Case& c : cases)
    {
        const zvvector2d m = zvgeo::PositionToMap(c.p);
        EXPECT_NEAR(m.x, c.x, 1e-6) << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_NEAR(m.y, c.y, 1e-6) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST(GeoMap, LonLatToMap)
{
    struct Case
    {
        float64 longitude, latitude, x, y;
    };
    // LonLatToMap applies the same formulas straight to the angles without range reduction, so
    // longitude 3π/2 gives 32768 + 49152 = 81920, past the map edge.
    const Case cases[] = {
        {0, 0, 32768, 32768},
        {-zvmath::kPi, 0, 0, 32768},
        {zvmath::kPi / 2, 0, 49152, 32768},
        // Not wrapped.
        {3 * zvmath::kPi / 2, 0, 81920, 32768},
        {0, zvmath::kPi / 2, 32768, 65536},
        {0, -zvmath::kPi / 2, 32768, 0},
        // 45 degrees north lies well below the linear quarter point.
        {0, zvmath::kPi / 4, 32768, 32768 + std::tan(0.7420192964070961 * zvmath::kPi / 4) * 14056.748120938362},
    };
    for (const Case& c : cases)
    {
        const zvvector2d m = zvgeo::LonLatToMap(c.longitude, c.latitude);
        EXPECT_NEAR(m.x, c.x, 1e-6) << c.longitude << " " << c.latitude;
        EXPECT_NEAR(m.y, c.y, 1e-6) << c.longitude << " " << c.latitude;
    }
    // Linear spacing would put 45 degrees at 32768 + 16384; the tangent stretch must keep it below
    // that row.
    EXPECT_LT(zvgeo::LonLatToMap(0, zvmath::kPi / 4).y, 32768 + 16384);
}

TEST(GeoMap, MapToPositionInvertsTheProjection)
{
    // The map centre at altitude zero must give exactly (R, 0, 0), checked bit for bit.
    const zvvector3d origin = zvgeo::MapToPosition({32768, 32768}, 0);
    EXPECT_EQ(origin.x, R);
    EXPECT_EQ(origin.y, 0.0);
    EXPECT_EQ(origin.z, 0.0);
    ExpectVector(zvgeo::MapToPosition({49152, 32768}, 100), 0, R + 100, 0, 1e-8);
    // The truncated span constant leaves the pole about 1e-14 radians short.
    ExpectVector(zvgeo::MapToPosition({12345, 65536}, -5), 0, 0, R - 5, 1e-6);

    // The points spread over the map and include fractional coordinates. Each is lifted to
    // altitude 1234, and both the altitude and the map coordinates must come back within
    // tolerance.
    const zvvector2d points[] = {{100, 200}, {32768, 60000}, {65000, 1000}, {20000, 40000}, {40000.5, 32767.25}};
    for (const zvvector2d& m : points)
    {
        const zvvector3d p = zvgeo::MapToPosition(m, 1234);
        EXPECT_NEAR(zvgeo::Altitude(p), 1234, 1e-6);
        const zvvector2d back = zvgeo::PositionToMap(p);
        EXPECT_NEAR(back.x, m.x, 1e-7);
        EXPECT_NEAR(back.y, m.y, 1e-7);
    }
}

TEST(GeoMap, MapUnitLength)
{
    // Exact equality on the equator row, with the same value as kMapUnitLengthAtEquator.
    EXPECT_EQ(zvgeo::MapUnitLength(32768), 610.81245434521);
    // Cosine of the row's latitude; symmetric about the equator and zero at the poles.
    const float64 sixty = zvgeo::LonLatToMap(0, zvmath::kPi / 3).y;
    EXPECT_NEAR(zvgeo::MapUnitLength(sixty), 610.81245434521 / 2, 1e-9);
    EXPECT_NEAR(zvgeo::MapUnitLength(65536 - sixty), 610.81245434521 / 2, 1e-9);
    EXPECT_NEAR(zvgeo::MapUnitLength(65536), 0.0, 1e-9);
    EXPECT_NEAR(zvgeo::MapUnitLength(0), 0.0, 1e-9);

    // Agrees with the ground distance between neighbouring map columns.
    const float64 y = 45000;
    // Columns 30000 and 30001 on row 45000 are one unit apart, and the straight distance between
    // their surface points must match MapUnitLength within 1e-6 m.
    const zvvector3d a = zvgeo::MapToPosition({30000, y}, 0), b = zvgeo::MapToPosition({30001, y}, 0);
    const zvvector3d step{b.x - a.x, b.y - a.y, b.z - a.z};
    EXPECT_NEAR(Length(step), zvgeo::MapUnitLength(y), 1e-6);
}

TEST(GeoFrame, GlobalFrameIsIdentity)
{
    // With an identity rotation and a zero origin, every conversion below must return its input
    // with zero tolerance.
    const zvmatrix3d& g = zvgeo::GlobalRotation();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(g.m[i], zvmatrix3d::Identity().m[i]);
    EXPECT_EQ(zvgeo::GlobalOrigin().x, 0.0);
    EXPECT_EQ(zvgeo::GlobalOrigin().y, 0.0);
    EXPECT_EQ(zvgeo::GlobalOrigin().z, 0.0);

    const zvvector3d vectors[] = {{1, 2, 3}, {-R, 0.5, 1e-9}, {0, 0, 0}};
    for (const zvvector3d& v : vectors)
    {
        for (const zvvector3d& r : {zvgeo::RotateToGlobal(v), zvgeo::RotateToLocal(v), zvgeo::LocalToGlobal(v),
                                    zvgeo::GlobalToLocal(v)})
            ExpectVector(r, v.x, v.y, v.z, 0.0);
    }

    const zvmatrix3d m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const zvmatrix3d to_global = zvgeo::RotateMatrixToGlobal(m), to_local = zvgeo::RotateMatrixToLocal(m);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(to_global.m[i], m.m[i]);
        EXPECT_EQ(to_local.m[i], m.m[i]);
    }

    const float64 s = std::sin(0.35), c = std::cos(0.35);
    // The axis (0.48, -0.6, 0.64) has length 1 and the half-angle is 0.35, so q is a unit
    // quaternion for a 0.7 rad rotation that the identity global rotation must leave unchanged.
    const zvquaterniond q{c, 0.48 * s, -0.6 * s, 0.64 * s};
    const zvquaterniond back = zvgeo::RotateQuaternionToGlobal(q);
    EXPECT_NEAR(back.w, q.w, 1e-15);
    EXPECT_NEAR(back.x, q.x, 1e-15);
    EXPECT_NEAR(back.y, q.y, 1e-15);
    EXPECT_NEAR(back.z, q.z, 1e-15);
}
