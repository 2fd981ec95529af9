// Shader programs on the driver: build and reuse by effective defines, active uniforms and
// samplers, the failure messages, material binding with its uniform table, the typed setters and
// the built-in uniform upload through blocks and through plain uniforms.
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_opengl_programs.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvshader.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/zvtexture_index.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// ---- counted GL calls: the last count argument and the number of calls ----

struct gl_counts
{
    // Counts of calls per counted entry point.
    int uniform1i = 0;
    int uniform1f = 0;
    int uniform1fv = 0;
    int matrix4fv = 0;
    // The count argument of the last Uniform1fv or UniformMatrix4fv call, or -1 until one happens.
    GLsizei last_count = -1;
    std::vector<GLsizeiptr> buffer_writes;  // sizes of uniform buffer writes
};
// Global because GL entry points are plain functions with no user pointer to carry state.
gl_counts g_counts;
// The real entry points the wrappers forward to; an empty entry ends the call at the counter.
zvgl_functions g_uniform_real;

// Each uniform wrapper counts first, then forwards only if a real entry is set.
void GLAPIENTRY Uniform1i(GLint location, GLint value)
{
    ++g_counts.uniform1i;
    if (g_uniform_real.Uniform1i)
        g_uniform_real.Uniform1i(location, value);
}
void GLAPIENTRY Uniform1f(GLint location, GLfloat value)
{
    ++g_counts.uniform1f;
    if (g_uniform_real.Uniform1f)
        g_uniform_real.Uniform1f(location, value);
}
void GLAPIENTRY Uniform1fv(GLint location, GLsizei count, const GLfloat* values)
{
    ++g_counts.uniform1fv;
    g_counts.last_count = count;
    if (g_uniform_real.Uniform1fv)
        g_uniform_real.Uniform1fv(location, count, values);
}
void GLAPIENTRY UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    ++g_counts.matrix4fv;
    g_counts.last_count = count;
    if (g_uniform_real.UniformMatrix4fv)
        g_uniform_real.UniformMatrix4fv(location, count, transpose, values);
}
// Records only writes to GL_UNIFORM_BUFFER and forwards every call. The real BufferSubData is
// always copied in, so forwarding has a target.
void GLAPIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    if (target == GL_UNIFORM_BUFFER)
        g_counts.buffer_writes.push_back(size);
    g_uniform_real.BufferSubData(target, offset, size, data);
}
// The direct-state form has no target argument, so every write counts.
void GLAPIENTRY NamedBufferSubData(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data)
{
    g_counts.buffer_writes.push_back(size);
    g_uniform_real.NamedBufferSubData(buffer, offset, size, data);
}

// Puts the counters in the table for the scope (render thread, or no context at all: then the
// calls stop at the counters).
struct counted_uniform_calls
{
    // Resets the counters and saves the whole table for the destructor. With forward false, the
    // uniform entries stay empty, so the test can run without a GL context.
    explicit counted_uniform_calls(bool forward)
    {
        g_counts = gl_counts();
        saved = zvgl;
        g_uniform_real = forward ? zvgl : zvgl_functions();
        g_uniform_real.BufferSubData = zvgl.BufferSubData;
        g_uniform_real.NamedBufferSubData = zvgl.NamedBufferSubData;
        zvgl.Uniform1i = Uniform1i;
        zvgl.Uniform1f = Uniform1f;
        zvgl.Uniform1fv = Uniform1fv;
        zvgl.UniformMatrix4fv = UniformMatrix4fv;
        // The buffer wrappers are installed only when the driver has the entry, so their
        // forwarding call always has a function.
        if (zvgl.BufferSubData)
            zvgl.BufferSubData = BufferSubData;
        if (zvgl.NamedBufferSubData)
            zvgl.NamedBufferSubData = NamedBufferSubData;
    }
    ~counted_uniform_calls() { zvgl = saved; }
    zvgl_functions saved;
};

