// GLSL generation without a context: the preamble per version and profile, the stage cuts, the
// declarations and attributes, and the process-long cache of assembled sources.
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_opengl_programs.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A minimal two-stage shader text: each stage sits between its own begin and end marker comments,
// and each body uses only the stage macros. Tests that check only the generated preamble or
// declarations share it under different file names.
const char kBody[] = "// vertex shader - begin\n"
                     "VS_BEGIN\n"
                     "  VS_POSITION( zv_Vertex );\n"
                     "VS_END\n"
                     "// vertex shader - end\n"
                     "// pixel shader - begin\n"
                     "PS_BEGIN\n"
                     "  PS_COLOR( vec4( 1.0 ) );\n"
                     "PS_END\n"
                     "// pixel shader - end\n";

// A shader folder of the test's own (the source cache lives as long as the process, so every test
// needs paths no other test uses), a renderer whose fields the test sets, and the built-in blocks.
class GlslSource : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own name keeps folders apart, for example
        // "glsl_PreambleFollowsVersionProfileAndFlags/". The trailing slash matters because Write
        // and the log checks join the folder and the file name directly.
        folder = std::string("glsl_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // Clearing the folder first means files left by an earlier run of the same test cannot be
        // found by the loader.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Shader names now resolve inside this folder, so the cached source's path is unique per
        // test (the cache test expects the name folder + "cached.qsh").
        zvxglshader::SetShaderFolder(zvtest::FromUtf8(folder));
        // The built-in blocks must be registered before any assembly; the ES 2 test also reads
        // them back through BuiltinBlocks() to build its expected text.
        zvxglshader::RegisterBuiltinUniforms(false);
    }
    // Restores the default folder so that code running after the fixture sees the usual shader
    // location.
    void TearDown() override { zvxglshader::SetShaderFolder(zvstring("shader/")); }

    // Files get the ".qsh" extension that AssembleShaderSource looks for, the same path the
    // failure logs report.
    void Write(const std::string& name, const std::string& text) { zvtest::WriteFile(folder + name + ".qsh", text); }

    // Both stage texts of a fresh shader file, vertex then pixel.
    std::vector<std::string> Assemble(const std::string& name, const std::string& text,
                                      const zvshader_description& description = zvshader_description(),
                                      const std::vector<std::string>& defines = {})
    {
        Write(name, text);
        zvslist<zvstring> list;
        for (const std::string& define : defines)
            list.Append(zvtest::FromUtf8(define));
        // A failed assembly returns null. That leaves the vector empty, and each caller's
        // ASSERT_EQ on size 2 reports it. Each call must use a new name, because the cache ignores
        // the description.
        const zvshader_source* source = renderer.AssembleShaderSource(zvtest::FromUtf8(name), description, list);
        std::vector<std::string> stages;
        if (source)
            for (const zvshader_stage_source& stage : source->stages)
                stages.push_back(zvtest::Narrow(stage.text));
        return stages;
    }

    // A renderer with no GL context. Tests set its profile, version, extension flags and quality
    // fields directly, and only source assembly is exercised.
    zvrenderer_opengl renderer;
    std::string folder;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one past each hit, so overlapping matches count: "aaa" holds "aa" twice.
    // The "#extension" lines counted below cannot overlap.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(GlslSource, PreambleFollowsVersionProfileAndFlags)
{
    struct preamble_case
    {
        const char* name;
        int32 profile;
        int32 version;
        bool all_flags;
        std::vector<std::string> present;  // in the vertex or pixel text
        std::vector<std::string> absent;   // from both
        // Counted in the vertex text only, unlike present and absent, which search both stages.
        int extension_lines;
    };
    // Order matters: compat30flags expects exactly these five lines, in this order, right after
    // "#version 120\n".
    const std::string five_extensions = "#extension GL_ARB_uniform_buffer_object : enable\n"
                                        "#extension GL_EXT_gpu_shader4 : enable\n"
                                        "#extension GL_EXT_texture_array : enable\n"
                                        "#extension GL_ARB_separate_shader_objects : enable\n"
                                        "#extension GL_ARB_explicit_attrib_location : enable\n";
    const int32 core = zvrenderer_opengl::kProfileCore;
    const int32 es = zvrenderer_opengl::kProfileEs;
    const int32 compatibility = zvrenderer_opengl::kProfileCompatibility;
    // Every case name is also its file name, so the process-long cache never returns an earlier
    // case's text. The version strings in present pin how each profile and number maps to a
    // #version line; ES 2.0 and compatibility 2.0 get none.
    const preamble_case cases[] = {
        {"compat30", compatibility, 30, false,
         {"#version 120\n", "#define zv_in  varying\n", "#define zv_va  attribute\n", "#define CENTROID\n",
          "#define zv_fragcolor gl_FragColor\n", "#define gl_VertexIndex gl_VertexID\n"},
         {"out vec4 zv_fragcolor;\n", "#define zv_in  in\n", "#define texture2D texture\n"},
         0},
        {"compat31", compatibility, 31, false,
         {"#version 140\n", "#define zv_in  in\n", "#define zv_va  in\n", "out vec4 zv_fragcolor;\n",
          "#define texture2D texture\n", "#define OPENGL_USE_EXT_GPU_SHADER4\n"},
         {"varying", "#define zv_fragcolor gl_FragColor\n"},
         0},
        {"core30", core, 30, false,
         {"#version 330 core\n", "#define zv_in  in\n", "out vec4 zv_fragcolor;\n"},
         {"varying", "#define OPENGL_USE_EXT_GPU_SHADER4\n"},
         0},
        {"core45", core, 45, false, {"#version 450 core\n", "#define lowp\n", "#define highp\n"}, {}, 0},
        {"es30", es, 30, false,
         {"#version 300 es\n", "precision highp int;\n", "out vec4 zv_fragcolor;\n"},
         {"#define lowp\n", "#define highp\n", "#define gl_VertexIndex gl_VertexID\n"},
         0},
        {"es20", es, 20, true,
         {"#define ZV_IS_OPENGLES2\n", "#define zv_out varying\n", "#define zv_fragcolor gl_FragColor\n"},
         {"#version"},
         0},
        {"compat20", compatibility, 20, true, {"#define zv_in  varying\n"}, {"#version"}, 0},
        {"compat30flags", compatibility, 30, true, {"#version 120\n" + five_extensions}, {}, 5},
        {"core32flags", core, 32, true,
         {"#version 150 core\n#extension GL_ARB_explicit_attrib_location : enable\n"},
         {},
         1},
        {"es31flags", es, 31, true, {"#version 310 es\n#extension GL_ARB_explicit_attrib_location : enable\n"}, {}, 1},
    };
    for (const preamble_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The four extension flags move together. The flag cases show core and ES declaring only
        // the explicit-location extension, while compatibility 3.0 declares all five.
        renderer.profile = c.profile;
        renderer.gl_version = c.version;
        renderer.uniform_buffer = c.all_flags;
        renderer.gpu_shader4 = c.all_flags;
        renderer.texture_array = c.all_flags;
        renderer.explicit_location = c.all_flags;
        const std::vector<std::string> stages = Assemble(c.name, kBody);
        ASSERT_EQ(stages.size(), 2u);
        // Joined because a preamble line may be emitted into only one stage, for example the
        // fragment output declaration.
        const std::string both = stages[0] + stages[1];
        for (const std::string& part : c.present)
            EXPECT_TRUE(Has(both, part)) << part;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Has(both, part)) << part;
        EXPECT_EQ(CountOf(stages[0], "#extension"), c.extension_lines);
    }
}

