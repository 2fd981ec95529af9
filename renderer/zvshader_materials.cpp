/*
 * Defines the concrete material classes. Each constructor fixes a shader name, the file the
 * program loads and an optional variant define, and each DescribeUniforms lists what the program
 * reads. Descriptions are written by chaining the local declare helper, which appends uniforms,
 * float attributes and samplers in call order. That order fixes the uniform index k used by
 * SetUniform and by owner callbacks. The lads_standard family shares one builder for its colour
 * variants and one for their depth twins, each given a single deformation block. Callback classes
 * leave per-draw values to their owner, while lads_darken writes its own.
 */
#include "renderer/zvshader_materials.h"

#include "scene_data/zvvertex_layout.h"

#include <utility>

namespace
{
// Short local names for the uniform types passed to declare::Uniform.
constexpr int32 kFloat = zvshader_uniform::kFloat;
constexpr int32 kVec2 = zvshader_uniform::kVec2;
constexpr int32 kVec3 = zvshader_uniform::kVec3;
constexpr int32 kVec4 = zvshader_uniform::kVec4;
constexpr int32 kMat3 = zvshader_uniform::kMat3;
constexpr int32 kMat4 = zvshader_uniform::kMat4;
// Stage values for uniforms and samplers. Sampler defaults to P when no stage is given.
constexpr int32 V = zvtexture_index::kVertexStage;
constexpr int32 P = zvtexture_index::kPixelStage;
// Passed as the stage of each pilot sampler.
constexpr int32 kBothStages = 3;

// Attribute slots.
constexpr int32 zv_Vertex = 0;
constexpr int32 zv_Normal = 1;
constexpr int32 zv_Color = 2;
// Weights is declared with 4 components wherever it appears: the skin and ring lads variants,
// their depth twins, pilot and pilot_dp.
constexpr int32 zv_Weights = 3;
constexpr int32 zv_TexCoord0 = 4;
constexpr int32 zv_TexCoord1 = 5;

// These are the indices ApplyUniformLayout records in texture_flags. kShadowMapArray equals
// zvshader::kShadowMapIndex, so declaring it selects the shadow define.
constexpr int32 kTexture0 = 0;
constexpr int32 kTexture1 = 1;
constexpr int32 kTexture2 = 2;
constexpr int32 kDiffuse = 5;
constexpr int32 kNormal = 6;
constexpr int32 kReflection = 9;
constexpr int32 kEnvironment = 10;
constexpr int32 kLuminance = 11;
// Only pilot and pilot_dp sample this index.
constexpr int32 kBoneTransform = 19;
constexpr int32 kShadowMapArray = 30;
constexpr int32 kShadowMapLookup = 31;

// Appends declarations in the order they are chained: uniforms, then attributes, then samplers.
class declare
{
public:
    // Holds a reference, so the description must outlive the chain. Each method returns *this so
    // the next call can follow.
    explicit declare(zvshader_description& description_in) : description(description_in) {}

    declare& Uniform(const char* name, int32 type, int32 stage, int32 array_count = 1)
    {
        // A uniform's position in description.uniforms is the k later passed to SetUniform, so
        // inserting one shifts every later index.
        description.uniforms.Add(zvstring(name), type, stage, array_count);
        return *this;
    }
    // The last three uniforms of every colour lads_standard variant.
    declare& LightingTail()
    {
        // In LadsStandard these come after the deformation, so their indices depend on the
        // variant. They are 1 to 3 in plain lads_standard and 5 to 7 in the bending variant.
        return Uniform("uni_light_illumination", kMat3, P)
            .Uniform("uni_light_luminance", kVec4, P)
            .Uniform("uni_interior_brighten", kFloat, P);
    }
    // Every attribute the shaders read is float: the type a patch's layout must offer.
    declare& Attribute(int32 slot, int32 components)
    {
        description.attributes.Append({slot, components, zvvertex_layout::kFloat});
        return *this;
    }
    // Declares Vertex with 3 components, Normal with 3 and TexCoord0 with 2, in that order.
    declare& StandardAttributes() { return Attribute(zv_Vertex, 3).Attribute(zv_Normal, 3).Attribute(zv_TexCoord0, 2); }
    declare& Sampler(int32 texture_index, int32 stage = P)
    {
        description.AddSampler(texture_index, stage);
        return *this;
    }
    declare& StandardSamplers()
    {
        // Declares indices 5 to 12 plus both shadow-map indices. Because 30 is included, each
        // colour lads_standard variant is built with shadow mapping.
        for (const int32 index : {5, 6, 7, 8, 9, 10, 11, 12, 30, 31})
            Sampler(index);
        return *this;
    }
    // Lets a chain be returned directly as the description it filled.
    operator zvshader_description&() const { return description; }

private:
    zvshader_description& description;
};
}  // namespace

