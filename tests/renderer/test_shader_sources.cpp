// The program's shader files, as the build assembles them beside the program: every material class
// builds from them on the driver without a message, and the simple, painter, font, standard, shadow,
// depth and sky programs draw what they are meant to on a small target.
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_opengl_programs.h"
#include "renderer/zvshader_materials.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_child.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string kProgramDir = ZV_PROGRAM_DIR;

bool NoCallback(zvshader&) { return true; }

struct material_class
{
    const char* name;
    std::function<zvshader*()> make;
};

template <class T>
std::function<zvshader*()> Plain()
{
    return [] { return new T(); };
}
template <class T>
std::function<zvshader*()> Called()
{
    return [] { return new T(NoCallback); };
}

// Every material class of the engine.
const std::vector<material_class>& Classes()
{
    static const std::vector<material_class> classes = {
        {"blade", Called<zvshader_blade>()},
        {"depth_onlynotex", Plain<zvshader_depth_onlynotex>()},
        {"flare", Plain<zvshader_flare>()},
        {"font", Plain<zvshader_font>()},
        {"hud_display", Called<zvshader_hud_display>()},
        {"lads_darken", [] { return new zvshader_lads_darken(1.0); }},
        {"lads_glass", Plain<zvshader_lads_glass>()},
        {"lads_glass_exterior", Plain<zvshader_lads_glass_exterior>()},
        {"lads_glass_exterior_bending", Called<zvshader_lads_glass_exterior_bending>()},
        {"lads_glass_instrument", Plain<zvshader_lads_glass_instrument>()},
        {"lads_standard", Called<zvshader_lads_standard>()},
        {"lads_standard_bending", Called<zvshader_lads_standard_bending>()},
        {"lads_standard_bending_depth", Called<zvshader_lads_standard_bending_depth>()},
        {"lads_standard_bezier", Called<zvshader_lads_standard_bezier>()},
        {"lads_standard_bezier_depth", Called<zvshader_lads_standard_bezier_depth>()},
        {"lads_standard_lip", Called<zvshader_lads_standard_lip>()},
        {"lads_standard_lip_depth", Called<zvshader_lads_standard_lip_depth>()},
        {"lads_standard_ring", Called<zvshader_lads_standard_ring>()},
        {"lads_standard_ring_depth", Called<zvshader_lads_standard_ring_depth>()},
        {"lads_standard_skin", Called<zvshader_lads_standard_skin>()},
        {"lads_standard_skin_depth", Called<zvshader_lads_standard_skin_depth>()},
        {"lads_standard_wheel", Called<zvshader_lads_standard_wheel>()},
        {"lads_standard_wheel_depth", Called<zvshader_lads_standard_wheel_depth>()},
        {"lads_standard_yawstring", Called<zvshader_lads_standard_yawstring>()},
        {"lads_standard_yawstring_depth", Called<zvshader_lads_standard_yawstring_depth>()},
        {"paint2", Plain<zvshader_paint2>()},
        {"paint", Plain<zvshader_paint>()},
        {"photosphere_am", Plain<zvshader_photosphere_am>()},
        {"photosphere_rgb", Plain<zvshader_photosphere_rgb>()},
        {"photosphere_vsm", Plain<zvshader_photosphere_vsm>()},
        {"pilot", Called<zvshader_pilot>()},
        {"pilot_dp", Plain<zvshader_pilot_dp>()},
        {"point_light", Plain<zvshader_point_light>()},
        {"point_light_oc", Plain<zvshader_point_light_oc>()},
        {"propeller", Called<zvshader_propeller>()},
        {"rotor", Called<zvshader_rotor>()},
        {"screen_texture", Plain<zvshader_screen_texture>()},
        {"simple_tex0", Plain<zvshader_simple_tex0>()},
        {"simple_vcolor", Plain<zvshader_simple_vcolor>()},
        {"sky_sky", Plain<zvshader_sky_sky>()},
        {"sky_stars", Plain<zvshader_sky_stars>()},
        {"sky_sun_and_moon", Plain<zvshader_sky_sun_and_moon>()},
        {"cloud_layer", Plain<zvshader_cloud_layer>()},
        {"cloud_cumulus", Plain<zvshader_cloud_layer2>()},
    };
    return classes;
}

// Every declared sampler and named uniform is live in the linked program, so each one the owner
// sets reaches the drawing.
void ExpectEveryDeclarationUsed(const zvshader& material)
{
    const zvshader_program_data* data = material.program.Data();
    ASSERT_NE(data, nullptr);
    const auto* resource = static_cast<const zvsysrenderer_resource_opengl_shader*>(data->resource);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->sampler_count, uint32(data->description.samplers.count));
    for (uint32 k = 0; k < resource->sampler_count; ++k)
        EXPECT_GE(resource->sampler_locations[k], 0) << zvtest::Narrow(data->description.samplers[k].macro_name);
    for (const zvshader_uniform& uniform : data->description.uniforms)
        EXPECT_GE(uniform.location, 0) << zvtest::Narrow(uniform.name);
}

