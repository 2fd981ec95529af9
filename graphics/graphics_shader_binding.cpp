/*
 * Builds a patch's shader record and tests material shader hints.
 */
#include "graphics/graphics_shader_binding.h"

#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch.h"

graphics_shader_parameters graphics_shader_record(graphics* object, const zvxglpatch& patch, float64 interior_brighten)
{
    graphics_shader_parameters record;
    record.object = object;
    record.interior_brighten = interior_brighten;
    // Without a material the uv scaling keeps its default of 1 on all four channels.
    if (const zvxglmaterial* material = patch.material)
        record.texcoord_scaling = {material->uvscale_diffuse, material->uvscale_normal, material->uvscale_specular,
                                   material->uvscale_luminance};
    return record;
}

bool graphics_hint_has(const zvxglpatch& patch, const char* text)
{
    // Matches anywhere in the hint, so a hint containing "Interior" matches "interior".
    return patch.material && patch.material->GetShaderHint().FindNoCase(zvstring(text)) >= 0;
}
