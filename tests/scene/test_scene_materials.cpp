/*
 * Tests how the scene fills in textures that a shader samples but a material lacks, and how it
 * checks a patch's vertex layout and textures against its shader. Each test builds a one-shader
 * manager through the fixture and runs CheckMaterialTextures or CheckShaderInputs. It then reads
 * the material's slots back by the name hash of a texture index entry. Some defaults log a line
 * and others are filled silently, while a texture the material already holds is kept. A patch that
 * does not match is logged and left out of the scene object.
 */
#include "scene_fixture.h"

#include "scene_data/zvtexture_index.h"
#include "scene_data/zvtexture_types.h"

#include "zvtest_support.h"

using namespace scene_test;

namespace
{
// Fixture holding one material and one shader manager; the manager's slot 0 gets the shader each
// test asks for.
class MaterialChecks : public SceneTest
{
protected:
    // The manager owns the shader.
    zvshader_manager& Shaders(std::initializer_list<int32> samplers,
                              std::initializer_list<zvshader_attribute> attributes = {})
    {
        // Each call puts a new shader with the given samplers and attributes in slot 0; returning
        // the member lets later calls pass manager and reach the same shader.
        manager.shaders[0] = new program_shader("s", 1, attributes, samplers);
        return manager;
    }
    // Finds the texture the material stores under the name hash of texture index entry index;
    // Get() is null when nothing is stored there.
    zvtexture Slot(int32 index) { return material.FindTexture(zvtexture_index::GetTable()[index].name_hash).texture; }

    zvshader_manager manager;
    zvxglmaterial material;
};

// Position of the named sampler in the texture index table, so sampler lists can be built from
// names.
int32 IndexOf(const char* name) { return zvtexture_index::FindByName(zvstring(name))->index; }

// Every one of the 85 texels holds the colour.
void ExpectOneColour(const zvtexture& texture, std::vector<uint8> rgba)
{
    ASSERT_NE(texture.Get(), nullptr);
    EXPECT_EQ(texture.GetType(), zvtexture_types::type_rgba);
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 8);
    const zvslist<uint8>& data = texture.GetData();
    ASSERT_EQ(data.Count(), 85 * 4);
    // Bytes are checked in RGBA order, byte i against rgba[i % 4]; the first wrong byte stops the
    // test and reports i.
    for (int64 i = 0; i < data.Count(); ++i)
        ASSERT_EQ(data[i], rgba[size_t(i % 4)]) << i;
}

TEST_F(MaterialChecks, AMissingNormalMapGetsTheFlatDefaultAndALogLine)
{
    zvtest::log_capture log("scene_materials_normal");
    material.name = zvstring("m");
    // Sampler 6 is the normal map, and the empty texture means no environment is given.
    zvscene::CheckMaterialTextures(material, Shaders({6}), zvtexture(), false);
    ExpectOneColour(Slot(6), {128, 128, 0, 255});
    EXPECT_EQ(Slot(6).GetName(), zvstring("texture-normal"));
    const std::vector<zvtest::log_line> lines = log.Lines();
    const int at = zvtest::FindLine(lines, "ERROR:  (material 'm' has NO NORMAL MAP for shader 's' -> SETTING DEFAULT)");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[size_t(at)].tag, "zvrenderer_opengl");
    // With the map in place nothing more is said.
    zvscene::CheckMaterialTextures(material, manager, zvtexture(), false);
    EXPECT_EQ(log.Count("NO NORMAL MAP"), 1);
}

TEST_F(MaterialChecks, ReflectionDefaultsToBlackOrToTheHalfGrey)
{
    zvtest::log_capture log("scene_materials_reflection");
    // With the last argument true the missing reflection map becomes the half grey; below, false
    // gives black, and each of the two calls logs once.
    zvscene::CheckMaterialTextures(material, Shaders({9}), zvtexture(), true);
    EXPECT_EQ(Slot(9).GetName(), zvstring("texture-reflection-half"));
    ExpectOneColour(Slot(9), {128, 128, 128, 255});
    zvxglmaterial other;
    zvscene::CheckMaterialTextures(other, manager, zvtexture(), false);
    zvtexture black = other.FindTexture(zvtexture_index::GetTable()[9].name_hash).texture;
    EXPECT_EQ(black.GetName(), zvstring("texture-reflection"));
    ExpectOneColour(black, {0, 0, 0, 255});
    EXPECT_EQ(log.Count("NO REFLECTION MAP"), 2);
}