// Builds every class on the current renderer (render thread) and checks the log stays silent (no
// load, compile, link or validation message, no texture-count line) and every declaration is live.
// The materials stay alive (so their programs do) until the caller drops them.
std::vector<std::unique_ptr<zvshader>> BuildEveryClass()
{
    std::vector<std::unique_ptr<zvshader>> built;
    zvtest::log_capture log("shader_sources_build");
    for (const material_class& entry : Classes())
    {
        SCOPED_TRACE(entry.name);
        built.emplace_back(entry.make());
        EXPECT_TRUE(built.back()->Build());
        ExpectEveryDeclarationUsed(*built.back());
    }
    EXPECT_EQ(log.Text(), "");
    return built;
}

std::string Key(const zvshader& material)
{
    return material.program.Data() ? zvtest::Narrow(material.program.Data()->key) : std::string();
}

// Checks that need a process of their own (a driver version override, the uniform-buffer flag,
// which the process-wide source cache would otherwise hide) run the test program again.
constexpr char kChildVariable[] = "ZVTEST_SHADER_SOURCES_CHILD";

bool InChild() { return std::getenv(kChildVariable) != nullptr; }

bool PassesInOwnProcess(const char* test, const char* variable, const char* value)
{
    return zvtest_passes_in_own_process(kChildVariable, test, variable, value, 120);
}

// The shader folder the program reads, as an absolute path of the assembled data folder.
class ShaderSources : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        zvtest_gl_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run([] { zvxglshader::SetShaderFolder(zvtest::FromUtf8(kProgramDir + "/shader/")); });
    }
};

TEST_F(ShaderSources, EveryClassBuildsWithoutAMessage)
{
    Run([this] {
        ASSERT_TRUE(Renderer()->reversed_depth);
        ASSERT_GE(Renderer()->gl_version, 45);
        std::vector<std::unique_ptr<zvshader>> built = BuildEveryClass();
        ASSERT_EQ(built.size(), 44u);

        std::set<int32> standard_programs;
        for (size_t i = 0; i < built.size(); ++i)
        {
            const std::string name = Classes()[i].name;
            const std::string key = Key(*built[i]);
            SCOPED_TRACE(name);
            // Depth-only classes test their define, so it enters the program.
            EXPECT_EQ(key.find("ZV_SHADERDEFINE_DEPTH_ONLY") != std::string::npos, built[i]->IsDepthOnly()) << key;
            if (name.rfind("lads_standard", 0) == 0 && !built[i]->IsDepthOnly())
            {
                standard_programs.insert(built[i]->program_id);
                EXPECT_NE(key.find("ZV_SHADER_USE_DEPTH_IS_ZERO_TO_ONE_AND_REVERSED"), std::string::npos) << key;
            }
        }
        // Plain lads_standard and its seven colour variants.
        EXPECT_EQ(standard_programs.size(), 8u);
    });
}

TEST(ShaderSourcesChild, EveryClassBuildsWithoutUniformBuffers)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_TRUE(PassesInOwnProcess("ShaderSourcesChildBody.EveryClassBuilds", "ZVTEST_NO_UNIFORM_BUFFERS", "1"));
}

TEST(ShaderSourcesChild, EveryClassBuildsOnVersion330)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_TRUE(PassesInOwnProcess("ShaderSourcesChildBody.EveryClassBuilds", "MESA_GL_VERSION_OVERRIDE", "3.3"));
}

TEST(ShaderSourcesChildBody, EveryClassBuilds)
{
    if (!InChild())
        GTEST_SKIP() << "runs inside ShaderSourcesChild";
    zvtest_gl_session session;
    ASSERT_TRUE(session.Ready());
    session.Run([&session] {
        zvrenderer_opengl& renderer = *session.Renderer();
        if (std::getenv("MESA_GL_VERSION_OVERRIDE"))
        {
            EXPECT_EQ(renderer.gl_version, 33);
        }
        if (std::getenv("ZVTEST_NO_UNIFORM_BUFFERS"))
            renderer.uniform_buffer = false;
        zvxglshader::SetShaderFolder(zvtest::FromUtf8(kProgramDir + "/shader/"));
        EXPECT_EQ(BuildEveryClass().size(), 44u);
    });
}

// Started in the program's folder, the renderer reads "./shader/": every shader file of the classes
// and every file they include is there.
TEST(ShaderSourceFiles, TheProgramFolderHoldsEveryFileTheClassesRead)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(kProgramDir);
    std::set<std::string> files;
    for (const material_class& entry : Classes())
    {
        std::unique_ptr<zvshader> material(entry.make());
        files.insert(zvtest::Narrow(material->file_name) + ".qsh");
    }
    files.insert("func_shadowmap.qsi");
    const std::regex include_line("^\\s*#include \"([^\"]+)\"");
    std::vector<std::string> pending(files.begin(), files.end());
    zvtest::log_capture log((before / "shader_sources_files").string());
    while (!pending.empty())
    {
        const std::string name = pending.back();
        pending.pop_back();
        zvstring text;
        ASSERT_TRUE(zvxglshader::LoadShaderFile(zvtest::FromUtf8("./shader/" + name), text, name.ends_with(".qsi")))
            << name;
        EXPECT_GT(text.Length(), 0) << name;
        std::ifstream stream("shader/" + name);
        std::string line;
        std::smatch match;
        while (std::getline(stream, line))
            if (std::regex_search(line, match, include_line) && files.insert(match[1]).second)
                pending.push_back(match[1]);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(log.Text(), "");
    // 35 shader files (pilot_dp shares pilot's), the shadow-map include and the shared includes.
    EXPECT_GE(files.size(), 36u);
}

