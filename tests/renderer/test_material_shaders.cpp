/*
 * Tests for the material shader classes, run against a recording renderer that the fixture makes
 * current before each test and releases after it. A catalogue holds one row per material class:
 * how to construct it, the shader file and defines its Build should request, whether it wants
 * colour, and its uniforms, attributes and samplers in a compact text form. Helpers render a
 * description in that same text form, so whole declarations compare as single strings. Further
 * helpers read and write floats in a material's uniform_bytes by byte offset. These check layouts,
 * setters, table filling, texture sets and PrepareForDraw.
 */
#include "renderer/zvrenderer.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvtexture_types.h"
#include "scene_data/zvvertex_layout.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
// Parameter callback that writes nothing and reports success, so classes whose constructor needs a
// callback can be built and prepared without touching any uniform.
bool NoValues(zvshader&)
{
    return true;
}

// One row of expected values per material class; the tests compare every field against what Build
// requests and what DescribeUniforms declares.
struct catalogue_row
{
    const char* name;
    // Returns a new material owned by the caller; the tests wrap each one in a unique_ptr.
    std::function<zvshader*()> make;
    // Expected first text of the program request, ahead of the defines.
    const char* file;
    // Expected defines, in the order they must follow the file name.
    std::vector<std::string> defines;
    // True when the material is not depth-only; it is also the single int expected in the request,
    // 1 or 0.
    bool colour;
    // Named uniforms "name:type[count]:stage", attributes "slot/components", samplers "index/stage".
    const char* uniforms;
    // An empty string means the class declares none; Join gives "" for an empty list.
    const char* attributes;
    const char* samplers;
};

// Factory for classes with a default constructor.
template <typename T>
std::function<zvshader*()> Plain()
{
    return [] { return new T(); };
}

// Factory for classes whose constructor takes a parameter callback; each gets NoValues.
template <typename T>
std::function<zvshader*()> WithCallback()
{
    return [] { return new T(NoValues); };
}

// Define names shared by many rows; the rows decide per class which of them appear.
const char* const kShadow = "ZV_SHADERDEFINE_SHADOWMAPPING";
const char* const kDepth = "ZV_SHADERDEFINE_DEPTH_ONLY";
// Shared fragments of the expected strings, joined by literal concatenation, so each fragment
// brings its own separating space. TAIL starts with one and SCALING ends with one. SCALING BENDING
// TAIL therefore reads "texcoord_scaling:vec4:1 uni_bending_rotation:mat4:1 …
// uni_bending_direction:vec4:1 uni_light_illumination:mat3:2 …".
#define STD_ATTRIBUTES "0/3 1/3 4/2"
#define SKIN_ATTRIBUTES "0/3 1/3 3/4 4/2"
// Ten samplers, all in stage 2, in ascending index order as the flag check in the declarations
// test needs.
#define STD_SAMPLERS "5/2 6/2 7/2 8/2 9/2 10/2 11/2 12/2 30/2 31/2"
#define TAIL " uni_light_illumination:mat3:2 uni_light_luminance:vec4:2 uni_interior_brighten:float:2"
#define BENDING "uni_bending_rotation:mat4:1 uni_bending:vec4:1 uni_bending_normal:vec4:1 uni_bending_direction:vec4:1"
// The transform table is a 64-entry vec4 array, printed with its count because it is not 1.
#define BEZIER "uni_shift:vec4:1 uni_length:vec4:1 uni_geometry_transform:vec4[64]:1"
#define LIP "uni_lip_tangent:vec4:1 uni_lip_axis:vec4:1 uni_lip_center:vec4:1 uni_lip_deformation:vec4:1"
#define WHEEL "uni_wheel_direction:vec4:1 uni_wheel_center:vec4:1 uni_wheel_deformation:vec4:1"
#define YAWSTRING "uni_r0:vec4:1 uni_x0:vec4:1 uni_transforms:mat4[10]:1"
#define SCALING "texcoord_scaling:vec4:1 "

