/*
 * Tests the material record and its texture slots. A slot pairs a texture handle with a channel
 * entry, swaps handles rather than copying them, takes its repeat flags and uv scale from the
 * texture, and logs channel names it rejects. A material keeps a list of slots that it adds to,
 * searches, deduplicates and prunes by channel, refreshing its per-channel uv scales afterwards.
 * The last tests check the registered type descriptions and that the text and binary forms read
 * back into the same material.
 */
#include "scene_data/zvxglmaterial.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "scene_data_test_helpers.h"
#include "test_texture_renderer.h"

#include <gtest/gtest.h>

using scene_data_test::HashOf;

namespace
{
// A registered texture of that name key with the given clamp settings and uv scale.
zvtexture MakeTexture(const char* name, int32 clamp_s = 1, int32 clamp_t = 1, float32 uv_scale = 1.0f)
{
    // Both name arguments get the same text, and the slot later reads each repeat flag as the
    // inverse of its clamp flag.
    zvtexturevalue record(0, clamp_s, clamp_t, uv_scale, true, 0, zvstring(name), zvstring(name));
    return zvtexture::Register(std::move(record));
}

// Reads material text into an existing object through its type info and returns the reader's
// success flag; each call uses a fresh link context.
bool Load(const std::string& text, zvxglmaterial& material)
{
    zvlink_context context;
    return zv2file::ReadText(zvstring(text.c_str()), {zvxglmaterial::StaticTypeInfo(), &material}, context);
}
}  // namespace

// A default slot sits on index 0 under the placeholder name 'uninitialized', with that name's
// hash, no texture, both repeats off and uv scale 1; a rejected channel leaves this entry in
// place.
TEST(MaterialSlot, FreshSlotDefaults)
{
    zv_zvtexture_index_pair slot;
    EXPECT_EQ(slot.texture.Get(), nullptr);
    EXPECT_EQ(slot.entry.index, 0);
    EXPECT_EQ(NarrowText(slot.entry.macro_name), "ZV_TEXTURE_0");
    EXPECT_EQ(slot.entry.sampler_kind, 0);
    EXPECT_EQ(slot.entry.shader_stage, 2);
    EXPECT_EQ(NarrowText(slot.entry.name), "uninitialized");
    EXPECT_EQ(slot.entry.name_hash, HashOf("uninitialized"));
    EXPECT_TRUE(slot.file_name.IsEmpty());
    EXPECT_FALSE(slot.repeat_s);
    EXPECT_FALSE(slot.repeat_t);
    EXPECT_EQ(slot.uvscaling, 1.0f);
}

// Binding swaps handles: the slot takes the record and the caller gets what the slot held, here
// nothing. Clamp (0, 1) gives repeat_s true and repeat_t false.
TEST(MaterialSlot, SetTextureTakesNameAndClampsThenExchanges)
{
    zv_zvtexture_index_pair slot;
    zvtexture first = MakeTexture("slot_first", 0, 1);
    zvtexturevalue* const record = first.Get();
    slot.SetTexture(first);
    EXPECT_EQ(slot.texture.Get(), record);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(NarrowText(slot.file_name), "slot_first");
    EXPECT_TRUE(slot.repeat_s);
    EXPECT_FALSE(slot.repeat_t);

    // An empty handle takes the slot's texture and leaves the texts alone.
    zvtexture empty;
    // Swapping an empty handle in returns the record to the caller, while GetName still reports
    // the old file name.
    slot.SetTexture(empty);
    EXPECT_EQ(empty.Get(), record);
    EXPECT_EQ(slot.texture.Get(), nullptr);
    EXPECT_EQ(NarrowText(slot.GetName()), "slot_first");
}