// ---- what the programs draw, on a 32 x 32 target ----

using namespace zvtexture_types;

constexpr uint32 kSize = 32;
const float32 kBlack[4] = {0, 0, 0, 1};
const float32 kGrey[4] = {0.2f, 0.4f, 0.6f, 1.0f};
using rgb = std::vector<int>;
const rgb kGreyBytes = {51, 102, 153};

// A read-back of a target: RGB rows from the bottom.
struct image
{
    uint32 width = 0;
    uint32 height = 0;
    zvslist<uint8> pixels;

    rgb At(uint32 x, uint32 y) const
    {
        const int64 at = (int64(y) * width + x) * 3;
        return {pixels.items[at], pixels.items[at + 1], pixels.items[at + 2]};
    }
    int Brightness(uint32 x, uint32 y) const
    {
        const rgb c = At(x, y);
        return c[0] + c[1] + c[2];
    }
};

zvslist<uint8> Bytes(const std::vector<uint8>& bytes)
{
    zvslist<uint8> list;
    for (const uint8 b : bytes)
        list.Append(b);
    return list;
}

// A nearest-filtered, clamped texture without mipmaps, made on the current renderer.
zvtexture Texture(const char* name, int32 type, int32 width, int32 height, const std::vector<uint8>& texels)
{
    const zvslist<uint8> data = Bytes(texels);
    return zvtexture::Create2D(zvstring(name), type, width, height, &data, true, true, true, true, 1.0f, true, true);
}

zvtexture White() { return Texture("shader_sources_white", type_rgba, 1, 1, {255, 255, 255, 255}); }

// The two triangles of a rectangle in clip space, in the order (x0 y0) (x1 y0) (x1 y1) (x0 y1), and
// the corners of the whole target in that order.
const int kCorner[6] = {0, 1, 2, 0, 2, 3};
const float32 kQuadX[4] = {-1, 1, 1, -1};
const float32 kQuadY[4] = {-1, -1, 1, 1};

// The whole target at clip depth z in one colour.
zvslist<zvrenderer_vertex_colored> ColouredQuad(const float32 (&colour)[4], float32 z)
{
    zvslist<zvrenderer_vertex_colored> vertices;
    for (const int c : kCorner)
        vertices.Append(
            zvrenderer_vertex_colored{{colour[0], colour[1], colour[2], colour[3]}, {kQuadX[c], kQuadY[c], z, 1}});
    return vertices;
}

const float32 kRed[4] = {1, 0, 0, 1};

// Position, normal, weights and texture coordinate: the attributes of the lit materials (those
// without weights leave them unread).
constexpr size_t kVertexFloats = 12;
const zvvertex_layout& StandardLayout()
{
    static const zvvertex_layout layout = [] {
        zvvertex_layout built;
        const int32 slots[4][2] = {{zvvertex_layout::kSlotPosition, 3},
                                   {zvvertex_layout::kSlotNormal, 3},
                                   {zvvertex_layout::kSlotWeights, 4},
                                   {zvvertex_layout::kSlotTexCoord0, 2}};
        for (const auto& slot : slots)
            built.entries[built.entry_count++] = {slot[0], zvvertex_layout::kFloat, slot[1], 0, false};
        built.Update();
        return built;
    }();
    return layout;
}

// A rectangle at depth z facing along the normal, as standard vertices of weights (1, 0, 0, 0), cut
// into cells x cells squares so that deformations can bend it.
void AppendRectangle(std::vector<float32>& floats, float32 x0, float32 y0, float32 x1, float32 y1, float32 z,
                     const float32 (&normal)[3], int cells = 1)
{
    const float32 w = (x1 - x0) / float32(cells);
    const float32 h = (y1 - y0) / float32(cells);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            const float32 xs[4] = {x0 + w * float32(i), x0 + w * float32(i + 1), x0 + w * float32(i + 1),
                                   x0 + w * float32(i)};
            const float32 ys[4] = {y0 + h * float32(j), y0 + h * float32(j), y0 + h * float32(j + 1),
                                   y0 + h * float32(j + 1)};
            for (const int corner : kCorner)
                floats.insert(floats.end(), {xs[corner], ys[corner], z, normal[0], normal[1], normal[2], 1, 0, 0, 0,
                                             0.5f, 0.5f});
        }
}

