/*
 * Implements the static setters declared in zvshader_materials.h. Each forwards its arguments to
 * SetUniform or SetUniforms from a fixed start index, and those that take a texture hand it over
 * first through SetTexture, or replace the whole texture set in photosphere_vsm's case. SetUniform
 * packs all its values into one index, while SetUniforms spreads them over consecutive indices;
 * cloud_layer shows this by writing two offsets at 0 and then starting at 1. The lads_standard
 * family share SetLighting, which fixes texcoord scaling at 0 and places the other lighting values
 * after the class's own shape values, so each variant with shape values starts them at 1.
 */
#include "renderer/zvshader_materials.h"

namespace
{
// Scaling goes into uniform 0 and the other three into the class's last three uniforms.
void SetLighting(zvshader& material, int32 tail, const zvvector4d& texcoord_scaling, const zvmatrix3d& illumination,
                 const zvvector4d& luminance, float64 interior_brighten)
{
    material.SetUniform(0, texcoord_scaling);
    // tail is 1 plus the count of uniforms the caller writes from index 1; for bending, four
    // vectors at 1 to 4 give a tail of 5, so illumination, luminance and interior_brighten land at
    // 5, 6 and 7.
    material.SetUniforms(tail, illumination, luminance, interior_brighten);
}
}  // namespace

void zvshader_blade::SetParameters(zvshader& material, const zvvector3d& centre, float64 radius, float64 fade)
{
    // SetUniforms spreads the three values over consecutive indices, so centre, radius and fade
    // take 0, 1 and 2.
    material.SetUniforms(0, centre, radius, fade);
}

void zvshader_flare::SetParameters(zvshader& material, const zvtexture& texture, float64 fade, float64 size)
{
    material.SetTexture(texture);
    // SetUniform with two values fills a single index, so fade and size share uniform 0.
    material.SetUniform(0, fade, size);
}

void zvshader_hud_display::SetParameters(zvshader& material, const zvvector3d& head_position)
{
    material.SetUniform(0, head_position);
}

void zvshader_lads_glass_exterior_bending::SetParameters(zvshader& material, const zvmatrix4d& rotation,
                                                         const zvvector4d& bending, const zvvector4d& bending_normal,
                                                         const zvvector4d& bending_direction)
{
    material.SetUniforms(0, rotation, bending, bending_normal, bending_direction);
}

void zvshader_lads_standard::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                           const zvmatrix3d& illumination, const zvvector4d& luminance,
                                           float64 interior_brighten)
{
    // No shape values come between the scaling and the lighting here, so tail is 1 and the
    // lighting takes 1 to 3.
    SetLighting(material, 1, texcoord_scaling, illumination, luminance, interior_brighten);
}

void zvshader_lads_standard_bending::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                   const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                   float64 interior_brighten, const zvmatrix4d& rotation,
                                                   const zvvector4d& bending, const zvvector4d& bending_normal,
                                                   const zvvector4d& bending_direction)
{
    SetLighting(material, 5, texcoord_scaling, illumination, luminance, interior_brighten);
    // These four fill 1 to 4, which is why SetLighting above was given 5.
    material.SetUniforms(1, rotation, bending, bending_normal, bending_direction);
}

void zvshader_lads_standard_bezier::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                  const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                  float64 interior_brighten, const zvvector4d& shift,
                                                  const zvvector4d& length,
                                                  const zvslist<zvvector4d>& geometry_transform)
{
    SetLighting(material, 4, texcoord_scaling, illumination, luminance, interior_brighten);
    // shift at 1, length at 2 and the whole list at 3 leave 4 as the tail.
    material.SetUniforms(1, shift, length, geometry_transform);
}

void zvshader_lads_standard_bezier_depth::SetParameters(zvshader& material, const zvvector4d& shift,
                                                        const zvvector4d& length,
                                                        const zvslist<zvvector4d>& geometry_transform)
{
    // The depth layout starts at 0 because there is no texcoord scaling to keep ahead of shift.
    material.SetUniforms(0, shift, length, geometry_transform);
}

void zvshader_lads_standard_lip::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                               const zvmatrix3d& illumination, const zvvector4d& luminance,
                                               float64 interior_brighten, const zvvector4d& lip_tangent,
                                               const zvvector4d& lip_axis, const zvvector4d& lip_centre,
                                               const zvvector4d& lip_deformation)
{
    SetLighting(material, 5, texcoord_scaling, illumination, luminance, interior_brighten);
    // Four lip vectors at 1 to 4 match the tail of 5 passed above.
    material.SetUniforms(1, lip_tangent, lip_axis, lip_centre, lip_deformation);
}

void zvshader_lads_standard_lip_depth::SetParameters(zvshader& material, const zvvector4d& lip_tangent,
                                                     const zvvector4d& lip_axis, const zvvector4d& lip_centre,
                                                     const zvvector4d& lip_deformation)
{
    material.SetUniforms(0, lip_tangent, lip_axis, lip_centre, lip_deformation);
}

void zvshader_lads_standard_ring::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                float64 interior_brighten,
                                                const zvslist<zvvector4d>& geometry_transform)
{
    SetLighting(material, 2, texcoord_scaling, illumination, luminance, interior_brighten);
    // A single list uniform at 1, hence a tail of 2.
    material.SetUniform(1, geometry_transform);
}

void zvshader_lads_standard_ring_depth::SetParameters(zvshader& material, const zvslist<zvvector4d>& geometry_transform)
{
    material.SetUniform(0, geometry_transform);
}

