/*
 * Draws skinned geometry whose shaders take a matrix from InputTransform. PrepareGeometry fixes
 * the weight attribute to four components, and LoadResources attaches shaders whose callbacks read
 * the object's live fields. Each PreRender copies the input into skin_matrix before the base
 * pre-render runs.
 */
#include "graphics/graphics_skin.h"

#include "graphics/graphics_shader_binding.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

namespace
{
// Vertex attribute slot 3 holds the skin weights.
constexpr int32 kWeightsSlot = 3;
}

void graphics_skin::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_skin>(type).Variable("InputTransform", &graphics_skin::InputTransform);
}

ZV_REGISTER_TYPE(graphics_skin, graphics_lighted, graphics_skin::RegisterProperties)

bool graphics_skin::IsVisible(zvxglgeometry*, zvcamera*, bool) { return true; }

void graphics_skin::PrepareGeometry()
{
    // The skin shader reads four weights per vertex.
    for (zvxglgeometry* geometry : GeometryList)
        if (geometry)
            for (zvxglpatch* patch : geometry->GetPatchList())
                if (patch && patch->HasAttribute(kWeightsSlot) && patch->vertex_attrib_size[kWeightsSlot] != 4)
                    patch->ResizeVertexAttribute(kWeightsSlot, 4);
}

void graphics_skin::LoadResources(const zvstring&)
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        const graphics_shader_parameters record =
            graphics_shader_record(this, patch, graphics_hint_has(patch, "interior") ? 1.0 : 0.0);
        // record is copied, but this is captured, so illumination, luminance and skin_matrix are
        // read when the shader draws.
        const auto main = [this, record](zvshader& shader) {
            zvshader_lads_standard_skin::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                       record.interior_brighten, skin_matrix);
            return true;
        };
        const auto depth = [this](zvshader& shader) {
            zvshader_lads_standard_skin_depth::SetParameters(shader, skin_matrix);
            return true;
        };
        shaders.SetShader(1, 0, new zvshader_lads_standard_skin(main));
        shaders.SetShader(0, 0, new zvshader_lads_standard_skin(main));
        shaders.SetShader(2, 0, new zvshader_lads_standard_skin_depth(depth));
    });
}

void graphics_skin::InitTransform() { ResetLocal(); }

void graphics_skin::PreRender(zvcamera* camera, float64 frame_value)
{
    // skin_matrix is set before the base pre-render, so it already holds this frame's input when
    // any shader callback runs.
    skin_matrix = InputTransform.Get();
    graphics_lighted::PreRender(camera, frame_value);
}

void graphics_skin::UpdateTransform() { UpdateFromBody(); }