class ShaderDrawing : public ShaderSources
{
protected:
    // Render thread: a pass over a fresh colour target with depth, everything drawn unless the
    // depth test is asked for.
    zvrenderer_common_uniforms* Begin(const float32 (&clear)[4], bool depth_test = false,
                                      const zvrenderer_blend& blend = zvrenderer_blend())
    {
        target = std::make_unique<zvrenderer_framebuffer>();
        EXPECT_TRUE(target->Create(kSize, kSize, 1, zvrenderer_framebuffer::kAttachmentColour, type_rgba, target_2d,
                                   true, false, 0, false));
        return BeginOn(*target, clear, depth_test, blend);
    }
    zvrenderer_common_uniforms* BeginOn(zvrenderer_framebuffer& on, const float32 (&clear)[4], bool depth_test,
                                        const zvrenderer_blend& blend)
    {
        zvrenderer_opengl* renderer = Renderer();
        zvrenderer_common_uniforms* view = renderer->BeginView(&on);
        renderer->BeginRenderPass(view, &on, 0, true, true, true, clear, on.GetViewport(), zvstring("shaders"));
        renderer->SetRenderStateValues(view, blend, 0, depth_test ? 0 : 1, depth_test ? 0 : 1, 0);
        return view;
    }
    void End(zvrenderer_common_uniforms* view)
    {
        Renderer()->EndRenderPass(view);
        Renderer()->EndView(view);
    }
    image Read()
    {
        image read;
        read.width = kSize;
        read.height = kSize;
        EXPECT_TRUE(target->ReadPixels(read.width, read.height, read.pixels));
        EXPECT_EQ(read.pixels.count, int64(kSize) * kSize * 3);
        return read;
    }

    // Standard vertices drawn with the material.
    void DrawStandard(zvrenderer_common_uniforms* view, zvshader& material, const std::vector<float32>& floats)
    {
        zvslist<uint8> bytes;
        bytes.AssignBytes(reinterpret_cast<const uint8*>(floats.data()), 0, floats.size() * 4);
        zvrenderer_buffer buffer;
        Renderer()->CreateVertexBufferTemporary(buffer, bytes, StandardLayout(), zvrenderer::kTriangles);
        Renderer()->DrawBuffers(view, &material, buffer, 0, 0);
    }

    // Depth of the vertices drawn with colour writes off, as the shadow passes draw, then a red
    // quad behind them at depth 0.1 (reversed depth: smaller is farther) with the vertex-colour material.
    void DrawDepthThenRedBehind(zvrenderer_common_uniforms* view, zvshader& depth, const std::vector<float32>& floats,
                                zvshader& red_material)
    {
        Renderer()->SetColorMask(view, false, false, false, false);
        DrawStandard(view, depth, floats);
        Renderer()->SetColorMask(view, true, true, true, true);
        Renderer()->DrawImmediateColored(view, &red_material, zvrenderer::kTriangles, ColouredQuad(kRed, 0.1f));
    }

    // Light 0 along +z (towards the viewer of these tests), ambient 0.2, diffuse 0.8.
    void Light(zvrenderer_common_uniforms* view)
    {
        Renderer()->SetLightUniforms(view, zvvector3d{0, 0, 1}, zvvector4d{0.2, 0.2, 0.2, 1},
                                     zvvector4d{0.8, 0.8, 0.8, 1}, zvvector4d{}, zvmatrix4d::Identity());
    }

    // The textures of a standard material, one per sampler in sampler order (the backend binds the
    // set's entries to the samplers' units in turn): white diffuse and ambient, the flat default
    // normal, black specular, reflection, luminance and illumination, no environment, the given
    // shadow map and no cascade lookup. The handles live as long as the test.
    zvshader_texture_set StandardTextures(zvtexturevalue* shadow_map = nullptr)
    {
        white = White();
        normal = Texture("shader_sources_normal", type_rgba, 1, 1, {128, 128, 0, 255});
        black = Texture("shader_sources_black", type_rgba, 1, 1, {0, 0, 0, 0});
        const std::pair<int32, zvtexturevalue*> entries[] = {
            {5, white.Get()}, {6, normal.Get()},  {7, black.Get()},  {8, white.Get()}, {9, black.Get()},
            {10, nullptr},    {11, black.Get()},  {12, black.Get()}, {30, shadow_map}, {31, nullptr}};
        zvshader_texture_set set;
        for (const auto& [index, texture] : entries)
            set.Insert(index, texture);
        return set;
    }

    std::vector<zvtexture> kept;
    std::unique_ptr<zvrenderer_framebuffer> target;
    zvtexture white;
    zvtexture normal;
    zvtexture black;
};

zvslist<zvrenderer_vertex_textured> TexturedQuad()
{
    zvslist<zvrenderer_vertex_textured> vertices;
    for (const int c : kCorner)
        vertices.Append(zvrenderer_vertex_textured{{kQuadX[c], kQuadY[c]}, {(kQuadX[c] + 1) / 2, (kQuadY[c] + 1) / 2}});
    return vertices;
}

zvslist<uint16> QuadIndices()
{
    zvslist<uint16> indices;
    for (const int c : kCorner)
        indices.Append(uint16(c));
    return indices;
}

TEST_F(ShaderDrawing, SimpleVertexColourDrawsARedTriangleRed)
{
    Run([this] {
        zvshader_simple_vcolor material;
        ASSERT_TRUE(material.Build());
        zvrenderer_common_uniforms* view = Begin(kGrey);
        zvslist<zvrenderer_vertex_colored> vertices;
        for (const auto& corner : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{-1.0f, 1.0f}})
            vertices.Append(zvrenderer_vertex_colored{{1, 0, 0, 1}, {corner.first, corner.second, 0.5f, 1}});
        Renderer()->DrawImmediateColored(view, &material, zvrenderer::kTriangles, vertices);
        End(view);
        const image read = Read();
        EXPECT_EQ(read.At(4, 4), (rgb{255, 0, 0}));
        EXPECT_EQ(read.At(27, 27), kGreyBytes);
    });
}