// Uniform blocks are told apart by the byte size of their writes; this counts the writes of
// exactly that size.
int Writes(GLsizeiptr size)
{
    int n = 0;
    for (const GLsizeiptr s : g_counts.buffer_writes)
        n += s == size ? 1 : 0;
    return n;
}

// The entry point is looked up through wglGetProcAddress. If it is missing, the result keeps its
// fill value, so comparisons fail visibly.
std::vector<float32> ReadUniform(uint32 program, GLint location, size_t count)
{
    using get_uniform = void(GLAPIENTRY*)(GLuint, GLint, GLfloat*);
    const auto get = reinterpret_cast<get_uniform>(wglGetProcAddress("glGetUniformfv"));
    std::vector<float32> values(count, -12345.0f);
    if (get)
        get(program, location, values.data());
    return values;
}

// A material of the test's own: an int, a float, and the first samplers of the texture index table.
class test_material : public zvshader
{
public:
    test_material(const zvstring& file, int32 samplers_in)
        : zvshader(zvstring("test_material"), file, zvstring()), samplers(samplers_in)
    {
    }
    // The uniforms are added in order, so SetUniform indices 0 to 3 are counter, level, tint and
    // frame. The samplers for the first texture-index entries follow them.
    zvshader_description& DescribeUniforms(zvshader_description& description) const override
    {
        description.uniforms.Add(zvstring("counter"), zvshader_uniform::kInt, 2);
        description.uniforms.Add(zvstring("level"), zvshader_uniform::kFloat, 2);
        description.uniforms.Add(zvstring("tint"), zvshader_uniform::kVec4, 2);
        description.uniforms.Add(zvstring("frame"), zvshader_uniform::kMat4, 2);
        for (int32 i = 0; i < samplers; ++i)
            description.AddSampler(i, 2);
        return description;
    }
    int32 samplers;
};

// A description with only samplers, for indices 0 to count-1.
zvshader_description SamplerDescription(int32 count)
{
    zvshader_description description;
    for (int32 i = 0; i < count; ++i)
        description.AddSampler(i, 2);
    return description;
}

// The macro name of the sampler at that index, taken from a description just long enough to hold
// it.
std::string Macro(int32 index) { return zvtest::Narrow(SamplerDescription(index + 1).samplers[index].macro_name); }

// A shader whose pixel stage adds what the test gives to a constant colour.
std::string ShaderText(const std::string& pixel_value, const std::string& pixel_head = "",
                       const std::string& vertex_position = "zv_Vertex")
{
    // pixel_head goes before PS_BEGIN, which is where the tests put #if lines; vertex_position
    // replaces the default position expression.
    return "// vertex shader - begin\n"
           "VS_BEGIN\n"
           "  VS_POSITION( " +
           vertex_position +
           " );\n"
           "VS_END\n"
           "// vertex shader - end\n"
           "// pixel shader - begin\n" +
           pixel_head +
           "PS_BEGIN\n"
           "  PS_COLOR( vec4( 0.25 ) + " +
           pixel_value +
           " );\n"
           "PS_END\n"
           "// pixel shader - end\n";
}