// One whole vertex text, byte for byte: ES 2 with uniform blocks, a uniform, a sampler of both
// stages, explicit locations and low quality.
TEST_F(GlslSource, WholeVertexTextOfAnEs2Context)
{
    renderer.profile = zvrenderer_opengl::kProfileEs;
    renderer.gl_version = 20;
    renderer.uniform_buffer = true;
    renderer.explicit_location = true;
    renderer.rgtc = true;
    // Quality 0 is what yields "#define ZV_SHADERDEFINE_LOW_QUALITY" in the expected text below.
    renderer.shader_quality = 0;
    zvshader_description description;
    // Only tint is expected in the vertex text; pixel_only, added with 2, must not appear there.
    description.uniforms.Add(zvstring("tint"), zvshader_uniform::kVec4, 1);
    description.uniforms.Add(zvstring("pixel_only"), zvshader_uniform::kFloat, 2);
    description.AddSampler(0, 3);
    const std::string text = "// vertex shader - begin\n"
                             "VS_BEGIN\n"
                             "    VS_POSITION( zv_Vertex ); // keep\n"
                             "VS_END\n"
                             "// vertex shader - end\n"
                             "// pixel shader - begin\n"
                             "// pixel shader - end\n";
    // The caller's define A_DEFINE lands after the viewport defines and before the feature define
    // that rgtc enables.
    const std::vector<std::string> stages = Assemble("whole", text, description, {"A_DEFINE"});
    ASSERT_EQ(stages.size(), 2u);  // a pixel part holding only its begin marker is still a stage
    // The zv block is written out literally. The cu block is rebuilt from the registered
    // built-ins, so this test follows changes to their member list.
    std::string blocks = "layout (std140) uniform zv\n{\nmat4 zv_ModelviewMatrix;\nmat4 zv_ProjectionModelviewMatrix;\n};\n"
                         "layout (std140) uniform cu\n{\n";
    for (const zvshader_uniform& member : zvxglshader::BuiltinBlocks()[1]->members)
        blocks += std::string(zvxglshader::UniformTypeName(member.type)) + " " + zvtest::Narrow(member.name) +
                  (member.array_count > 1 ? "[" + std::to_string(member.array_count) + "]" : "") + ";\n";
    blocks += "};\n";
    // The sampler's declared name is whatever the description generated as its macro name,
    // followed by one blank line that ends the declarations.
    const std::string sampler = "uniform sampler2D " + zvtest::Narrow(description.samplers[0].macro_name) + ";\n\n";
    // The expected order is: preamble, caller defines, feature defines, matrix helpers, plain
    // uniforms, blocks, sampler, stage macros, attribute declarations, then the body. Marker
    // comments are dropped, leading indentation is trimmed, and trailing comments such as "//
    // keep" stay.
    const std::string expected =
        "#define ZV_IS_OPENGLES2\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "#define zv_in  varying\n"
        "#define zv_out varying\n"
        "#define zv_va  attribute\n"
        "#define CENTROID\n"
        "#define VS_VIEWPORT_RELATIVE\n"
        "#define VS_MULTIVIEWPORT\n"
        "#define A_DEFINE\n"
        "#define OPENGL_USE_EXT_TEXTURE_COMPRESSION_RGTC\n"
        "#define ZV_SHADERDEFINE_LOW_QUALITY\n"
        "#define zv_ModelviewMatrix3  mat3( zv_ModelviewMatrix )\n"
        "#define zv_ModelviewMatrixZ  vec3( zv_ModelviewMatrix[2].x, zv_ModelviewMatrix[2].y, zv_ModelviewMatrix[2].z )\n"
        "#define zv_ModelviewMatrixTranspose3 mat3(zv_ModelviewMatrix[0].x, zv_ModelviewMatrix[1].x, "
        "zv_ModelviewMatrix[2].x, \\\n"
        "                                          zv_ModelviewMatrix[0].y, zv_ModelviewMatrix[1].y, "
        "zv_ModelviewMatrix[2].y, \\\n"
        "                                          zv_ModelviewMatrix[0].z, zv_ModelviewMatrix[1].z, "
        "zv_ModelviewMatrix[2].z)\n"
        "#define mul(a,b)  ( a * b )\n"
        "uniform vec4 tint;\n" +
        blocks + sampler +
        "#define IS_VSH\n"
        "#define VS_BEGIN void main() {\n"
        "#define VS_END }\n"
        "#define VS_POSITION(v)  gl_Position = ZV_MODELVIEW_PROJECTION( v );\n"
        "layout (location = 0) zv_va vec4 zv_VertexAttrib_00;\n"
        "#define zv_Vertex     zv_VertexAttrib_00\n"
        "#define ZV_MODELVIEW_PROJECTION(v)  zv_ProjectionModelviewMatrix * ( v )\n"
        "VS_BEGIN\n"
        "VS_POSITION( zv_Vertex ); // keep\n"
        "VS_END\n\n";  // the expansion closes a text that ends in a line end with one more
    EXPECT_EQ(stages[0], expected);
}

