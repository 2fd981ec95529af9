#pragma once
// What the parameter callbacks of part graphics copy when their shader is made, and the material
// tests that choose the shaders.
#include "foundation/zvmath_types.h"

class graphics;
class zvxglpatch;

struct graphics_shader_parameters
{
    graphics* object = nullptr;
    zvvector4d texcoord_scaling{1, 1, 1, 1};  // diffuse, normal, specular, luminance uv scale
    float64 interior_brighten = 0.0;
};

// The record of a patch: the object, its material's uv scale factors (1 without a material) and
// the interior brighten the class decided.
graphics_shader_parameters graphics_shader_record(graphics* object, const zvxglpatch& patch, float64 interior_brighten);
// Whether the patch material's shader hint contains the text, ignoring ASCII case (false without a material).
bool graphics_hint_has(const zvxglpatch& patch, const char* text);