// Built once, on the first call, as a function-local static; the first test expects exactly 44
// rows, so a new class needs a row here and an updated count.
const std::vector<catalogue_row>& Catalogue()
{
    // lads_darken takes a number rather than a callback, so its row uses its own lambda. The
    // lads_standard variants share the file "lads_standard" and differ by define, while each depth
    // twin names its own file. The name check compares the material's own name, so "cloud_cumulus"
    // is what zvshader_cloud_layer2 must report.
    static const std::vector<catalogue_row> rows = {
        {"blade", WithCallback<zvshader_blade>(), "blade", {kShadow}, true,
         "uni_blade_center:vec3:1 uni_blade_radius:float:1 uni_blade_fade:float:1", STD_ATTRIBUTES,
         "5/2 6/2 9/2 10/2 30/2 31/2"},
        {"depth_onlynotex", Plain<zvshader_depth_onlynotex>(), "depth_onlynotex", {kDepth}, false, "", "0/3", ""},
        {"flare", Plain<zvshader_flare>(), "flare", {}, true, "flare_fade_and_size:vec2:1", "0/2", "0/2"},
        {"font", Plain<zvshader_font>(), "font", {}, true, "", "0/3 2/4 4/2", "0/2"},
        {"hud_display", WithCallback<zvshader_hud_display>(), "hud_display", {}, true, "uni_head_position:vec3:2",
         "0/3", "11/2"},
        {"lads_darken", [] { return new zvshader_lads_darken(0.0); }, "lads_darken", {kShadow}, true,
         "use_dimout:float:1", STD_ATTRIBUTES, "5/2 30/2 31/2"},
        {"lads_glass", Plain<zvshader_lads_glass>(), "lads_glass", {kShadow}, true, "", STD_ATTRIBUTES,
         "5/2 6/2 9/2 10/2 30/2 31/2"},
        {"lads_glass_exterior", Plain<zvshader_lads_glass_exterior>(), "lads_glass_exterior", {}, true, "",
         STD_ATTRIBUTES, "5/2 10/2"},
        {"lads_glass_exterior_bending", WithCallback<zvshader_lads_glass_exterior_bending>(), "lads_glass_exterior",
         {"ZV_SHADERDEFINE_BEND"}, true, BENDING, STD_ATTRIBUTES, "5/2 10/2"},
        {"lads_glass_instrument", Plain<zvshader_lads_glass_instrument>(), "lads_glass_instrument", {}, true, "",
         "0/3 1/3", "10/2"},
        {"lads_standard", WithCallback<zvshader_lads_standard>(), "lads_standard", {kShadow}, true,
         "texcoord_scaling:vec4:1" TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_bending", WithCallback<zvshader_lads_standard_bending>(), "lads_standard",
         {"ZV_SHADERDEFINE_BEND", kShadow}, true, SCALING BENDING TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_bending_depth", WithCallback<zvshader_lads_standard_bending_depth>(),
         "lads_standard_bending_depth", {kDepth}, false, BENDING, "0/3", ""},
        {"lads_standard_bezier", WithCallback<zvshader_lads_standard_bezier>(), "lads_standard",
         {"ZV_SHADERDEFINE_BEZIER", kShadow}, true, SCALING BEZIER TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_bezier_depth", WithCallback<zvshader_lads_standard_bezier_depth>(),
         "lads_standard_bezier_depth", {kDepth}, false, BEZIER, "0/3", ""},
        {"lads_standard_lip", WithCallback<zvshader_lads_standard_lip>(), "lads_standard",
         {"ZV_SHADERDEFINE_LIP", kShadow}, true, SCALING LIP TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_lip_depth", WithCallback<zvshader_lads_standard_lip_depth>(), "lads_standard_lip_depth",
         {kDepth}, false, LIP, "0/3", ""},
        {"lads_standard_ring", WithCallback<zvshader_lads_standard_ring>(), "lads_standard",
         {"ZV_SHADERDEFINE_RING", kShadow}, true, SCALING "uni_geometry_transform:vec4[64]:1" TAIL, SKIN_ATTRIBUTES,
         STD_SAMPLERS},
        {"lads_standard_ring_depth", WithCallback<zvshader_lads_standard_ring_depth>(), "lads_standard_ring_depth",
         {kDepth}, false, "uni_geometry_transform:vec4[64]:1", "0/3 3/4", ""},
        {"lads_standard_skin", WithCallback<zvshader_lads_standard_skin>(), "lads_standard",
         {"ZV_SHADERDEFINE_SKIN", kShadow}, true, SCALING "uni_matrixx1:mat4:1" TAIL, SKIN_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_skin_depth", WithCallback<zvshader_lads_standard_skin_depth>(), "lads_standard_skin_depth",
         {kDepth}, false, "uni_matrixx1:mat4:1", "0/3 3/4", ""},
        {"lads_standard_wheel", WithCallback<zvshader_lads_standard_wheel>(), "lads_standard",
         {"ZV_SHADERDEFINE_WHEEL", kShadow}, true, SCALING WHEEL TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_wheel_depth", WithCallback<zvshader_lads_standard_wheel_depth>(), "lads_standard_wheel_depth",
         {kDepth}, false, WHEEL, "0/3", ""},
        {"lads_standard_yawstring", WithCallback<zvshader_lads_standard_yawstring>(), "lads_standard",
         {"ZV_SHADERDEFINE_YAWSTRING", kShadow}, true, SCALING YAWSTRING TAIL, STD_ATTRIBUTES, STD_SAMPLERS},
        {"lads_standard_yawstring_depth", WithCallback<zvshader_lads_standard_yawstring_depth>(),
         "lads_standard_yawstring_depth", {kDepth}, false, YAWSTRING, "0/3", ""},
        {"paint2", Plain<zvshader_paint2>(), "paint2", {}, true, "", "0/3 2/4 4/4 5/2", "0/2 2/2"},
        {"paint", Plain<zvshader_paint>(), "paint", {}, true, "", "0/3 2/4 4/4 5/2", "0/2 1/2 2/2"},
        {"photosphere_am", Plain<zvshader_photosphere_am>(), "photosphere_am", {}, true,
         "photosphere_am_alpha_min:float:2", "0/3 4/2", "5/2"},
        {"photosphere_rgb", Plain<zvshader_photosphere_rgb>(), "photosphere_rgb", {}, true, "", "0/3 4/2", "5/2"},
        {"photosphere_vsm", Plain<zvshader_photosphere_vsm>(), "photosphere_vsm", {kShadow}, true,
         "photosphere_virtualsm_shadow_color:vec4:2 photosphere_virtualsm_alpha_min:float:2", "0/3 1/3",
         "30/2 31/2"},
        {"pilot", WithCallback<zvshader_pilot>(), "pilot", {kShadow}, true, "", "0/3 1/3 4/2 3/4",
         "5/3 6/3 19/3 30/3 31/3"},
        {"pilot_dp", Plain<zvshader_pilot_dp>(), "pilot", {kDepth}, false, "", "0/3 1/3 3/4", "19/1"},
        {"point_light", Plain<zvshader_point_light>(), "point_light", {}, true,
         "pointlight_color:vec4:1 pointlight_size:float:1", "0/2", "0/2"},
        {"point_light_oc", Plain<zvshader_point_light_oc>(), "point_light_oc", {}, true, "pointlight_oc_size:float:1",
         "0/3", ""},
        {"propeller", WithCallback<zvshader_propeller>(), "propeller", {}, true,
         "uni_propeller_Center:vec3:1 uni_propeller_Radius:float:1 uni_propeller_Axis:vec3:1 "
         "uni_propeller_BladePitch:float:1 uni_propeller_BladeFade:float:2",
         STD_ATTRIBUTES, ""},
        {"rotor", WithCallback<zvshader_rotor>(), "rotor", {}, true,
         "uni_rotor_WorldCenter:vec3:1 uni_rotor_Center:vec3:1 uni_rotor_Axis:vec3:1 uni_rotor_Axis2:vec3:1 "
         "uni_rotor_X:vec3:1 uni_rotor_Y:vec3:1 uni_rotor_RotorFlapping:vec3:1 uni_rotor_BladePitch:float:2 "
         "uni_rotor_BladeFade:float:2",
         STD_ATTRIBUTES, "5/2"},
        {"screen_texture", Plain<zvshader_screen_texture>(), "screen_texture", {}, true, "", "0/2 4/2", "0/2"},
        {"simple_tex0", Plain<zvshader_simple_tex0>(), "simple_tex0", {}, true, "", "0/3 4/2", "0/2"},
        {"simple_vcolor", Plain<zvshader_simple_vcolor>(), "simple_vcolor", {}, true, "", "0/3 2/4", ""},
        {"sky_sky", Plain<zvshader_sky_sky>(), "sky_sky", {}, true,
         "sky_sun_position:vec3:1 sky_moon_position:vec3:1 sky_zenith_direction:vec3:1 sky_base_luminance:vec3:1 "
         "sky_base_gradient:vec3:1 sky_sun_halo:vec3:1 sky_sun:vec3:1 sky_moon:vec3:1 "
         "sky_world_matrix_orientation:mat3:1",
         "0/3", ""},
        {"sky_stars", Plain<zvshader_sky_stars>(), "sky_stars", {}, true, "star_equatorial_to_horizon:mat3:1",
         "0/2 2/4 4/3", ""},
        {"sky_sun_and_moon", Plain<zvshader_sky_sun_and_moon>(), "sky_sun_and_moon", {}, true,
         "uni_disc_size:float:1 uni_fade:float:2", "0/2", "0/2"},
        {"cloud_layer", Plain<zvshader_cloud_layer>(), "cloud_layer", {}, true,
         "cloud_layer_tex_offset:vec2:1 cloud_layer_density:float:2 cloud_layer_color:vec3:2", "0/3 4/3", "0/2"},
        {"cloud_cumulus", Plain<zvshader_cloud_layer2>(), "cloud_cumulus", {}, true, "", "0/3 2/4 4/3 5/3", "5/2"},
    };
    // The reference points at the static vector, so it stays valid for every test.
    return rows;
}
#undef STD_ATTRIBUTES
#undef SKIN_ATTRIBUTES
#undef STD_SAMPLERS
#undef TAIL
#undef BENDING
#undef BEZIER
#undef LIP
#undef WHEEL
#undef YAWSTRING
#undef SCALING