// Callback classes hand their callback to zvshader_callback_material. Its PrepareForDraw copies
// the textures and then returns the callback's result.
zvshader_blade::zvshader_blade(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("blade"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

// An empty file name makes the program file take the shader name, here depth_onlynotex.
zvshader_depth_onlynotex::zvshader_depth_onlynotex() : zvshader(zvstring("depth_onlynotex"), zvstring(""), zvstring(""))
{
}

zvshader_flare::zvshader_flare() : zvshader(zvstring("flare"), zvstring(""), zvstring("")) {}

zvshader_font::zvshader_font() : zvshader(zvstring("font"), zvstring(""), zvstring("")) {}

zvshader_hud_display::zvshader_hud_display(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("hud_display"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

// dimout is stored here and written into the uniform block by PrepareForDraw on each draw.
zvshader_lads_darken::zvshader_lads_darken(float64 dimout_in)
    : zvshader(zvstring("lads_darken"), zvstring(""), zvstring("")), dimout(dimout_in)
{
}

zvshader_lads_glass::zvshader_lads_glass() : zvshader(zvstring("lads_glass"), zvstring(""), zvstring("")) {}

zvshader_lads_glass_exterior::zvshader_lads_glass_exterior()
    : zvshader(zvstring("lads_glass_exterior"), zvstring(""), zvstring(""))
{
}

// Shares the lads_glass_exterior file and selects its bend variant through the define.
zvshader_lads_glass_exterior_bending::zvshader_lads_glass_exterior_bending(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_glass_exterior_bending"), zvstring("lads_glass_exterior"),
                                 zvstring("ZV_SHADERDEFINE_BEND"), std::move(callback_in))
{
}

zvshader_lads_glass_instrument::zvshader_lads_glass_instrument()
    : zvshader(zvstring("lads_glass_instrument"), zvstring(""), zvstring(""))
{
}

zvshader_lads_standard::zvshader_lads_standard(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

// Each colour variant of lads_standard loads the lads_standard file with its own define and keeps
// a distinct name.
zvshader_lads_standard_bending::zvshader_lads_standard_bending(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_bending"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_BEND"), std::move(callback_in))
{
}

// This and the other five depth twins pass an empty file name and no define, so each loads a file
// named like itself.
zvshader_lads_standard_bending_depth::zvshader_lads_standard_bending_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_bending_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_bezier::zvshader_lads_standard_bezier(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_bezier"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_BEZIER"), std::move(callback_in))
{
}

zvshader_lads_standard_bezier_depth::zvshader_lads_standard_bezier_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_bezier_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_lip::zvshader_lads_standard_lip(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_lip"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_LIP"), std::move(callback_in))
{
}

zvshader_lads_standard_lip_depth::zvshader_lads_standard_lip_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_lip_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_ring::zvshader_lads_standard_ring(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_ring"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_RING"), std::move(callback_in))
{
}

zvshader_lads_standard_ring_depth::zvshader_lads_standard_ring_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_ring_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_skin::zvshader_lads_standard_skin(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_skin"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_SKIN"), std::move(callback_in))
{
}

zvshader_lads_standard_skin_depth::zvshader_lads_standard_skin_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_skin_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_wheel::zvshader_lads_standard_wheel(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_wheel"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_WHEEL"), std::move(callback_in))
{
}

zvshader_lads_standard_wheel_depth::zvshader_lads_standard_wheel_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_wheel_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_lads_standard_yawstring::zvshader_lads_standard_yawstring(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_yawstring"), zvstring("lads_standard"),
                                 zvstring("ZV_SHADERDEFINE_YAWSTRING"), std::move(callback_in))
{
}

