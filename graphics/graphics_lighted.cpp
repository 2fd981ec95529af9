/*
 * Gives lighted bodies their shaders and light values. At load time, each patch's material hint is
 * first translated from old product codes. The hint then chooses either two transparent shaders
 * for slots 1 and 0, or standard shaders in slots 1 and 0 with a depth-only shader in slot 2.
 * Every frame, PreRender copies the luminance input and the three illumination inputs into
 * members. The standard shaders' callbacks read those members through this. The second-body and
 * range helpers are static or plain methods for subclasses.
 */
#include "graphics/graphics_lighted.h"

#include "graphics/graphics_shader_binding.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxglmaterial.h"

#include <algorithm>

namespace
{
// A case-insensitive substring test, so "Glass Exterior" matches "glass".
bool HintHas(const zvstring& hint, const char* text) { return hint.FindNoCase(zvstring(text)) >= 0; }

// Old model files name their materials by product code.
zvstring ModernHint(const zvstring& hint)
{
    // Checked in order, and the first code found decides. A hint with none of these codes is
    // returned unchanged.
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
    // glass takes precedence over dimout and darken, and exterior over the interior-and-instrument
    // pair.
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

// The inputs delete their own value sources.
graphics_lighted::~graphics_lighted() = default;

void graphics_lighted::LoadResources(const zvstring&) { AttachShaders(); }

bool graphics_lighted::ReceiveSecondBody(const zvmessagepump_iterator& message, uint32 position_id1,
                                         uint32 orientation_id1, zvmatrix4d& second_body)
{
    // Short-circuits, so graphics_body sees the message only when zvpose_receive does not take it.
    return zvpose_receive(message, position_id1, orientation_id1, second_body) || graphics_body::ReceiveMessage(message);
}

void graphics_lighted::ScaleRanges(float64 factor, float64& range0, float64& range1)
{
    range0 *= factor;
    range1 *= factor;
}

void graphics_lighted::PreRender(zvcamera*, float64)
{
    // Without a connection, luminance keeps its last value.
    if (!InputLuminance.IsUnconnected())
    {
        const zvvector3d l = InputLuminance.Get();
        luminance = {l.x, l.y, l.z, std::max({l.x, l.y, l.z}) > 10 ? 0.0 : 1.0};
    }
    const zvgetinput<zvvector3d>* inputs[3] = {&InputIllumination0, &InputIllumination1, &InputIllumination2};
    for (int column = 0; column < 3; ++column)
    {
        // The illumination inputs are read without a connection check.
        const zvvector3d c = inputs[column]->Get();
        illumination(0, column) = c.x;
        illumination(1, column) = c.y;
        illumination(2, column) = c.z;
    }
}

void graphics_lighted::AttachShaders()
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        const zvstring hint = ModernHint(patch.material ? patch.material->GetShaderHint() : zvstring());
        if (zvshader* first = TransparentShaderFor(hint))
        {
            shaders.SetShader(1, 1, first);
            // A second call builds a separate shader object, so each slot holds its own.
            shaders.SetShader(0, 1, TransparentShaderFor(hint));
            return;
        }
        // Each shader's callback holds its own copy of the record.
        const graphics_shader_parameters record =
            graphics_shader_record(this, patch, HintHas(hint, "interior") ? 1.0 : 0.0);
        // Captures this, so at draw time the callbacks read illumination and luminance as
        // PreRender last left them.
        const auto lighted_main = [this, record](zvshader& shader) {
            zvshader_lads_standard::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                  record.interior_brighten);
            return true;
        };
        const uint8 flag = HintHas(hint, "decal") ? 1 : 0;
        shaders.SetShader(1, flag, new zvshader_lads_standard(lighted_main));
        shaders.SetShader(0, flag, new zvshader_lads_standard(lighted_main));
        shaders.SetShader(2, flag, new zvshader_depth_onlynotex());
    });
}