void zvshader_lads_standard_skin::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                float64 interior_brighten, const zvmatrix4d& skin_matrix)
{
    SetLighting(material, 2, texcoord_scaling, illumination, luminance, interior_brighten);
    // As with ring, one value at 1 gives a tail of 2.
    material.SetUniform(1, skin_matrix);
}

void zvshader_lads_standard_skin_depth::SetParameters(zvshader& material, const zvmatrix4d& skin_matrix)
{
    material.SetUniform(0, skin_matrix);
}

void zvshader_lads_standard_wheel::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                 const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                 float64 interior_brighten, const zvvector4d& wheel_direction,
                                                 const zvvector4d& wheel_centre, const zvvector4d& wheel_deformation)
{
    SetLighting(material, 4, texcoord_scaling, illumination, luminance, interior_brighten);
    // Three vectors at 1 to 3 give a tail of 4.
    material.SetUniforms(1, wheel_direction, wheel_centre, wheel_deformation);
}

void zvshader_lads_standard_wheel_depth::SetParameters(zvshader& material, const zvvector4d& wheel_direction,
                                                       const zvvector4d& wheel_centre,
                                                       const zvvector4d& wheel_deformation)
{
    material.SetUniforms(0, wheel_direction, wheel_centre, wheel_deformation);
}

void zvshader_lads_standard_yawstring::SetParameters(zvshader& material, const zvvector4d& texcoord_scaling,
                                                     const zvmatrix3d& illumination, const zvvector4d& luminance,
                                                     float64 interior_brighten, const zvvector4d& r0,
                                                     const zvvector4d& x0, const zvslist<zvmatrix4d>& transforms)
{
    SetLighting(material, 4, texcoord_scaling, illumination, luminance, interior_brighten);
    // r0, x0 and the transforms list at 1 to 3 give a tail of 4, the same as bezier.
    material.SetUniforms(1, r0, x0, transforms);
}

void zvshader_lads_standard_yawstring_depth::SetParameters(zvshader& material, const zvvector4d& r0,
                                                           const zvvector4d& x0, const zvslist<zvmatrix4d>& transforms)
{
    // The same three values as the colour variant, each one index lower.
    material.SetUniforms(0, r0, x0, transforms);
}

void zvshader_photosphere_am::SetParameters(zvshader& material, const zvtexture& texture, float64 alpha_min)
{
    material.SetTexture(texture);
    material.SetUniform(0, alpha_min);
}

void zvshader_photosphere_vsm::SetParameters(zvshader& material, const zvshader_texture_set& texture_set,
                                             const zvvector4d& shadow_colour, float64 alpha_min)
{
    // Assigning the whole set replaces the material's texture set wholesale, rather than setting
    // one texture as the other setters do.
    material.textures = texture_set;
    material.SetUniforms(0, shadow_colour, alpha_min);
}

void zvshader_point_light::SetParameters(zvshader& material, const zvtexture& texture, const zvvector4d& colour,
                                         float64 size)
{
    material.SetTexture(texture);
    material.SetUniforms(0, colour, size);
}

void zvshader_propeller::SetParameters(zvshader& material, const zvvector3d& centre, const zvvector3d& axis,
                                       float64 radius, float64 blade_pitch, float64 blade_fade)
{
    // radius is passed second, so the uniforms read centre, radius, axis, blade_pitch, blade_fade,
    // which differs from the parameter order.
    material.SetUniforms(0, centre, radius, axis, blade_pitch, blade_fade);
}

void zvshader_rotor::SetParameters(zvshader& material, const zvvector3d& world_centre, const zvvector3d& centre,
                                   const zvvector3d& axis, const zvvector3d& axis2, const zvvector3d& x,
                                   const zvvector3d& y, const zvvector3d& rotor_flapping, float64 blade_pitch,
                                   float64 blade_fade)
{
    // Nine values in parameter order occupy 0 to 8.
    material.SetUniforms(0, world_centre, centre, axis, axis2, x, y, rotor_flapping, blade_pitch, blade_fade);
}

void zvshader_cloud_layer::SetParameters(zvshader& material, float64 density, const zvvector3d& colour,
                                         const zvtexture& texture, float64 offset_x, float64 offset_y)
{
    material.SetTexture(texture);
    // Both offsets go into uniform 0, so the SetUniforms call below must begin at 1.
    material.SetUniform(0, offset_x, offset_y);
    // density takes index 1 and colour index 2, the reverse of neither's place in the parameter
    // list, where the texture and offsets sit between them.
    material.SetUniforms(1, density, colour);
}

void zvshader_sky_sky::SetParameters(zvshader& material, const zvvector3d& sun_position,
                                     const zvvector3d& moon_position, const zvvector3d& zenith_direction,
                                     const zvvector3d& base_luminance, const zvvector3d& base_gradient,
                                     const zvvector3d& sun_halo, const zvvector3d& sun, const zvvector3d& moon,
                                     const zvmatrix3d& world_orientation)
{
    // world_orientation, the ninth value, ends up at 8.
    material.SetUniforms(0, sun_position, moon_position, zenith_direction, base_luminance, base_gradient, sun_halo, sun,
                         moon, world_orientation);
}

void zvshader_sky_stars::SetParameters(zvshader& material, const zvmatrix3d& equatorial_to_horizon)
{
    material.SetUniform(0, equatorial_to_horizon);
}

void zvshader_sky_sun_and_moon::SetParameters(zvshader& material, const zvtexture& texture, float64 disc_size,
                                              float64 fade)
{
    material.SetTexture(texture);
    // disc_size at 0 and fade at 1, written after the texture is handed over.
    material.SetUniforms(0, disc_size, fade);
}