// Channel names must match exactly: 'normal' gives index 6 and logs nothing. 'Diffuse' fails on
// letter case, keeps index 6 and logs one line that quotes the slot's file name.
TEST(MaterialSlot, ChannelsAreExactIndexNames)
{
    texture_log_capture log("slot_channel");
    zv_zvtexture_index_pair slot;
    slot.SetChannel(zvstring("normal"));
    EXPECT_EQ(slot.entry.index, 6);
    EXPECT_EQ(NarrowText(slot.entry.macro_name), "ZV_TEXTURE_NORMAL");
    EXPECT_EQ(slot.entry.name_hash, HashOf("normal"));
    EXPECT_EQ(log.Text(), "");

    slot.file_name = zvstring("panel");
    slot.SetChannel(zvstring("Diffuse"));
    EXPECT_EQ(slot.entry.index, 6);
    EXPECT_EQ(log.Count("(index name 'Diffuse' not supported.  texture='panel')\n"), 1);
    EXPECT_EQ(log.Count("zvrenderer_opengl"), 1);
}

TEST(Material, AddingTheSameIndexTwiceKeepsOneSlot)
{
    zvxglmaterial material;
    zvtexture a = MakeTexture("mat_a");
    zvtexture b = MakeTexture("mat_b", 0, 0);
    zvtexturevalue* const ra = a.Get();
    zvtexturevalue* const rb = b.Get();

    EXPECT_TRUE(material.AddTextureByIndexName(zvstring("diffuse"), a));
    EXPECT_EQ(a.Get(), nullptr);
    // A second add to 'diffuse' (index 5) reuses the slot and hands the earlier texture ra back
    // through b. The file name and repeats are refreshed from the new texture, whose clamps (0, 0)
    // turn both repeats on.
    EXPECT_TRUE(material.AddTextureByIndexName(zvstring("diffuse"), b));
    ASSERT_EQ(material.GetTextureList().count, 1);
    const zv_zvtexture_index_pair& slot = material.GetTextureList()[0];
    EXPECT_EQ(slot.texture.Get(), rb);
    EXPECT_EQ(b.Get(), ra);  // the caller's handle receives the first texture
    EXPECT_EQ(NarrowText(slot.file_name), "mat_b");
    EXPECT_TRUE(slot.repeat_s);
    EXPECT_TRUE(slot.repeat_t);
    EXPECT_EQ(slot.entry.index, 5);

    // The same texture again changes nothing, not even the caller's handle.
    zvtexture again = material.GetTextureList()[0].texture;
    // again copies the slot's own handle, and binding the texture that is already there is a
    // no-op, so nothing is swapped.
    EXPECT_TRUE(material.AddTexture(5, again));
    EXPECT_EQ(again.Get(), rb);
    EXPECT_EQ(material.GetTextureList()[0].texture.Get(), rb);
    EXPECT_EQ(material.GetTextureList().count, 1);

    // By number, another index makes a second slot.
    zvtexture c = MakeTexture("mat_c");
    // A numeric index also works: 6 carries the name 'normal', and FindTexture returns a reference
    // into the list itself.
    EXPECT_TRUE(material.AddTexture(6, c));
    ASSERT_EQ(material.GetTextureList().count, 2);
    EXPECT_EQ(NarrowText(material.GetTextureList()[1].entry.name), "normal");
    EXPECT_EQ(&material.FindTexture(HashOf("normal")), &material.GetTextureList()[1]);
}

// Failed adds return false and leave the material and the handle untouched. -1 is logged as
// 4294967295, the value read as unsigned 32-bit.
TEST(Material, UnknownIndexesAreLoggedAndChangeNothing)
{
    texture_log_capture log("material_unknown");
    zvxglmaterial material;
    zvtexture a = MakeTexture("mat_unknown");
    EXPECT_FALSE(material.AddTextureByIndexName(zvstring("Diffuse"), a));
    EXPECT_FALSE(material.AddTexture(32, a));
    EXPECT_FALSE(material.AddTexture(-1, a));
    EXPECT_NE(a.Get(), nullptr);
    EXPECT_EQ(material.GetTextureList().count, 0);
    EXPECT_EQ(log.Count("index name 'Diffuse' is unknown\n"), 1);
    EXPECT_EQ(log.Count("(fatal error AddTexture 32)\n"), 1);
    EXPECT_EQ(log.Count("(fatal error AddTexture 4294967295)\n"), 1);
    EXPECT_EQ(log.Count("zvfile_properties"), 1);
    EXPECT_EQ(log.Count("zvxgl"), 2);
}