zvshader_lads_standard_yawstring_depth::zvshader_lads_standard_yawstring_depth(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("lads_standard_yawstring_depth"), zvstring(""), zvstring(""),
                                 std::move(callback_in))
{
}

zvshader_paint2::zvshader_paint2() : zvshader(zvstring("paint2"), zvstring(""), zvstring("")) {}

zvshader_paint::zvshader_paint() : zvshader(zvstring("paint"), zvstring(""), zvstring("")) {}

zvshader_photosphere_am::zvshader_photosphere_am() : zvshader(zvstring("photosphere_am"), zvstring(""), zvstring("")) {}

zvshader_photosphere_rgb::zvshader_photosphere_rgb() : zvshader(zvstring("photosphere_rgb"), zvstring(""), zvstring(""))
{
}

zvshader_photosphere_vsm::zvshader_photosphere_vsm() : zvshader(zvstring("photosphere_vsm"), zvstring(""), zvstring(""))
{
}

zvshader_pilot::zvshader_pilot(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("pilot"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

// Loads the pilot file under its own name, with no define.
zvshader_pilot_dp::zvshader_pilot_dp() : zvshader(zvstring("pilot_dp"), zvstring("pilot"), zvstring("")) {}

zvshader_point_light::zvshader_point_light() : zvshader(zvstring("point_light"), zvstring(""), zvstring("")) {}

zvshader_point_light_oc::zvshader_point_light_oc() : zvshader(zvstring("point_light_oc"), zvstring(""), zvstring("")) {}

zvshader_propeller::zvshader_propeller(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("propeller"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

zvshader_rotor::zvshader_rotor(zvshader_parameter_callback callback_in)
    : zvshader_callback_material(zvstring("rotor"), zvstring(""), zvstring(""), std::move(callback_in))
{
}

zvshader_screen_texture::zvshader_screen_texture() : zvshader(zvstring("screen_texture"), zvstring(""), zvstring("")) {}

zvshader_simple_tex0::zvshader_simple_tex0() : zvshader(zvstring("simple_tex0"), zvstring(""), zvstring("")) {}

zvshader_simple_vcolor::zvshader_simple_vcolor() : zvshader(zvstring("simple_vcolor"), zvstring(""), zvstring("")) {}

zvshader_sky_sky::zvshader_sky_sky() : zvshader(zvstring("sky_sky"), zvstring(""), zvstring("")) {}

zvshader_sky_stars::zvshader_sky_stars() : zvshader(zvstring("sky_stars"), zvstring(""), zvstring("")) {}

zvshader_sky_sun_and_moon::zvshader_sky_sun_and_moon()
    : zvshader(zvstring("sky_sun_and_moon"), zvstring(""), zvstring(""))
{
}

zvshader_cloud_layer::zvshader_cloud_layer() : zvshader(zvstring("cloud_layer"), zvstring(""), zvstring("")) {}

// This class loads the shader named cloud_cumulus.
zvshader_cloud_layer2::zvshader_cloud_layer2() : zvshader(zvstring("cloud_cumulus"), zvstring(""), zvstring("")) {}

// Unlike the other callback classes, this one does not copy draw_textures, so textures keeps the
// previous set. Only the callback runs.
bool zvshader_lads_standard_bending_depth::PrepareForDraw(const zvcamera*, const zvshader_texture_set&)
{
    return callback(*this);
}

bool zvshader_lads_darken::PrepareForDraw(const zvcamera*, const zvshader_texture_set& draw_textures)
{
    CopyTextures(draw_textures);
    // Uniform 0 is use_dimout, the only uniform this class declares. The SetUniform result is
    // ignored, so an unbuilt program still returns true.
    SetUniform(0, dimout);
    return true;
}

// ---- declarations

zvshader_description& zvshader_blade::DescribeUniforms(zvshader_description& description) const
{
    // Uniforms 0 to 2 are vertex-stage. The shadow-map sampler makes this program build with
    // shadow mapping.
    return declare(description)
        .Uniform("uni_blade_center", kVec3, V)
        .Uniform("uni_blade_radius", kFloat, V)
        .Uniform("uni_blade_fade", kFloat, V)
        .StandardAttributes()
        .Sampler(kDiffuse)
        .Sampler(kNormal)
        .Sampler(kReflection)
        .Sampler(kEnvironment)
        .Sampler(kShadowMapArray)
        .Sampler(kShadowMapLookup);
}

zvshader_description& zvshader_depth_onlynotex::DescribeUniforms(zvshader_description& description) const
{
    // With no uniforms, ApplyUniformLayout allocates no uniform bytes. With no samplers,
    // texture_flags stays all zero.
    return declare(description).Attribute(zv_Vertex, 3);
}

zvshader_description& zvshader_flare::DescribeUniforms(zvshader_description& description) const
{
    // The single vec2 is index 0. Positions here have only 2 components.
    return declare(description).Uniform("flare_fade_and_size", kVec2, V).Attribute(zv_Vertex, 2).Sampler(kTexture0);
}

zvshader_description& zvshader_font::DescribeUniforms(zvshader_description& description) const
{
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Color, 4)
        .Attribute(zv_TexCoord0, 2)
        .Sampler(kTexture0);
}

zvshader_description& zvshader_hud_display::DescribeUniforms(zvshader_description& description) const
{
    // Its single uniform, index 0, is pixel-stage.
    return declare(description).Uniform("uni_head_position", kVec3, P).Attribute(zv_Vertex, 3).Sampler(kLuminance);
}

zvshader_description& zvshader_lads_darken::DescribeUniforms(zvshader_description& description) const
{
    // use_dimout is index 0, the uniform PrepareForDraw writes.
    return declare(description)
        .Uniform("use_dimout", kFloat, V)
        .StandardAttributes()
        .Sampler(kDiffuse)
        .Sampler(kShadowMapArray)
        .Sampler(kShadowMapLookup);
}

zvshader_description& zvshader_lads_glass::DescribeUniforms(zvshader_description& description) const
{
    // No uniforms, so no uniform bytes are laid out. The shadow samplers still select shadow
    // mapping.
    return declare(description)
        .StandardAttributes()
        .Sampler(kDiffuse)
        .Sampler(kNormal)
        .Sampler(kReflection)
        .Sampler(kEnvironment)
        .Sampler(kShadowMapArray)
        .Sampler(kShadowMapLookup);
}

zvshader_description& zvshader_lads_glass_exterior::DescribeUniforms(zvshader_description& description) const
{
    // Samples only diffuse and environment, so it builds without the shadow define.
    return declare(description).StandardAttributes().Sampler(kDiffuse).Sampler(kEnvironment);
}

namespace
{
// The bending deformation, in the order its setter writes it.
declare& Bending(declare& d)
{
    // In a colour variant these follow texcoord_scaling at indices 1 to 4. In the depth twin they
    // are 0 to 3.
    return d.Uniform("uni_bending_rotation", kMat4, V)
        .Uniform("uni_bending", kVec4, V)
        .Uniform("uni_bending_normal", kVec4, V)
        .Uniform("uni_bending_direction", kVec4, V);
}
declare& Bezier(declare& d)
{
    // uni_geometry_transform is a 64-entry vec4 array filled by the table SetUniform: 64 × 16 =
    // 1024 bytes.
    return d.Uniform("uni_shift", kVec4, V)
        .Uniform("uni_length", kVec4, V)
        .Uniform("uni_geometry_transform", kVec4, V, 64);
}
declare& Lip(declare& d)
{
    return d.Uniform("uni_lip_tangent", kVec4, V)
        .Uniform("uni_lip_axis", kVec4, V)
        .Uniform("uni_lip_center", kVec4, V)
        .Uniform("uni_lip_deformation", kVec4, V);
}
declare& Ring(declare& d)
{
    // The same 64-entry array as Bezier's. Both ring variants also take the weights attribute.
    return d.Uniform("uni_geometry_transform", kVec4, V, 64);
}
declare& Skin(declare& d)
{
    // A single mat4 at the first deformation index.
    return d.Uniform("uni_matrixx1", kMat4, V);
}
declare& Wheel(declare& d)
{
    return d.Uniform("uni_wheel_direction", kVec4, V)
        .Uniform("uni_wheel_center", kVec4, V)
        .Uniform("uni_wheel_deformation", kVec4, V);
}
declare& Yawstring(declare& d)
{
    // uni_transforms is a 10-entry mat4 array. The mat4 table SetUniform pads missing entries with
    // identities.
    return d.Uniform("uni_r0", kVec4, V).Uniform("uni_x0", kVec4, V).Uniform("uni_transforms", kMat4, V, 10);
}

// A colour lads_standard variant: scaling, the variant's deformation, the lighting tail, then the
// given attributes (standard when none) and the standard samplers.
zvshader_description& LadsStandard(zvshader_description& description, declare& (*deformation)(declare&),
                                   bool skinned_attributes)
{
    // In each colour variant, texcoord_scaling is uniform 0.
    declare d(description);
    d.Uniform("texcoord_scaling", kVec4, V);
    // A null deformation gives plain lads_standard, whose lighting tail then starts at index 1.
    if (deformation)
        deformation(d);
    d.LightingTail();
    // The skinned layout puts 4 weights between the normal and the texcoord.
    if (skinned_attributes)
        d.Attribute(zv_Vertex, 3).Attribute(zv_Normal, 3).Attribute(zv_Weights, 4).Attribute(zv_TexCoord0, 2);
    else
        d.StandardAttributes();
    return d.StandardSamplers();
}

// A depth twin: the deformation alone over the position (and weights when skinned).
zvshader_description& LadsDepth(zvshader_description& description, declare& (*deformation)(declare&), bool weights)
{
    declare d(description);
    // Requires a non-null deformation. With no texcoord_scaling or lighting tail, indices start at
    // 0, and with no samplers the twins build without shadow mapping.
    deformation(d).Attribute(zv_Vertex, 3);
    if (weights)
        d.Attribute(zv_Weights, 4);
    return d;
}
}  // namespace

zvshader_description& zvshader_lads_glass_exterior_bending::DescribeUniforms(zvshader_description& description) const
{
    declare d(description);
    // Bending sits at indices 0 to 3 here, since no texcoord_scaling comes before it.
    return Bending(d).StandardAttributes().Sampler(kDiffuse).Sampler(kEnvironment);
}

zvshader_description& zvshader_lads_glass_instrument::DescribeUniforms(zvshader_description& description) const
{
    // No uniforms and no texcoords: position and normal only.
    return declare(description).Attribute(zv_Vertex, 3).Attribute(zv_Normal, 3).Sampler(kEnvironment);
}

zvshader_description& zvshader_lads_standard::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, nullptr, false);
}

zvshader_description& zvshader_lads_standard_bending::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Bending, false);
}

