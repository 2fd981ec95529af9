#pragma once
// What the scene's display suites draw: an object of triangles that draws itself with the standard
// material and the scene's default textures, and the squares it is built from.
#include "renderer/zvshader_materials.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "self_queuing_object.h"

#include <utility>
#include <vector>

namespace scene_test
{
// Triangles in local metres (position, normal, weights, texture coordinate) drawn with the standard
// material; the lit passes with shadow lookup sample the scene's shadow maps.
class solid final : public self_queuing_object
{
public:
    solid(const zvscene& scene_in, std::vector<float32> triangles_in, bool casts)
        : self_queuing_object(0x20, casts, zvstring("solid"), nullptr), material(NoParameters), scene(scene_in),
          triangles(std::move(triangles_in))
    {
        white = zvscene::MakeDefaultTextureAmbient();
        normal = zvscene::MakeDefaultTextureNormal();
        specular = zvscene::MakeDefaultTextureSpecular();
        black = zvscene::MakeDefaultTextureReflection();
    }
    void DrawOwn(zvrenderer_common_uniforms* view, zvcamera& camera, int32, int32 pass_kind) override
    {
        ++draws;
        // One entry per sampler in sampler order; the maps only where a lit pass reads them.
        zvshader_texture_set set;
        for (const auto& [index, texture] : {std::pair{5, &white}, {6, &normal}, {7, &specular}, {8, &white},
                                             {9, &black}, {10, static_cast<zvtexture*>(nullptr)}, {11, &black},
                                             {12, &black}})
            set.Insert(index, texture ? texture->Get() : nullptr);
        if (pass_kind == 1)
            scene.BindShadowTextures(set);
        else
        {
            set.Insert(30, nullptr);
            set.Insert(31, nullptr);
        }
        material.PrepareForDraw(&camera, set);
        zvslist<uint8> bytes;
        bytes.AssignBytes(reinterpret_cast<const uint8*>(triangles.data()), 0, triangles.size() * 4);
        zvrenderer_buffer buffer;
        zvrenderer* renderer = zvrenderer::Current();
        renderer->CreateVertexBufferTemporary(buffer, bytes, Layout(), zvrenderer::kTriangles);
        renderer->DrawBuffers(view, &material, buffer, 0, 0);
    }

    zvshader_lads_standard material;
    int draws = 0;

private:
    static bool NoParameters(zvshader&) { return true; }

    // Position, normal, weights and texture coordinate.
    static const zvvertex_layout& Layout()
    {
        static const zvvertex_layout layout = [] {
            zvvertex_layout built;
            for (const auto& [slot, count] : {std::pair{zvvertex_layout::kSlotPosition, 3},
                                               std::pair{zvvertex_layout::kSlotNormal, 3},
                                               std::pair{zvvertex_layout::kSlotWeights, 4},
                                               std::pair{zvvertex_layout::kSlotTexCoord0, 2}})
                built.entries[built.entry_count++] = {slot, zvvertex_layout::kFloat, count, 0, false};
            built.Update();
            return built;
        }();
        return layout;
    }

    const zvscene& scene;
    std::vector<float32> triangles;
    zvtexture white;
    zvtexture normal;
    zvtexture specular;
    zvtexture black;
};

inline zvvector3d Scaled(const zvvector3d& v, float64 f) { return {v.x * f, v.y * f, v.z * f}; }

// Appends the square centre +- a along u and +- b along v, facing along n (= u x v), as two triangles.
inline void AddSquare(std::vector<float32>& out, const zvvector3d& centre, const zvvector3d& u, const zvvector3d& v,
                      float64 a, float64 b)
{
    const zvvector3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float64 corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    for (const int k : {0, 1, 2, 0, 2, 3})
    {
        const float64 s = corners[k][0];
        const float64 t = corners[k][1];
        out.insert(out.end(), {float32(centre.x + s * u.x + t * v.x), float32(centre.y + s * u.y + t * v.y),
                               float32(centre.z + s * u.z + t * v.z), float32(n.x), float32(n.y), float32(n.z), 1,
                               0, 0, 0, 0.5f, 0.5f});
    }
}

// A cube of half side 1 around the origin with its faces along the three axes, facing outwards.
inline std::vector<float32> Cube(const zvvector3d (&axes)[3])
{
    std::vector<float32> cube;
    for (int axis = 0; axis < 3; ++axis)
        for (const float64 side : {-1.0, 1.0})
            AddSquare(cube, Scaled(axes[axis], side), axes[(axis + 1) % 3], Scaled(axes[(axis + 2) % 3], side), 1, 1);
    return cube;
}
}  // namespace scene_test