// UpdateUvScaling sets each channel's scale from its slot (2.0, 0.5) and gives 1.0 to channels
// without a slot; the field starts at 0.0.
TEST(Material, UvScalesComeFromTheirSlots)
{
    zvxglmaterial material;
    EXPECT_EQ(material.uvscale_diffuse, 0.0);
    zvtexture diffuse = MakeTexture("uv_d");
    zvtexture luminance = MakeTexture("uv_l");
    material.AddTextureByIndexName(zvstring("diffuse"), diffuse);
    material.AddTextureByIndexName(zvstring("luminance"), luminance);
    material.GetTextureList()[0].uvscaling = 2.0f;
    material.GetTextureList()[1].uvscaling = 0.5f;
    material.UpdateUvScaling();
    EXPECT_EQ(material.uvscale_diffuse, 2.0);
    EXPECT_EQ(material.uvscale_normal, 1.0);
    EXPECT_EQ(material.uvscale_specular, 1.0);
    EXPECT_EQ(material.uvscale_luminance, 0.5);

    // A later slot of the same name wins.
    zv_zvtexture_index_pair& extra = material.AppendTextureSlot();
    extra.SetChannel(zvstring("diffuse"));
    extra.uvscaling = 3.0f;
    material.UpdateUvScaling();
    EXPECT_EQ(material.uvscale_diffuse, 3.0);
}

// The first slot of each channel is kept and each dropped pair is logged. uvscale_diffuse ends at
// 1.0 from slot a, not 0.0 or c's 4.0, so removal refreshes the scales.
TEST(Material, DuplicateIndexNamesKeepTheFirstSlot)
{
    texture_log_capture log("material_duplicates");
    zvxglmaterial material;
    const char* slots[][2] = {{"diffuse", "a"}, {"normal", "b"}, {"diffuse", "c"}};
    for (const auto& s : slots)
    {
        zv_zvtexture_index_pair& slot = material.AppendTextureSlot();
        slot.SetChannel(zvstring(s[0]));
        slot.file_name = zvstring(s[1]);
    }
    material.GetTextureList()[2].uvscaling = 4.0f;
    material.RemoveDuplicateIndexNames();
    ASSERT_EQ(material.GetTextureList().count, 2);
    EXPECT_EQ(NarrowText(material.GetTextureList()[0].file_name), "a");
    EXPECT_EQ(NarrowText(material.GetTextureList()[1].file_name), "b");
    EXPECT_EQ(log.Count("(remove double index name texture (diffuse a) -> (diffuse c)\n"), 1);
    EXPECT_EQ(log.Count("remove double"), 1);
    EXPECT_EQ(material.uvscale_diffuse, 1.0);
}

// The log names the slots by their textures rather than by the 'stale' file names, and every later
// copy goes. Each removed slot held the only handle to its texture, so the name stops resolving.
TEST(Material, DuplicateRemovalNamesTheTexturesAndRemovesEveryLaterCopy)
{
    texture_log_capture log("material_duplicates_textures");
    zvxglmaterial material;
    zvtexture kept = MakeTexture("dup_kept");
    material.AddTextureByIndexName(zvstring("specular"), kept);
    for (const char* name : {"dup_one", "dup_two"})
    {
        zv_zvtexture_index_pair& slot = material.AppendTextureSlot();
        slot.SetChannel(zvstring("specular"));
        zvtexture texture = MakeTexture(name);
        slot.SetTexture(texture);
        slot.file_name = zvstring("stale");
    }
    material.RemoveDuplicateIndexNames();
    ASSERT_EQ(material.GetTextureList().count, 1);
    EXPECT_EQ(log.Count("(specular dup_kept) -> (specular dup_one)"), 1);
    EXPECT_EQ(log.Count("(specular dup_kept) -> (specular dup_two)"), 1);
    // The removed slots released their textures.
    EXPECT_EQ(zvtexture::Find(zvstring("dup_one")).Get(), nullptr);
}

