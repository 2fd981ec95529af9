#pragma once
// The data of the scene's point lights, shared by the writing tool and the tests: a small sphere
// model (.zvb) and the soft round glow sprite (.qtx).
#include "scene_data/zvxglscene.h"
#include "tools/zv_tool_texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// A unit sphere of positions and normals, one patch of triangles, no material. 0 when written.
inline int WritePointLightSphere(const char* tool, const char* output, int32 segments = 16, int32 rings = 8)
{
    auto* patch = new zvxglpatch(zvstring("pointlight_sphere"));
    patch->AddVertexAttribute(zvvertex_layout::kSlotPosition, 3);
    patch->AddVertexAttribute(zvvertex_layout::kSlotNormal, 3);
    for (int32 ring = 0; ring <= rings; ++ring)
    {
        const float64 theta = std::numbers::pi * ring / rings;
        for (int32 segment = 0; segment <= segments; ++segment)
        {
            const float64 phi = 2.0 * std::numbers::pi * segment / segments;
            const float32 n[3] = {float32(std::sin(theta) * std::cos(phi)), float32(std::sin(theta) * std::sin(phi)),
                                  float32(std::cos(theta))};
            for (int k = 0; k < 2; ++k)
                for (const float32 value : n)
                    patch->vertices.Append(value);
        }
    }
    const uint32 row = uint32(segments + 1);
    for (uint32 ring = 0; ring < uint32(rings); ++ring)
    {
        for (uint32 segment = 0; segment < uint32(segments); ++segment)
        {
            const uint32 a = ring * row + segment, b = a + row;
            // Outward facing; the triangles that collapse at the poles are left out.
            if (ring > 0)
                for (const uint32 i : {a, b, a + 1})
                    patch->index_list.Append(i);
            if (ring + 1 < uint32(rings))
                for (const uint32 i : {a + 1, b, b + 1})
                    patch->index_list.Append(i);
        }
    }
    patch->num_vertices = uint32(patch->GetVertexCount());
    patch->num_faces = uint32(patch->index_list.Count() / 3);
    zvslist<zvxglpatch*> patches;
    patches.Append(patch);
    zvxglscene scene;
    scene.geometry_list.Append(new zvxglgeometry(zvstring("pointlight_sphere"), zvmatrix4d::Identity(), patches));
    if (!zvxglscene::Save(zvstring(output), scene, false, false))
    {
        std::remove(output);
        std::fprintf(stderr, "%s: cannot write '%s'\n", tool, output);
        return 1;
    }
    return 0;
}

// White fading to black and transparent from the centre to the rim, each mip level drawn at its
// own size. 0 when written.
inline int WritePointLightSprite(const char* tool, const char* output, int32 size = 64)
{
    zvslist<uint8> data;
    for (int32 level = size;; level /= 2)
    {
        for (int32 row = 0; row < level; ++row)
        {
            for (int32 column = 0; column < level; ++column)
            {
                const float64 x = 2.0 * (column + 0.5) / level - 1.0;
                const float64 y = 2.0 * (row + 0.5) / level - 1.0;
                const float64 fade = std::clamp(1.0 - std::sqrt(x * x + y * y), 0.0, 1.0);
                const uint8 value = uint8(std::lround(255.0 * fade * fade));
                for (int k = 0; k < 4; ++k)
                    data.Append(value);
            }
        }
        if (level == 1)
            break;
    }
    return WriteRgbaMipChain(tool, size, data, output);
}
