/*
 * Draws the scene's queued patches and its debug triangle meshes, along with the helpers they
 * share: camera-relative modelview matrices, marker text, shadow texture binding and texture list
 * release. helper_RenderPatchList walks one render queue. Each item either draws itself or has its
 * patch drawn through DrawItemPatch. That function lets the patch's shader manager choose a shader
 * and adjust the blend state, gathers textures from the material and then from the scene's shadow
 * set, and issues the draw. Every matrix sent to the renderer goes through GetRelativeModelview,
 * which removes the camera position before rotating, and then SetModelview, which needs a non-null
 * view for its projection.
 */
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvshader.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "scene_data/zvxglscene.h"

#include <cstring>

namespace
{
// Shade steps repeat every ten triangles so that neighbours stay apart.
constexpr float64 kShadeBase = 0.5;
// Triangle i gets green 0.5 + (i mod 10) × 0.05. For example, triangle 13 gets 0.65 and triangle 9
// gets 0.95.
constexpr float64 kShadeStep = 0.05;
// The debug list is drawn and emptied once it holds more than this.
constexpr int64 kDebugFlushVertices = 8192;

// One entry per index the shader samples, in index order as the renderer binds them to its
// samplers: the material's texture of that index, else the scene's shadow texture of it, else none
// (the renderer's stand-in).
void GatherTextures(zvshader_texture_set& out, const zvxglmaterial* material, const zvshader& shader,
                    const zvshader_texture_set& shadow_set)
{
    // Only indices that the shader flags get an entry.
    for (int32 index = 0; index < zvshader::kTextureIndexCount; ++index)
    {
        if (!shader.texture_flags[index])
            continue;
        zvtexturevalue* texture = nullptr;
        // The first material pair with this index and a non-null texture wins.
        if (material)
            for (const zv_zvtexture_index_pair& pair : material->texture_list)
                if (pair.entry.index == index && pair.texture.Get())
                {
                    texture = pair.texture.Get();
                    break;
                }
        // The loop stops at the first shadow entry whose texture is non-null. Entries with a null
        // texture let the search continue.
        for (uint32 i = 0; !texture && i < shadow_set.count; ++i)
            if (shadow_set.entries[i].index == index)
                texture = shadow_set.entries[i].texture;
        // Null is inserted too, so every flagged index has an entry.
        out.Insert(index, texture);
    }
}

// One accepted patch with its material's shader for the pass; the state may take the
// material's blend override.
void DrawItemPatch(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvsceneobject& object,
                   zvxglpatch& patch, zvcamera& camera, int32 pass_kind, zvrenderer_state& state,
                   const zvshader_texture_set& shadow_set)
{
    // Patches without a shader manager are skipped entirely.
    if (!patch.shader_manager)
        return;
    // The current blend is packed into the array. Whatever the manager leaves there is read back
    // below and becomes the state for this draw.
    int32 values[5] = {state.blend ? 1 : 0, state.source_colour, state.destination_colour, state.source_alpha,
                       state.destination_alpha};
    zvshader* shader = patch.shader_manager->GetShaderState(pass_kind, values);
    // Without a shader nothing is drawn and the state stays unchanged.
    if (!shader)
        return;
    state.blend = values[0] != 0;
    state.source_colour = values[1];
    state.destination_colour = values[2];
    state.source_alpha = values[3];
    state.destination_alpha = values[4];

    // Marker strings are built only when debug output is enabled.
    const bool markers = renderer.IsDebugOutputEnabled();
    if (markers)
        renderer.BeginMarker(zvscene::MarkerText(zvstring("render patch begin '") + object.name + '\''));
    zvshader_texture_set textures;
    GatherTextures(textures, patch.material, *shader, shadow_set);
    shader->PrepareForDraw(&camera, textures);
    zvscene::SetModelview(renderer, view, zvscene::GetRelativeModelview(camera, object.world_matrix));
    renderer.SetRenderState(view, state);
    // Without a buffer, textures, matrices and state are still set, but nothing is drawn.
    if (patch.buffer)
        renderer.DrawPatch(view, shader, *patch.buffer, patch.range_index);
    if (markers)
        renderer.EndMarker("render patch end");
}
}  // namespace

// The camera position is subtracted in double precision before rotating, so nearby objects get
// small numbers. For example, a translation x of 1000005 with the camera at 1000000 becomes 5.
zvmatrix4d zvscene::GetRelativeModelview(const zvcamera& camera, const zvmatrix4d& world_matrix)
{
    zvmatrix4d relative = world_matrix;
    relative.m[12] -= camera.position.x;
    relative.m[13] -= camera.position.y;
    relative.m[14] -= camera.position.z;
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    return zvmatrix4d::Multiply(rotation, relative);
}

void zvscene::SetModelview(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvmatrix4d& modelview)
{
    // A null view sets nothing, because its projection is needed.
    if (!view)
        return;
    renderer.SetModelviewProjection(view, zvmatrix4d::Multiply(view->projection, modelview), modelview);
}

// Keeps at most 63 characters and replaces any code of 128 or more with '?'. For example, "café"
// becomes "caf?".
zvstring zvscene::MarkerText(const zvstring& text)
{
    constexpr int64 kLongest = 63;
    char narrow[kLongest];
    const int64 length = text.Length() < kLongest ? text.Length() : kLongest;
    for (int64 i = 0; i < length; ++i)
        narrow[i] = text[i] < 128 ? char(text[i]) : '?';
    return zvstring(narrow, length);
}