// RemoveTextures skips names that have no slot ('ambient') and keeps the order of the rest.
// uvscale_normal falls back to 1.0 from 5.0.
TEST(Material, RemovingSlotsKeepsTheOrderOfTheRest)
{
    texture_log_capture log("material_remove");
    zvxglmaterial material;
    for (const char* index : {"diffuse", "normal", "specular", "luminance"})
    {
        zvtexture texture = MakeTexture((std::string("rm_") + index).c_str());
        material.AddTextureByIndexName(zvstring(index), texture);
    }
    material.GetTextureList()[1].uvscaling = 5.0f;
    zvslist<zvstring> names;
    names.Append(zvstring("normal"));
    names.Append(zvstring("ambient"));
    material.RemoveTextures(names);
    ASSERT_EQ(material.GetTextureList().count, 3);
    EXPECT_EQ(NarrowText(material.GetTextureList()[0].entry.name), "diffuse");
    EXPECT_EQ(NarrowText(material.GetTextureList()[1].entry.name), "specular");
    EXPECT_EQ(NarrowText(material.GetTextureList()[2].entry.name), "luminance");
    EXPECT_EQ(material.uvscale_normal, 1.0);
    EXPECT_EQ(zvtexture::Find(zvstring("rm_normal")).Get(), nullptr);

    // Slots without a texture go, each with a line.
    zvtexture empty;
    material.GetTextureList()[0].SetTexture(empty);
    material.AppendTextureSlot().SetChannel(zvstring("ambient"));
    // Every slot without a texture is dropped with a line naming its channel: the emptied
    // 'diffuse' slot and the bare 'ambient' slot.
    material.RemoveInvalidTextures();
    ASSERT_EQ(material.GetTextureList().count, 2);
    EXPECT_EQ(NarrowText(material.GetTextureList()[0].entry.name), "specular");
    EXPECT_EQ(log.Count("(remove invalid texture at index 'diffuse')\n"), 1);
    EXPECT_EQ(log.Count("(remove invalid texture at index 'ambient')\n"), 1);
}

// A miss returns one shared empty slot, the same object for every material, with empty name, hash
// 0 and uv scale 0. The reference is mutable, so writing through it changes what later misses
// return.
TEST(Material, FindTextureFallsBackToASharedEmptySlot)
{
    zvxglmaterial material;
    zv_zvtexture_index_pair& missing = material.FindTexture(HashOf("diffuse"));
    EXPECT_EQ(missing.texture.Get(), nullptr);
    EXPECT_EQ(missing.entry.name_hash, 0u);
    EXPECT_EQ(missing.entry.index, 0);
    EXPECT_EQ(missing.uvscaling, 0.0f);
    EXPECT_TRUE(missing.entry.name.IsEmpty());
    zvxglmaterial other;
    EXPECT_EQ(&other.FindTexture(HashOf("normal")), &missing);
}