TEST_F(ShaderDrawing, TextureCopiesShowANearestTextureExactly)
{
    const std::pair<const char*, std::function<zvshader*()>> cases[] = {
        {"simple_tex0", Plain<zvshader_simple_tex0>()},
        {"screen_texture", Plain<zvshader_screen_texture>()},
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE(name);
        Run([&, this] {
            std::unique_ptr<zvshader> material(make());
            ASSERT_TRUE(material->Build());
            // Texels bottom row first: red, green / blue, yellow.
            const std::vector<rgb> texels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
            std::vector<uint8> bytes;
            for (const rgb& t : texels)
                bytes.insert(bytes.end(), {uint8(t[0]), uint8(t[1]), uint8(t[2]), 255});
            kept.push_back(Texture("shader_sources_2x2", type_rgba, 2, 2, bytes));
            material->SetTexture(kept.back());
            zvrenderer_common_uniforms* view = Begin(kBlack);
            Renderer()->DrawImmediateTextured(view, material.get(), zvrenderer::kTriangles, TexturedQuad());
            End(view);
            const image read = Read();
            int wrong = 0;
            for (uint32 y = 0; y < kSize; ++y)
                for (uint32 x = 0; x < kSize; ++x)
                    wrong += read.At(x, y) == texels[(y / 16) * 2 + x / 16] ? 0 : 1;
            EXPECT_EQ(wrong, 0);
        });
    }
}

TEST_F(ShaderDrawing, PaintMultipliesColourTexturesAndAtlas)
{
    struct paint_case
    {
        uint8 atlas;
        rgb expected;
    };
    for (const paint_case& c : {paint_case{255, {0, 128, 0}}, paint_case{0, {0, 0, 0}}})
    {
        SCOPED_TRACE(int(c.atlas));
        Run([&, this] {
            zvshader_paint material;
            ASSERT_TRUE(material.Build());
            const zvtexture atlas = Texture("shader_sources_atlas", type_r, 1, 1, {c.atlas});
            const zvtexture colour = White();
            material.SetTextures3(colour, atlas, colour);
            zvrenderer_blend blend;
            blend.blend = true;
            zvrenderer_common_uniforms* view = Begin(kBlack, false, blend);
            zvslist<zvrenderer_vertex_paint> vertices;
            for (int i = 0; i < 4; ++i)
                vertices.Append(zvrenderer_vertex_paint{{kQuadX[i], kQuadY[i], 0.5f},
                                                        {0.5f, 0.5f, 0.5f, 0.5f},
                                                        {0.5f, 0.5f},
                                                        {0, 255, 0, 128}});
            Renderer()->DrawImmediatePaint(view, &material, zvrenderer::kTriangles, QuadIndices(), vertices);
            End(view);
            const rgb got = Read().At(16, 16);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[size_t(i)], c.expected[size_t(i)], 2) << i;
        });
    }
}

TEST_F(ShaderDrawing, FontShowsTheVertexColourWhereCoverageIsFull)
{
    Run([this] {
        zvshader_font material;
        ASSERT_TRUE(material.Build());
        const zvtexture coverage = Texture("shader_sources_coverage", type_r, 2, 1, {255, 0});
        material.SetTexture(coverage);
        zvrenderer_blend blend;
        blend.blend = true;
        zvrenderer_common_uniforms* view = Begin(kGrey, false, blend);
        zvslist<zvrenderer_vertex_textured_color8> vertices;
        for (int i = 0; i < 4; ++i)
            vertices.Append(zvrenderer_vertex_textured_color8{{kQuadX[i], kQuadY[i]},
                                                              {(kQuadX[i] + 1) / 2, (kQuadY[i] + 1) / 2},
                                                              {200, 100, 50, 255}});
        Renderer()->DrawImmediateTexturedColor8(view, &material, zvrenderer::kTriangles, QuadIndices(), vertices);
        End(view);
        const image read = Read();
        EXPECT_EQ(read.At(4, 16), (rgb{200, 100, 50}));
        EXPECT_EQ(read.At(27, 16), kGreyBytes);
    });
}

TEST_F(ShaderDrawing, StandardMaterialIsBrighterFacingTheLight)
{
    Run([this] {
        zvshader_lads_standard material(NoCallback);
        ASSERT_TRUE(material.Build());
        material.PrepareForDraw(nullptr, StandardTextures());
        zvrenderer_common_uniforms* view = Begin(kBlack);
        Light(view);
        std::vector<float32> floats;
        AppendRectangle(floats, -1, -1, 0, 1, 0.5f, {0, 0, 1});
        AppendRectangle(floats, 0, -1, 1, 1, 0.5f, {0, 0, -1});
        DrawStandard(view, material, floats);
        End(view);
        const image read = Read();
        // White lit by ambient and diffuse, against ambient alone.
        EXPECT_NEAR(read.At(8, 16)[0], 255, 2);
        EXPECT_NEAR(read.At(24, 16)[0], 51, 2);
        EXPECT_EQ(read.At(8, 16)[0], read.At(8, 16)[2]);
    });
}

// llvmpipe (Mesa 22.3) compares a 2-D array depth texture's reference with itself, so every compare
// function answers as if the depth equalled the reference; the shadow check runs on softpipe.
class ShaderShadowDrawing : public ShaderDrawing
{
protected:
    void SetUp() override
    {
        if (!InChild())
            GTEST_SKIP() << "runs inside ShaderSourcesChild.ShadowMapDarkensTheStandardMaterial";
        ShaderDrawing::SetUp();
    }
};

