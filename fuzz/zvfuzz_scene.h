/*
 * FillTrainerScene fills a caller's interchange scene, adding two materials and then one geometry
 * per name in kTrainerGeometries, each given its patches by AddBox. Geometry ids run from 1 in
 * name order, and each patch's material id picks one of the two materials.
 */
#pragma once
// A small interchange scene with the sample trainer's geometry names, for the targets that need a
// model beside their input and for the geometry seeds: boxes of position, normal and uv on two
// materials, a few of them of two patches, one with smoothing marks.
#include "scene_data/zvxglscene_impexp.h"

namespace zvfuzz
{
inline constexpr const char* kTrainerGeometries[] = {"Fuselage", "WingLeft", "WingRight", "Tail",
                                                     "Canopy",   "Panel",    "Rudder",    "Propeller",
                                                     "WheelNose", "WheelLeft", "WheelRight"};

// Appends one patch of eight corner vertices, eight values each: position at 0, normal at 3, uv at
// 6. Corner k takes x, y and z from bits 0, 1 and 2, so k = 5 gives c = (1,0,1), position (x+size,
// 0, size), normal (1,-1,1), uv (1,0).
inline void AddBox(zvxglgeometry_impexp& geometry, int32 material_id, float64 x, float64 size, bool smoothed)
{
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    patch.material_id = material_id;
    patch.vertex_format_size = 8;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_size[1] = 3;
    patch.vertex_attrib_offset[1] = 3;
    patch.vertex_attrib_size[4] = 2;
    patch.vertex_attrib_offset[4] = 6;
    for (int k = 0; k < 8; ++k)
    {
        const float64 c[3] = {float64(k & 1), float64((k >> 1) & 1), float64((k >> 2) & 1)};
        patch.vertex_list.Append(x + c[0] * size);
        patch.vertex_list.Append(c[1] * size);
        patch.vertex_list.Append(c[2] * size);
        for (int a = 0; a < 3; ++a)
            patch.vertex_list.Append(c[a] * 2 - 1);
        patch.vertex_list.Append(c[0]);
        patch.vertex_list.Append(c[1]);
    }
    // Twelve triangles, two per cube side, as index triples into the eight corners.
    const uint32 faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (const uint32 i : faces)
        patch.index_list.Append(i);
    patch.num_vertices = 8;
    patch.num_faces = 12;
    // When smoothed, the first triangle of each pair gets mark 1 and the second 0.
    for (int k = 0; k < 12; ++k)
        patch.face_attrib_list.Append(smoothed && k % 2 == 0 ? 1u : 0u);
}

inline void FillTrainerScene(zvxglscene_impexp& scene)
{
    for (const char* name : {"body", "glass"})
    {
        auto* material = new zvxglmaterial_impexp();
        material->name = zvstring(name);
        zv_zvtexture_index_pair_impexp& slot = material->texture_list.AppendNew();
        slot.channel = zvstring("diffuse");
        slot.name = zvstring(name);
        scene.material_list.Append(material);
    }
    // Index 4 (Canopy) takes the second material, index 3 (Tail) gets 0.75 in matrix(2,3), the
    // first three names get a second, half-sized box, and only index 0 (Fuselage) is smoothed.
    int32 index = 0;
    for (const char* name : kTrainerGeometries)
    {
        zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
        geometry.id = index + 1;
        geometry.name = zvstring(name);
        geometry.matrix(2, 3) = 0.25 * index;
        AddBox(geometry, index == 4 ? 1 : 0, index, 0.5, index == 0);
        if (index < 3)
            AddBox(geometry, 0, index + 0.5, 0.25, false);
        ++index;
    }
}
}  // namespace zvfuzz
