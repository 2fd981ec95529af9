/*
 * Supplies one-colour default textures for material slots that a shader samples but a material
 * lacks, and checks that a patch's vertex layout and material textures meet its shader's declared
 * inputs. CheckMaterialTextures fills the missing slots of shader program 0 from the
 * MakeDefaultTexture functions, logging only the normal and reflection cases. CheckShaderInputs
 * changes nothing; it reports whether the inputs match and logs each mismatch when asked.
 */
#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene_data/zvtexture_index.h"
#include "scene_data/zvtexture_types.h"
#include "scene_data/zvxglmaterial.h"

namespace
{
// Indices into the texture index table and the program's texture slots; ChannelTexture also passes
// them to the renderer's default colour lookup.
constexpr int32 kNormal = 6;
constexpr int32 kSpecular = 7;
constexpr int32 kAmbient = 8;
constexpr int32 kReflection = 9;
constexpr int32 kEnvironment = 10;
constexpr int32 kLuminance = 11;
constexpr int32 kIllumination = 12;

// An 8 x 8 texture and its mipmaps (64 + 16 + 4 + 1 texels), all of one colour; the registry
// hands out the first one made under the name.
zvtexture OneColourTexture(const char* name, uint8 r, uint8 g, uint8 b, uint8 a)
{
    // 8 x 8 with its mip chain is 85 texels, so 340 bytes at four per texel.
    constexpr int32 kTexels = 85;
    zvslist<uint8> data;
    for (int32 i = 0; i < kTexels; ++i)
    {
        data.Append(r);
        data.Append(g);
        data.Append(b);
        data.Append(a);
    }
    return zvtexture::Create2D(zvstring(name), zvtexture_types::type_rgba, 8, 8, &data, false, false, false, false,
                               1.0f, false, false);
}

// In the colour the renderer binds for a missing map of that index, so both agree.
zvtexture ChannelTexture(const char* name, int32 index)
{
    // Opaque black is the starting colour handed to DefaultTextureColour.
    uint8 rgba[4] = {0, 0, 0, 255};
    zvrenderer::DefaultTextureColour(index, rgba);
    return OneColourTexture(name, rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Samplers the scene binds itself.
bool IsSceneSampler(const zvstring& name)
{
    // Whole-name comparison; samplers with these names are skipped by CheckShaderInputs.
    static const char* const kNames[] = {"terrain_index", "terrain_array", "shadowmap_map_array", "shadowmap_lookup"};
    for (const char* scene_name : kNames)
        if (name == zvstring(scene_name))
            return true;
    return false;
}

void AddTexture(zvxglmaterial& material, int32 index, const zvtexture& texture)
{
    zvtexture handle = texture;
    material.AddTexture(index, handle);
}
}  // namespace

zvtexture zvscene::MakeDefaultTextureAmbient() { return ChannelTexture("texture-ambient", kAmbient); }
zvtexture zvscene::MakeDefaultTextureIllumination() { return ChannelTexture("texture-illumination", kIllumination); }
zvtexture zvscene::MakeDefaultTextureLuminance() { return ChannelTexture("texture-luminance", kLuminance); }
zvtexture zvscene::MakeDefaultTextureNormal() { return ChannelTexture("texture-normal", kNormal); }
zvtexture zvscene::MakeDefaultTextureReflection() { return ChannelTexture("texture-reflection", kReflection); }
zvtexture zvscene::MakeDefaultTextureReflectionHalf()
{
    // Mid grey instead of the renderer's reflection colour; CheckMaterialTextures picks it when
    // half_reflection is set.
    return OneColourTexture("texture-reflection-half", 128, 128, 128, 255);
}
zvtexture zvscene::MakeDefaultTextureSpecular() { return ChannelTexture("texture-specular", kSpecular); }

void zvscene::CheckMaterialTextures(zvxglmaterial& material, const zvshader_manager& shaders,
                                    const zvtexture& environment, bool half_reflection)
{
    // Only program 0 is checked, and a program with no data or no samplers leaves the material as
    // it is.
    const zvshader_program& program = shaders.GetProgram(0);
    if (!program.Data() || !program.Data()->description.samplers.HasItems())
        return;
    const zvslist<zvtexture_index>& table = zvtexture_index::GetTable();
    // A slot counts as missing when the program uses that index and the material has no texture
    // under the table entry's name hash.
    auto missing = [&](int32 index) {
        return program.UsesTextureIndex(index) && !material.FindTexture(table[index].name_hash).texture.Get();
    };
    const zvstring program_name = program.GetName();
    if (missing(kLuminance))
        AddTexture(material, kLuminance, MakeDefaultTextureLuminance());
    if (missing(kNormal))
    {
        zvrenderer_opengl::LogError("(material '%s' has NO NORMAL MAP for shader '%s' -> SETTING DEFAULT)\n",
                                    material.name, program_name);
        AddTexture(material, kNormal, MakeDefaultTextureNormal());
    }
    if (missing(kReflection))
    {
        zvrenderer_opengl::LogError("(material '%s' has NO REFLECTION MAP for shader '%s' -> SETTING DEFAULT)\n",
                                    material.name, program_name);
        AddTexture(material, kReflection,
                   half_reflection ? MakeDefaultTextureReflectionHalf() : MakeDefaultTextureReflection());
    }
    if (missing(kAmbient))
        AddTexture(material, kAmbient, MakeDefaultTextureAmbient());
    if (missing(kIllumination))
        AddTexture(material, kIllumination, MakeDefaultTextureIllumination());
    if (missing(kSpecular))
        AddTexture(material, kSpecular, MakeDefaultTextureSpecular());
    // The environment map is added only when the caller supplies one; there is no default for it.
    if (environment.Get() && missing(kEnvironment))
        AddTexture(material, kEnvironment, environment);
}

bool zvscene::CheckShaderInputs(zvxglpatch& patch, const zvstring& object_name, bool log)
{
    // A patch without a shader manager, or whose program 0 declares no attributes, passes, and
    // then its samplers are not checked either.
    if (!patch.shader_manager)
        return true;
    const zvshader_program& program = patch.shader_manager->GetProgram(0);
    const zvshader_program_data* data = program.Data();
    if (!data || !data->description.attributes.HasItems())
        return true;
    bool result = true;
    const zvstring program_name = program.GetName();
    const zvvertex_layout& layout = patch.GetVertexLayout();
    for (const zvshader_attribute& required : data->description.attributes)
    {
        bool found = false;
        // A declared attribute is met only by a layout entry with the same slot, type and
        // component count; the scan stops at entry_count or kSlotCount, whichever is smaller.
        for (uint32 i = 0; i < layout.entry_count && i < uint32(zvvertex_layout::kSlotCount) && !found; ++i)
            found = layout.entries[i].slot == required.index && layout.entries[i].type == required.extra &&
                    layout.entries[i].count == required.components;
        if (found)
            continue;
        // Checking goes on after a failure so that every mismatch can be logged.
        result = false;
        if (log)
            zvlog::Print(true, "zvscene",
                         "(vertex layouts don't match:  geometry='%s'  shader='%s' -> va '%u %u %u' not found\n",
                         object_name, program_name, uint32(required.index), uint32(required.extra),
                         uint32(required.components));
    }
    const zvstring material_name = patch.material ? patch.material->name : zvstring();
    for (const zvshader_sampler& sampler : data->description.samplers)
    {
        if (IsSceneSampler(sampler.name))
            continue;
        bool found = false;
        // Without a material, every sampler that is not a scene sampler counts as missing.
        if (patch.material)
            for (const zv_zvtexture_index_pair& slot : patch.material->texture_list)
                found = found || slot.entry.name == sampler.name;
        if (found)
            continue;
        result = false;
        if (log)
            zvlog::Print(true, "zvscene",
                         "(texture index '%s' required by shader '%s' not defined in material '%s' and geometry='%s'\n",
                         sampler.name, program_name, material_name, object_name);
    }
    return result;
}