TEST(ShaderSourcesChild, ShadowMapDarkensTheStandardMaterial)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_TRUE(PassesInOwnProcess("ShaderShadowDrawing.*", "GALLIUM_DRIVER", "softpipe"));
}

TEST_F(ShaderShadowDrawing, StandardMaterialIsDarkerBehindAShadowMapDepth)
{
    Run([this] {
        zvrenderer_opengl* renderer = Renderer();
        // The shadow map: layer 0 holds a depth 0.9, nearer the light than the 0.5 that the
        // cascade transform gives the lit quad.
        zvrenderer_framebuffer shadow;
        ASSERT_TRUE(shadow.Create(kSize, kSize, 2, zvrenderer_framebuffer::kAttachmentDepth, type_depthmap,
                                  target_2d_array, false, false, 0, false));
        zvshader_depth_onlynotex caster;
        ASSERT_TRUE(caster.Build());
        zvrenderer_common_uniforms* view = BeginOn(shadow, kBlack, true, zvrenderer_blend());
        std::vector<float32> occluder;
        AppendRectangle(occluder, -1, -1, 1, 1, 0.9f, {0, 0, 1});
        DrawStandard(view, caster, occluder);
        End(view);

        zvshader_lads_standard material(NoCallback);
        ASSERT_TRUE(material.Build());
        const zvtexture map = shadow.GetTexture();
        material.PrepareForDraw(nullptr, StandardTextures(map.Get()));
        // Without cascades, then with one whose transform takes the quad into the map at depth 0.5.
        zvrenderer_shadow_cascades cascades;
        cascades.count = 1;
        cascades.transforms[0] = zvmatrix4d{{0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 1}};
        zvrenderer_shadow_offsets offsets;
        offsets.count = 1;
        std::vector<float32> quad;
        AppendRectangle(quad, -1, -1, 1, 1, 0.5f, {0, 0, 1});
        int red[2] = {};
        for (const float64 max_distance : {0.0, 100.0})
        {
            view = Begin(kBlack);
            Light(view);
            renderer->SetShadowCascades(view, cascades, max_distance, max_distance, 0, offsets, kSize);
            DrawStandard(view, material, quad);
            End(view);
            red[max_distance > 0 ? 1 : 0] = Read().At(16, 16)[0];
        }
        EXPECT_NEAR(red[0], 255, 2);
        EXPECT_NEAR(red[1], 51, 2);
    });
}

TEST_F(ShaderDrawing, BendingWithoutBendDrawsLikeTheStandardMaterial)
{
    Run([this] {
        const zvshader_texture_set textures = StandardTextures();
        // Normals that vary over the quad, so that the pixels differ among themselves.
        std::vector<float32> floats;
        AppendRectangle(floats, -0.8f, -0.8f, 0.8f, 0.8f, 0.5f, {0, 0, 1});
        for (size_t v = 0; v < 6; ++v)
            floats[v * kVertexFloats + 3] = floats[v * kVertexFloats] * 0.8f;
        const auto draw = [&](zvshader& material) {
            material.PrepareForDraw(nullptr, textures);
            zvrenderer_common_uniforms* view = Begin(kBlack);
            Light(view);
            DrawStandard(view, material, floats);
            End(view);
            return Read();
        };
        zvshader_lads_standard plain(NoCallback);
        zvshader_lads_standard_bending bending(NoCallback);
        ASSERT_TRUE(plain.Build());
        ASSERT_TRUE(bending.Build());
        const zvvector4d scaling{1, 1, 1, 1};
        zvshader_lads_standard::SetParameters(plain, scaling, zvmatrix3d{}, zvvector4d{}, 0);
        zvshader_lads_standard_bending::SetParameters(bending, scaling, zvmatrix3d{}, zvvector4d{}, 0,
                                                      zvmatrix4d::Identity(), zvvector4d{}, zvvector4d{}, zvvector4d{});
        const image expected = draw(plain);
        const image unbent = draw(bending);
        EXPECT_NE(expected.At(6, 16), expected.At(26, 16));
        int different = 0;
        for (uint32 y = 0; y < kSize; ++y)
            for (uint32 x = 0; x < kSize; ++x)
                different += unbent.At(x, y) == expected.At(x, y) ? 0 : 1;
        EXPECT_EQ(different, 0);

        // A bending rotation that halves x does reach the vertices.
        zvmatrix4d half = zvmatrix4d::Identity();
        half.m[0] = 0.5;
        zvshader_lads_standard_bending::SetParameters(bending, scaling, zvmatrix3d{}, zvvector4d{}, 0, half,
                                                      zvvector4d{}, zvvector4d{}, zvvector4d{});
        EXPECT_EQ(draw(bending).At(4, 16), (rgb{0, 0, 0}));
        EXPECT_NE(expected.At(4, 16), (rgb{0, 0, 0}));
    });
}

