#pragma once
// Dome and patched sphere meshes around the eye: the sky dome and the textured global sphere of the
// environment cube map. The mesh is built on the CPU and uploaded as one static strip mesh.
#include "foundation/zvmath_types.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvvertex_layout.h"
#include "scene_data/zvxglpatch_buffer.h"

#include <vector>

class zvrenderer;

class zvsphereinfo
{
public:
    struct patch
    {
        zvvector3d centre;
        zvtexture texture;
    };

    explicit zvsphereinfo(const char* name) : name(name) {}
    zvsphereinfo(const zvsphereinfo&) = delete;
    zvsphereinfo& operator=(const zvsphereinfo&) = delete;

    // Positions only (three floats a vertex); rows crowd towards the horizon. With restart the
    // columns are separated by the index 0xffffffff, otherwise by a repeated index pair.
    static bool BuildDome(zvsphereinfo& sphere, float64 radius, float64 from_angle, float64 to_angle, float64 step,
                          bool restart);
    // Five floats a vertex (u, v, x, y, z); one patch record and one texture per patch, the textures
    // taken in azimuth-major order and the last one repeated when the list is short.
    static bool BuildPatchSphere(zvsphereinfo& sphere, float64 radius, float64 from_angle, float64 to_angle,
                                 float64 step, int32 azimuth_patches, int32 polar_patches, const zvmatrix4d& matrix,
                                 const std::vector<zvtexture>& textures, bool restart);
    // Segments of one patch span: the finest count whose segments still span more than 1.5 degrees.
    static int32 PatchSegments(float64 span, float64 step);

    // Uploads the mesh as a static triangle strip; false without a mesh.
    bool Upload(zvrenderer& renderer);
    // Uploads float vertices and 32-bit indices as one static mesh into the buffer.
    static bool UploadStatic(zvrenderer& renderer, zvrenderer_buffer& buffer, const std::vector<float32>& vertices,
                             const std::vector<uint32>& indices, const zvvertex_layout& layout, int32 primitive);

    const char* name;
    zvmatrix4d model = zvmatrix4d::Identity();
    zvmatrix4d modelview = zvmatrix4d::Identity();
    int32 floats_per_vertex = 0;
    std::vector<float32> vertices;
    std::vector<uint32> indices;
    std::vector<patch> patches;
    zvrenderer_buffer buffer;
};