// The getters read the texture and write the result back into the slot. Clamp_s 1 clears the stale
// repeat_s, and scale 0.25 replaces 8.0.
TEST(Material, SlotPropertiesReflectTheTexture)
{
    zv_zvtexture_index_pair slot;
    slot.repeat_s = true;
    slot.repeat_t = true;
    zvtexture clamped = MakeTexture("prop_clamped", 1, 0, 0.25f);
    slot.SetTexture(clamped);
    slot.repeat_s = true;  // stale: the texture is clamped in s
    slot.uvscaling = 8.0f;
    EXPECT_FALSE(slot.GetRepeatS());
    EXPECT_FALSE(slot.repeat_s);
    EXPECT_TRUE(slot.GetRepeatT());
    EXPECT_EQ(slot.GetUvScaling(), 0.25f);
    EXPECT_EQ(slot.uvscaling, 0.25f);

    zvxglmaterial material;
    material.name = zvstring("glass_mat");
    zv_zvtexture_index_pair& held = material.AppendTextureSlot();
    held.SetChannel(zvstring("diffuse"));
    // Passing slot's own handle swaps it as well: held gets the texture and slot.texture is left
    // empty.
    held.SetTexture(slot.texture);
    held.repeat_s = true;
    // Writing text goes through the getters, so held.repeat_s is corrected as a side effect.
    const std::string text = NarrowText(zv2file::WriteText(zvxglmaterial::StaticTypeInfo(), &material));
    EXPECT_NE(text.find("<[bool][repeat_s][false]>"), std::string::npos) << text;
    EXPECT_FALSE(held.repeat_s);
}

// Each type's id is the hash of its name, it has no bases, and its properties are listed in
// declared order.
TEST(Material, RegisteredTypesAndPropertyOrder)
{
    struct type_case
    {
        zvtypeinfo* type;
        const char* name;
        std::vector<const char*> properties;
    };
    const type_case cases[] = {
        {zvxglmaterial::StaticTypeInfo(), "zvxglmaterial", {"name", "shader_hint", "texture_list", "uniform_list"}},
        {zv_shader_fixed_uniform::StaticTypeInfo(), "zv_shader_fixed_uniform", {"uniform_name", "value_list"}},
        {zv_zvtexture_index_pair::StaticTypeInfo(), "zv_zvtexture_index_pair",
         {"channel", "name", "repeat_s", "repeat_t", "uvscaling"}},
        {zvtexturevalue::StaticTypeInfo(), "zvtexturevalue",
         {"type", "target", "width", "height", "depth", "nummipmap", "data"}},
    };
    for (const type_case& c : cases)
    {
        EXPECT_EQ(std::string(c.type->name.text), c.name);
        EXPECT_EQ(c.type->id, zvstring(c.name).Hash());
        EXPECT_EQ(c.type->bases.count, 0);
        ASSERT_EQ(c.type->properties.count, int64(c.properties.size())) << c.name;
        for (size_t i = 0; i < c.properties.size(); ++i)
            EXPECT_EQ(std::string(c.type->properties[int64(i)]->name.text), c.properties[i]) << c.name;
    }
    // Created by name with the default state.
    zvtyped_pointer made = zvxglmaterial::StaticTypeInfo()->CreateObjectByName(zvstring("zvxglmaterial"));
    ASSERT_NE(made.object, nullptr);
    static_cast<zvxglmaterial*>(made.object)->~zvxglmaterial();
    zvmemory::Free(made.object);
    zvtyped_pointer texture = zvtexturevalue::StaticTypeInfo()->CreateObjectByName(zvstring("zvtexturevalue"));
    ASSERT_NE(texture.object, nullptr);
    zvtexturevalue* record = static_cast<zvtexturevalue*>(texture.object);
    EXPECT_EQ(record->clamp_s, 1);
    EXPECT_EQ(record->mipmaps, 1);
    EXPECT_EQ(NarrowText(record->type_name), "type_rgba");
    record->~zvtexturevalue();
    zvmemory::Free(record);
}