class ShaderPrograms : public zvtest_gl_test
{
protected:
    // Stops when the base fixture skipped or failed. The shader folder is set inside Run, on the
    // render thread.
    void SetUp() override
    {
        zvtest_gl_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = std::string("programs_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        Run([this] { zvxglshader::SetShaderFolder(zvtest::FromUtf8(folder)); });
    }

    // Shader files are written as .qsh in the test folder.
    void Write(const std::string& name, const std::string& text) { zvtest::WriteFile(folder + name + ".qsh", text); }

    // Render thread.
    bool Build(const std::string& name, const std::vector<std::string>& defines,
               const zvshader_description& description, zvshader_program& program)
    {
        zvslist<zvstring> list;
        for (const std::string& define : defines)
            list.Append(zvtest::FromUtf8(define));
        // The defines go over as a zvslist, and the result reports whether the program was built.
        return Renderer()->CreateShaderProgram(zvtest::FromUtf8(name), list, program, description, true);
    }

    // Only valid after a successful build, when the program's data holds an OpenGL shader
    // resource.
    static zvsysrenderer_resource_opengl_shader& Resource(const zvshader_program& program)
    {
        return *static_cast<zvsysrenderer_resource_opengl_shader*>(program.Data()->resource);
    }

    std::string folder;
};

// Only defines that the text tests with #if make programs differ. Builds with UNTESTED_A, or with
// UNTESTED_B and UNTESTED_A, share plain's data and its key "defines". TESTED gets new data keyed
// "defines TESTED". The use count of 3 is plain plus the two programs sharing its data.
TEST_F(ShaderPrograms, OnlyDefinesAStageTestsMakeProgramsDiffer)
{
    Write("defines", ShaderText("vec4( 0.0 )", "#if defined(TESTED)\nconst float tested = 1.0;\n#endif\n"));
    Run([this] {
        zvshader_program plain, untested_a, untested_b, tested;
        ASSERT_TRUE(Build("defines", {}, zvshader_description(), plain));
        ASSERT_TRUE(Build("defines", {"UNTESTED_A"}, zvshader_description(), untested_a));
        ASSERT_TRUE(Build("defines", {"UNTESTED_B", "UNTESTED_A"}, zvshader_description(), untested_b));
        ASSERT_TRUE(Build("defines", {"TESTED", "UNTESTED_A"}, zvshader_description(), tested));
        EXPECT_EQ(untested_a.Data(), plain.Data());
        EXPECT_EQ(untested_b.Data(), plain.Data());
        EXPECT_NE(tested.Data(), plain.Data());
        EXPECT_EQ(zvtest::Narrow(plain.Data()->key), "defines");
        EXPECT_EQ(zvtest::Narrow(tested.Data()->key), "defines TESTED");
        EXPECT_EQ(plain.UseCount(), 3);
    });
}

TEST_F(ShaderPrograms, ActiveUniformsSamplersAndTheTextureCountLine)
{
    zvtest::WriteFile(folder + "func_shadowmap.qsi", "float shadow_term() { return 1.0; }\n");
    const std::string head = "#if defined(ZV_SHADERDEFINE_SHADOWMAPPING)\n#endif\n";
    // The pixel stage reads only sampler 0 of the two declared, so the second sampler is inactive
    // in the compiled program.
    Write("arrays", ShaderText("vec4( arr[0] + arr[3] ) + texture( " + Macro(0) + ", vec2( 0.5 ) )", head));
    Run([this] {
        zvshader_description description = SamplerDescription(2);
        description.uniforms.Add(zvstring("arr"), zvshader_uniform::kFloat, 2, 4);
        zvtest::log_capture log("programs_texture_count");
        zvshader_program program;
        ASSERT_TRUE(Build("arrays", {}, description, program));
        zvsysrenderer_resource_opengl_shader& resource = Resource(program);
        const zvshader_active_uniform* arr = resource.FindUniform(zvstring("arr"));
        ASSERT_NE(arr, nullptr);
        EXPECT_EQ(arr->array_size, 4);
        EXPECT_GE(arr->location, 0);
        // A stamp of -1 and kUnsent cache entries mean nothing has been uploaded yet.
        EXPECT_EQ(arr->stamp, -1);
        EXPECT_EQ(arr->cache[15], zvshader_active_uniform::kUnsent);
        // The description's uniform entry receives the same location the resource found.
        EXPECT_EQ(program.Data()->description.uniforms[0].location, arr->location);
        // The unused second sampler keeps its slot, empty.
        ASSERT_EQ(resource.sampler_count, 2u);
        EXPECT_GE(resource.sampler_locations[0], 0);
        EXPECT_EQ(resource.sampler_locations[1], -1);
        // The mismatch line reports the declared count, 2, and the count actually used, 1.
        EXPECT_EQ(log.Count("shader 'arrays' does not match number of textures -> 2  1\n"), 1);

        zvshader_program shadowed;
        // The head tests ZV_SHADERDEFINE_SHADOWMAPPING, so this define gives a separate program.
        // The mismatch line is still counted only once after this build.
        ASSERT_TRUE(Build("arrays", {"ZV_SHADERDEFINE_SHADOWMAPPING"}, description, shadowed));
        EXPECT_NE(shadowed.Data(), program.Data());
        EXPECT_EQ(log.Count("does not match number of textures"), 1);
    });
}

// A failed compile returns false, leaves no GL program and registers nothing new. It logs the
// vertex-stage error with the file path.
TEST_F(ShaderPrograms, ACompileErrorLeavesNoProgram)
{
    Write("broken", "// vertex shader - begin\nVS_BEGIN\n  this is no glsl;\nVS_END\n// vertex shader - end\n"
                    "// pixel shader - begin\nPS_BEGIN PS_COLOR( vec4( 1.0 ) ); PS_END\n// pixel shader - end\n");
    Run([this] {
        zvtest::log_capture log("programs_compile_error");
        const int64 registered = zvxglshader::RegistryCount();
        zvshader_program program;
        EXPECT_FALSE(Build("broken", {}, zvshader_description(), program));
        EXPECT_FALSE(program.HasProgram());
        EXPECT_EQ(zvxglshader::RegistryCount(), registered);
        EXPECT_EQ(log.Count("loading shader '" + folder + "broken.qsh'= vsh error((vsh:"), 1);
    });
}

// Without bindless, each of the two samplers gets its unit through one glUniform1i call. With
// bindless_texture set, no such calls are made, and the resource holds two handles.
TEST_F(ShaderPrograms, SamplersGetTheirUnitsUnlessBindless)
{
    Write("units", ShaderText("texture( " + Macro(0) + ", vec2( 0.5 ) ) + texture( " + Macro(1) + ", vec2( 0.5 ) )"));
    Run([this] {
        zvshader_program program;
        {
            counted_uniform_calls counted(true);
            ASSERT_TRUE(Build("units", {}, SamplerDescription(2), program));
            EXPECT_EQ(g_counts.uniform1i, 2);
        }
        // Released so that the second build does not reuse the program built on the path without
        // bindless.
        program.Release();
        // The cached text has no bindless extension line, so the driver still compiles it.
        Renderer()->bindless_texture = true;
        counted_uniform_calls counted(true);
        ASSERT_TRUE(Build("units", {}, SamplerDescription(2), program));
        // Reset right after the build, before the checks, so later code sees the normal path.
        Renderer()->bindless_texture = false;
        EXPECT_EQ(g_counts.uniform1i, 0);
        EXPECT_GE(Resource(program).sampler_locations[1], 0);
        EXPECT_EQ(Resource(program).handle_count, 2u);
    });
}

TEST_F(ShaderPrograms, MaterialUniformsAndTextures)
{
    Write("material", ShaderText("vec4( float( counter ) * level ) + tint + frame[3] + texture( " + Macro(0) +
                                     ", vec2( 0.5 ) )"));
    Run([this] {
        test_material material(zvstring("material"), 1);
        ASSERT_TRUE(material.Build());
        const zvshader_program_data* data = material.program.Data();
        const GLint level = data->description.uniforms[1].location;
        ASSERT_GE(level, 0);
        const uint32 gl_program = Resource(material.program).program;

        counted_uniform_calls counted(true);
        // Index 1 is level in test_material's order.
        ASSERT_TRUE(material.SetUniform(1, 0.5));
        Renderer()->ApplyMaterial(&material);
        Renderer()->ApplyMaterial(&material);
        EXPECT_EQ(g_counts.uniform1i, 2);  // an int goes out on every draw
        // Two applies send the float once, because the unchanged value is not sent again.
        EXPECT_EQ(g_counts.uniform1f, 1);
        // A NaN is not sent: the count stays at 1 and GL still holds 0.5.
        ASSERT_TRUE(material.SetUniform(1, std::nan("")));
        Renderer()->ApplyMaterial(&material);
        EXPECT_EQ(g_counts.uniform1f, 1);
        EXPECT_EQ(ReadUniform(gl_program, level, 1)[0], 0.5f);

        // Vectors are compared, matrices always go out.
        zvmatrix4d frame = zvmatrix4d::Identity();
        frame.m[13] = 6;
        ASSERT_TRUE(material.SetUniform(2, zvvector4d{1, 2, 3, 4}));
        ASSERT_TRUE(material.SetUniform(3, frame));
        Renderer()->ApplyMaterial(&material);
        Renderer()->ApplyMaterial(&material);
        // Five ApplyMaterial calls since counting began, with one matrix upload each, while the
        // unchanged vector is held back.
        EXPECT_EQ(g_counts.matrix4fv, 5);
        EXPECT_EQ(ReadUniform(gl_program, data->description.uniforms[2].location, 4),
                  (std::vector<float32>{1, 2, 3, 4}));
        // Element 13 of the matrix is read back at index 13 of the GL uniform.
        EXPECT_EQ(ReadUniform(gl_program, data->description.uniforms[3].location, 16)[13], 6.0f);

        // Two textures for one slot: the first is bound, the second logged once.
        auto make = [](uint8 value) {
            zvslist<uint8> pixels;
            for (int i = 0; i < 16; ++i)
                pixels.Append(value);
            zvtexturevalue record(zvtexture_types::type_rgba, zvtexture_types::target_2d, 2, 2, 1, 0, 1, 1, 0, false,
                                  pixels, 1, 0, zvstring_literal("test_texture"), zvstring_literal("test_texture"));
            zvtexture texture = zvtexture::Register(std::move(record));
            zvrenderer_opengl::GlRenderer()->UpdateTexture(*texture.Get(), 0, 0);
            return texture;
        };
        const zvtexture first = make(10);
        const zvtexture second = make(20);
        material.textures.Insert(0, first.Get());
        material.textures.Insert(1, second.Get());
        // Clears the cached binding of unit 0, so the check below shows that this apply bound the
        // first texture.
        zvxgltext_state::Get()->texture_per_unit[0] = 0;
        zvtest::log_capture log("programs_no_tex_resource");
        Renderer()->ApplyMaterial(&material);
        ASSERT_NE(zvrenderer_opengl::TextureResource(first), nullptr);
        EXPECT_EQ(zvxgltext_state::Get()->texture_per_unit[0], zvrenderer_opengl::TextureResource(first)->name);
        EXPECT_EQ(log.Count("no tex resource -> test_texture material  tu=1  slts=1  shader='material'\n"), 1);
    });
}

// Samples the diffuse, normal and environment indices.
class three_map_material : public zvshader
{
public:
    three_map_material() : zvshader(zvstring("three_maps"), zvstring(), zvstring()) {}
    zvshader_description& DescribeUniforms(zvshader_description& description) const override
    {
        // Sampler index order 5, 6, 10 is the declared order; the checks find them on units 0, 1
        // and 2.
        for (const int32 index : {5, 6, 10})
            description.AddSampler(index, 2);
        return description;
    }
};

// Makes the unit active, as the state cache then knows.
void Activate(uint32 unit)
{
    zvgl.ActiveTexture(GL_TEXTURE0 + unit);
    zvxgltext_state::Get()->active_texture_unit = unit;
}

// The texture of the target bound on the unit, and the first texel of a 2D one.
GLint BoundOn(uint32 unit, GLenum binding)
{
    Activate(unit);
    GLint name = -1;
    glGetIntegerv(binding, &name);
    return name;
}
std::vector<int> FirstTexel(uint32 unit)
{
    Activate(unit);
    // Prefilled so that a texel the read does not write stays recognisable.
    uint8 texel[4] = {1, 2, 3, 4};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return {texel[0], texel[1], texel[2], texel[3]};
}

// Samplers that the material's set leaves out, or whose entry has no GL texture, get a texture
// from the renderer rather than whatever an earlier draw left. Unit 1 gets a texture whose first
// texel is 128, 128, 0, 255, and the cube binding on unit 2 is cleared to 0.
TEST_F(ShaderPrograms, SamplersTheSetLeavesOutTakeStandInsNotWhatAnEarlierDrawBound)
{
    const std::string diffuse = zvtest::Narrow(zvtexture_index::FindByIndex(5, 2).macro_name);
    const std::string normal = zvtest::Narrow(zvtexture_index::FindByIndex(6, 2).macro_name);
    const std::string environment = zvtest::Narrow(zvtexture_index::FindByIndex(10, 2).macro_name);
    Write("three_maps", ShaderText("texture( " + diffuse + ", vec2( 0.5 ) ) + texture( " + normal +
                                   ", vec2( 0.5 ) ) + texture( " + environment + ", vec3( 1.0 ) )"));
    Run([this] {
        three_map_material material;
        ASSERT_TRUE(material.Build());
        auto make = [](uint8 value, const char* name) {
            zvslist<uint8> pixels;
            for (int i = 0; i < 16; ++i)
                pixels.Append(value);
            zvtexturevalue record(zvtexture_types::type_rgba, zvtexture_types::target_2d, 2, 2, 1, 0, 1, 1, 0, false,
                                  pixels, 1, 0, zvstring(name), zvstring(name));
            zvtexture texture = zvtexture::Register(std::move(record));
            zvrenderer_opengl::GlRenderer()->UpdateTexture(*texture.Get(), 0, 0);
            return texture;
        };
        const zvtexture livery = make(200, "livery");
        const zvtexture earlier = make(30, "earlier");
        const zvtexture bumps = make(90, "bumps");
        const GLint livery_name = GLint(zvrenderer_opengl::TextureResource(livery)->name);
        const GLint earlier_name = GLint(zvrenderer_opengl::TextureResource(earlier)->name);
        const GLint bumps_name = GLint(zvrenderer_opengl::TextureResource(bumps)->name);

        // What an earlier draw left: its texture on the normal's unit and a cube map on the
        // environment's (through GL, as the cache does not see it).
        ASSERT_TRUE(zvrenderer_opengl::TextureResource(earlier)->Bind(1));
        GLuint cube = 0;
        glGenTextures(1, &cube);
        Activate(2);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);

        // The diffuse map alone; a set entry without a GL texture counts as missing.
        zvslist<uint8> no_pixels;
        zvtexturevalue unloaded(zvtexture_types::type_rgba, zvtexture_types::target_2d, 2, 2, 1, 0, 1, 1, 0, false,
                                no_pixels, 1, 0, zvstring("unloaded"), zvstring("unloaded"));
        material.textures.Insert(5, livery.Get());
        // This record is neither registered nor uploaded, so it has no GL texture.
        material.textures.Insert(6, &unloaded);
        Renderer()->ApplyMaterial(&material);
        EXPECT_EQ(BoundOn(0, GL_TEXTURE_BINDING_2D), livery_name);
        EXPECT_NE(BoundOn(1, GL_TEXTURE_BINDING_2D), earlier_name);
        EXPECT_NE(BoundOn(1, GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(FirstTexel(1), (std::vector<int>{128, 128, 0, 255}));  // the flat normal
        EXPECT_EQ(BoundOn(2, GL_TEXTURE_BINDING_CUBE_MAP), 0);
        // The name of the normal-unit texture the renderer supplied, used below to show it comes
        // back.
        const GLint flat = BoundOn(1, GL_TEXTURE_BINDING_2D);

        // A map of its own replaces the stand-in, and the stand-in comes back without it.
        zvshader_texture_set full;
        full.Insert(5, livery.Get());
        full.Insert(6, bumps.Get());
        // The set is replaced as a whole, so slot 6 now holds bumps.
        material.textures = full;
        Renderer()->ApplyMaterial(&material);
        EXPECT_EQ(BoundOn(1, GL_TEXTURE_BINDING_2D), bumps_name);
        // A fresh set with only the diffuse map, dropping bumps again.
        material.textures = zvshader_texture_set();
        material.textures.Insert(5, livery.Get());
        Renderer()->ApplyMaterial(&material);
        EXPECT_EQ(BoundOn(1, GL_TEXTURE_BINDING_2D), flat);
        EXPECT_EQ(BoundOn(0, GL_TEXTURE_BINDING_2D), livery_name);
        glDeleteTextures(1, &cube);
    });
}

// Arrays are cut to 256 floats and 64 matrices, and a zero count passes 0. A second identical
// SetMat4 sends nothing. 2.0000001 after 2.0 counts as unchanged, and a NaN is skipped, so the
// cache keeps 2.0.
TEST(ShaderSetters, ArraysAreCutAndUnchangedValuesStayHome)
{
    counted_uniform_calls counted(false);  // no context: the calls end at the counters
    zvshader_active_uniform uniform;
    uniform.location = 3;
    // Enough doubles for the largest call, 300 matrices of 16.
    std::vector<float64> values(300 * 16, 0.5);
    uniform.SetFloatArray(300, values.data());
    EXPECT_EQ(g_counts.last_count, 256);
    uniform.SetMat4(70, values.data());
    EXPECT_EQ(g_counts.last_count, 64);
    uniform.SetMat4(0, values.data());
    EXPECT_EQ(g_counts.last_count, 0);

    g_counts = gl_counts();
    uniform.SetMat4(1, values.data());
    uniform.SetMat4(1, values.data());
    EXPECT_EQ(g_counts.matrix4fv, 1);
    uniform.SetFloat(2.0);
    uniform.SetFloat(2.0000001);
    uniform.SetFloat(std::nan(""));
    EXPECT_EQ(g_counts.uniform1f, 1);
    EXPECT_EQ(uniform.cache[0], 2.0);
}

// The 928-byte block is written once. The 128-byte block is written again only after
// SetModelviewMatrix, and two uploads after that one change still add just one write.
TEST_F(ShaderPrograms, MatrixBlockIsWrittenOncePerChange)
{
    Write("matrices", ShaderText("vec4( zv_camera_global_altitude )"));
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        ASSERT_TRUE(renderer.uniform_buffer);
        test_material material(zvstring("matrices"), 0);
        ASSERT_TRUE(material.Build());
        zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
        zvmatrix4d projection = zvmatrix4d::Identity();
        projection.m[0] = 2;
        renderer.SetProjection(view, projection);
        zvmatrix4d modelview = zvmatrix4d::Identity();
        modelview.m[12] = 3;

        counted_uniform_calls counted(true);
        renderer.ApplyMaterial(&material);
        renderer.UploadCommonUniforms(view);
        EXPECT_EQ(Writes(128), 1);
        EXPECT_EQ(Writes(928), 1);
        renderer.UploadCommonUniforms(view);
        EXPECT_EQ(Writes(128), 1);
        renderer.SetModelviewMatrix(view, modelview);
        renderer.UploadCommonUniforms(view);
        renderer.UploadCommonUniforms(view);
        EXPECT_EQ(Writes(128), 2);
        EXPECT_EQ(Writes(928), 1);

        // The buffer holds projection x modelview.
        const zvmatrix4d product = zvmatrix4d::Multiply(view->projection, modelview);
        // Reads 64 bytes at offset 64 of the first built-in block's buffer and compares them with
        // projection times modelview.
        auto* buffer = static_cast<zvrenderer_uniform_buffer*>(zvxglshader::BuiltinBlocks()[0]->buffer);
        float32 stored[16] = {};
        zvgl.BindBuffer(GL_UNIFORM_BUFFER, buffer->buffers[0].name);
        zvgl.GetBufferSubData(GL_UNIFORM_BUFFER, 64, 64, stored);
        // Records the raw BindBuffer in the state cache, which the direct GL call bypassed.
        zvxgltext_state::Get()->bound_uniform_buffer = buffer->buffers[0].name;
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(stored[i], float32(product.m[i])) << i;
    });
}

