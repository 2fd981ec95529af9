/*
 * Shared helpers for the sample generators, in four groups. patch_builder appends interleaved
 * 8-value vertices and index triples to one patch, and Box, Disc, Tube, Slab and Wheel are built
 * only from its Vertex and Triangle calls. canvas keeps row-major bytes that every drawing call
 * reaches through the clipping Set. WriteWave wraps already-encoded frames in a RIFF header, and
 * MergeChanged moves staged files into place through ReplaceChanged. A patch's vertex and face
 * counts are written only when its builder is destroyed.
 */
#include "samples/sample_support.h"

#include "converter/convert_settings.h"

#include "scene_data/zvimage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace sample_support
{
// The bytes are first appended as UTF-8; if AppendUtf8 returns nonzero, the text is rebuilt from
// the C string through the plain constructor.
zvstring PathText(const std::string& path)
{
    zvstring text;
    const auto* bytes = reinterpret_cast<const uint8*>(path.data());
    if (zvstring::AppendUtf8(bytes, bytes + path.size(), text, true) != 0)
        text = zvstring(path.c_str());
    return text;
}

// ---- shapes --------------------------------------------------------------------------------------

patch_builder::patch_builder(zvxglpatch_impexp& target, int32 material, uint32 face_mark)
    : patch(target), mark(face_mark)
{
    // The layout matches the order Vertex appends values: position at 0, normal at 3 and texture
    // coordinate (attribute 4) at 6, 8 values in all.
    patch.material_id = material;
    patch.vertex_format_size = kVertexSize;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_size[1] = 3;
    patch.vertex_attrib_offset[1] = 3;
    patch.vertex_attrib_size[4] = 2;
    patch.vertex_attrib_offset[4] = 6;
}

patch_builder::~patch_builder()
{
    // Counts are derived from list lengths, so they are only correct once the builder has gone out
    // of scope; 24 stored values give 3 vertices.
    patch.num_vertices = uint32(patch.vertex_list.count / kVertexSize);
    patch.num_faces = uint32(patch.index_list.count / 3);
}

uint32 patch_builder::Vertex(const vec& p, const vec& n, float64 u, float64 v)
{
    // The new vertex's index is the count before appending, so the first vertex is 0.
    const uint32 index = uint32(patch.vertex_list.count / kVertexSize);
    for (const float64 value : {p.x, p.y, p.z, n.x, n.y, n.z, u, v})
        patch.vertex_list.Append(value);
    return index;
}

void patch_builder::Triangle(uint32 a, uint32 b, uint32 c, const vec& outward)
{
    // If the face normal from the edge cross product points against outward, swapping b and c
    // reverses the winding. For a=(0,0,0), b=(1,0,0), c=(0,1,0) the cross product is (0,0,1); with
    // outward (0,0,-1) the dot is -1, so b and c swap. A degenerate triangle has a zero cross
    // product and keeps its order.
    const vec pa = Position(a);
    if (Dot(Cross(Position(b) - pa, Position(c) - pa), outward) < 0)
        std::swap(b, c);
    for (const uint32 i : {a, b, c})
        patch.index_list.Append(i);
    patch.face_attrib_list.Append(mark);
}

vec patch_builder::Position(uint32 i) const
{
    // i must name a vertex already appended to this patch.
    const float64* v = &patch.vertex_list[int64(i) * kVertexSize];
    return {v[0], v[1], v[2]};
}

void Box(patch_builder& out, const vec& low, const vec& high, const uv_rect& uv)
{
    // Each of the six faces gets its own four vertices carrying that face's normal, so a box adds
    // 24 vertices and 12 triangles.
    for (int32 axis = 0; axis < 3; ++axis)
        for (int32 side = 0; side < 2; ++side)
        {
            vec n{0, 0, 0};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side ? 1.0 : -1.0;
            const int32 a1 = (axis + 1) % 3;
            const int32 a2 = (axis + 2) % 3;
            uint32 corner[4];
            for (int32 k = 0; k < 4; ++k)
            {
                float64 c[3];
                const float64 lo[3] = {low.x, low.y, low.z};
                const float64 hi[3] = {high.x, high.y, high.z};
                c[axis] = side ? hi[axis] : lo[axis];
                // Bit 0 of k selects the high end of the first side axis and bit 1 the second; u
                // and v follow the same bits, so each face spans the whole rectangle.
                c[a1] = (k & 1) ? hi[a1] : lo[a1];
                c[a2] = (k & 2) ? hi[a2] : lo[a2];
                corner[k] = out.Vertex({c[0], c[1], c[2]}, n, (k & 1) ? uv.u1 : uv.u0, (k & 2) ? uv.v1 : uv.v0);
            }
            // Corners 0 and 3 are diagonally opposite, so these two triangles split the face along
            // that diagonal.
            out.Triangle(corner[0], corner[1], corner[3], n);
            out.Triangle(corner[0], corner[3], corner[2], n);
        }
}

vec Ring(int32 axis, const vec& centre, float64 along, float64 radius, float64 angle)
{
    // For axis 1 (y), angle 0 offsets along z ((1+1)%3 = 2) and 90 degrees along x.
    float64 c[3] = {centre.x, centre.y, centre.z};
    c[axis] += along;
    c[(axis + 1) % 3] += radius * std::cos(angle);
    c[(axis + 2) % 3] += radius * std::sin(angle);
    return {c[0], c[1], c[2]};
}

vec AxisVector(int32 axis, float64 sign)
{
    vec n{0, 0, 0};
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    return n;
}

void Disc(patch_builder& out, int32 axis, const vec& centre, float64 along, float64 radius, int32 segments,
          const uv_rect& uv, bool two_sided)
{
    // The disc maps to the ellipse inscribed in the rectangle, centred at (cu, cv) with radii ru
    // and rv.
    const float64 cu = 0.5 * (uv.u0 + uv.u1), cv = 0.5 * (uv.v0 + uv.v1);
    const float64 ru = 0.5 * (uv.u1 - uv.u0), rv = 0.5 * (uv.v1 - uv.v0);
    for (const float64 sign : {1.0, -1.0})
    {
        // The front face comes first; one-sided discs stop before the back face, which would
        // otherwise get its own vertices with the opposite normal.
        if (sign < 0 && !two_sided)
            break;
        const vec n = AxisVector(axis, sign);
        const uint32 middle = out.Vertex(Ring(axis, centre, along, 0, 0), n, cu, cv);
        std::vector<uint32> rim;
        // There are segments + 1 rim vertices. The last one repeats the first position at 2π, so
        // the fan closes without reusing index 0.
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            const vec p = Ring(axis, centre, along, radius, a);
            rim.push_back(out.Vertex(p, n, cu + ru * std::cos(a), cv + rv * std::sin(a)));
        }
        for (int32 k = 0; k < segments; ++k)
            out.Triangle(middle, rim[k], rim[k + 1], n);
    }
}