TEST_F(GlslSource, DeclarationsAttributesAndTheShadowMapPart)
{
    renderer.profile = zvrenderer_opengl::kProfileCore;
    // Core 3.3 without extension flags, so no uniform blocks are emitted, which the blank-line
    // check below relies on.
    renderer.gl_version = 33;
    zvshader_description plain;
    plain.uniforms.Add(zvstring("single"), zvshader_uniform::kFloat, 1);
    // The fourth argument sets the array size, which is why table is expected as "table[8]".
    plain.uniforms.Add(zvstring("table"), zvshader_uniform::kVec4, 3, 8);
    // Attribute 09 is used only inside helper(), while 11 is used inside main() itself. The checks
    // show that only the use inside main() declares an attribute when main() is written out.
    const std::string attributes = "// vertex shader - begin\n"
                                   "vec4 helper() { return zv_VertexAttrib_09; }\n"
                                   "void main() { gl_Position = zv_VertexAttrib_11 + helper(); }\n"
                                   "// vertex shader - end\n"
                                   "// pixel shader - begin\n// pixel shader - end\n";
    std::vector<std::string> stages = Assemble("attributes", attributes, plain);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_TRUE(Has(stages[0], "uniform float single;\n"));
    EXPECT_TRUE(Has(stages[0], "uniform vec4 table[8];\n"));
    EXPECT_FALSE(Has(stages[0], "zv_va vec4 zv_VertexAttrib_09;"));
    // The semantic name is found inside the longer attribute name.
    EXPECT_TRUE(Has(stages[0], "\nzv_va vec4 zv_VertexAttrib_00;\nzv_va vec4 zv_VertexAttrib_11;\n"
                               "#define zv_Vertex     zv_VertexAttrib_00\n"));
    // Without a sampler and without uniform blocks the declarations leave no empty line.
    EXPECT_FALSE(Has(stages[0].substr(0, stages[0].find("#define IS_VSH")), "\n\n"));
    // A main() that only arrives through VS_BEGIN lets any use declare the attribute.
    stages = Assemble("through_macro", "// vertex shader - begin\nvec4 f() { return zv_VertexAttrib_09; }\n"
                                       "VS_BEGIN VS_END\n// vertex shader - end\n"
                                       "// pixel shader - begin\n// pixel shader - end\n");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_TRUE(Has(stages[0], "zv_va vec4 zv_VertexAttrib_09;"));

    // The pixel uniform stays out of the vertex text; the shadow-mapping define swaps the stubs
    // for the include.
    zvtest::WriteFile(folder + "func_shadowmap.qsi", "float func_shadowmap(vec4 a, float b) { return b; }\n");
    zvshader_description pixel;
    pixel.uniforms.Add(zvstring("pixel_only"), zvshader_uniform::kFloat, 2);
    stages = Assemble("shadows", kBody, pixel, {"ZV_SHADERDEFINE_SHADOWMAPPING"});
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_FALSE(Has(stages[0], "pixel_only"));
    EXPECT_TRUE(Has(stages[1], "uniform float pixel_only;\n"));
    // The include's text is inserted after the projection macro and followed by a blank line, then
    // the pixel body.
    EXPECT_TRUE(Has(stages[1], "#define ZV_MODELVIEW_PROJECTION(v)  zv_ProjectionModelviewMatrix * ( v )\n"
                               "float func_shadowmap(vec4 a, float b) { return b; }\n\nPS_BEGIN\n"));
    EXPECT_FALSE(Has(stages[1], "#define func_shadowmap(a,b) 1.0\n"));
    // Without the define, both shadow functions become stubs that return 1.0, so bodies calling
    // them still compile.
    stages = Assemble("no_shadows", kBody);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_TRUE(Has(stages[1], "#define func_shadowmap(a,b) 1.0\n#define func_shadowmap1x(a,b) 1.0\n"));
}

