/*
 * Declares one final shader class per program, each derived either from zvshader or from
 * zvshader_callback_material, whose subclasses are constructed from a zvshader_parameter_callback.
 * Per-draw values reach a material through static SetParameters functions that take their target
 * as a plain zvshader&, so nothing ties a setter to its own class and the caller must pair them.
 * Depth-pass classes report IsDepthOnly as true, and where one has a setter it takes only the
 * shape values that its colour counterpart writes after the texcoord scaling, each one index
 * lower. Two classes, lads_darken and lads_standard_bending_depth, override PrepareForDraw; the
 * rest inherit it.
 */
#pragma once
// The engine's material shader classes. Each passes its shader name, file and variant define to
// the base and declares what its program needs; the order of its named uniforms is the index its
// SetParameters writes by. Setters take the material and the per-draw values and store them in
// its uniform bytes (nothing happens before a successful Build).
#include "renderer/zvshader.h"

class zvshader_blade final : public zvshader_callback_material
{
public:
    // explicit, like every callback-taking constructor in this header, so a bare callback cannot
    // silently convert into a material where one is expected.
    explicit zvshader_blade(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Writes centre, radius and fade to uniforms 0, 1 and 2, in parameter order.
    static void SetParameters(zvshader& material, const zvvector3d& centre, float64 radius, float64 fade);
};

class zvshader_depth_onlynotex final : public zvshader
{
public:
    zvshader_depth_onlynotex();
    // Returns a constant true without reading any state, as every IsDepthOnly override here does;
    // this class is built with no callback and declares no setter.
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_flare final : public zvshader
{
public:
    zvshader_flare();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Hands texture to SetTexture, then packs fade and size together into the single uniform 0
    // rather than spreading them over two indices.
    static void SetParameters(zvshader& material, const zvtexture& texture, float64 fade, float64 size);
};

class zvshader_font final : public zvshader
{
public:
    zvshader_font();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_hud_display final : public zvshader_callback_material
{
public:
    explicit zvshader_hud_display(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // head_position is the only value written, at uniform 0.
    static void SetParameters(zvshader& material, const zvvector3d& head_position);
};

class zvshader_lads_darken final : public zvshader
{
public:
    // explicit so a bare number cannot convert into a darken material.
    explicit zvshader_lads_darken(float64 dimout_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Copies the textures, then writes the dim-out value into use_dimout.
    bool PrepareForDraw(const zvcamera* camera, const zvshader_texture_set& draw_textures) override;

    // Public and non-const, so callers can change it after construction.
    float64 dimout;
};

class zvshader_lads_glass final : public zvshader
{
public:
    zvshader_lads_glass();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_lads_glass_exterior final : public zvshader
{
public:
    zvshader_lads_glass_exterior();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_lads_glass_exterior_bending final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_glass_exterior_bending(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Writes rotation, bending, bending_normal and bending_direction to 0 to 3; there is no
    // texcoord scaling ahead of them, unlike lads_standard_bending, where the same four sit at 1
    // to 4.
    static void SetParameters(zvshader& material, const zvmatrix4d& rotation, const zvvector4d& bending,
                              const zvvector4d& bending_normal, const zvvector4d& bending_direction);
};

class zvshader_lads_glass_instrument final : public zvshader
{
public:
    zvshader_lads_glass_instrument();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_lads_standard final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Texcoord scaling goes to 0 and illumination, luminance and interior_brighten to 1, 2 and 3;
    // each colour variant below keeps 0 for the scaling and moves these three after its own
    // values.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten);
};

class zvshader_lads_standard_bending final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_bending(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Scaling lands at 0, rotation and the three bending vectors at 1 to 4, and illumination,
    // luminance and interior_brighten at 5 to 7.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvmatrix4d& rotation,
                              const zvvector4d& bending, const zvvector4d& bending_normal,
                              const zvvector4d& bending_direction);
};

// Unlike the other lads depth variants, it declares no SetParameters, so no setter in
// zvshader_parameters.cpp writes its uniforms.
class zvshader_lads_standard_bending_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_bending_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Runs the callback only; the depth pass keeps the material's textures.
    bool PrepareForDraw(const zvcamera* camera, const zvshader_texture_set& draw_textures) override;
};

class zvshader_lads_standard_bezier final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_bezier(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // shift and length go to 1 and 2, the whole geometry_transform list to the single index 3, and
    // the lighting to 4 to 6.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvvector4d& shift,
                              const zvvector4d& length, const zvslist<zvvector4d>& geometry_transform);
};

class zvshader_lads_standard_bezier_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_bezier_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Same shape values as the colour variant, each moved down one: shift 0, length 1,
    // geometry_transform 2, with no scaling or lighting.
    static void SetParameters(zvshader& material, const zvvector4d& shift, const zvvector4d& length,
                              const zvslist<zvvector4d>& geometry_transform);
};

class zvshader_lads_standard_lip final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_lip(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The four lip vectors take 1 to 4, which pushes the lighting to 5 to 7.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvvector4d& lip_tangent,
                              const zvvector4d& lip_axis, const zvvector4d& lip_centre,
                              const zvvector4d& lip_deformation);
};

class zvshader_lads_standard_lip_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_lip_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The lip vectors go to 0 to 3, one below their indices in the colour variant.
    static void SetParameters(zvshader& material, const zvvector4d& lip_tangent, const zvvector4d& lip_axis,
                              const zvvector4d& lip_centre, const zvvector4d& lip_deformation);
};

class zvshader_lads_standard_ring final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_ring(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // geometry_transform is the only shape value, at 1, so the lighting starts at 2.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten,
                              const zvslist<zvvector4d>& geometry_transform);
};