// Joins with single spaces and no leading or trailing space, e.g. {"0/3", "1/3"} gives "0/3 1/3";
// an empty list gives "", which matches the empty fields in the rows.
std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// Formats each declared uniform as name:type:stage, with the type name from
// zvxglshader::UniformTypeName. A vec4 array of 64 in stage 1 becomes
// "uni_geometry_transform:vec4[64]:1".
std::string Uniforms(const zvshader_description& description)
{
    std::vector<std::string> parts;
    for (const zvshader_uniform& u : description.uniforms)
    {
        std::string type = zvxglshader::UniformTypeName(u.type);
        // Plain uniforms have a count of 1 and print no brackets, matching entries such as
        // "uni_bending:vec4:1".
        if (u.array_count != 1)
            type += "[" + std::to_string(u.array_count) + "]";
        parts.push_back(Narrow(u.name) + ":" + type + ":" + std::to_string(u.stage));
    }
    return Join(parts);
}

// Formats each attribute as slot/components in declaration order, and checks along the way that
// every attribute is of float type.
std::string Attributes(const zvshader_description& description)
{
    std::vector<std::string> parts;
    for (const zvshader_attribute& a : description.attributes)
    {
        // Patches offer float attributes only; any other type fails the scene's input check.
        EXPECT_EQ(a.extra, zvvertex_layout::kFloat) << "slot " << a.index;
        parts.push_back(std::to_string(a.index) + "/" + std::to_string(a.components));
    }
    return Join(parts);
}

// Formats samplers as index/stage in declaration order, so the string comparison also checks that
// order.
std::string Samplers(const zvshader_description& description)
{
    std::vector<std::string> parts;
    for (const zvshader_sampler& s : description.samplers)
        parts.push_back(std::to_string(s.index) + "/" + std::to_string(s.shader_stage));
    return Join(parts);
}

// Reads the four bytes at a byte offset as a float32. An offset whose four bytes would pass the
// end records a failure and returns 0 instead of reading past the buffer.
float32 UniformFloatAt(const zvshader& material, int64 byte)
{
    float32 value = 0;
    EXPECT_LE(byte + 4, material.uniform_bytes.count);
    if (byte + 4 <= material.uniform_bytes.count)
        std::memcpy(&value, material.uniform_bytes.items + byte, 4);
    return value;
}

// Does no bounds check; the tests only pass offsets inside a layout that Build has already made.
void PutFloat(zvshader& material, int64 byte, float32 value)
{
    std::memcpy(material.uniform_bytes.items + byte, &value, 4);
}

// Byte offset of the named uniform in the material's built program.
int32 OffsetOf(const zvshader& material, const char* name)
{
    // A material with no program data has no offsets to search; the name then counts as missing, a
    // failure is added, and 0 is returned.
    const zvshader_program_data* data = material.program.Data();
    if (data)
        for (const zvshader_uniform& u : data->description.uniforms)
            if (Narrow(u.name) == name)
                return u.offset;
    ADD_FAILURE() << "no uniform " << name;
    return 0;
}

// Reads count consecutive floats, 4 bytes apart, starting at the named uniform. Reading 11 floats
// over a mat3 therefore also shows the padding float at the end of the first two 16-byte columns.
std::vector<float32> FloatsAt(const zvshader& material, const char* name, int32 count)
{
    std::vector<float32> values;
    const int32 offset = OffsetOf(material, name);
    for (int32 i = 0; i < count; ++i)
        values.push_back(UniformFloatAt(material, offset + 4 * i));
    return values;
}