TEST_F(GlslSource, MarkersCutTheStagesAndFailuresLeaveTheCacheAlone)
{
    // The pixel end marker comes before its begin marker, so no pixel stage is cut. Assembly still
    // succeeds, with the vertex stage alone.
    const std::string reversed = "// vertex shader - begin\nVS_BEGIN VS_END\n// vertex shader - end\n"
                                 "// pixel shader - end\n// pixel shader - begin\n";
    Write("reversed", reversed);
    const zvshader_source* source =
        renderer.AssembleShaderSource(zvstring("reversed"), zvshader_description(), zvslist<zvstring>());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->stages.count, 1);
    EXPECT_EQ(source->stages[0].kind, zvshader_stage_source::kVertex);

    struct failure_case
    {
        const char* name;
        const char* text;  // null: no file
        const char* line;
    };
    // Each case breaks a different step. no_vertex lacks the vertex end marker, no_pixel lacks the
    // pixel end marker, and missing has no file at all.
    const failure_case failures[] = {
        {"no_vertex", "// vertex shader - begin\n// pixel shader - begin\n// pixel shader - end\n",
         "= vertex shader not found"},
        {"no_pixel", "// vertex shader - begin\n// vertex shader - end\n// pixel shader - begin\n",
         "= pixel shader not found"},
        {"missing", nullptr, "(failed to load shader '"},
    };
    for (const failure_case& c : failures)
    {
        SCOPED_TRACE(c.name);
        if (c.text)
            Write(c.name, c.text);
        // The count is taken before the call; a failed assembly must add no cache entry.
        const int64 cached = zvshader_source::Cache().count;
        zvtest::log_capture log(std::string("glsl_") + c.name);
        EXPECT_EQ(renderer.AssembleShaderSource(zvtest::FromUtf8(c.name), zvshader_description(), zvslist<zvstring>()),
                  nullptr);
        EXPECT_EQ(zvshader_source::Cache().count, cached);
        const std::string path = folder + c.name + ".qsh";
        // For a file that exists, the expected line reads "loading shader '<folder>no_vertex.qsh'=
        // vertex shader not found". For the missing file, the path is closed inside the
        // parenthesised message. Each must be logged exactly once.
        EXPECT_EQ(log.Count(c.text ? "loading shader '" + path + "'" + c.line : c.line + path + "')"), 1);
    }
}