zvshader_description& zvshader_lads_standard_bending_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Bending, false);
}

zvshader_description& zvshader_lads_standard_bezier::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Bezier, false);
}

zvshader_description& zvshader_lads_standard_bezier_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Bezier, false);
}

zvshader_description& zvshader_lads_standard_lip::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Lip, false);
}

zvshader_description& zvshader_lads_standard_lip_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Lip, false);
}

zvshader_description& zvshader_lads_standard_ring::DescribeUniforms(zvshader_description& description) const
{
    // Ring uses the skinned attribute layout, with weights.
    return LadsStandard(description, Ring, true);
}

zvshader_description& zvshader_lads_standard_ring_depth::DescribeUniforms(zvshader_description& description) const
{
    // Weights are declared after the position, matching the colour ring variant.
    return LadsDepth(description, Ring, true);
}

zvshader_description& zvshader_lads_standard_skin::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Skin, true);
}

zvshader_description& zvshader_lads_standard_skin_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Skin, true);
}

zvshader_description& zvshader_lads_standard_wheel::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Wheel, false);
}

zvshader_description& zvshader_lads_standard_wheel_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Wheel, false);
}

zvshader_description& zvshader_lads_standard_yawstring::DescribeUniforms(zvshader_description& description) const
{
    return LadsStandard(description, Yawstring, false);
}