// A material whose declarations and depth answers come from the test; it counts its descriptions.
class probe_shader final : public zvshader
{
public:
    // Fixes the name and file and takes the variant define, so the request text each row expects
    // is known in advance.
    probe_shader(const char* define, bool depth_only_in, bool colour_in)
        : zvshader(zvstring("probe"), zvstring("probe_file"), zvstring(define)), depth_only(depth_only_in),
          colour(colour_in)
    {
    }
    // Both answers come straight from the fields, so the define test can try every combination.
    bool IsDepthOnly() const override { return depth_only; }
    bool NeedsColourProgram() const override { return colour; }
    // Declares a vec3 "a" in stage 1 and a float "b" in stage 2. The layout puts "b" at byte 12,
    // right after the 12-byte vec3, for a 16-byte block. Samplers 31 and 30 are added in
    // descending order.
    zvshader_description& DescribeUniforms(zvshader_description& description) const override
    {
        // Counted so tests can tell whether Build described the material again; mutable because
        // the method is const.
        ++describes;
        description.uniforms.Add(zvstring("a"), zvshader_uniform::kVec3, 1);
        description.uniforms.Add(zvstring("b"), zvshader_uniform::kFloat, 2);
        description.AddSampler(31, 2);
        description.AddSampler(30, 2);
        return description;
    }

    bool depth_only;
    bool colour;
    mutable int describes = 0;
};

// Fixture that installs a fresh recording renderer as current for each test, so Recorded sees only
// that test's calls.
class MaterialShaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
    }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    // The file name and defines of the last program request.
    std::vector<std::string> LastRequest()
    {
        // Returns the texts of the last CreateShaderProgram call, or an empty list when none was
        // recorded, so a missing request fails the comparison instead of indexing an empty vector.
        const std::vector<zvtest_renderer_call> calls = renderer->Recorded("CreateShaderProgram");
        return calls.empty() ? std::vector<std::string>{} : calls.back().texts;
    }

    // Makes a 1x1 single-byte texture of type_r; each test passes its own name so the textures
    // stay distinct.
    zvtexture Texture(const char* name)
    {
        zvslist<uint8> pixel;
        pixel.Append(1);
        return zvtexture::Create2D(zvstring(name), zvtexture_types::type_r, 1, 1, &pixel, true, true, true, true, 1.0f,
                                   true, false);
    }

    recording_renderer* renderer = nullptr;
};

// Each catalogue class must answer IsDepthOnly as the inverse of its colour flag and start with
// program_id -1. After Build, its last request must be its file followed by its defines, with the
// colour flag as the only int, and program_id must equal program.id.
TEST_F(MaterialShaders, EveryClassRequestsItsFileDefinesAndColourFlag)
{
    // Guards the row count, so a missing or extra row fails the test.
    ASSERT_EQ(Catalogue().size(), 44u);
    for (const catalogue_row& row : Catalogue())
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<zvshader> material(row.make());
        EXPECT_EQ(Narrow(material->name), row.name);
        EXPECT_EQ(material->IsDepthOnly(), !row.colour);
        // No catalogue class asks for a colour program, so here the request's colour int follows
        // IsDepthOnly alone.
        EXPECT_FALSE(material->NeedsColourProgram());
        EXPECT_EQ(material->program_id, -1);
        ASSERT_TRUE(material->Build());
        std::vector<std::string> expected = {row.file};
        expected.insert(expected.end(), row.defines.begin(), row.defines.end());
        EXPECT_EQ(LastRequest(), expected);
        // 1 for colour rows and 0 for depth-only rows.
        EXPECT_EQ(renderer->Recorded("CreateShaderProgram").back().ints, std::vector<int64>{row.colour ? 1 : 0});
        EXPECT_GT(material->program_id, 0);
        EXPECT_EQ(material->program_id, material->program.id);
    }
}

// Compares each class's declarations with its row, then builds it to check which texture flags are
// set and whether uniform bytes exist.
TEST_F(MaterialShaders, EveryClassDeclaresItsUniformsAttributesAndSamplers)
{
    for (const catalogue_row& row : Catalogue())
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<zvshader> material(row.make());
        zvshader_description description;
        // DescribeUniforms must return the very object it filled.
        EXPECT_EQ(&material->DescribeUniforms(description), &description);
        EXPECT_EQ(Uniforms(description), row.uniforms);
        EXPECT_EQ(Attributes(description), row.attributes);
        EXPECT_EQ(Samplers(description), row.samplers);
        for (const zvshader_sampler& sampler : description.samplers)
            EXPECT_GT(sampler.macro_name.Length(), 0) << sampler.index;  // a real index table entry

        // The flags mirror the samplers; bytes exist only for named uniforms.
        ASSERT_TRUE(material->Build());
        // Flag indices are collected in ascending order and sampler indices in declaration order,
        // so equality also requires each class to declare its samplers in ascending index order.
        std::string flagged;
        for (int32 i = 0; i < zvshader::kTextureIndexCount; ++i)
            if (material->texture_flags[i])
                flagged += (flagged.empty() ? "" : " ") + std::to_string(i) + "/";
        std::string indices;
        for (const zvshader_sampler& sampler : description.samplers)
            indices += (indices.empty() ? "" : " ") + std::to_string(sampler.index) + "/";
        EXPECT_EQ(flagged, indices);
        // A class has uniform bytes exactly when it declares at least one uniform.
        EXPECT_EQ(material->uniform_bytes.count == 0, description.uniforms.count == 0);
    }
}