class zvshader_lads_standard_ring_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_ring_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Writes just geometry_transform, at index 0.
    static void SetParameters(zvshader& material, const zvslist<zvvector4d>& geometry_transform);
};

class zvshader_lads_standard_skin final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_skin(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // skin_matrix goes to 1 and the lighting to 2 to 4, the same layout as ring with a matrix in
    // place of the list.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvmatrix4d& skin_matrix);
};

class zvshader_lads_standard_skin_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_skin_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // skin_matrix alone, at index 0.
    static void SetParameters(zvshader& material, const zvmatrix4d& skin_matrix);
};

class zvshader_lads_standard_wheel final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_wheel(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // wheel_direction, wheel_centre and wheel_deformation take 1 to 3, and the lighting takes 4 to
    // 6.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvvector4d& wheel_direction,
                              const zvvector4d& wheel_centre, const zvvector4d& wheel_deformation);
};

class zvshader_lads_standard_wheel_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_wheel_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The three wheel vectors go to 0 to 2, one below their colour-variant indices.
    static void SetParameters(zvshader& material, const zvvector4d& wheel_direction, const zvvector4d& wheel_centre,
                              const zvvector4d& wheel_deformation);
};

class zvshader_lads_standard_yawstring final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_yawstring(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // r0 and x0 take 1 and 2, the transforms list of 4x4 matrices goes to index 3, and the
    // lighting to 4 to 6.
    static void SetParameters(zvshader& material, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                              const zvvector4d& luminance, float64 interior_brighten, const zvvector4d& r0,
                              const zvvector4d& x0, const zvslist<zvmatrix4d>& transforms);
};

class zvshader_lads_standard_yawstring_depth final : public zvshader_callback_material
{
public:
    explicit zvshader_lads_standard_yawstring_depth(zvshader_parameter_callback callback_in);
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // r0, x0 and transforms take 0 to 2, with no scaling or lighting ahead of them.
    static void SetParameters(zvshader& material, const zvvector4d& r0, const zvvector4d& x0,
                              const zvslist<zvmatrix4d>& transforms);
};