void Tube(patch_builder& out, int32 axis, const vec& centre, const std::vector<station>& stations, int32 segments,
          const uv_rect& uv, const uv_rect& caps)
{
    // u is proportional to position along the axis. With stations at -0.1 and 0.1 and u from 0 to
    // 0.5, the first ring gets 0 and the last 0.5.
    const float64 first = stations.front().along, length = stations.back().along - first;
    std::vector<std::vector<uint32>> rings;
    for (const station& s : stations)
    {
        std::vector<uint32> ring;
        const float64 u = uv.u0 + (uv.u1 - uv.u0) * (s.along - first) / length;
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            const vec p = Ring(axis, centre, s.along, s.radius, a);
            // The normal is the unit radial direction and ignores any change of radius between
            // stations.
            const vec n = Ring(axis, {0, 0, 0}, 0, 1, a);
            // The seam vertex at k = segments takes v1 while k = 0 takes v0, so the texture wraps
            // around once.
            ring.push_back(out.Vertex(p, n, u, uv.v0 + (uv.v1 - uv.v0) * k / segments));
        }
        rings.push_back(ring);
    }
    for (size_t s = 0; s + 1 < rings.size(); ++s)
        for (int32 k = 0; k < segments; ++k)
        {
            // Each quad's outward direction is radial at the middle angle of its segment, which
            // lets Triangle wind it correctly.
            const float64 middle = 2 * M_PI * (k + 0.5) / segments;
            const vec outward = Ring(axis, {0, 0, 0}, 0, 1, middle);
            out.Triangle(rings[s][k], rings[s + 1][k], rings[s + 1][k + 1], outward);
            out.Triangle(rings[s][k], rings[s + 1][k + 1], rings[s][k + 1], outward);
        }
    // The front cap faces -axis and the back cap +axis. Each cap has its own vertices and is
    // mapped as a circle inscribed in the caps rectangle.
    for (const station* end : {&stations.front(), &stations.back()})
    {
        const float64 sign = end == &stations.front() ? -1.0 : 1.0;
        const vec n = AxisVector(axis, sign);
        const uint32 middle = out.Vertex(Ring(axis, centre, end->along, 0, 0), n, 0.5 * (caps.u0 + caps.u1),
                                         0.5 * (caps.v0 + caps.v1));
        std::vector<uint32> rim;
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            rim.push_back(out.Vertex(Ring(axis, centre, end->along, end->radius, a), n,
                                     caps.u0 + (caps.u1 - caps.u0) * (0.5 + 0.5 * std::cos(a)),
                                     caps.v0 + (caps.v1 - caps.v0) * (0.5 + 0.5 * std::sin(a))));
        }
        for (int32 k = 0; k < segments; ++k)
            out.Triangle(middle, rim[k], rim[k + 1], n);
    }
}