// lads_standard lays out texcoord_scaling as a vec4 at 0, the mat3 at 16 taking 64 bytes, the
// luminance vec4 at 80 and the float at 96. That ends the block at 100 with no trailing padding,
// and every byte starts at zero.
TEST_F(MaterialShaders, LayoutGivesOffsetsAndZeroedBytes)
{
    zvshader_lads_standard standard(NoValues);
    ASSERT_TRUE(standard.Build());
    const zvshader_program_data* data = standard.program.Data();
    ASSERT_NE(data, nullptr);
    std::vector<int32> offsets;
    for (const zvshader_uniform& u : data->description.uniforms)
        offsets.push_back(u.offset);
    EXPECT_EQ(offsets, (std::vector<int32>{0, 16, 80, 96}));
    EXPECT_EQ(data->description.block_size, 100u);
    ASSERT_EQ(standard.uniform_bytes.count, 100);
    for (int64 i = 0; i < 100; ++i)
        EXPECT_EQ(standard.uniform_bytes[i], 0) << i;

    // font declares no uniforms but one sampler, so it gets no bytes and only flag 0.
    zvshader_font font;
    ASSERT_TRUE(font.Build());
    EXPECT_EQ(font.uniform_bytes.count, 0);
    EXPECT_EQ(font.texture_flags[0], 1);
}

// Build appends the variant define, then the shadow define, then the depth-only define when
// IsDepthOnly holds. The colour int is 1 unless the material is depth-only and also does not need
// colour. Row one gives 0, while rows two and three give 1.
TEST_F(MaterialShaders, DefinesComeVariantShadowDepthAndColourFollowsTheDepthAnswers)
{
    struct row
    {
        const char* define;
        bool depth_only;
        bool needs_colour;
        std::vector<std::string> request;
        int64 colour;
    } rows[] = {
        {"ZV_X", true, false, {"probe_file", "ZV_X", "ZV_SHADERDEFINE_SHADOWMAPPING", "ZV_SHADERDEFINE_DEPTH_ONLY"}, 0},
        {"", true, true, {"probe_file", "ZV_SHADERDEFINE_SHADOWMAPPING", "ZV_SHADERDEFINE_DEPTH_ONLY"}, 1},
        {"ZV_Y", false, false, {"probe_file", "ZV_Y", "ZV_SHADERDEFINE_SHADOWMAPPING"}, 1},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.define);
        probe_shader probe(r.define, r.depth_only, r.needs_colour);
        ASSERT_TRUE(probe.Build());
        EXPECT_EQ(LastRequest(), r.request);
        EXPECT_EQ(renderer->Recorded("CreateShaderProgram").back().ints, std::vector<int64>{r.colour});
    }
}

TEST_F(MaterialShaders, BuildIsSkippedWhenBuiltRetriedAfterRefusalAndRepeatedAfterReset)
{
    // Captures the build log so the error message can be counted.
    zvtest::log_capture log("material_build_log");
    probe_shader probe("", false, false);
    // The renderer refuses every program, so the first Build fails.
    renderer->fail_shader_programs = true;
    EXPECT_FALSE(probe.Build());
    EXPECT_EQ(probe.program_id, -1);
    EXPECT_FALSE(probe.program.HasProgram());
    // A refusal logs one error naming the file.
    EXPECT_EQ(log.Count("(error loading shader 'probe_file')"), 1);
    // The refused build laid out the bytes and set the flags all the same.
    ASSERT_EQ(probe.uniform_bytes.count, 16);
    EXPECT_EQ(probe.texture_flags[30] + probe.texture_flags[31], 2);
    // Marks the bytes of "b" at offset 12 to see whether the retry lays out the buffer again.
    PutFloat(probe, 12, 5.0f);

    renderer->fail_shader_programs = false;
    // The retry describes the material a second time and creates the program, but the bytes and
    // the mark stay.
    EXPECT_TRUE(probe.Build());
    EXPECT_EQ(probe.describes, 2);
    EXPECT_EQ(probe.uniform_bytes.count, 16);
    EXPECT_EQ(UniformFloatAt(probe, 12), 5.0f);  // the first layout is kept
    EXPECT_GT(probe.program_id, 0);
    // The offsets reach the program even though the bytes were laid out before.
    EXPECT_EQ(OffsetOf(probe, "b"), 12);
    // Index 1 is "b"; the double 2.0 is stored as a float at its offset.
    EXPECT_TRUE(probe.SetUniform(1, 2.0));
    EXPECT_EQ(UniformFloatAt(probe, 12), 2.0f);

    // Building an already built material sends no request and does not describe it again.
    const size_t requests = renderer->Recorded("CreateShaderProgram").size();
    EXPECT_TRUE(probe.Build());
    EXPECT_EQ(probe.describes, 2);
    EXPECT_EQ(renderer->Recorded("CreateShaderProgram").size(), requests);

    const int32 id = probe.program_id;
    const int64 registered = zvxglshader::RegistryCount();
    // ResetBindings drops the program and the bytes but keeps program_id, and the shared program
    // leaves the registry.
    probe.ResetBindings();
    EXPECT_FALSE(probe.program.HasProgram());
    EXPECT_EQ(probe.uniform_bytes.count, 0);
    EXPECT_EQ(probe.program_id, id);
    EXPECT_EQ(zvxglshader::RegistryCount(), registered - 1);  // it was the last owner
    EXPECT_FALSE(probe.SetUniform(1, 3.0));                    // unbuilt: nothing to write into

    // A rebuild after the reset describes the material again, sends a new request and lays out
    // fresh zeroed bytes, so the old 2.0 is gone.
    EXPECT_TRUE(probe.Build());
    EXPECT_EQ(probe.describes, 3);
    EXPECT_EQ(renderer->Recorded("CreateShaderProgram").size(), requests + 1);
    ASSERT_EQ(probe.uniform_bytes.count, 16);
    EXPECT_EQ(UniformFloatAt(probe, 12), 0.0f);
}