TEST_F(GlslSource, TheCacheKeyIsPathAndDefinesNotTheDescription)
{
    Write("cached", kBody);
    zvslist<zvstring> defines;
    defines.Append(zvstring("ONE"));
    zvshader_description first;
    zvshader_description other;
    other.uniforms.Add(zvstring("extra"), zvshader_uniform::kFloat, 3);
    const zvshader_source* a = renderer.AssembleShaderSource(zvstring("cached"), first, defines);
    ASSERT_NE(a, nullptr);
    // The same pointer comes back even though other declares an extra uniform: the description is
    // not part of the key.
    EXPECT_EQ(renderer.AssembleShaderSource(zvstring("cached"), other, defines), a);
    // The cached text is still the one built from first, so the extra uniform never reaches it.
    EXPECT_FALSE(Has(zvtest::Narrow(a->stages[0].text), "extra"));
    defines.Append(zvstring("TWO"));
    // A longer define list is a different key, so a second entry is assembled.
    const zvshader_source* b = renderer.AssembleShaderSource(zvstring("cached"), first, defines);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // The stored name is the resolved file path, not the short name passed in.
    EXPECT_EQ(zvtest::Narrow(b->name), folder + "cached.qsh");
}

TEST(ShaderChangeTests, ToleranceAndNaN)
{
    struct change_case
    {
        float64 old_value;
        float64 new_value;
        bool changed;
    };
    // Each pair must give the same verdict in float and double form. A NaN new value counts as
    // unchanged, and a sign flip counts as changed.
    const change_case cases[] = {
        {1.0, 1.0000005, false}, {1.0, 1.00001, true}, {0.0, 5e-9, false},
        {0.0, 1e-7, true},       {1.0, NAN, false},    {-2.0, 2.0, true},
    };
    for (const change_case& c : cases)
    {
        EXPECT_EQ(zvfloat_differs(float32(c.old_value), float32(c.new_value)), c.changed) << c.new_value;
        EXPECT_EQ(zvdouble_differs(c.old_value, c.new_value), c.changed) << c.new_value;
    }
    // The double form sees what float rounding hides.
    EXPECT_FALSE(zvfloat_differs(1.0f, float32(1.0 + 1e-8)));
    // In double precision, a 2e-6 step from 1.0 is reported as changed.
    EXPECT_TRUE(zvdouble_differs(1.0, 1.0 + 2e-6));
}

TEST(ShaderDefineSort, SortsWithoutCaseAndNeedsAComparison)
{
    zvslist<zvstring> list;
    for (const char* text : {"b", "C", "a", "B2", "A1"})
        list.Append(zvstring(text));
    const auto no_case = [](const zvstring& a, const zvstring& b) { return a.CompareNoCase(b); };
    // Both bounds are inclusive indices, so the range 0..0 holds one element, and the list stays
    // as appended.
    zvslist_sort_strings(list, 0, 0, no_case);  // one element: nothing
    EXPECT_EQ(zvtest::Narrow(list[0]), "b");
    // Sorts the whole list; the last bound is count - 1 because the range is inclusive.
    zvslist_sort_strings(list, 0, list.count - 1, no_case);
    std::string joined;
    for (const zvstring& s : list)
        joined += zvtest::Narrow(s) + " ";
    // With the case-insensitive comparison, "a" sorts before "A1" and "b" before "B2", since a
    // string sorts before any longer string it begins.
    EXPECT_EQ(joined, "a A1 b B2 C ");
    // A null comparison makes the sort throw std::bad_function_call instead of sorting.
    EXPECT_THROW(zvslist_sort_strings(list, 0, list.count - 1, nullptr), std::bad_function_call);
}
}  // namespace