namespace
{
vec Normalized(const vec& v)
{
    const float64 length = std::sqrt(Dot(v, v));
    // A zero-length vector is returned unchanged rather than divided by zero.
    return length > 0 ? v * (1.0 / length) : v;
}

// One flat quadrilateral p0 p1 p2 p3 with its texture coordinates, facing away from the centre.
void Quad(patch_builder& out, const vec (&p)[4], const float64 (&u)[4], const float64 (&v)[4], const vec& centre)
{
    const vec middle = (p[0] + p[1] + p[2] + p[3]) * 0.25;
    // The normal comes from the cross product of the two diagonals, then is flipped to point away
    // from centre. Its four vertices share that normal.
    vec n = Normalized(Cross(p[2] - p[0], p[3] - p[1]));
    if (Dot(n, middle - centre) < 0)
        n = n * -1.0;
    uint32 index[4];
    for (int k = 0; k < 4; ++k)
        index[k] = out.Vertex(p[k], n, u[k], v[k]);
    out.Triangle(index[0], index[1], index[2], n);
    out.Triangle(index[0], index[2], index[3], n);
}
}  // namespace

void Slab(patch_builder& out, const vec& a, const vec& b, const vec& c, const vec& d, const vec& half,
          const uv_rect& uv)
{
    // For the square a=(0,0,0), b=(0,1,0), c=(1,1,0), d=(1,0,0) with half=(0,0,0.01), the top
    // quad's diagonal cross is (0,0,-2). Its middle lies 0.01 above centre, so the normal is
    // flipped to (0,0,1).
    const vec corner[4] = {a, b, c, d};
    // Texture coordinates of a, b, c, d.
    const float64 u[4] = {uv.u0, uv.u0, uv.u1, uv.u1};
    const float64 v[4] = {uv.v0, uv.v1, uv.v1, uv.v0};
    const vec centre = (a + b + c + d) * 0.25;
    for (const float64 side : {1.0, -1.0})
    {
        const vec shift = half * side;
        Quad(out, {a + shift, b + shift, c + shift, d + shift}, u, v, centre);
    }
    // Edge k joins corner k to the next corner, from the +half face to the -half face. Both its
    // sides repeat the texture coordinates of that border, so the edge shows the border's texels
    // stretched across.
    for (int k = 0; k < 4; ++k)
    {
        const int j = (k + 1) % 4;
        const vec p[4] = {corner[k] + half, corner[j] + half, corner[j] - half, corner[k] - half};
        Quad(out, p, {u[k], u[j], u[j], u[k]}, {v[k], v[j], v[j], v[k]}, centre);
    }
}