// Two lads_standard materials placed in manager slots 1 and 0 add only one registered program.
// They share its data and id but keep separate byte buffers and texture sets, and each
// PrepareForDraw runs only its own callback.
TEST_F(MaterialShaders, TwoInstancesInSlotsShareTheProgramButNothingElse)
{
    std::vector<std::string> called;
    // Each callback records its tag and writes the last SetParameters argument into
    // uni_interior_brighten at byte 96: 1.0 for "a", 0.5 for "b".
    const auto callback = [&called](const char* tag) {
        return [&called, tag](zvshader& material) {
            called.push_back(tag);
            zvshader_lads_standard::SetParameters(material, {1, 2, 3, 4}, {}, {}, tag[0] == 'a' ? 1.0 : 0.5);
            return true;
        };
    };
    const int64 registered = zvxglshader::RegistryCount();
    zvshader_manager manager;
    // No Build call comes before the checks, so both shaders must already be built when SetShader
    // returns.
    manager.SetShader(1, 0, new zvshader_lads_standard(callback("a")));
    manager.SetShader(0, 0, new zvshader_lads_standard(callback("b")));
    zvshader* one = manager.shaders[1];
    zvshader* zero = manager.shaders[0];
    EXPECT_EQ(zvxglshader::RegistryCount(), registered + 1);
    EXPECT_EQ(one->program.Data(), zero->program.Data());
    EXPECT_EQ(one->program_id, zero->program_id);
    EXPECT_NE(one->uniform_bytes.items, zero->uniform_bytes.items);

    const zvtexture t = Texture("material_slot_texture");
    zvshader_texture_set set;
    set.Insert(5, t.Get());
    // Preparing slot 1 runs callback "a" only and copies the one-texture draw set into slot 1
    // alone.
    EXPECT_TRUE(one->PrepareForDraw(nullptr, set));
    EXPECT_EQ(called, std::vector<std::string>{"a"});
    EXPECT_EQ(one->textures.count, 1u);
    EXPECT_EQ(zero->textures.count, 0u);
    EXPECT_EQ(UniformFloatAt(*one, 96), 1.0f);
    EXPECT_EQ(UniformFloatAt(*zero, 96), 0.0f);
    // Preparing slot 0 runs callback "b" and changes only slot 0's bytes.
    zero->PrepareForDraw(nullptr, zvshader_texture_set());
    EXPECT_EQ(called, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(UniformFloatAt(*zero, 96), 0.5f);
    EXPECT_EQ(UniformFloatAt(*one, 96), 1.0f);
}

TEST_F(MaterialShaders, TablesFillTheirRestAndCutLongLists)
{
    zvshader_lads_standard_bezier_depth bezier(NoValues);
    ASSERT_TRUE(bezier.Build());
    // The table is the last uniform, so the block ends exactly at 64 entries of 16 bytes past its
    // offset.
    const int32 table = OffsetOf(bezier, "uni_geometry_transform");
    ASSERT_EQ(bezier.uniform_bytes.count, table + 64 * 16);
    // Fills every byte with one pattern so that any slot the setter leaves untouched differs from
    // the expected values.
    const auto fill = [&bezier] { std::memset(bezier.uniform_bytes.items, 0x7f, size_t(bezier.uniform_bytes.count)); };

    struct row
    {
        int64 entries;
        int64 written;
    } rows[] = {{3, 3}, {70, 64}, {0, 0}};
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.entries);
        zvslist<zvvector4d> list;
        for (int64 i = 0; i < r.entries; ++i)
            list.Append({float64(i), 1.0, 2.0, 3.0 + float64(i)});
        fill();
        zvshader_lads_standard_bezier_depth::SetParameters(bezier, {9, 8, 7, 6}, {5, 4, 3, 2}, list);
        EXPECT_EQ(FloatsAt(bezier, "uni_shift", 4), (std::vector<float32>{9, 8, 7, 6}));
        EXPECT_EQ(FloatsAt(bezier, "uni_length", 4), (std::vector<float32>{5, 4, 3, 2}));
        for (int64 i = 0; i < 64; ++i)
        {
            const int64 at = table + 16 * i;
            const std::vector<float32> got = {UniformFloatAt(bezier, at), UniformFloatAt(bezier, at + 4),
                                              UniformFloatAt(bezier, at + 8), UniformFloatAt(bezier, at + 12)};
            // Slots past the written count must be zero, so the setter clears the rest of the
            // table and leaves no stale pattern.
            const std::vector<float32> want = i < r.written
                                                  ? std::vector<float32>{float32(i), 1, 2, 3 + float32(i)}
                                                  : std::vector<float32>{0, 0, 0, 0};
            ASSERT_EQ(got, want) << i;
        }
    }

    zvshader_lads_standard_yawstring_depth yawstring(NoValues);
    ASSERT_TRUE(yawstring.Build());
    const int32 transforms = OffsetOf(yawstring, "uni_transforms");
    // Ten mat4 entries of 64 bytes each end the block.
    ASSERT_EQ(yawstring.uniform_bytes.count, transforms + 10 * 64);
    zvmatrix4d given;
    for (int32 i = 0; i < 16; ++i)
        given.m[i] = i + 1;
    // Zero, two and twelve matrices; twelve is cut to the ten the table holds.
    for (const int64 entries : {0, 2, 12})
    {
        SCOPED_TRACE(entries);
        zvslist<zvmatrix4d> list;
        for (int64 i = 0; i < entries; ++i)
            list.Append(given);
        std::memset(yawstring.uniform_bytes.items, 0x7f, size_t(yawstring.uniform_bytes.count));
        zvshader_lads_standard_yawstring_depth::SetParameters(yawstring, {}, {}, list);
        for (int64 i = 0; i < 10; ++i)
            for (int32 f = 0; f < 16; ++f)
            {
                // Filled entries hold 1..16. Unfilled ones must be identity: f % 5 == 0 selects 0,
                // 5, 10 and 15, the diagonal of a 4x4, so f = 5 wants 1 and f = 4 wants 0.
                const float32 want = i < entries ? float32(f + 1) : (f % 5 == 0 ? 1.0f : 0.0f);
                ASSERT_EQ(UniformFloatAt(yawstring, transforms + 64 * i + 4 * f), want) << i << " " << f;
            }
    }
}

