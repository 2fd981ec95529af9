#pragma once
// What the sample aircraft share: shapes for interchange scenes, a canvas for pictures, wave files,
// and the staged writing of a source folder that rewrites only the files whose bytes changed.
// Everything is deterministic: the same bytes on every run and machine.
#include "foundation/zv2file.h"
#include "foundation/zvstring.h"
#include "scene_data/zvxglscene_impexp.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sample_support
{
// A path as the engine's text: the file system's names are UTF-8.
zvstring PathText(const std::string& path);

// ---- shapes --------------------------------------------------------------------------------------

struct vec
{
    float64 x, y, z;
};

inline vec operator+(const vec& a, const vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec operator-(const vec& a, const vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec operator*(const vec& a, float64 f) { return {a.x * f, a.y * f, a.z * f}; }
inline vec Cross(const vec& a, const vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float64 Dot(const vec& a, const vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The point a fraction t of the way from a to b.
inline vec Mix(const vec& a, const vec& b, float64 t) { return a + (b - a) * t; }

// The part of the texture a shape is mapped onto.
struct uv_rect
{
    float64 u0, v0, u1, v1;
};

// Position, normal, texture coordinate: 8 values a vertex.
constexpr int32 kVertexSize = 8;

// Appends vertices and triangles to one patch; every triangle gets the builder's face mark.
class patch_builder
{
public:
    patch_builder(zvxglpatch_impexp& target, int32 material, uint32 face_mark);
    ~patch_builder();
    patch_builder(const patch_builder&) = delete;
    patch_builder& operator=(const patch_builder&) = delete;

    uint32 Vertex(const vec& p, const vec& n, float64 u, float64 v);
    // Wound so that the face looks along the given outward direction.
    void Triangle(uint32 a, uint32 b, uint32 c, const vec& outward);

private:
    vec Position(uint32 i) const;

    zvxglpatch_impexp& patch;
    uint32 mark;
};

// An axis-aligned box; each face gets the whole rectangle.
void Box(patch_builder& out, const vec& low, const vec& high, const uv_rect& uv);

// A point on a ring about an axis: angle 0 points along the next axis, 90 degrees along the one after.
vec Ring(int32 axis, const vec& centre, float64 along, float64 radius, float64 angle);
vec AxisVector(int32 axis, float64 sign);

// A flat disc facing along +axis (and -axis when two-sided), mapped as a circle into the rectangle.
void Disc(patch_builder& out, int32 axis, const vec& centre, float64 along, float64 radius, int32 segments,
          const uv_rect& uv, bool two_sided);

// A tube about an axis through stations (position along the axis, radius), with discs closing both
// ends; u runs along the tube, v around it.
struct station
{
    float64 along, radius;
};
void Tube(patch_builder& out, int32 axis, const vec& centre, const std::vector<station>& stations, int32 segments,
          const uv_rect& uv, const uv_rect& caps);

// A flat plate: the quadrilateral a b c d (its mid surface) moved by +half and -half for its two
// faces, closed by four edges. u runs from a to d, v from a to b; each edge takes the texels of the
// border it closes.
void Slab(patch_builder& out, const vec& a, const vec& b, const vec& c, const vec& d, const vec& half,
          const uv_rect& uv);

// A material with its texture slots (channel, texture name), repeated in both directions.
zvxglmaterial_impexp* Material(const char* name, const char* hint,
                               std::initializer_list<std::pair<const char*, const char*>> slots);
zvxglgeometry_impexp& Geometry(zvxglscene_impexp& scene, const char* name);

// A wheel about the y axis: tyre tube with its hub discs; the rectangle's left half is the tread,
// the right half the hub.
void Wheel(zvxglscene_impexp& scene, const char* name, int32 material, const vec& centre, float64 radius,
           float64 width, const uv_rect& uv);

bool SaveScene(const std::string& path, zvxglscene_impexp& scene);

// ---- pictures ------------------------------------------------------------------------------------

struct rgba
{
    uint8 r, g, b, a;
};

uint8 Clamp(int32 v);

// Reproducible noise for grime, grain and sounds.
class noise
{
public:
    explicit noise(uint32 seed) : state(seed) {}
    // A whole number in [-range, range].
    int32 Next(int32 range)
    {
        state = state * 1664525u + 1013904223u;
        return int32((state >> 16) % uint32(2 * range + 1)) - range;
    }
    // A number in [-1, 1].
    float64 Uniform()
    {
        state = state * 1664525u + 1013904223u;
        return float64(state >> 8) / float64(1u << 23) - 1.0;
    }

private:
    uint32 state;
};

// A picture being drawn, rows top first.
class canvas
{
public:
    canvas(uint32 w, uint32 h, uint32 c, const rgba& fill);

    void Set(int32 x, int32 y, const rgba& p);
    void Rect(int32 x0, int32 y0, int32 x1, int32 y1, const rgba& p);
    // An ellipse of radii rx, ry; with a ring width only the band inside its edge.
    void Ellipse(float64 cx, float64 cy, float64 rx, float64 ry, const rgba& p, float64 ring = 0);
    void Line(float64 x0, float64 y0, float64 x1, float64 y1, float64 thickness, const rgba& p);
    // Text in the 5 x 7 block font, each dot a square of the scale; mirrored reads right to left.
    void Text(int32 x, int32 y, const char* text, int32 scale, const rgba& p, bool mirrored = false);
    // Every texel plus a grain in [-strength, strength] (the same for each colour channel).
    void Grain(int32 strength, uint32 seed);

    bool SavePng(const std::string& path) const;
    bool SaveTif(const std::string& path) const;
    bool SaveBmp(const std::string& path) const;

    const uint32 width, height, channels;
    std::vector<uint8> bytes;
};

// Writes pictures into a folder, remembering any failure.
struct writer
{
    std::string folder;
    bool ok = true;

    void Check(bool written, const char* name);
    void Png(const canvas& c, const char* name) { Check(c.SavePng(folder + name), name); }
    void Bmp(const canvas& c, const char* name) { Check(c.SaveBmp(folder + name), name); }
    void Tif(const canvas& c, const char* name) { Check(c.SaveTif(folder + name), name); }
};

// ---- sounds --------------------------------------------------------------------------------------

constexpr uint32 kSoundRate = 22050;

void PutLittleEndian(std::string& out, uint32 value, int bytes);
// A PCM wave file of the sample frames given (little-endian, interleaved).
bool WriteWave(const std::string& path, uint32 channels, uint32 bits, const std::string& samples);
// A sample in [-1, 1] as a 16-bit frame.
void PutSample16(std::string& out, float64 v);

// ---- folders -------------------------------------------------------------------------------------

// Copies a text file byte for byte; false with a message on stderr.
bool CopyText(const std::string& from, const std::string& to);

template <typename T>
bool SaveSettings(const std::string& path, T& settings)
{
    if (zv2file::SaveTextFile(PathText(path), T::StaticTypeInfo(), &settings))
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
    return false;
}

// model.zvc naming the Desktop and Mobile targets with their defaults: every texture at the target's
// largest size.
bool WriteDesktopAndMobileModel(const std::string& path);

// Moves the written files into the source folder, except those it already holds with the same
// bytes: a run that changes nothing keeps every file and its time, so a conversion over earlier
// targets finds them current.
bool MergeChanged(const std::string& staging, const std::string& folder);
// Moves the written file over the target unless the target holds the same bytes, when the written
// file is removed and the target keeps its time; false with a message on stderr.
bool ReplaceChanged(const std::string& written, const std::string& target);
}  // namespace sample_support