zvxglmaterial_impexp* Material(const char* name, const char* hint,
                               std::initializer_list<std::pair<const char*, const char*>> slots)
{
    // The material is allocated with new, and the function keeps no reference to it.
    zvxglmaterial_impexp* material = new zvxglmaterial_impexp();
    material->name = zvstring(name);
    material->shader_hint = zvstring(hint);
    for (const auto& [channel, file] : slots)
    {
        zv_zvtexture_index_pair_impexp& slot = material->texture_list.AppendNew();
        slot.channel = zvstring(channel);
        slot.name = zvstring(file);
        slot.repeat_s = true;
        slot.repeat_t = true;
    }
    return material;
}

zvxglgeometry_impexp& Geometry(zvxglscene_impexp& scene, const char* name)
{
    zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
    // A geometry's id equals its index in the scene's list.
    geometry.id = int32(scene.geometry_list.count - 1);
    geometry.name = zvstring(name);
    return geometry;
}

void Wheel(zvxglscene_impexp& scene, const char* name, int32 material, const vec& centre, float64 radius,
           float64 width, const uv_rect& uv)
{
    // The rectangle is split at its horizontal middle: the left half maps the tread around the
    // tube and the right half the hub caps.
    const float64 middle = uv.u0 + 0.5 * (uv.u1 - uv.u0);
    // The builder is destroyed when Wheel returns, which writes the patch's counts.
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), material, 0);
    Tube(out, 1, centre, {{-0.5 * width, radius}, {0.5 * width, radius}}, 24, {uv.u0, uv.v0, middle, uv.v1},
         {middle, uv.v0, uv.u1, uv.v1});
}

bool SaveScene(const std::string& path, zvxglscene_impexp& scene)
{
    if (zv2file::SaveTextFile(PathText(path), zvxglscene_impexp::StaticTypeInfo(), &scene))
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
    return false;
}

// ---- pictures ------------------------------------------------------------------------------------

uint8 Clamp(int32 v) { return uint8(std::clamp(v, 0, 255)); }

// Channels are taken from r, g, b, a in that order, so a 3-channel canvas drops alpha.
canvas::canvas(uint32 w, uint32 h, uint32 c, const rgba& fill)
    : width(w), height(h), channels(c), bytes(size_t(w) * h * c)
{
    for (uint32 y = 0; y < h; ++y)
        for (uint32 x = 0; x < w; ++x)
            Set(int32(x), int32(y), fill);
}

void canvas::Set(int32 x, int32 y, const rgba& p)
{
    if (x < 0 || y < 0 || x >= int32(width) || y >= int32(height))
        return;
    // Row-major with rows top first. For width 4 and 3 channels, pixel (1, 2) starts at byte
    // (2*4+1)*3 = 27.
    uint8* q = &bytes[(size_t(y) * width + x) * channels];
    const uint8 values[4] = {p.r, p.g, p.b, p.a};
    for (uint32 c = 0; c < channels; ++c)
        q[c] = values[c];
}

// The rectangle is half-open, covering x0 to x1-1 and y0 to y1-1, and is empty when x1 <= x0.
void canvas::Rect(int32 x0, int32 y0, int32 x1, int32 y1, const rgba& p)
{
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = x0; x < x1; ++x)
            Set(x, y, p);
}