TEST_F(MaterialShaders, Mat3ColumnsKeepTheirFourthFloatAndValuesRoundToFloat32)
{
    zvshader_sky_stars stars;
    ASSERT_TRUE(stars.Build());
    // One mat3 and nothing else, so the block is exactly its three 16-byte columns plus padding.
    ASSERT_EQ(stars.uniform_bytes.count, 64);  // a mat3 takes 64 bytes in a block
    // Presets the three columns to -7 to show which floats the setter leaves alone.
    for (int32 f = 0; f < 12; ++f)
        PutFloat(stars, 4 * f, -7.0f);
    zvmatrix3d m;
    for (int32 i = 0; i < 9; ++i)
        m.m[i] = 0.1 * (i + 1);
    zvshader_sky_stars::SetParameters(stars, m);
    // Element 3*column+row lands at byte 16*column+4*row; column 1, row 2 takes m[5] = 0.6 at byte
    // 24, and the fourth float of each column keeps -7.
    for (int32 column = 0; column < 3; ++column)
    {
        for (int32 row = 0; row < 3; ++row)
        {
            const float32 got = UniformFloatAt(stars, 16 * column + 4 * row);
            EXPECT_EQ(got, float32(0.1 * (3 * column + row + 1)));
        }
        EXPECT_EQ(UniformFloatAt(stars, 16 * column + 12), -7.0f);
    }

    zvshader_point_light_oc oc;
    ASSERT_TRUE(oc.Build());
    // The double 0.1 is stored as float32, so it equals 0.1f and no longer equals 0.1 once widened
    // back.
    EXPECT_TRUE(oc.SetUniform(0, 0.1));
    EXPECT_EQ(UniformFloatAt(oc, 0), 0.1f);
    EXPECT_NE(float64(UniformFloatAt(oc, 0)), 0.1);
    // A value of another type than the declaration is not written.
    EXPECT_FALSE(oc.SetUniform(0, zvvector3d{1, 2, 3}));
    // oc declares one uniform, so index 1 is out of range and nothing is written.
    EXPECT_FALSE(oc.SetUniform(1, 1.0));
    EXPECT_EQ(UniformFloatAt(oc, 0), 0.1f);
}

TEST_F(MaterialShaders, SettersStoreEachArgumentInItsUniform)
{
    zvshader_lads_standard_bending bending(NoValues);
    ASSERT_TRUE(bending.Build());
    zvmatrix3d illumination;
    zvmatrix4d rotation;
    for (int32 i = 0; i < 9; ++i)
        illumination.m[i] = 20 + i;
    for (int32 i = 0; i < 16; ++i)
        rotation.m[i] = 40 + i;
    // Argument order is scaling, illumination, luminance, brighten, rotation, bending, normal,
    // direction; each lands in its own uniform whatever its position in the layout.
    zvshader_lads_standard_bending::SetParameters(bending, {1, 2, 3, 4}, illumination, {5, 6, 7, 8}, 9.5, rotation,
                                                  {10, 11, 12, 13}, {14, 15, 16, 17}, {18, 19, 20, 21});
    EXPECT_EQ(FloatsAt(bending, "texcoord_scaling", 4), (std::vector<float32>{1, 2, 3, 4}));
    std::vector<float32> rotation_floats;
    for (int32 i = 0; i < 16; ++i)
        rotation_floats.push_back(float32(40 + i));
    EXPECT_EQ(FloatsAt(bending, "uni_bending_rotation", 16), rotation_floats);
    EXPECT_EQ(FloatsAt(bending, "uni_bending", 4), (std::vector<float32>{10, 11, 12, 13}));
    EXPECT_EQ(FloatsAt(bending, "uni_bending_normal", 4), (std::vector<float32>{14, 15, 16, 17}));
    EXPECT_EQ(FloatsAt(bending, "uni_bending_direction", 4), (std::vector<float32>{18, 19, 20, 21}));
    // The mat3 columns are 16 bytes apart, so the fourth and eighth floats read are the zero
    // padding left by Build.
    EXPECT_EQ(FloatsAt(bending, "uni_light_illumination", 11),
              (std::vector<float32>{20, 21, 22, 0, 23, 24, 25, 0, 26, 27, 28}));
    EXPECT_EQ(FloatsAt(bending, "uni_light_luminance", 4), (std::vector<float32>{5, 6, 7, 8}));
    EXPECT_EQ(FloatsAt(bending, "uni_interior_brighten", 1), std::vector<float32>{9.5f});

    // The glass bending setter also serves the bending depth twin, from index 0.
    zvshader_lads_standard_bending_depth depth(NoValues);
    ASSERT_TRUE(depth.Build());
    // Takes the rotation and three vectors, the last being the direction.
    zvshader_lads_glass_exterior_bending::SetParameters(depth, rotation, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3});
    EXPECT_EQ(FloatsAt(depth, "uni_bending_rotation", 16), rotation_floats);
    EXPECT_EQ(FloatsAt(depth, "uni_bending_direction", 4), (std::vector<float32>{3, 3, 3, 3}));

    zvshader_propeller propeller(NoValues);
    ASSERT_TRUE(propeller.Build());
    // Arguments are center, axis, radius, pitch and fade, checked against each uniform by name.
    zvshader_propeller::SetParameters(propeller, {1, 2, 3}, {4, 5, 6}, 7, 8, 9);
    EXPECT_EQ(FloatsAt(propeller, "uni_propeller_Center", 3), (std::vector<float32>{1, 2, 3}));
    EXPECT_EQ(FloatsAt(propeller, "uni_propeller_Radius", 1), std::vector<float32>{7});
    EXPECT_EQ(FloatsAt(propeller, "uni_propeller_Axis", 3), (std::vector<float32>{4, 5, 6}));
    EXPECT_EQ(FloatsAt(propeller, "uni_propeller_BladePitch", 1), std::vector<float32>{8});
    EXPECT_EQ(FloatsAt(propeller, "uni_propeller_BladeFade", 1), std::vector<float32>{9});

    zvshader_cloud_layer cloud;
    ASSERT_TRUE(cloud.Build());
    const zvtexture t = Texture("material_cloud_texture");
    // Takes density, colour, texture and the two offset components; the texture replaces the set
    // with one entry.
    zvshader_cloud_layer::SetParameters(cloud, 0.25, {1, 2, 3}, t, 4, 5);
    EXPECT_EQ(FloatsAt(cloud, "cloud_layer_tex_offset", 2), (std::vector<float32>{4, 5}));
    EXPECT_EQ(FloatsAt(cloud, "cloud_layer_density", 1), std::vector<float32>{0.25f});
    EXPECT_EQ(FloatsAt(cloud, "cloud_layer_color", 3), (std::vector<float32>{1, 2, 3}));
    EXPECT_EQ(cloud.textures.count, 1u);
}