TEST(Material, TextFormRoundTrip)
{
    texture_log_capture log("material_text");
    zvxglmaterial material;
    material.name = zvstring("panel_mat");
    material.shader_hint = zvstring("glass interior");
    zvtexture diffuse = MakeTexture("rt_diffuse", 0, 1, 2.0f);
    material.AddTextureByIndexName(zvstring("diffuse"), diffuse);
    zv_zvtexture_index_pair& plain = material.AppendTextureSlot();
    plain.SetChannel(zvstring("normal"));
    plain.file_name = zvstring("rt_normal");
    plain.repeat_t = true;
    plain.uvscaling = 0.5f;
    zv_shader_fixed_uniform& uniform = material.uniform_list.AppendNew();
    uniform.uniform_name = zvstring("u_tint");
    uniform.value_list.Append(0.25f);
    uniform.value_list.Append(1.0f);

    const std::string text = NarrowText(zv2file::WriteText(zvxglmaterial::StaticTypeInfo(), &material));
    zvxglmaterial loaded;
    ASSERT_TRUE(Load(text, loaded)) << text;
    EXPECT_EQ(NarrowText(loaded.name), "panel_mat");
    EXPECT_EQ(NarrowText(loaded.GetShaderHint()), "glass interior");
    ASSERT_EQ(loaded.GetTextureList().count, 2) << text;
    const zv_zvtexture_index_pair& a = loaded.GetTextureList()[0];
    EXPECT_EQ(a.entry.index, 5);
    EXPECT_EQ(NarrowText(a.file_name), "rt_diffuse");
    EXPECT_TRUE(a.repeat_s);
    EXPECT_FALSE(a.repeat_t);
    EXPECT_EQ(a.uvscaling, 2.0f);
    EXPECT_EQ(a.texture.Get(), nullptr);
    const zv_zvtexture_index_pair& b = loaded.GetTextureList()[1];
    EXPECT_EQ(NarrowText(b.entry.name), "normal");
    EXPECT_EQ(NarrowText(b.file_name), "rt_normal");
    EXPECT_FALSE(b.repeat_s);
    EXPECT_TRUE(b.repeat_t);
    EXPECT_EQ(b.uvscaling, 0.5f);
    ASSERT_EQ(loaded.uniform_list.count, 1);
    EXPECT_EQ(NarrowText(loaded.uniform_list[0].uniform_name), "u_tint");
    ASSERT_EQ(loaded.uniform_list[0].value_list.count, 2);
    EXPECT_EQ(loaded.uniform_list[0].value_list[0], 0.25f);
    EXPECT_EQ(log.Count("not supported"), 0);
}

TEST(Material, BinaryFormRoundTripAndUnknownChannels)
{
    texture_log_capture log("material_binary");
    zvxglmaterial material;
    zv_zvtexture_index_pair& slot = material.AppendTextureSlot();
    slot.SetChannel(zvstring("detail_normal"));
    slot.file_name = zvstring("bin_detail");
    slot.repeat_s = true;
    slot.uvscaling = 3.0f;
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, zvxglmaterial::StaticTypeInfo(), &material);
    zvxglmaterial loaded;
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {zvxglmaterial::StaticTypeInfo(), &loaded}));
    ASSERT_EQ(loaded.GetTextureList().count, 1);
    EXPECT_EQ(loaded.GetTextureList()[0].entry.index, 15);
    EXPECT_EQ(NarrowText(loaded.GetTextureList()[0].file_name), "bin_detail");
    EXPECT_TRUE(loaded.GetTextureList()[0].repeat_s);
    EXPECT_EQ(loaded.GetTextureList()[0].uvscaling, 3.0f);

    // A channel that differs in letter case keeps the fresh slot's entry and is logged.
    material.GetTextureList()[0].entry.name = zvstring("Detail_Normal");
    std::string text = NarrowText(zv2file::WriteText(zvxglmaterial::StaticTypeInfo(), &material));
    zvxglmaterial odd;
    ASSERT_TRUE(Load(text, odd));
    ASSERT_EQ(odd.GetTextureList().count, 1);
    EXPECT_EQ(NarrowText(odd.GetTextureList()[0].entry.name), "uninitialized");
    EXPECT_EQ(log.Count("(index name 'Detail_Normal' not supported."), 1);
}