zvshader_description& zvshader_lads_standard_yawstring_depth::DescribeUniforms(zvshader_description& description) const
{
    return LadsDepth(description, Yawstring, false);
}

zvshader_description& zvshader_paint2::DescribeUniforms(zvshader_description& description) const
{
    // Matches paint without kTexture1. TexCoord0 has 4 components and TexCoord1 has 2.
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Color, 4)
        .Attribute(zv_TexCoord0, 4)
        .Attribute(zv_TexCoord1, 2)
        .Sampler(kTexture0)
        .Sampler(kTexture2);
}

zvshader_description& zvshader_paint::DescribeUniforms(zvshader_description& description) const
{
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Color, 4)
        .Attribute(zv_TexCoord0, 4)
        .Attribute(zv_TexCoord1, 2)
        .Sampler(kTexture0)
        .Sampler(kTexture1)
        .Sampler(kTexture2);
}

zvshader_description& zvshader_photosphere_am::DescribeUniforms(zvshader_description& description) const
{
    // alpha_min is index 0, in the pixel stage.
    return declare(description)
        .Uniform("photosphere_am_alpha_min", kFloat, P)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_TexCoord0, 2)
        .Sampler(kDiffuse);
}

zvshader_description& zvshader_photosphere_rgb::DescribeUniforms(zvshader_description& description) const
{
    return declare(description).Attribute(zv_Vertex, 3).Attribute(zv_TexCoord0, 2).Sampler(kDiffuse);
}