TEST_F(MaterialShaders, TextureSettersReplaceTheWholeSet)
{
    const zvtexture a = Texture("material_texture_a");
    const zvtexture b = Texture("material_texture_b");
    const zvtexture c = Texture("material_texture_c");

    zvshader_point_light light;
    ASSERT_TRUE(light.Build());
    // SetTextures3 places its three textures at indices 0, 1 and 2.
    light.SetTextures3(a, b, c);
    ASSERT_EQ(light.textures.count, 3u);
    EXPECT_EQ(light.textures.entries[2].index, 2);
    EXPECT_EQ(light.textures.entries[2].texture, c.Get());
    // A stale cached id shows whether replacing the set resets it.
    light.textures.cached_id = 12;
    // Replaces the three-texture set with b alone at index 0 and resets cached_id to -1.
    zvshader_point_light::SetParameters(light, b, {1, 0.5, 0.25, 1}, 3);
    ASSERT_EQ(light.textures.count, 1u);
    EXPECT_EQ(light.textures.entries[0].index, 0);
    EXPECT_EQ(light.textures.entries[0].texture, b.Get());
    EXPECT_EQ(light.textures.cached_id, -1);
    EXPECT_EQ(FloatsAt(light, "pointlight_color", 4), (std::vector<float32>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(FloatsAt(light, "pointlight_size", 1), std::vector<float32>{3});

    // The vsm setter takes the caller's whole set.
    zvshader_photosphere_vsm vsm;
    ASSERT_TRUE(vsm.Build());
    // This single texture must be dropped when the setter takes the caller's set.
    vsm.SetTexture(a);
    zvshader_texture_set given;
    given.Insert(30, b.Get());
    given.Insert(31, c.Get());
    zvshader_photosphere_vsm::SetParameters(vsm, given, {0.5, 0.5, 0.5, 1}, 0.125);
    ASSERT_EQ(vsm.textures.count, 2u);
    EXPECT_EQ(vsm.textures.entries[0].index, 30);
    EXPECT_EQ(vsm.textures.entries[1].texture, c.Get());
    EXPECT_EQ(FloatsAt(vsm, "photosphere_virtualsm_alpha_min", 1), std::vector<float32>{0.125f});

    // PrepareForDraw copies: an empty draw set empties the material's set.
    zvshader_paint paint;
    // paint is not built, yet PrepareForDraw still replaces its set with the empty draw set.
    paint.SetTextures3(a, b, c);
    paint.PrepareForDraw(nullptr, zvshader_texture_set());
    EXPECT_EQ(paint.textures.count, 0u);
    zvshader_pilot pilot(NoValues);
    pilot.SetTextures2(a, b);
    EXPECT_EQ(pilot.textures.count, 2u);
    // With NoValues the callback succeeds, so PrepareForDraw reports true and the set is emptied.
    EXPECT_TRUE(pilot.PrepareForDraw(nullptr, zvshader_texture_set()));
    EXPECT_EQ(pilot.textures.count, 0u);
}

TEST_F(MaterialShaders, PrepareForDrawOfTheSpecialClasses)
{
    const zvtexture a = Texture("material_prepare_a");
    zvshader_texture_set draw;
    draw.Insert(5, a.Get());

    // lads_darken writes its constructor value into use_dimout on every PrepareForDraw,
    // overwriting the 0.5 put there, and still copies the draw set.
    for (const float64 value : {1.0, 0.0})
    {
        zvshader_lads_darken darken(value);
        ASSERT_TRUE(darken.Build());
        PutFloat(darken, OffsetOf(darken, "use_dimout"), 0.5f);
        EXPECT_TRUE(darken.PrepareForDraw(nullptr, draw));
        EXPECT_EQ(FloatsAt(darken, "use_dimout", 1), std::vector<float32>{float32(value)});
        EXPECT_EQ(darken.textures.count, 1u);
    }

    int calls = 0;
    // A callback that returns false makes PrepareForDraw return false after one call, and this
    // class keeps its own texture set instead of copying the draw set.
    zvshader_lads_standard_bending_depth depth([&calls](zvshader&) {
        ++calls;
        return false;
    });
    ASSERT_TRUE(depth.Build());
    depth.SetTexture(a);
    EXPECT_FALSE(depth.PrepareForDraw(nullptr, zvshader_texture_set()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(depth.textures.count, 1u);  // kept, not copied

    // An empty callback is invoked anyway, so the standard library throws std::bad_function_call
    // from both classes.
    zvshader_hud_display empty{zvshader_parameter_callback()};
    EXPECT_THROW(empty.PrepareForDraw(nullptr, draw), std::bad_function_call);
    zvshader_lads_standard_bending_depth empty_depth{zvshader_parameter_callback()};
    EXPECT_THROW(empty_depth.PrepareForDraw(nullptr, draw), std::bad_function_call);
}
}  // namespace