TEST_F(MaterialChecks, SilentDefaultsAndTheEnvironmentOnlyWhenGiven)
{
    zvtest::log_capture log("scene_materials_silent");
    // None of these samplers logs; slot 10 takes only the environment, so it stays empty while
    // none is given.
    zvscene::CheckMaterialTextures(material, Shaders({7, 8, 10, 11, 12, 0}), zvtexture(), false);
    EXPECT_EQ(Slot(8).GetName(), zvstring("texture-ambient"));
    EXPECT_EQ(Slot(12).GetName(), zvstring("texture-illumination"));
    EXPECT_EQ(Slot(11).GetName(), zvstring("texture-luminance"));
    ExpectOneColour(Slot(7), {0, 0, 0, 0});
    ExpectOneColour(Slot(8), {255, 255, 255, 255});
    EXPECT_EQ(Slot(10).Get(), nullptr);
    EXPECT_EQ(Slot(0).Get(), nullptr);  // diffuse has no default
    EXPECT_EQ(log.Count("SETTING DEFAULT"), 0);

    zvtexture environment = zvscene::MakeDefaultTextureReflection();
    zvscene::CheckMaterialTextures(material, manager, environment, false);
    EXPECT_EQ(Slot(10).Get(), environment.Get());
    // A texture the material has is kept.
    zvtexture own = zvscene::MakeDefaultTextureNormal();
    zvtexture given = own;
    zvxglmaterial textured;
    // Slot 8 already holds a texture, so the check must not replace it with the ambient default.
    textured.AddTexture(8, given);
    zvscene::CheckMaterialTextures(textured, manager, zvtexture(), false);
    EXPECT_EQ(textured.FindTexture(zvtexture_index::GetTable()[8].name_hash).texture.Get(), own.Get());
}

TEST_F(MaterialChecks, DefaultsComeFromTheRegistry)
{
    // Asking twice returns the same texture object, so a default is shared rather than made anew
    // per call.
    zvtexture first = zvscene::MakeDefaultTextureAmbient();
    zvtexture second = zvscene::MakeDefaultTextureAmbient();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(zvscene::MakeDefaultTextureIllumination().Get(), zvscene::MakeDefaultTextureLuminance().Get());
    ExpectOneColour(zvscene::MakeDefaultTextureIllumination(), {0, 0, 0, 255});
}

TEST_F(MaterialChecks, AShaderWithoutSamplersChangesNothing)
{
    // An empty sampler list and a manager with no shader both leave the material without textures.
    zvscene::CheckMaterialTextures(material, Shaders({}), zvtexture(), true);
    EXPECT_EQ(material.texture_list.Count(), 0);
    zvshader_manager empty;
    zvscene::CheckMaterialTextures(material, empty, zvtexture(), true);
    EXPECT_EQ(material.texture_list.Count(), 0);
}

TEST_F(MaterialChecks, SceneSamplersAreNeverDemanded)
{
    zvxglpatch* patch = MakePatch({0, 0, 0}, 1);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", {patch}));
    patch->shader_manager->shaders[0] =
        new program_shader("s", 1, {{0, 3, zvvertex_layout::kFloat}},
                           {IndexOf("shadowmap_lookup"), IndexOf("shadowmap_map_array"), IndexOf("terrain_index"),
                            IndexOf("terrain_array")});
    // These samplers are supplied by the scene, so the check passes without any material holding
    // them.
    EXPECT_TRUE(zvscene::CheckShaderInputs(*patch, zvstring("o"), true));
}

TEST_F(MaterialChecks, EveryMismatchIsLoggedAndThePatchLeftOut)
{
    zvtest::log_capture log("scene_materials_inputs");
    zvxglpatch* good = MakePatch({0, 0, 0}, 1);
    // bad gets a two-component texture coordinate, while its shader asks for three components in
    // slot 4 and for normal map sampler 6.
    zvxglpatch* bad = MakePatch({0, 0, 0}, 1);
    bad->AddVertexAttribute(zvvertex_layout::kSlotTexCoord0, 2);
    material.name = zvstring("paint");
    bad->material = &material;
    // Texture coordinates of 3 components and a normal map: both missing.
    bad->shader_manager->shaders[0] = new program_shader(
        "lit", 1, {{0, 3, zvvertex_layout::kFloat}, {4, 3, zvvertex_layout::kFloat}}, {6});
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("hull", {good, bad}));
    test_graphics owner;
    owner.Name = zvstring("body");
    // Create checks each patch: only good is kept, and both mismatches of bad are logged.
    zvsceneobject_graphics* object = Create(&owner, geometry.get());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->patch_entries.Count(), 1);
    EXPECT_EQ(object->patch_entries[0].patch, good);
    const std::vector<zvtest::log_line> lines = log.Lines();
    // The geometry name in the log joins the owner's name and the geometry's name with an
    // underscore, so body and hull give body_hull.
    const int vertex = zvtest::FindLine(
        lines, "ERROR:  (vertex layouts don't match:  geometry='body_hull'  shader='lit' -> va '4 2 3' not found");
    ASSERT_GE(vertex, 0);
    EXPECT_EQ(lines[size_t(vertex)].tag, "zvscene");
    EXPECT_GE(zvtest::FindLine(lines, "ERROR:  (texture index 'normal' required by shader 'lit' not defined in material "
                                      "'paint' and geometry='body_hull'"),
              0);
    EXPECT_FALSE(zvscene::CheckShaderInputs(*bad, zvstring("x"), false));
    bad->material = nullptr;
}
}  // namespace