void canvas::Ellipse(float64 cx, float64 cy, float64 rx, float64 ry, const rgba& p, float64 ring)
{
    // The scan covers the bounding box plus one pixel each side and tests pixel centres.
    for (int32 y = int32(cy - ry) - 1; y <= int32(cy + ry) + 1; ++y)
        for (int32 x = int32(cx - rx) - 1; x <= int32(cx + rx) + 1; ++x)
        {
            const float64 dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const float64 d = std::sqrt(dx * dx + dy * dy);
            // The ring width is measured in units of rx. With rx=10 and ring=2, only pixels with
            // normalised distance between 0.8 and 1 are set.
            if (d <= 1.0 && (ring <= 0 || d >= 1.0 - ring / rx))
                Set(x, y, p);
        }
}

void canvas::Line(float64 x0, float64 y0, float64 x1, float64 y1, float64 thickness, const rgba& p)
{
    // Steps follow the longer axis span, so successive discs are at most a pixel apart. From (0,0)
    // to (10,3) there are 11 steps and 12 discs, ends included. Each disc has radius thickness.
    const int32 steps = int32(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int32 k = 0; k <= steps; ++k)
    {
        const float64 t = float64(k) / steps;
        Ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness, thickness, p);
    }
}

namespace
{
// Glyphs of the registrations and captions, 7 rows of 5 bits each (bit 4 leftmost).
struct glyph
{
    char letter;
    uint8 rows[7];
};
// A character with no entry here draws nothing but still takes its advance in Text.
constexpr glyph kFont[] = {
    {'D', {0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e}}, {'-', {0, 0, 0, 0x1f, 0, 0, 0}},
    {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}}, {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}}, {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}}, {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}},
};
}  // namespace

void canvas::Text(int32 x, int32 y, const char* text, int32 scale, const rgba& p, bool mirrored)
{
    // The advance is 6 dots: 5 columns plus one blank. When mirrored, "ZV" puts Z at x+6*scale and
    // V at x, each glyph reversed column by column.
    const int32 advance = 6 * scale;
    const int32 length = int32(std::char_traits<char>::length(text));
    for (int32 i = 0; i < length; ++i)
        for (const glyph& g : kFont)
        {
            if (g.letter != text[i])
                continue;
            const int32 left = x + advance * (mirrored ? length - 1 - i : i);
            for (int32 row = 0; row < 7; ++row)
                for (int32 column = 0; column < 5; ++column)
                    if (g.rows[row] & (0x10 >> (mirrored ? 4 - column : column)))
                        Rect(left + column * scale, y + row * scale, left + (column + 1) * scale,
                             y + (row + 1) * scale, p);
        }
}

void canvas::Grain(int32 strength, uint32 seed)
{
    noise n(seed);
    // Only colour channels receive grain: alpha is left alone and a 1-channel picture gets it in
    // its single channel. Each texel draws one value shared by all its channels.
    const uint32 colours = std::min(channels, 3u);
    for (size_t texel = 0; texel < size_t(width) * height; ++texel)
    {
        const int32 g = n.Next(strength);
        for (uint32 c = 0; c < colours; ++c)
            bytes[texel * channels + c] = Clamp(bytes[texel * channels + c] + g);
    }
}

namespace
{
zvimage ToImage(const canvas& c)
{
    // The canvas bytes are passed with 8 bits per channel.
    return zvimage(c.width, c.height, c.channels, 8, zvstring("sample"), c.bytes.data());
}
}  // namespace

bool canvas::SavePng(const std::string& path) const
{
    // Success requires a return of exactly 1.
    return ToImage(*this).SavePng(PathText(path), false, true, false) == 1;
}
bool canvas::SaveTif(const std::string& path) const { return ToImage(*this).SaveTif(PathText(path), 1, true) == 1; }
bool canvas::SaveBmp(const std::string& path) const { return ToImage(*this).SaveBmp(PathText(path), true) == 1; }

