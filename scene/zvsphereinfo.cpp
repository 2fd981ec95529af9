/*
 * Builds sky-dome and patched-sphere meshes on the CPU as indexed triangle strips and hands them
 * to the renderer. BuildDome writes positions only, while BuildPatchSphere writes u, v and a
 * position for each vertex in a separate block per patch, plus a per-patch record with a
 * transformed centre and a texture. Both use StripIndices for the index pattern and PushPoint for
 * the spherical-to-Cartesian step. Upload picks a vertex layout from floats_per_vertex and goes
 * through UploadStatic, so a Build call must come first or Upload returns false.
 */
#include "scene/zvsphereinfo.h"

#include "renderer/zvrenderer.h"
#include "scene_data/zvvertex_layout.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kDegree = 3.14159265358979323846 / 180.0;

// Strips between neighbouring columns of (rows + 1) vertices each.
void StripIndices(std::vector<uint32>& indices, int32 columns, int32 rows, bool restart)
{
    // Vertex (column k, row j) has index k * column_size + j, which matches the column-outer,
    // row-inner vertex order of both builders; strip k joins columns k and k + 1, so columns + 1
    // vertex columns must exist.
    const uint32 column_size = uint32(rows) + 1;
    indices.clear();
    for (int32 k = 0; k < columns; ++k)
    {
        if (k > 0)
        {
            if (restart)
                indices.push_back(0xffffffffu);
            else
            {
                // Degenerate joint: repeat the last index of the previous strip.
                const uint32 last = uint32(k) * column_size + uint32(rows);
                // The previous strip ended on k * column_size + rows; pushing it twice gives
                // zero-area triangles and keeps the index count even, e.g. rows 2, k 1 gives 5, 5,
                // 5 then 3.
                indices.push_back(last);
                indices.push_back(last);
            }
        }
        // Each strip zig-zags between the two columns, giving 2 * column_size indices.
        for (uint32 j = 0; j < column_size; ++j)
        {
            indices.push_back(uint32(k) * column_size + j);
            indices.push_back(uint32(k + 1) * column_size + j);
        }
    }
}

void PushPoint(std::vector<float32>& out, float64 radius, float64 polar_degrees, float64 azimuth_degrees)
{
    // The polar angle is measured from +z and the azimuth from +x in the xy-plane, so polar 0
    // gives (0, 0, radius).
    const float64 q = polar_degrees * kDegree, a = azimuth_degrees * kDegree;
    out.push_back(float32(radius * std::sin(q) * std::cos(a)));
    out.push_back(float32(radius * std::sin(q) * std::sin(a)));
    out.push_back(float32(radius * std::cos(q)));
}
} // namespace

bool zvsphereinfo::BuildDome(zvsphereinfo& sphere, float64 radius, float64 from_angle, float64 to_angle, float64 step,
                             bool restart)
{
    // Negated comparisons also reject NaN inputs.
    if (!(step > 0.0) || !(to_angle > from_angle))
        return false;
    // Steps are recomputed from the rounded-down counts so the columns close exactly at 360, e.g.
    // step 7 gives 51 columns of about 7.06 degrees.
    const int32 columns = std::max(1, int32(360.0 / step));
    const int32 rows = std::max(1, int32((to_angle - from_angle) / step));
    const float64 column_step = 360.0 / columns;
    const float64 row_step = (to_angle - from_angle) / rows;

    sphere.floats_per_vertex = 3;
    sphere.vertices.clear();
    sphere.vertices.reserve(size_t(columns + 1) * size_t(rows + 1) * 3);
    sphere.patches.clear();
    // The column at 360 repeats the one at 0 so that the last strip has its own closing vertices.
    for (int32 k = 0; k <= columns; ++k)
    {
        const float64 alpha = k * column_step;
        for (int32 j = 0; j <= rows; ++j)
        {
            const float64 c = from_angle + j * row_step;
            const float64 l = c / 90.0;
            // Remaps the row angle c so that rows crowd towards the horizon: c 0 gives n 1 (polar
            // 0, zenith), c 45 gives n 0.275 (polar 65.25) and c 90 gives n 0 (polar 90); beyond
            // 90 only the small linear term remains, e.g. c 100 gives polar about 91.
            const float64 n = l >= 1.0 ? 0.1 - c / 900.0 : (1.0 - l) * (0.9 - 0.01 * c) + 0.1 - c / 900.0;
            PushPoint(sphere.vertices, radius, (1.0 - n) * 90.0, alpha - 90.0);
        }
    }
    StripIndices(sphere.indices, columns, rows, restart);
    return true;
}

int32 zvsphereinfo::PatchSegments(float64 span, float64 step)
{
    // Starts from four times the doubled step count and lowers it until each segment spans more
    // than 1.5 degrees, e.g. span 90, step 10 starts at 72 and stops at 59 (90 / 59 is about
    // 1.525).
    int32 segments = 4 * std::max(1, 2 * int32(span / step));
    while (segments > 1 && !(span / segments > 1.5))
        --segments;
    return segments;
}

