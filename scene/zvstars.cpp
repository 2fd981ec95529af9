/*
 * Generates a fixed star catalogue in a packed byte format, turns it into a mesh of one
 * camera-facing quad per star and uploads that mesh, and also builds the rotation from equatorial
 * to local horizon coordinates. Catalogue builds the bytes once, on first use, from two fixed rows
 * and a deterministic pseudo-random sequence; each entry is written by EncodeEntry at a stride of
 * kEntrySize, and the list ends with a kEndMagnitude marker. CreateStars walks the bytes with
 * DecodeEntry until that marker or the end of the buffer, and Upload passes the result to
 * zvsphereinfo::UploadStatic as plain triangles.
 */
#include "scene/zvstars.h"
#include "foundation/zvmath.h"

#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "renderer/zvrenderer.h"
#include "scene/zvsphereinfo.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32 kCatalogueStars = 1572;

void PutDouble(uint8* out, float64 value)
{
    // Writes the IEEE bits low byte first, so the byte order of the catalogue does not depend on
    // the host.
    uint64 bits;
    std::memcpy(&bits, &value, 8);
    for (int k = 0; k < 8; ++k)
        out[k] = uint8(bits >> (8 * k));
}

float64 GetDouble(const uint8* in)
{
    uint64 bits = 0;
    for (int k = 0; k < 8; ++k)
        bits |= uint64(in[k]) << (8 * k);
    float64 value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// A fixed 64-bit linear congruential sequence: the catalogue must be the same on every run.
struct sequence
{
    uint64 state = 0x5DEECE66Dull;
    float64 Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits of the state are scaled by 2^-53, giving a value in [0, 1).
        return float64(state >> 11) * (1.0 / 9007199254740992.0);
    }
};

// Colours of the spectral classes O B A F G K M and how common they are among bright stars.
struct spectral_class
{
    uint8 colour[3];
    float64 share;
};
constexpr spectral_class kClasses[] = {
    {{155, 176, 255}, 0.02}, {{170, 191, 255}, 0.22}, {{202, 215, 255}, 0.22}, {{248, 247, 255}, 0.12},
    {{255, 244, 234}, 0.11}, {{255, 210, 161}, 0.26}, {{255, 204, 111}, 0.05},
};

std::vector<uint8> BuildCatalogue()
{
    std::vector<uint8> bytes;
    // One more slot than stars: slots 0 to 1571 hold stars and slot 1572 holds the end marker.
    bytes.resize(size_t(kCatalogueStars + 1) * zvstars::kEntrySize);
    // The two named rows: the first entry and the brightest star.
    const zvstars::entry first{4.5, 0.268402, 1.50081, {255, 235, 209}, 6e-06, 0.0};
    const zvstars::entry brightest{-1.6, 1.75818, -0.290531, {202, 214, 255}, -3e-06, -6e-06};
    zvstars::EncodeEntry(first, &bytes[0]);
    zvstars::EncodeEntry(brightest, &bytes[zvstars::kEntrySize]);

    sequence random;
    // Generates slots 2 to 1571, which is 1570 stars.
    for (int32 n = 2; n < kCatalogueStars; ++n)
    {
        zvstars::entry star;
        // Star counts grow about fourfold per magnitude: invert N(<m) ~ 10^(0.6 m) up to 5.0, and
        // keep everything fainter than the brightest named star.
        const float64 u = 1e-6 + random.Next();
        // u lies in [1e-6, 1 + 1e-6), so magnitudes stay at about 5.0 or less, e.g. u 0.01 gives 5
        // - 2 / 0.6, which rounds to 1.67; the smallest u would give -5, which is clamped to -1.4.
        star.magnitude = std::round(std::fmax(-1.4, 5.0 + std::log10(u) / 0.6) * 100.0) / 100.0;
        star.right_ascension = 2.0 * zvmath::kPi * random.Next();
        // The arcsine of a uniform value spreads the stars evenly over the sphere rather than
        // bunching them at the poles.
        star.declination = std::asin(2.0 * random.Next() - 1.0);
        float64 pick = random.Next();
        const spectral_class* cls = &kClasses[0];
        for (const spectral_class& c : kClasses)
        {
            cls = &c;
            // Subtracts the shares in turn; the shares sum to 1, and if rounding leaves pick
            // non-negative the last class is kept.
            if ((pick -= c.share) < 0.0)
                break;
        }
        std::memcpy(star.colour, cls->colour, 3);
        // Each motion is a whole number from -10 to 10, times 1e-6.
        star.right_ascension_motion = std::round((random.Next() - 0.5) * 20.0) * 1e-6;
        star.declination_motion = std::round((random.Next() - 0.5) * 20.0) * 1e-6;
        zvstars::EncodeEntry(star, &bytes[size_t(n) * zvstars::kEntrySize]);
    }
    const zvstars::entry end{zvstars::kEndMagnitude, -1.0, -1.0, {0, 0, 0}, 0.0, 0.0};
    zvstars::EncodeEntry(end, &bytes[size_t(kCatalogueStars) * zvstars::kEntrySize]);
    return bytes;
}

template <typename T>
void Reserve(std::vector<T>& list, size_t needed, size_t initial)
{
    // Seeds an empty vector with the initial capacity, then grows it by half plus 16 until it
    // fits, e.g. 12288 needing 12289 becomes 18448.
    if (list.capacity() == 0)
        list.reserve(initial);
    size_t capacity = list.capacity();
    while (capacity < needed)
        capacity = capacity * 3 / 2 + 16;
    list.reserve(capacity);
}
} // namespace

