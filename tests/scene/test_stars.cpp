/*
 * Checks zvstars end to end. It covers the 48-byte entries of the built-in catalogue and
 * CreateStars, which turns visible entries into one four-corner quad each and logs the count. It
 * also covers Upload, which sends that mesh as a triangle list, the hour-dependent rotation from
 * equatorial to local horizon axes, and the flag-and-brightness test that decides whether stars
 * are drawn. CreateStars stops at an end entry or at the end of the buffer, whichever comes first.
 */
#include "scene/zvstars.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Multiplies m by a column vector, reading m(row, column).
zvvector3d Apply(const zvmatrix3d& m, const zvvector3d& v)
{
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}
} // namespace

TEST(Stars, CatalogueHoldsTheNamedRowsAndItsEnd)
{
    const std::vector<uint8>& bytes = zvstars::Catalogue();
    // 1573 entries of 48 bytes: 1572 stars, then one end entry with magnitude 9999 and right
    // ascension and declination of -1.
    ASSERT_EQ(bytes.size(), 1573u * 48);
    const zvstars::entry first = zvstars::DecodeEntry(&bytes[0]);
    EXPECT_EQ(first.magnitude, 4.5);
    EXPECT_EQ(first.right_ascension, 0.268402);
    EXPECT_EQ(first.declination, 1.50081);
    EXPECT_EQ(first.colour[0], 255);
    EXPECT_EQ(first.colour[1], 235);
    EXPECT_EQ(first.colour[2], 209);
    EXPECT_EQ(first.right_ascension_motion, 6e-06);
    EXPECT_EQ(first.declination_motion, 0.0);
    // Little-endian: the low byte of 4.5 (0x4012000000000000) comes first, the high last.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[7], 0x40);
    for (int k = 27; k < 32; ++k)
        EXPECT_EQ(bytes[k], 0);

    // Smaller magnitudes are brighter, so brightest starts high and keeps the minimum while
    // faintest starts low and keeps the maximum.
    float64 brightest = 100.0, faintest = -100.0;
    int32 brightest_index = -1;
    for (size_t n = 0; n < 1572; ++n)
    {
        const zvstars::entry star = zvstars::DecodeEntry(&bytes[n * 48]);
        if (star.magnitude < brightest)
        {
            brightest = star.magnitude;
            brightest_index = int32(n);
        }
        faintest = std::fmax(faintest, star.magnitude);
        ASSERT_GE(star.right_ascension, 0.0);
        ASSERT_LT(star.right_ascension, 2 * zvmath::kPi);
        ASSERT_LE(std::fabs(star.declination), zvmath::kPi / 2);
    }
    EXPECT_EQ(brightest, -1.6);
    EXPECT_LE(faintest, 5.0);
    const zvstars::entry sirius = zvstars::DecodeEntry(&bytes[size_t(brightest_index) * 48]);
    EXPECT_EQ(sirius.right_ascension, 1.75818);
    EXPECT_EQ(sirius.colour[2], 255);
    EXPECT_EQ(sirius.declination_motion, -6e-06);
    const zvstars::entry end = zvstars::DecodeEntry(&bytes[1572 * 48]);
    EXPECT_EQ(end.magnitude, 9999.0);
    EXPECT_EQ(end.right_ascension, -1.0);
    EXPECT_EQ(end.declination, -1.0);
}