void writer::Check(bool written, const char* name)
{
    if (written)
        return;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s%s'\n", folder.c_str(), name);
    // ok is never set back to true, so one failure marks the whole writer.
    ok = false;
}

// ---- sounds --------------------------------------------------------------------------------------

void PutLittleEndian(std::string& out, uint32 value, int bytes)
{
    // The least significant byte comes first: 0x1234 with 2 bytes gives 0x34, then 0x12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

bool WriteWave(const std::string& path, uint32 channels, uint32 bits, const std::string& samples)
{
    // Bytes per frame: 16-bit mono gives 2 and 8-bit stereo gives 2, so the byte rate below is
    // 22050*2 = 44100.
    const uint32 block = channels * bits / 8;
    std::string bytes = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk (24) and
    // the data header (8), which make 36, plus the samples.
    PutLittleEndian(bytes, uint32(36 + samples.size()), 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, kSoundRate, 4);
    PutLittleEndian(bytes, kSoundRate * block, 4);
    PutLittleEndian(bytes, block, 2);
    PutLittleEndian(bytes, bits, 2);
    bytes += "data";
    PutLittleEndian(bytes, uint32(samples.size()), 4);
    bytes += samples;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write both leave the stream not good.
    if (file.good())
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
    return false;
}

void PutSample16(std::string& out, float64 v)
{
    // The sample is clamped, then scaled to 30000 rather than 32767. For example, 0.5 becomes
    // 15000, and -1 becomes -30000, whose two's-complement bits the uint16 cast keeps.
    const int32 sample = int32(std::lround(std::clamp(v, -1.0, 1.0) * 30000));
    PutLittleEndian(out, uint32(uint16(int16(sample))), 2);
}

// ---- folders -------------------------------------------------------------------------------------

bool CopyText(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty source counts as a failed read, just as a read error does.
    if (!in.good() || bytes.str().empty())
    {
        std::fprintf(stderr, "zv_samplegen: cannot read '%s'\n", from.c_str());
        return false;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    if (out.good())
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", to.c_str());
    return false;
}

namespace
{
bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // Returns false if the target is missing or not a regular file, the sizes differ, or a size
    // lookup fails. Bytes are compared only once the sizes match.
    if (!fs::is_regular_file(b, error) || fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream in_a(a, std::ios::binary);
    std::ifstream in_b(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(in_a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(in_b), std::istreambuf_iterator<char>());
}
}  // namespace

bool ReplaceChanged(const std::string& written, const std::string& target)
{
    std::error_code error;
    // When the bytes are identical the target is left untouched, so its modification time stays
    // the same.
    if (SameBytes(written, target))
    {
        fs::remove(written, error);
        return true;
    }
    // Each call given the error code clears it on success, so only the rename's outcome decides
    // the result.
    fs::create_directories(fs::path(target).parent_path(), error);
    fs::rename(written, target, error);
    if (error)
    {
        std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", target.c_str());
        fs::remove(written, error);
        return false;
    }
    return true;
}

bool MergeChanged(const std::string& staging, const std::string& folder)
{
    std::error_code error;
    std::vector<fs::path> written;
    // All paths are collected before any move, so renaming files out of staging does not disturb
    // the iteration.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging, error))
        if (entry.is_regular_file())
            written.push_back(fs::relative(entry.path(), staging));
    // A failed walk makes the result false, but the files already found are still merged.
    bool ok = !error;
    for (const fs::path& name : written)
        ok = ReplaceChanged((fs::path(staging) / name).string(), (fs::path(folder) / name).string()) && ok;
    return ok;
}

bool WriteDesktopAndMobileModel(const std::string& path)
{
    convert_model_settings model;
    // Only the two target names are set; every other setting keeps its default-constructed value.
    for (const char* name : {"Desktop", "Mobile"})
        model.Targets.AppendNew().Target = zvstring(name);
    return SaveSettings(path, model);
}
}  // namespace sample_support