zvshader_description& zvshader_photosphere_vsm::DescribeUniforms(zvshader_description& description) const
{
    // Declares the shadow samplers without a diffuse one, so the shadow define is still added.
    return declare(description)
        .Uniform("photosphere_virtualsm_shadow_color", kVec4, P)
        .Uniform("photosphere_virtualsm_alpha_min", kFloat, P)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Normal, 3)
        .Sampler(kShadowMapArray)
        .Sampler(kShadowMapLookup);
}

zvshader_description& zvshader_pilot::DescribeUniforms(zvshader_description& description) const
{
    // Here Weights follows TexCoord0, unlike the lads skinned order. Each sampler takes
    // kBothStages.
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Normal, 3)
        .Attribute(zv_TexCoord0, 2)
        .Attribute(zv_Weights, 4)
        .Sampler(kDiffuse, kBothStages)
        .Sampler(kNormal, kBothStages)
        .Sampler(kBoneTransform, kBothStages)
        .Sampler(kShadowMapArray, kBothStages)
        .Sampler(kShadowMapLookup, kBothStages);
}

zvshader_description& zvshader_pilot_dp::DescribeUniforms(zvshader_description& description) const
{
    // Only the bone-transform sampler is declared, at the vertex stage.
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Normal, 3)
        .Attribute(zv_Weights, 4)
        .Sampler(kBoneTransform, V);
}

zvshader_description& zvshader_point_light::DescribeUniforms(zvshader_description& description) const
{
    // Colour is index 0 and size is index 1. Positions have 2 components.
    return declare(description)
        .Uniform("pointlight_color", kVec4, V)
        .Uniform("pointlight_size", kFloat, V)
        .Attribute(zv_Vertex, 2)
        .Sampler(kTexture0);
}

zvshader_description& zvshader_point_light_oc::DescribeUniforms(zvshader_description& description) const
{
    // The one float, index 0, is followed by a 3-component position only.
    return declare(description).Uniform("pointlight_oc_size", kFloat, V).Attribute(zv_Vertex, 3);
}

zvshader_description& zvshader_propeller::DescribeUniforms(zvshader_description& description) const
{
    // Standard attributes but no samplers, so texture_flags stays zero. BladeFade, index 4, is the
    // only pixel-stage uniform.
    return declare(description)
        .Uniform("uni_propeller_Center", kVec3, V)
        .Uniform("uni_propeller_Radius", kFloat, V)
        .Uniform("uni_propeller_Axis", kVec3, V)
        .Uniform("uni_propeller_BladePitch", kFloat, V)
        .Uniform("uni_propeller_BladeFade", kFloat, P)
        .StandardAttributes();
}