// Adds nothing without a renderer or shadow depth texture. Otherwise binds the depth texture under
// the plain or array sampler name, and in array mode also the lookup texture when one exists.
void zvscene::BindShadowTextures(zvshader_texture_set& set) const
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || !shadow_depth.Get())
        return;
    if (!shadow_array_mode)
    {
        set.Insert(renderer->GetTextureIndexByName(zvstring_literal("shadowmap_map").hash), shadow_depth.Get());
        return;
    }
    set.Insert(renderer->GetTextureIndexByName(zvstring_literal("shadowmap_map_array").hash), shadow_depth.Get());
    if (shadow_lookup.Get())
        set.Insert(renderer->GetTextureIndexByName(zvstring_literal("shadowmap_lookup").hash), shadow_lookup.Get());
}

// Pass kind 2 gets no shadow textures. Every other pass kind binds them once for the whole queue.
void helper_RenderPatchList(const zvscene& scene, zvrenderer_common_uniforms* view, const zvscene_render_queue& queue,
                            zvcamera& camera, int32 pass_kind, const zvrenderer_state& render_state)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    renderer->BeginMarker("helper_RenderPatchList begin");
    // The blend part of the incoming state is kept so it can be restored before each item.
    const zvrenderer_blend entry_blend = render_state;
    zvrenderer_state state = render_state;
    zvshader_texture_set shadow_set;
    if (pass_kind != 2)
        scene.BindShadowTextures(shadow_set);
    for (const zvscene_render_item& item : queue.items)
    {
        // A material override holds for its own item only.
        static_cast<zvrenderer_blend&>(state) = entry_blend;
        zvsceneobject* object = item.object;
        if (!object)
            continue;
        // An object with its own draw gets the modelview and state set, then draws with
        // item.value. Otherwise its patch is drawn only when the object's Draw accepts it for this
        // pass.
        if (object->HasOwnDraw())
        {
            zvscene::SetModelview(*renderer, view, zvscene::GetRelativeModelview(camera, object->world_matrix));
            renderer->SetRenderState(view, state);
            object->DrawOwn(view, camera, item.value, pass_kind);
        }
        else if (item.patch && object->Draw(item.patch, camera, pass_kind))
            DrawItemPatch(*renderer, view, *object, *item.patch, camera, pass_kind, state, shadow_set);
    }
    renderer->EndMarker("helper_RenderPatchList end");
}

// Every valid triangle becomes three vertices: red holds value, green the shade step, blue 0 and
// alpha 1. Points go through shape_matrix here and local_matrix in the modelview.
void zvscene::DrawTriangleMeshDebug(zvrenderer_common_uniforms* view, const zvxglmesh* mesh,
                                    const zvmatrix4d& local_matrix, const zvmatrix4d& shape_matrix,
                                    const zvcamera& camera, zvshader* material, float32 value,
                                    zvslist<zvrenderer_vertex_colored>& vertex_list)
{
    zvrenderer* renderer = zvrenderer::Current();
    // A null or empty mesh returns before any matrix or state is set.
    if (!renderer || !mesh || !mesh->point_list.HasItems())
        return;
    SetModelview(*renderer, view, GetRelativeModelview(camera, local_matrix));
    // No blending, back faces culled, depth tested and written.
    const zvrenderer_state state{{false, false, 1, 0, 1, 0}, 2, 0, 0, 0};
    renderer->SetRenderState(view, state);

    const zvslist<zvvector3f>& points = mesh->point_list;
    const zvslist<uint32>& indices = mesh->face_index_list;
    // Indices beyond a multiple of three are ignored. For example, 8 indices give 2 triangles.
    const int64 triangle_count = indices.Count() / 3;
    vertex_list.Clear();
    for (int64 i = 0; i < triangle_count; ++i)
    {
        const uint32* corners = &indices[i * 3];
        // A triangle that names a missing point is left out.
        if (corners[0] >= uint64(points.Count()) || corners[1] >= uint64(points.Count()) ||
            corners[2] >= uint64(points.Count()))
            continue;
        const float32 shade = float32(float64(i % 10) * kShadeStep + kShadeBase);
        for (int k = 0; k < 3; ++k)
        {
            const zvvector3f& p = points[corners[k]];
            const zvvector3d q = TransformPoint(shape_matrix, {p.x, p.y, p.z});
            zvrenderer_vertex_colored& vertex = vertex_list.AppendNew();
            std::memcpy(&vertex.colour[0], &value, sizeof value);
            vertex.colour[1] = shade;
            vertex.colour[2] = 0.0f;
            vertex.colour[3] = 1.0f;
            vertex.position[0] = float32(q.x);
            vertex.position[1] = float32(q.y);
            vertex.position[2] = float32(q.z);
            vertex.position[3] = 1.0f;
        }
        // The check runs after whole triangles, so each batch holds complete triangles, at most
        // 8195 vertices.
        if (vertex_list.Count() > kDebugFlushVertices)
        {
            renderer->DrawImmediateColored(view, material, zvrenderer::kTriangles, vertex_list);
            vertex_list.Clear();
        }
    }
    if (vertex_list.HasItems())
        renderer->DrawImmediateColored(view, material, zvrenderer::kTriangles, vertex_list);
}

// Resets every texture, then releases the list's storage.
void zvscene::ReleaseTextureList(zvslist<zvtexture>& list)
{
    for (zvtexture& texture : list)
        texture.Reset();
    list.Release();
}