TEST(Stars, CreateStarsBuildsQuadsAndLogsTheCount)
{
    zvtest::log_capture log("stars");
    zvstars::mesh mesh;
    const std::vector<uint8>& bytes = zvstars::Catalogue();
    ASSERT_EQ(zvstars::CreateStars(bytes.data(), bytes.size(), mesh), 1572);
    EXPECT_EQ(log.Count("number of stars = 1572\n"), 1);
    // Nine floats per corner: position at 0 to 2, green at 4, magnitude at 6, corner offset at 7
    // and 8. Six indices per star make two triangles.
    ASSERT_EQ(mesh.vertices.size(), 1572u * 4 * 9);
    ASSERT_EQ(mesh.indices.size(), 1572u * 6);
    // The first star, moved by 950 x its motion in right ascension.
    const float64 a = 0.268402 + 950 * 6e-06, d = 1.50081;
    EXPECT_NEAR(mesh.vertices[0], std::cos(a) * std::cos(d), 1e-6);
    EXPECT_NEAR(mesh.vertices[2], std::sin(d), 1e-6);
    EXPECT_FLOAT_EQ(mesh.vertices[4], 235 / 255.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[6], 4.5f);
    const float32 corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(mesh.vertices[c * 9 + 7], corners[c][0]);
        EXPECT_EQ(mesh.vertices[c * 9 + 8], corners[c][1]);
    }
    // The second star owns vertices 4 to 7. Triangles 4, 5, 7 and 4, 7, 6 cover its quad, whose
    // corners run (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5).
    const uint32 second[] = {4, 5, 7, 4, 7, 6};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(mesh.indices[6 + k], second[k]);
    // 1572 stars fill 56592 floats, so reaching 0x12000 shows storage reserved beyond what this
    // catalogue needs.
    EXPECT_GE(mesh.vertices.capacity(), size_t(0x12000));

    recording_renderer renderer;
    zvrenderer_buffer buffer;
    ASSERT_TRUE(zvstars::Upload(renderer, mesh, buffer));
    const std::vector<zvtest_renderer_call> calls = renderer.Recorded("CreateVertexBuffer");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ints[0], zvrenderer::kTriangles);
    // 36 bytes: nine float32 values per vertex.
    EXPECT_EQ(buffer.layout.total_size, 36u);
    EXPECT_EQ(buffer.vertex_count, 1572u * 4);
    EXPECT_EQ(buffer.index_count, 1572u * 6);
    EXPECT_FALSE(zvstars::Upload(renderer, zvstars::mesh(), buffer));
}

TEST(Stars, FaintEntriesSkippedAndUnclosedCatalogueStops)
{
    uint8 bytes[3 * 48];
    zvstars::EncodeEntry({5.5, 0.0, 0.0, {1, 2, 3}, 0.0, 0.0}, bytes);
    zvstars::EncodeEntry({5.0, 1.0, 0.0, {1, 2, 3}, 0.0, 0.0}, bytes + 48);
    zvstars::EncodeEntry({2.0, 2.0, 0.0, {1, 2, 3}, 0.0, 0.0}, bytes + 96);
    zvtest::log_capture log("stars_faint");
    zvstars::mesh mesh;
    // No closing entry: the walk ends at the buffer's end.
    EXPECT_EQ(zvstars::CreateStars(bytes, sizeof(bytes), mesh), 2);
    EXPECT_NEAR(mesh.vertices[0], std::cos(1.0), 1e-6);
    // A null, zero-length buffer builds nothing but still logs a count of 0.
    EXPECT_EQ(zvstars::CreateStars(nullptr, 0, mesh), 0);
    EXPECT_EQ(log.Count("number of stars = 0\n"), 1);
}

TEST(Stars, EquatorialFrameTurnsWithTheTime)
{
    // At latitude 0, longitude 0: east = y, north = z, up = x.
    const zvvector3d position{zvgeo::kEarthRadius, 0.0, 0.0};
    // At hour 0 the matrix equals the transpose of the local frame at this position.
    const zvmatrix3d midnight = zvstars::EquatorialToHorizon(position, 0.0);
    const zvmatrix3d frame = zvgeo::LocalFrame(position);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(midnight(r, c), frame(c, r), 1e-12);
    // At 6 h the sky is turned by -90 degrees: the equatorial x axis lies where -y (west) was.
    const zvvector3d x = Apply(zvstars::EquatorialToHorizon(position, 6.0), {1.0, 0.0, 0.0});
    EXPECT_NEAR(x.x, -1.0, 1e-12);  // east component of -y
    EXPECT_NEAR(x.y, 0.0, 1e-12);
    EXPECT_NEAR(x.z, 0.0, 1e-12);
}

TEST(Stars, DrawnOnlyWithFlagAndDarkness)
{
    struct row { uint64 flags; float64 brightness; bool draw; };
    // With bit 0x400000 set, brightness 0 or 0.001 is not drawn but 0.5 is; bit 0x200000 alone is
    // not drawn even at 1.5.
    const row rows[] = {{0x400000, 0.0, false}, {0x400000, 0.001, false}, {0x400000, 0.5, true}, {0x200000, 1.5, false}};
    for (const row& r : rows)
        EXPECT_EQ(zvstars::ShouldDraw(r.flags, r.brightness), r.draw) << r.flags << " " << r.brightness;
}