void zvstars::EncodeEntry(const entry& star, uint8* out)
{
    // Zeroing first fills the bytes between the colour and the next double, and any bytes past the
    // last double, so equal entries encode to equal bytes.
    std::memset(out, 0, kEntrySize);
    PutDouble(out, star.magnitude);
    PutDouble(out + 8, star.right_ascension);
    PutDouble(out + 16, star.declination);
    std::memcpy(out + 24, star.colour, 3);
    PutDouble(out + 32, star.right_ascension_motion);
    PutDouble(out + 40, star.declination_motion);
}

zvstars::entry zvstars::DecodeEntry(const uint8* in)
{
    entry star;
    star.magnitude = GetDouble(in);
    star.right_ascension = GetDouble(in + 8);
    star.declination = GetDouble(in + 16);
    std::memcpy(star.colour, in + 24, 3);
    star.right_ascension_motion = GetDouble(in + 32);
    star.declination_motion = GetDouble(in + 40);
    return star;
}

const std::vector<uint8>& zvstars::Catalogue()
{
    static const std::vector<uint8> catalogue = BuildCatalogue();
    return catalogue;
}

int32 zvstars::CreateStars(const uint8* catalogue, size_t size, mesh& out)
{
    out.vertices.clear();
    out.indices.clear();
    out.star_count = 0;
    static constexpr float32 kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    // A null catalogue gives an empty mesh, and a partial entry at the end of the buffer is
    // ignored.
    for (size_t offset = 0; catalogue && offset + kEntrySize <= size; offset += kEntrySize)
    {
        const entry star = DecodeEntry(catalogue + offset);
        // The end marker is matched by exact equality with kEndMagnitude.
        if (star.magnitude == kEndMagnitude)
            break;
        // The negated test also drops NaN magnitudes.
        if (!(star.magnitude <= 5.0))
            continue;
        // Positions of date: the catalogue motions carried 950 steps on.
        const float64 a = star.right_ascension + 950.0 * star.right_ascension_motion;
        const float64 d = star.declination + 950.0 * star.declination_motion;
        // Unit vector from right ascension and declination, with z towards declination +90
        // degrees.
        const float32 direction[3] = {float32(std::cos(a) * std::cos(d)), float32(std::sin(a) * std::cos(d)),
                                      float32(std::sin(d))};
        Reserve(out.vertices, out.vertices.size() + 4 * kFloatsPerVertex, 0x12000);
        Reserve(out.indices, out.indices.size() + 6, 0x3000);
        // Each star adds four vertices, so its first vertex index is four times the stars already
        // added.
        const uint32 b = uint32(out.star_count) * 4;
        for (const auto& corner : kCorners)
        {
            out.vertices.insert(out.vertices.end(), direction, direction + 3);
            out.vertices.push_back(star.colour[0] / 255.0f);
            out.vertices.push_back(star.colour[1] / 255.0f);
            out.vertices.push_back(star.colour[2] / 255.0f);
            out.vertices.push_back(float32(star.magnitude));
            out.vertices.push_back(corner[0]);
            out.vertices.push_back(corner[1]);
        }
        // Two triangles over the corners ordered (-,-), (+,-), (-,+), (+,+).
        for (uint32 index : {b, b + 1, b + 3, b, b + 3, b + 2})
            out.indices.push_back(index);
        ++out.star_count;
    }
    zvlog::Print(false, "zvscene", "number of stars = %d\n", out.star_count);
    return out.star_count;
}

zvmatrix3d zvstars::EquatorialToHorizon(const zvvector3d& position, float64 hours)
{
    // Twenty-four hours make one full turn, e.g. hours 6 gives -pi / 2.
    const float64 theta = -hours * zvmath::kPi / 12.0;
    const float64 c = std::cos(theta), s = std::sin(theta);
    const zvmatrix3d frame = zvgeo::LocalFrame(position);  // columns east, north, up
    zvmatrix3d out;
    for (int row = 0; row < 3; ++row)
    {
        // Row `row` of L is column `row` of the frame; times Rz(theta).
        const float64 l0 = frame(0, row), l1 = frame(1, row), l2 = frame(2, row);
        // The result is the transposed local frame times the standard z rotation, so an equatorial
        // vector comes out in east, north and up components.
        out(row, 0) = l0 * c + l1 * s;
        out(row, 1) = -l0 * s + l1 * c;
        out(row, 2) = l2;
    }
    return out;
}

bool zvstars::Upload(zvrenderer& renderer, const mesh& stars, zvrenderer_buffer& buffer)
{
    zvvertex_layout layout;
    // The entries must follow the vertex order of CreateStars: the direction, the colour with the
    // magnitude as its fourth float, and then the quad corner as the position.
    layout.entries[0] = {zvvertex_layout::kSlotTexCoord0, zvvertex_layout::kFloat, 3, 0, false};
    layout.entries[1] = {zvvertex_layout::kSlotColour, zvvertex_layout::kFloat, 4, 0, false};
    layout.entries[2] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 2, 0, false};
    layout.entry_count = 3;
    layout.Update();
    buffer.Release();
    return zvsphereinfo::UploadStatic(renderer, buffer, stars.vertices, stars.indices, layout, zvrenderer::kTriangles);
}