// The expected offset of zv_camera_global_altitude is moved from 76 to 80. Building logs one line
// giving both values and writes the driver's 76 back into the member.
TEST_F(ShaderPrograms, ABlockMemberOffsetTheDriverPlacesElsewhereIsAdopted)
{
    Write("offsets", ShaderText("vec4( zv_camera_global_altitude )"));
    Run([this] {
        zvshader_uniform& altitude = zvxglshader::BuiltinBlocks()[1]->members[5];
        ASSERT_EQ(zvtest::Narrow(altitude.name), "zv_camera_global_altitude");
        ASSERT_EQ(altitude.offset, 76);
        altitude.offset = 80;
        zvtest::log_capture log("programs_offsets");
        zvshader_program program;
        ASSERT_TRUE(Build("offsets", {}, zvshader_description(), program));
        EXPECT_EQ(log.Count("  shader 'offsets' -> common uniform 'zv_camera_global_altitude' offset not where it's "
                            "supposed to be -> 80 76\n"),
                  1);
        EXPECT_EQ(log.Count("offset not where"), 1);
        EXPECT_EQ(altitude.offset, 76);
    });
}

// With uniform buffers off before the build, UploadCommonUniforms sets plain uniforms. The program
// receives projection times modelview, and the contrast factor 0.75. After the upload the contrast
// stamp equals the view's light_counter.
TEST_F(ShaderPrograms, WithoutUniformBuffersTheProgramGetsTheProduct)
{
    Write("plain", ShaderText("vec4( zv_light0_contrast_factor )", "", "zv_ModelviewMatrix * zv_Vertex"));
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        renderer.uniform_buffer = false;
        test_material material(zvstring("plain"), 0);
        ASSERT_TRUE(material.Build());
        zvsysrenderer_resource_opengl_shader& resource = Resource(material.program);
        const zvshader_active_uniform* product_uniform = resource.FindUniform(zvstring("zv_ProjectionModelviewMatrix"));
        const zvshader_active_uniform* contrast = resource.FindUniform(zvstring("zv_light0_contrast_factor"));
        ASSERT_NE(product_uniform, nullptr);
        ASSERT_NE(contrast, nullptr);

        zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
        zvmatrix4d projection = zvmatrix4d::Identity();
        projection.m[0] = 0.5;
        projection.m[5] = 0.25;
        zvmatrix4d modelview = zvmatrix4d::Identity();
        modelview.m[12] = 7;
        modelview.m[13] = -2;
        renderer.SetProjection(view, projection);
        renderer.SetModelviewMatrix(view, modelview);
        renderer.SetLightContrastFactor(view, 0.75);
        renderer.ApplyMaterial(&material);
        renderer.UploadCommonUniforms(view);

        const zvmatrix4d expected = zvmatrix4d::Multiply(view->projection, modelview);
        const std::vector<float32> sent = ReadUniform(resource.program, product_uniform->location, 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(sent[size_t(i)], float32(expected.m[i])) << i;
        EXPECT_FLOAT_EQ(ReadUniform(resource.program, contrast->location, 1)[0], 0.75f);
        EXPECT_EQ(contrast->stamp, int32(view->light_counter));
        // Restored on the render thread, so later tests keep using uniform buffers.
        renderer.uniform_buffer = true;
    });
}
}  // namespace
