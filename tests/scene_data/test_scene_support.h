#pragma once
// Builders shared by the scene model tests: patches of a chosen layout, geometries and matrices.
#include "scene_data/zvxglscene.h"

#include <initializer_list>
#include <vector>

namespace scene_test
{
// Attribute slots as {slot, component count}, laid out back to back in the order given.
struct attribute
{
    int32 slot;
    int32 count;
};

// A patch of that layout with the given vertex floats and index or strip entries.
inline zvxglpatch* MakePatch(const char* name, std::initializer_list<attribute> layout,
                             std::initializer_list<float32> vertices, std::initializer_list<uint32> indices = {},
                             std::initializer_list<uint32> strips = {})
{
    zvxglpatch* patch = new zvxglpatch(zvstring(name));
    int32 offset = 0;
    for (const attribute& a : layout)
    {
        patch->vertex_attrib_offset[a.slot] = offset;
        patch->vertex_attrib_size[a.slot] = a.count;
        offset += a.count;
    }
    patch->vf_size = offset;
    for (const float32 v : vertices)
        patch->vertices.Append(v);
    for (const uint32 i : indices)
        patch->index_list.Append(i);
    for (const uint32 s : strips)
        patch->strip_index_list.Append(s);
    patch->num_faces = uint32(patch->index_list.count / 3);
    return patch;
}

// A position-only patch of n vertices at (k, 2k, 3k) + origin.
inline zvxglpatch* MakeLine(const char* name, int32 n, float32 origin = 0, std::initializer_list<uint32> indices = {},
                            std::initializer_list<uint32> strips = {})
{
    zvxglpatch* patch = MakePatch(name, {{0, 3}}, {}, indices, strips);
    for (int32 k = 0; k < n; ++k)
    {
        patch->vertices.Append(origin + float32(k));
        patch->vertices.Append(origin + float32(2 * k));
        patch->vertices.Append(origin + float32(3 * k));
    }
    return patch;
}

template <typename T>
std::vector<T> Items(const zvslist<T>& list)
{
    return std::vector<T>(list.items, list.items + list.count);
}

template <typename T>
void Fill(zvslist<T>& list, std::initializer_list<T> values)
{
    list.Clear();
    for (const T& v : values)
        list.Append(v);
}

inline zvmatrix4d Translation(float64 x, float64 y, float64 z)
{
    zvmatrix4d m = zvmatrix4d::Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Rotation by 90 degrees about z for row vectors: (x, y, z) becomes (-y, x, z).
inline zvmatrix4d QuarterTurnZ()
{
    zvmatrix4d m = zvmatrix4d::Identity();
    m.m[0] = 0;
    m.m[1] = 1;
    m.m[4] = -1;
    m.m[5] = 0;
    return m;
}

inline zvxglgeometry* MakeGeometry(const char* name, int32 id, std::initializer_list<zvxglpatch*> patches,
                                   const zvmatrix4d& matrix = zvmatrix4d::Identity())
{
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* p : patches)
        list.Append(p);
    zvxglgeometry* geometry = new zvxglgeometry(zvstring(name), matrix, list);
    geometry->id = id;
    return geometry;
}
}  // namespace scene_test