bool zvsphereinfo::BuildPatchSphere(zvsphereinfo& sphere, float64 radius, float64 from_angle, float64 to_angle,
                                    float64 step, int32 azimuth_patches, int32 polar_patches,
                                    const zvmatrix4d& matrix, const std::vector<zvtexture>& textures, bool restart)
{
    // Negated comparisons also reject NaN inputs.
    if (!(step > 0.0) || !(to_angle > from_angle) || azimuth_patches < 1 || polar_patches < 1)
        return false;
    const float64 g = 360.0 / azimuth_patches;
    const float64 h = (to_angle - from_angle) / polar_patches;
    const int32 l = PatchSegments(g, step);
    const int32 m = PatchSegments(h, step);

    sphere.floats_per_vertex = 5;
    sphere.vertices.clear();
    sphere.indices.clear();
    sphere.patches.clear();
    std::vector<uint32> patch_indices;
    // One index pattern of l columns by m rows is built once and shifted by each patch's vertex
    // base.
    StripIndices(patch_indices, l, m, restart);
    for (int32 i = 0; i < azimuth_patches; ++i)
    {
        for (int32 j = 0; j < polar_patches; ++j)
        {
            // Patch i = 0 covers the last azimuth slice, 360 - g to 360, so patches run towards
            // lower azimuths.
            const float64 azimuth_start = 360.0 - g * (i + 1);
            const float64 polar_start = from_angle + h * j;

            std::vector<float32> centre;
            PushPoint(centre, radius, polar_start + h / 2.0, azimuth_start - 90.0 + g / 2.0);
            patch record;
            const float64 cx = centre[0], cy = centre[1], cz = centre[2];
            const float64* mm = matrix.m;
            // The matrix is applied to the patch centre with elements 12 to 14 as the translation.
            record.centre = {mm[0] * cx + mm[4] * cy + mm[8] * cz + mm[12], mm[1] * cx + mm[5] * cy + mm[9] * cz + mm[13],
                             mm[2] * cx + mm[6] * cy + mm[10] * cz + mm[14]};
            if (!textures.empty())
                record.texture = textures[std::min(textures.size() - 1, size_t(i) * size_t(polar_patches) + size_t(j))];
            sphere.patches.push_back(record);

            // Each patch is its own vertex block; restart or a repeated pair joins it to the last.
            const uint32 base = uint32(sphere.vertices.size() / 5);
            if (!sphere.indices.empty())
            {
                if (restart)
                    sphere.indices.push_back(0xffffffffu);
                else
                {
                    // Joins the previous patch's last index to this patch's first, giving
                    // degenerate triangles between the blocks.
                    const uint32 last = sphere.indices.back();
                    sphere.indices.push_back(last);
                    sphere.indices.push_back(base + patch_indices.front());
                }
            }
            for (uint32 index : patch_indices)
                sphere.indices.push_back(index == 0xffffffffu ? index : base + index);

            for (int32 k = 0; k <= l; ++k)
            {
                for (int32 r = 0; r <= m; ++r)
                {
                    // u runs from 1 down to 0 as the azimuth grows across the patch, and v from 0
                    // to 1 down the polar span.
                    sphere.vertices.push_back(float32(1.0 - float64(k) / l));
                    sphere.vertices.push_back(float32(float64(r) / m));
                    PushPoint(sphere.vertices, radius, polar_start + r * h / m, azimuth_start - 90.0 + k * g / l);
                }
            }
        }
    }
    return true;
}

bool zvsphereinfo::Upload(zvrenderer& renderer)
{
    // A floats_per_vertex below 3, including the initial 0, means that no mesh has been built.
    if (vertices.empty() || indices.empty() || floats_per_vertex < 3)
        return false;
    zvvertex_layout layout;
    // The entry order, texture coordinate then position, must match the u, v, x, y, z order of
    // BuildPatchSphere; any other count is treated as position only.
    if (floats_per_vertex == 5)
    {
        layout.entries[0] = {zvvertex_layout::kSlotTexCoord0, zvvertex_layout::kFloat, 2, 0, false};
        layout.entries[1] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 3, 0, false};
        layout.entry_count = 2;
    }
    else
    {
        layout.entries[0] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 3, 0, false};
        layout.entry_count = 1;
    }
    layout.Update();
    return UploadStatic(renderer, buffer, vertices, indices, layout, zvrenderer::kTriangleStrip);
}

bool zvsphereinfo::UploadStatic(zvrenderer& renderer, zvrenderer_buffer& buffer, const std::vector<float32>& vertices,
                                const std::vector<uint32>& indices, const zvvertex_layout& layout, int32 primitive)
{
    if (vertices.empty() || indices.empty())
        return false;
    zvslist<uint8> bytes;
    const uint8* raw = reinterpret_cast<const uint8*>(vertices.data());
    // The vertex floats are copied byte by byte into a byte list, and the indices into their own
    // list.
    for (size_t k = 0; k < vertices.size() * sizeof(float32); ++k)
        bytes.Append(raw[k]);
    zvslist<uint32> index_list;
    for (uint32 index : indices)
        index_list.Append(index);
    // Any previous buffer is released before the new one is created; the result is true only when
    // the renderer returns a buffer.
    buffer.Release();
    return renderer.CreateVertexBuffer(buffer, bytes, layout, primitive, false, false, index_list, false) != nullptr;
}
