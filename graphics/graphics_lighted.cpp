#include "graphics/graphics_lighted.h"

#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxglmaterial.h"

#include <algorithm>

namespace
{
bool HintHas(const zvstring& hint, const char* text) { return hint.FindNoCase(zvstring(text)) >= 0; }

// Old model files name their materials by product code.
zvstring ModernHint(const zvstring& hint)
{
    if (HintHas(hint, "lads-g2000i"))
        return zvstring("glass inside");
    if (HintHas(hint, "lads-g2000o"))
        return zvstring("glass outside");
    if (HintHas(hint, "lads-t21") || HintHas(hint, "lads-o21"))
        return zvstring("standard");
    return hint;
}

// One shader of the row for slots 1 and 0 each; null for the standard row.
zvshader* TransparentShaderFor(const zvstring& hint)
{
    if (HintHas(hint, "glass"))
    {
        if (HintHas(hint, "exterior"))
            return new zvshader_lads_glass_exterior();
        if (HintHas(hint, "interior") && HintHas(hint, "instrument"))
            return new zvshader_lads_glass_instrument();
        return new zvshader_lads_glass();
    }
    if (HintHas(hint, "dimout"))
        return new zvshader_lads_darken(1.0);
    if (HintHas(hint, "darken"))
        return new zvshader_lads_darken(0.0);
    return nullptr;
}
}  // namespace

void graphics_lighted::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_lighted>(type)
        .Variable("InputLuminance", &graphics_lighted::InputLuminance)
        .Variable("InputIllumination0", &graphics_lighted::InputIllumination0)
        .Variable("InputIllumination1", &graphics_lighted::InputIllumination1)
        .Variable("InputIllumination2", &graphics_lighted::InputIllumination2);
}

ZV_REGISTER_TYPE(graphics_lighted, graphics_body, graphics_lighted::RegisterProperties)

void graphics_lighted::LoadResources(const zvstring&) { AttachShaders(); }

void graphics_lighted::PreRender(zvcamera*, float64)
{
    if (!InputLuminance.IsUnconnected())
    {
        const zvvector3d l = InputLuminance.Get();
        luminance = {l.x, l.y, l.z, std::max({l.x, l.y, l.z}) > 10 ? 0.0 : 1.0};
    }
    const zvgetinput<zvvector3d>* inputs[3] = {&InputIllumination0, &InputIllumination1, &InputIllumination2};
    for (int column = 0; column < 3; ++column)
    {
        const zvvector3d c = inputs[column]->Get();
        illumination(0, column) = c.x;
        illumination(1, column) = c.y;
        illumination(2, column) = c.z;
    }
}

void graphics_lighted::AttachShaders()
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        const zvxglmaterial* material = patch.material;
        const zvstring hint = ModernHint(material ? material->GetShaderHint() : zvstring());
        if (zvshader* first = TransparentShaderFor(hint))
        {
            shaders.SetShader(1, 1, first);
            shaders.SetShader(0, 1, TransparentShaderFor(hint));
            return;
        }
        // The record is copied into each callback when the shader is made.
        const zvvector4d scaling = material ? zvvector4d{material->uvscale_diffuse, material->uvscale_normal,
                                                         material->uvscale_specular, material->uvscale_luminance}
                                            : zvvector4d{1, 1, 1, 1};
        const float64 interior = HintHas(hint, "interior") ? 1.0 : 0.0;
        const auto lighted_main = [this, scaling, interior](zvshader& shader) {
            zvshader_lads_standard::SetParameters(shader, scaling, illumination, luminance, interior);
            return true;
        };
        const uint8 flag = HintHas(hint, "decal") ? 1 : 0;
        shaders.SetShader(1, flag, new zvshader_lads_standard(lighted_main));
        shaders.SetShader(0, flag, new zvshader_lads_standard(lighted_main));
        shaders.SetShader(2, flag, new zvshader_depth_onlynotex());
    });
}