zvshader_description& zvshader_rotor::DescribeUniforms(zvshader_description& description) const
{
    // Indices 0 to 6 are vertex-stage vec3s and indices 7 and 8 are pixel-stage floats. Only the
    // diffuse sampler is declared.
    return declare(description)
        .Uniform("uni_rotor_WorldCenter", kVec3, V)
        .Uniform("uni_rotor_Center", kVec3, V)
        .Uniform("uni_rotor_Axis", kVec3, V)
        .Uniform("uni_rotor_Axis2", kVec3, V)
        .Uniform("uni_rotor_X", kVec3, V)
        .Uniform("uni_rotor_Y", kVec3, V)
        .Uniform("uni_rotor_RotorFlapping", kVec3, V)
        .Uniform("uni_rotor_BladePitch", kFloat, P)
        .Uniform("uni_rotor_BladeFade", kFloat, P)
        .StandardAttributes()
        .Sampler(kDiffuse);
}

zvshader_description& zvshader_screen_texture::DescribeUniforms(zvshader_description& description) const
{
    // Both the position and the texcoord have 2 components.
    return declare(description).Attribute(zv_Vertex, 2).Attribute(zv_TexCoord0, 2).Sampler(kTexture0);
}

zvshader_description& zvshader_simple_tex0::DescribeUniforms(zvshader_description& description) const
{
    return declare(description).Attribute(zv_Vertex, 3).Attribute(zv_TexCoord0, 2).Sampler(kTexture0);
}

zvshader_description& zvshader_simple_vcolor::DescribeUniforms(zvshader_description& description) const
{
    return declare(description).Attribute(zv_Vertex, 3).Attribute(zv_Color, 4);
}

zvshader_description& zvshader_sky_sky::DescribeUniforms(zvshader_description& description) const
{
    // Eight vec3s take indices 0 to 7 and the mat3 is index 8. Writing the mat3 needs room for 11
    // floats.
    return declare(description)
        .Uniform("sky_sun_position", kVec3, V)
        .Uniform("sky_moon_position", kVec3, V)
        .Uniform("sky_zenith_direction", kVec3, V)
        .Uniform("sky_base_luminance", kVec3, V)
        .Uniform("sky_base_gradient", kVec3, V)
        .Uniform("sky_sun_halo", kVec3, V)
        .Uniform("sky_sun", kVec3, V)
        .Uniform("sky_moon", kVec3, V)
        .Uniform("sky_world_matrix_orientation", kMat3, V)
        .Attribute(zv_Vertex, 3);
}

zvshader_description& zvshader_sky_stars::DescribeUniforms(zvshader_description& description) const
{
    // The matrix is index 0. TexCoord0 carries 3 components.
    return declare(description)
        .Uniform("star_equatorial_to_horizon", kMat3, V)
        .Attribute(zv_Vertex, 2)
        .Attribute(zv_Color, 4)
        .Attribute(zv_TexCoord0, 3);
}

zvshader_description& zvshader_sky_sun_and_moon::DescribeUniforms(zvshader_description& description) const
{
    // disc size is index 0 (vertex stage) and fade is index 1 (pixel stage).
    return declare(description)
        .Uniform("uni_disc_size", kFloat, V)
        .Uniform("uni_fade", kFloat, P)
        .Attribute(zv_Vertex, 2)
        .Sampler(kTexture0);
}

zvshader_description& zvshader_cloud_layer::DescribeUniforms(zvshader_description& description) const
{
    // Index 0 is the vec2 offset, 1 the density float and 2 the vec3 colour.
    return declare(description)
        .Uniform("cloud_layer_tex_offset", kVec2, V)
        .Uniform("cloud_layer_density", kFloat, P)
        .Uniform("cloud_layer_color", kVec3, P)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_TexCoord0, 3)
        .Sampler(kTexture0);
}

zvshader_description& zvshader_cloud_layer2::DescribeUniforms(zvshader_description& description) const
{
    // No uniforms. Both texcoords carry 3 components, and only the diffuse sampler is declared.
    return declare(description)
        .Attribute(zv_Vertex, 3)
        .Attribute(zv_Color, 4)
        .Attribute(zv_TexCoord0, 3)
        .Attribute(zv_TexCoord1, 3)
        .Sampler(kDiffuse);
}