class zvshader_paint2 final : public zvshader
{
public:
    zvshader_paint2();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_paint final : public zvshader
{
public:
    zvshader_paint();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_photosphere_am final : public zvshader
{
public:
    zvshader_photosphere_am();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The texture goes through SetTexture, then alpha_min is written to uniform 0.
    static void SetParameters(zvshader& material, const zvtexture& texture, float64 alpha_min);
};

class zvshader_photosphere_rgb final : public zvshader
{
public:
    zvshader_photosphere_rgb();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_photosphere_vsm final : public zvshader
{
public:
    zvshader_photosphere_vsm();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // Replaces the material's whole textures member with texture_set instead of calling
    // SetTexture, then writes shadow_colour at 0 and alpha_min at 1.
    static void SetParameters(zvshader& material, const zvshader_texture_set& texture_set,
                              const zvvector4d& shadow_colour, float64 alpha_min);
};

class zvshader_pilot final : public zvshader_callback_material
{
public:
    explicit zvshader_pilot(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_pilot_dp final : public zvshader
{
public:
    zvshader_pilot_dp();
    bool IsDepthOnly() const override { return true; }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_point_light final : public zvshader
{
public:
    zvshader_point_light();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The texture goes through SetTexture, then colour is written at 0 and size at 1.
    static void SetParameters(zvshader& material, const zvtexture& texture, const zvvector4d& colour, float64 size);
};

class zvshader_point_light_oc final : public zvshader
{
public:
    zvshader_point_light_oc();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_propeller final : public zvshader_callback_material
{
public:
    explicit zvshader_propeller(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The uniform order differs from this parameter list: centre 0, radius 1, axis 2, blade_pitch
    // 3, blade_fade 4, so a new argument must be placed by index, not by its position here.
    static void SetParameters(zvshader& material, const zvvector3d& centre, const zvvector3d& axis, float64 radius,
                              float64 blade_pitch, float64 blade_fade);
};

class zvshader_rotor final : public zvshader_callback_material
{
public:
    explicit zvshader_rotor(zvshader_parameter_callback callback_in);
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // All nine values go to 0 to 8 in parameter order, world_centre first and blade_fade last.
    static void SetParameters(zvshader& material, const zvvector3d& world_centre, const zvvector3d& centre,
                              const zvvector3d& axis, const zvvector3d& axis2, const zvvector3d& x, const zvvector3d& y,
                              const zvvector3d& rotor_flapping, float64 blade_pitch, float64 blade_fade);
};

class zvshader_screen_texture final : public zvshader
{
public:
    zvshader_screen_texture();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_simple_tex0 final : public zvshader
{
public:
    zvshader_simple_tex0();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_simple_vcolor final : public zvshader
{
public:
    zvshader_simple_vcolor();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};

class zvshader_sky_sky final : public zvshader
{
public:
    zvshader_sky_sky();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The eight vectors take 0 to 7 in parameter order, and world_orientation takes 8.
    static void SetParameters(zvshader& material, const zvvector3d& sun_position, const zvvector3d& moon_position,
                              const zvvector3d& zenith_direction, const zvvector3d& base_luminance,
                              const zvvector3d& base_gradient, const zvvector3d& sun_halo, const zvvector3d& sun,
                              const zvvector3d& moon, const zvmatrix3d& world_orientation);
};

class zvshader_sky_stars final : public zvshader
{
public:
    zvshader_sky_stars();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The equatorial_to_horizon matrix is the only value, at uniform 0.
    static void SetParameters(zvshader& material, const zvmatrix3d& equatorial_to_horizon);
};

class zvshader_sky_sun_and_moon final : public zvshader
{
public:
    zvshader_sky_sun_and_moon();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // The texture goes through SetTexture, then disc_size is written at 0 and fade at 1.
    static void SetParameters(zvshader& material, const zvtexture& texture, float64 disc_size, float64 fade);
};

class zvshader_cloud_layer final : public zvshader
{
public:
    zvshader_cloud_layer();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
    // offset_x and offset_y share uniform 0, then density and colour take 1 and 2, so the uniform
    // order is not the parameter order.
    static void SetParameters(zvshader& material, float64 density, const zvvector3d& colour, const zvtexture& texture,
                              float64 offset_x, float64 offset_y);
};

class zvshader_cloud_layer2 final : public zvshader
{
public:
    zvshader_cloud_layer2();
    zvshader_description& DescribeUniforms(zvshader_description& description) const override;
};