// Drawn as the shadow passes draw it, with colour writes off.
TEST_F(ShaderDrawing, DepthOnlyWritesDepthAndNoColour)
{
    Run([this] {
        zvshader_depth_onlynotex depth;
        zvshader_simple_vcolor colour;
        ASSERT_TRUE(depth.Build());
        ASSERT_TRUE(colour.Build());
        zvrenderer_common_uniforms* view = Begin(kGrey, true);
        std::vector<float32> left;
        AppendRectangle(left, -1, -1, 0, 1, 0.5f, {0, 0, 1});
        DrawDepthThenRedBehind(view, depth, left, colour);
        End(view);
        const image read = Read();
        EXPECT_EQ(read.At(8, 16), kGreyBytes);
        EXPECT_EQ(read.At(24, 16), (rgb{255, 0, 0}));
    });
}

TEST_F(ShaderDrawing, SkyWithTheSunAboveTheHorizonIsAGradient)
{
    Run([this] {
        zvshader_sky_sky material;
        ASSERT_TRUE(material.Build());
        // Up is +y here: the sun stands 37 degrees above the horizon, the moon below it.
        zvshader_sky_sky::SetParameters(material, zvvector3d{0, 0.6, 0.8}, zvvector3d{0, -1, 0}, zvvector3d{0, 1, 0},
                                        zvvector3d{0.1, 0.2, 0.5}, zvvector3d{0.5, 0.6, 0.8}, zvvector3d{0.2, 0.2, 0.1},
                                        zvvector3d{1, 1, 0.9}, zvvector3d{}, zvmatrix3d::Identity());
        zvrenderer_common_uniforms* view = Begin(kBlack);
        // The quad's positions are the directions of the dome.
        Renderer()->DrawImmediateColored(view, &material, zvrenderer::kTriangles, ColouredQuad(kBlack, 0.5f));
        End(view);
        const image read = Read();
        for (const uint32 y : {2u, 16u, 30u})
            EXPECT_GT(read.Brightness(16, y), 60) << y;
        // Brighter towards the horizon, bluer towards the zenith.
        EXPECT_GT(read.Brightness(2, 8), read.Brightness(2, 30) + 30);
        const rgb zenith = read.At(2, 30);
        EXPECT_GT(zenith[2], zenith[0]);
    });
}

// A colour variant of the standard material, its depth twin and the deformation both are given.
struct twin_case
{
    const char* name;
    std::function<zvshader*()> colour;
    std::function<zvshader*()> depth;
    std::function<void(zvshader& colour, zvshader& depth)> deform;
};

const zvvector4d kScaling{1, 1, 1, 1};
const zvmatrix3d kNoIllumination{};

zvmatrix4d Translation(float64 x, float64 y, float64 z)
{
    zvmatrix4d m = zvmatrix4d::Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Deformations that change the outline of the 1.2 x 1.2 grid at depth 0.5 around the centre.
std::vector<twin_case> TwinCases()
{
    return {
        {"bending", Called<zvshader_lads_standard_bending>(), Called<zvshader_lads_standard_bending_depth>(),
         [](zvshader& colour, zvshader& depth) {
             zvmatrix4d half = zvmatrix4d::Identity();
             half.m[0] = 0.5;
             // Everything right of x = 0 rises by 0.3 x.
             const zvvector4d normal{1, 0, 0, 0};
             const zvvector4d direction{0, 0.3, 0, 0};
             zvshader_lads_standard_bending::SetParameters(colour, kScaling, kNoIllumination, {}, 0, half, {}, normal,
                                                           direction);
             zvshader_lads_glass_exterior_bending::SetParameters(depth, half, {}, normal, direction);
         }},
        {"bezier", Called<zvshader_lads_standard_bezier>(), Called<zvshader_lads_standard_bezier_depth>(),
         [](zvshader& colour, zvshader& depth) {
             const zvvector4d shift{-0.6, 0, 0.5, 0};
             const zvvector4d length{1 / 1.2, 0, 0, 0};
             zvslist<zvvector4d> table;
             // Two chain points: R and curve parameter, X and A, Y and B of each.
             for (const zvvector4d& entry :
                  {zvvector4d{-0.6, 0, 0.5, 0}, zvvector4d{1, 0, 0, 0}, zvvector4d{0, 1, 0, 0.5},
                   zvvector4d{0.6, 0.4, 0.5, 1}, zvvector4d{1, 0, 0, 0.5}, zvvector4d{0, 1, 0, 0}})
                 table.Append(entry);
             zvshader_lads_standard_bezier::SetParameters(colour, kScaling, kNoIllumination, {}, 0, shift, length,
                                                          table);
             zvshader_lads_standard_bezier_depth::SetParameters(depth, shift, length, table);
         }},
        {"lip", Called<zvshader_lads_standard_lip>(), Called<zvshader_lads_standard_lip_depth>(),
         [](zvshader& colour, zvshader& depth) {
             const zvvector4d tangent{1, 0, 0, 0};
             const zvvector4d axis{0, 1, 0, 0};
             const zvvector4d centre{0, 0, 0.5, 0};
             const zvvector4d deformation{0.2, 0.4, 0.25, 0};
             zvshader_lads_standard_lip::SetParameters(colour, kScaling, kNoIllumination, {}, 0, tangent, axis, centre,
                                                       deformation);
             zvshader_lads_standard_lip_depth::SetParameters(depth, tangent, axis, centre, deformation);
         }},
        {"ring", Called<zvshader_lads_standard_ring>(), Called<zvshader_lads_standard_ring_depth>(),
         [](zvshader& colour, zvshader& depth) {
             // The grid's weights name element 1: not turned, moved by (0.25, 0.1).
             zvslist<zvvector4d> table;
             for (const zvvector4d& entry :
                  {zvvector4d{0, 0, 0, 1}, zvvector4d{0, 0, 0, 1}, zvvector4d{0, 0, 0, 1}, zvvector4d{0.25, 0.1, 0, 1}})
                 table.Append(entry);
             zvshader_lads_standard_ring::SetParameters(colour, kScaling, kNoIllumination, {}, 0, table);
             zvshader_lads_standard_ring_depth::SetParameters(depth, table);
         }},
        {"skin", Called<zvshader_lads_standard_skin>(), Called<zvshader_lads_standard_skin_depth>(),
         [](zvshader& colour, zvshader& depth) {
             const zvmatrix4d moved = Translation(0.25, -0.1, 0);
             zvshader_lads_standard_skin::SetParameters(colour, kScaling, kNoIllumination, {}, 0, moved);
             zvshader_lads_standard_skin_depth::SetParameters(depth, moved);
         }},
        {"wheel", Called<zvshader_lads_standard_wheel>(), Called<zvshader_lads_standard_wheel_depth>(),
         [](zvshader& colour, zvshader& depth) {
             // Ground below, tyre radius 0.7, rim 0.1, squeezed by 0.3 with half of it bulging out.
             const zvvector4d direction{0, -1, 0, 0.7};
             const zvvector4d centre{0, 0, 0.5, 0.1};
             const zvvector4d deformation{0.3, 0.5, 0, 0};
             zvshader_lads_standard_wheel::SetParameters(colour, kScaling, kNoIllumination, {}, 0, direction, centre,
                                                         deformation);
             zvshader_lads_standard_wheel_depth::SetParameters(depth, direction, centre, deformation);
         }},
        {"yawstring", Called<zvshader_lads_standard_yawstring>(), Called<zvshader_lads_standard_yawstring_depth>(),
         [](zvshader& colour, zvshader& depth) {
             // Eight segments over the grid's width, segment i lifted by 0.04 i.
             const zvvector4d r0{-0.6, 0, 0.5, 8 / 1.2};
             const zvvector4d x0{1, 0, 0, 0};
             zvslist<zvmatrix4d> transforms;
             for (int i = 0; i < 9; ++i)
                 transforms.Append(Translation(0, 0.04 * i, 0));
             zvshader_lads_standard_yawstring::SetParameters(colour, kScaling, kNoIllumination, {}, 0, r0, x0,
                                                             transforms);
             zvshader_lads_standard_yawstring_depth::SetParameters(depth, r0, x0, transforms);
         }},
    };
}

// Each colour variant and its depth twin cover the same pixels, and that is not the grid's own
// outline.
TEST_F(ShaderDrawing, DepthTwinsDeformLikeTheirColourVariants)
{
    std::vector<float32> grid;
    AppendRectangle(grid, -0.6f, -0.6f, 0.6f, 0.6f, 0.5f, {0, 0, 1}, 12);
    const auto covered = [](const image& read, const rgb& background) {
        std::vector<bool> mask;
        for (uint32 y = 0; y < kSize; ++y)
            for (uint32 x = 0; x < kSize; ++x)
                mask.push_back(read.At(x, y) != background);
        return mask;
    };
    std::vector<bool> plain_mask;
    Run([&, this] {
        zvshader_lads_standard plain(NoCallback);
        ASSERT_TRUE(plain.Build());
        zvshader_lads_standard::SetParameters(plain, kScaling, kNoIllumination, {}, 0);
        plain.PrepareForDraw(nullptr, StandardTextures());
        zvrenderer_common_uniforms* view = Begin(kBlack);
        Light(view);
        DrawStandard(view, plain, grid);
        End(view);
        plain_mask = covered(Read(), {0, 0, 0});
    });
    for (const twin_case& c : TwinCases())
    {
        SCOPED_TRACE(c.name);
        Run([&, this] {
            std::unique_ptr<zvshader> colour(c.colour());
            std::unique_ptr<zvshader> depth(c.depth());
            ASSERT_TRUE(colour->Build());
            ASSERT_TRUE(depth->Build());
            colour->PrepareForDraw(nullptr, StandardTextures());
            c.deform(*colour, *depth);

            zvrenderer_common_uniforms* view = Begin(kBlack);
            Light(view);
            DrawStandard(view, *colour, grid);
            End(view);
            const std::vector<bool> colour_mask = covered(Read(), {0, 0, 0});

            // The twin's depth keeps a red quad behind it from showing.
            zvshader_simple_vcolor red_material;
            ASSERT_TRUE(red_material.Build());
            view = Begin(kBlack, true);
            DrawDepthThenRedBehind(view, *depth, grid, red_material);
            End(view);
            const std::vector<bool> depth_mask = covered(Read(), {255, 0, 0});

            EXPECT_NE(colour_mask, plain_mask);
            int different = 0;
            for (size_t i = 0; i < colour_mask.size(); ++i)
                different += colour_mask[i] == depth_mask[i] ? 0 : 1;
            EXPECT_EQ(different, 0);
        });
    }
}
}  // namespace
