// Writes the seed corpora of the fuzz targets, every file through the project's own writers (bitmaps
// and waves byte by byte and jpgs through libjpeg, for which the project has no writer), or taken
// from the project's own texts (the sample aircraft's descriptions, the program's shaders):
//   zv_fuzz_seeds <output folder>     (normally fuzz/corpus; one subfolder per target)
// Files stay small, so the corpus is cheap to keep and to replay.
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "converter/convert_settings.h"
#include "display_classes.h"
#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvedc.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvserialize.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnav_records.h"
#include "paint/graphics.h"
#include "renderer/zvrenderer_font.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvanimation.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsyssound.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_scene.h"
#include "zvfuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace
{
// The corpus folder given on the command line, made absolute in main; Place puts every seed below
// it, and the dictionary goes beside it in ../dict.
fs::path output;
// Counted by Fail; main returns 1 if it is nonzero, so a run that wrote most seeds but missed some
// still reports failure.
int failures = 0;

// Reports and counts a problem without stopping, so one writer that fails does not keep the
// remaining seed groups from being written.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "zv_fuzz_seeds: %s\n", what.c_str());
    ++failures;
}

// Creates the target's subfolder on demand and returns the file's full path; for example, target
// "png" and name "grey8.png" give <output>/png/grey8.png.
std::string Place(const std::string& target, const std::string& name)
{
    fs::create_directories(output / target);
    return (output / target / name).string();
}

void WriteBytes(const std::string& target, const std::string& name, const uint8* data, size_t size)
{
    // trunc replaces a seed left by an earlier run instead of appending to it.
    std::ofstream out(Place(target, name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // The stream state after the write covers both a failed open and a short write.
    if (!out)
        Fail("cannot write " + target + "/" + name);
}

void WriteBytes(const std::string& target, const std::string& name, const zvslist<uint8>& bytes)
{
    WriteBytes(target, name, bytes.items, size_t(bytes.count));
}

void WriteString(const std::string& target, const std::string& name, const std::string& text)
{
    WriteBytes(target, name, reinterpret_cast<const uint8*>(text.data()), text.size());
}

// Shorthand for building the project's string from a narrow path, used wherever a project writer
// takes a file name.
zvstring Z(const std::string& path) { return zvstring(path.c_str()); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // On failure it still returns what the stream yields, an empty string, so the caller writes an
    // empty seed after the failure has been counted.
    if (!in)
        Fail("cannot read " + path);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Narrow(const zvstring& text)
{
    // Three bytes per character plus one bounds the narrow form; the count that ToNarrow returns
    // then cuts the buffer down to what it wrote.
    std::string narrow(size_t(text.Length()) * 3 + 1, '\0');
    narrow.resize(size_t(text.ToNarrow(narrow.data(), int64(narrow.size()))));
    return narrow;
}

// The text, binary and compressed files of one object, for targets that read every form.
void ThreeForms(const std::string& target, const std::string& stem, const std::string& extension, zvtypeinfo* type,
                void* object)
{
    // One work buffer is shared by both binary saves.
    zvslist<uint8> work;
    // The saves are chained with ||, so the first one that fails skips the rest and the target and
    // stem are reported once.
    if (!zv2file::SaveTextFile(Z(Place(target, stem + "_text" + extension)), type, object) ||
        !zv2file::SaveBinaryFile(work, Z(Place(target, stem + "_binary" + extension)), type, object, false,
                                 zvstring()) ||
        !zv2file::SaveBinaryFile(work, Z(Place(target, stem + "_compressed" + extension)), type, object, true,
                                 zvstring()))
        Fail(target + " " + stem);
}

// Pieces joined as the targets that split their input expect them.
std::string JoinFiles(const std::vector<std::string>& pieces)
{
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // A piece that holds the separator would split into extra pieces in the target and shift
        // every later file; it is reported but still joined.
        if (pieces[i].find(zvfuzz::kFileSeparator) != std::string::npos)
            Fail("a piece holds the separator");
        // The separator goes only between pieces, so n pieces give n-1 separators, and an empty
        // piece still keeps its position.
        joined += (i == 0 ? std::string() : std::string(zvfuzz::kFileSeparator)) + pieces[i];
    }
    return joined;
}

// ---- objects of the property-file root classes ----

void FillGrid(magnetic_field& grid)
{
    // 27 values from -4000 in steps of 311; the last is 26*311-4000 = 4086, so every value fits in
    // int16.
    grid.Width = 3;
    for (int i = 0; i < 27; ++i)
        grid.Field.Append(int16(i * 311 - 4000));
}

void FillGrid(time_zones& grid)
{
    // 16 offsets from 40 in steps of 3; the last is 40+15*3 = 85, well inside uint8.
    grid.Size = 4;
    for (int i = 0; i < 16; ++i)
        grid.Offset.Append(uint8(40 + i * 3));
}

void FillSound(zvsoundeffect_data& sound, const char* format, int samples)
{
    sound.format = zvstring(format);
    // The sample bytes 128 + (i*37)%90 stay within 128..217.
    sound.frequency = 22050;
    for (int i = 0; i < samples; ++i)
        sound.data.Append(uint8(128 + (i * 37) % 90));
}

void FillAnimation(zvxgl_animation& animation)
{
    animation.duration = 2.5;
    // One bone with two frames and one sequence give each list of the animation at least one entry
    // while keeping the seed small.
    zvxgl_animation_bone& bone = animation.bone_list.AppendNew();
    bone.id = 3;
    for (int i = 0; i < 2; ++i)
    {
        zvxgl_animation_frame& frame = bone.frame_data_list.AppendNew();
        frame.time = i;
        frame.position = zvvector3d{1.0 * i, 2, -3};
    }
    zvxgl_animation_sequence& sequence = animation.sequence_list.AppendNew();
    sequence.geometry_name = zvstring("gear");
    sequence.geometry_name_list.Append(zvstring("door"));
    sequence.frame_data_list.AppendNew().time = 0.5;
}

void AddPatch(zvxglgeometry_impexp& geometry, int32 material_id)
{
    // One triangle: three vertices of three coordinates each (nine values), indices 0, 1 and 2,
    // and one face attribute, with the counts set to match the lists.
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    patch.material_id = material_id;
    patch.vertex_format_size = 3;
    patch.vertex_attrib_size[0] = 3;
    patch.num_vertices = 3;
    for (const float64 v : {0.1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        patch.vertex_list.Append(v);
    for (const uint32 i : {0u, 1u, 2u})
        patch.index_list.Append(i);
    patch.num_faces = 1;
    patch.face_attrib_list.Append(1);
}

// One material with a texture slot and a uniform, one geometry of two patches, a reference and a
// virtual placement.
void FillInterchange(zvxglscene_impexp& scene)
{
    // Materials go into their list by pointer, while geometries, references and virtual placements
    // are appended in place.
    auto* material = new zvxglmaterial_impexp();
    material->name = zvstring("skin");
    material->shader_hint = zvstring("metal");
    zv_zvtexture_index_pair_impexp& pair = material->texture_list.AppendNew();
    pair.channel = zvstring("diffuse");
    pair.name = zvstring("skin.png");
    pair.uvscaling = 2;
    zv_shader_fixed_uniform_impexp& uniform = material->uniform_list.AppendNew();
    uniform.uniform_name = zvstring("gloss");
    uniform.value_list.Append(0.25f);
    scene.material_list.Append(material);

    zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
    geometry.id = 7;
    geometry.name = zvstring("wing");
    geometry.matrix(0, 3) = 4.5;
    AddPatch(geometry, 0);
    // The first patch names material 0, the one made above; the second names -1, which is no index
    // in the material list.
    AddPatch(geometry, -1);

    zvxglgeometry_reference_impexp& reference = scene.reference_geometry_list.AppendNew();
    reference.name = zvstring("copy");
    // The reference names geometry 7 both by id and by name, matching the geometry above.
    reference.ref_id = 7;
    reference.ref_name = zvstring("wing");
    scene.virtual_geometry_list.AppendNew().name = zvstring("light");
}

zvtexture SmallTexture()
{
    zvslist<uint8> pixels;
    // 4x4 pixels of 4 channels make 64 bytes, with the values i*13 wrapping at 256.
    for (uint32 i = 0; i < 4 * 4 * 4; ++i)
        pixels.Append(uint8(i * 13));
    zvtexturevalue value(zvtexture_types::type_rgba, zvtexture_types::target_2d, 4, 4, 1, 0, 1, 1, 0, false, pixels, 1,
                         0, zvstring("seed"), zvstring("seed"));
    // The registered handle is what callers keep; Get() on it gives the value record that the
    // property writers serialize.
    return zvtexture::Register(std::move(value));
}

// Text, binary, compressed (no key) and compressed with the fuzz key, of one object.
void PropertyForms(const std::string& name, zvtypeinfo* type, void* object, bool grids)
{
    // SaveTextFile takes a path, so the text is written to a scratch file in the fuzz folder and
    // read back, to be copied into one or two corpora.
    const std::string text = zvfuzz::Folder() + "/seed.txt";
    if (!zv2file::SaveTextFile(Z(text), type, object))
        Fail("text " + name);
    else
    {
        std::ifstream in(text, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        WriteString("property_text", name + ".txt", content);
        // The grid objects also seed the grids target, in text, binary and compressed form.
        if (grids)
            WriteString("grids", name + ".txt", content);
    }
    zvslist<uint8> binary;
    // The raw binary form, without the file wrapper that SaveBinaryFile adds.
    zv2file::WriteBinary(binary, type, object);
    WriteBytes("property_binary", name + ".bin", binary);
    if (grids)
        WriteBytes("grids", name + ".bin", binary);

    zvslist<uint8> work;
    const std::string packed = Place("property_compressed", name + ".zvc");
    if (!zv2file::SaveBinaryFile(work, Z(packed), type, object, true, zvstring()))
        Fail("compressed " + name);
    // A second compressed file, saved with the same key string that the cipher seeds use.
    zvslist<uint8> keyed_work;
    if (!zv2file::SaveCompressed(keyed_work, Z(Place("property_compressed", name + "_key.zvc")), type, object,
                                 zvstring("zvfuzz key")))
        Fail("compressed with key " + name);
    if (grids)
    {
        zvslist<uint8> grid_work;
        // The result is not checked here; the same object's compressed save above has already
        // reported any failure.
        zv2file::SaveBinaryFile(grid_work, Z(Place("grids", name + ".zvc")), type, object, true, zvstring());
    }
}

void PropertySeeds()
{
    // One object of each property-file root class, each filled with a few values so that every
    // list it has holds entries.
    magnetic_field field;
    FillGrid(field);
    PropertyForms("magnetic", magnetic_field::StaticTypeInfo(), &field, true);
    time_zones zones;
    FillGrid(zones);
    PropertyForms("time_zones", time_zones::StaticTypeInfo(), &zones, true);
    zvsoundeffect_data sound;
    FillSound(sound, "mono8", 24);
    PropertyForms("sound", zvsoundeffect_data::StaticTypeInfo(), &sound, false);
    zvxgl_animation animation;
    FillAnimation(animation);
    PropertyForms("animation", zvxgl_animation::StaticTypeInfo(), &animation, false);
    zvxglscene_impexp interchange;
    FillInterchange(interchange);
    PropertyForms("interchange", zvxglscene_impexp::StaticTypeInfo(), &interchange, false);
    zvtexture texture = SmallTexture();
    PropertyForms("texture", zvtexturevalue::StaticTypeInfo(), texture.Get(), false);
}

// ---- files of the dedicated readers ----

void SceneSeeds()
{
    zvxglscene_impexp interchange;
    FillInterchange(interchange);
    zvslist<uint8> work;
    if (!zv2file::SaveTextFile(Z(Place("qgi", "scene_text.qgi")), zvxglscene_impexp::StaticTypeInfo(), &interchange) ||
        !zv2file::SaveBinaryFile(work, Z(Place("qgi", "scene_binary.qgi")), zvxglscene_impexp::StaticTypeInfo(),
                                 &interchange, false, zvstring()) ||
        !zv2file::SaveBinaryFile(work, Z(Place("qgi", "scene_compressed.qgi")), zvxglscene_impexp::StaticTypeInfo(),
                                 &interchange, true, zvstring()))
        Fail("qgi");

    zvxglscene scene;
    // The binary model seeds come from the same interchange scene, converted to a scene.
    interchange.ConvertToScene(scene);
    // The flag pairs (false,false), (true,false) and (false,true) go to the files named binary,
    // compressed and text.
    if (!zvxglscene::Save(Z(Place("zvb", "scene_binary.zvb")), scene, false, false) ||
        !zvxglscene::Save(Z(Place("zvb", "scene_compressed.zvb")), scene, true, false) ||
        !zvxglscene::Save(Z(Place("zvb", "scene_text.zvb")), scene, false, true))
        Fail("zvb");

    zvtexture texture = SmallTexture();
    // The texture's two file forms, plus its value record saved as property text below.
    if (!zvtexture::SaveToFile(texture, Z(Place("qtx", "rgba_binary.qtx")), false) ||
        !zvtexture::SaveToFile(texture, Z(Place("qtx", "rgba_compressed.qtx")), true))
        Fail("qtx");
    if (!zv2file::SaveTextFile(Z(Place("qtx", "rgba_text.qtx")), zvtexturevalue::StaticTypeInfo(), texture.Get()))
        Fail("qtx text");

    // Two sample formats, each saved plain and compressed, give four .qsb seeds.
    for (const char* format : {"mono8", "stereo16"})
    {
        zvsoundeffect_data sound;
        FillSound(sound, format, 32);
        const std::string name = format;
        if (!zvsyssound::SaveSoundData(Z(Place("qsb", name + ".qsb")), sound, false) ||
            !zvsyssound::SaveSoundData(Z(Place("qsb", name + "_compressed.qsb")), sound, true))
            Fail("qsb " + name);
    }
}

zvimage Picture(uint32 width, uint32 height, uint32 channels, uint32 bits)
{
    zvimage image(width, height, channels, bits, zvstring("seed"));
    // The bytes i*29+7 (mod 256) vary along every row; the index runs over bytes, so the fill
    // works the same for 16-bit pictures.
    for (int64 i = 0; i < image.pixels.count; ++i)
        image.pixels[i] = uint8(i * 29 + 7);
    return image;
}

// Uncompressed bottom-up bitmap of 8 (grey palette), 24 or 32 bits.
std::vector<uint8> Bitmap(int32 width, int32 height, int32 bits)
{
    // An 8-bit bitmap carries 256 palette entries of 4 bytes, 1024 bytes in all.
    const uint32 palette = bits == 8 ? 256 * 4 : 0;
    // Rows are padded to 4 bytes; for width 5, 24 bits give (120+31)/32*4 = 16 bytes (15 used), 8
    // bits give 8 and 32 bits give 20.
    const uint32 row = uint32((bits * width + 31) / 32 * 4);
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start right after
    // them, or after the palette.
    const uint32 offset = 54 + palette;
    std::vector<uint8> b(offset + row * uint32(height), 0);
    auto put32 = [&](size_t at, uint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // File size at 2, pixel offset at 10, info header size at 14, then width and height; a
    // positive height marks the rows as bottom-up.
    put32(2, uint32(b.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32(width));
    put32(22, uint32(height));
    // One plane at 26, bit depth at 28, and the pixel data size at 34.
    b[26] = 1;
    b[28] = uint8(bits);
    put32(34, row * uint32(height));
    if (bits == 8)
    {
        // 256 colours used; each entry i*0x010101 sets blue, green and red all to i, giving a grey
        // ramp.
        put32(46, 256);
        for (uint32 i = 0; i < 256; ++i)
            put32(54 + i * 4, i * 0x010101u);
    }
    // Pixel bytes i*17 fill from the offset on, row padding included.
    for (size_t i = offset; i < b.size(); ++i)
        b[i] = uint8(i * 17);
    return b;
}

bool WriteJpg(const std::string& path, const zvimage& image, bool progressive)
{
    // Only a failed open or close returns false; errors inside libjpeg go to jpeg_std_error's
    // handler, which ends the process rather than returning.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = int(image.channels);
    // Only 1 (grey) or 3 (RGB) channels fit this choice, and the callers pass nothing else.
    info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults must come after in_color_space is set, since libjpeg derives its defaults
    // from it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Rows are taken as tightly packed 8-bit channels, width times channels bytes each.
    const uint32 stride = image.width * image.channels;
    while (info.next_scanline < info.image_height)
    {
        // libjpeg takes non-const row pointers but only reads the scanlines.
        JSAMPROW row = const_cast<uint8*>(image.pixels.items + size_t(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

void PictureSeeds()
{
    for (const int32 bits : {8, 24, 32})
    {
        const std::vector<uint8> b = Bitmap(5, 3, bits);
        WriteBytes("bmp", "bits" + std::to_string(bits) + ".bmp", b.data(), b.size());
    }
    struct png_case
    {
        const char* name;
        uint32 channels, bits;
        bool interlaced;
    };
    // Grey, grey with alpha, interlaced RGB and 16-bit RGBA: 6x5 pictures covering each channel
    // count.
    for (const png_case& c : {png_case{"grey8", 1, 8, false}, png_case{"grey_alpha8", 2, 8, false},
                              png_case{"rgb8_interlaced", 3, 8, true}, png_case{"rgba16", 4, 16, false}})
        if (Picture(6, 5, c.channels, c.bits).SavePng(Z(Place("png", std::string(c.name) + ".png")), c.interlaced,
                                                      false, false) != 1)
            Fail(std::string("png ") + c.name);
    // Three compression codes; code 2 is saved from a 4-channel picture and the others from 3
    // channels.
    for (const int32 compression : {0, 1, 2})
        if (Picture(6, 5, compression == 2 ? 4 : 3, 8)
                .SaveTif(Z(Place("tif", "compression" + std::to_string(compression) + ".tif")), compression, false) != 1)
            Fail("tif");
    // A 16-bit grey picture, saved with the last flag set.
    if (Picture(4, 4, 1, 16).SaveTif(Z(Place("tif", "grey16.tif")), 0, true) != 1)
        Fail("tif grey16");
    if (!WriteJpg(Place("jpg", "rgb.jpg"), Picture(16, 8, 3, 8), false) ||
        !WriteJpg(Place("jpg", "grey.jpg"), Picture(9, 7, 1, 8), false) ||
        !WriteJpg(Place("jpg", "progressive.jpg"), Picture(16, 16, 3, 8), true))
        Fail("jpg");
}

// ---- in-memory formats ----

void CompressSeeds()
{
    // 600 bytes repeating a 19-character phrase, so the input compresses well.
    zvslist<uint8> input;
    for (int i = 0; i < 600; ++i)
        input.Append(uint8("compressible text, "[i % 19]));
    for (const int32 method : {0, 1})
    {
        zvslist<uint8> packed;
        // The same input packed by method 0 and by method 1, with the other arguments fixed.
        if (!zvcompress::Compress(input, packed, method, 6, 16))
        {
            Fail("compress");
            continue;
        }
        // Expected size first, as the target reads it.
        zvslist<uint8> seed;
        // The input length goes first as 4 little-endian bytes: 600 = 0x258 gives 58 02 00 00,
        // followed by the packed bytes.
        for (int i = 0; i < 4; ++i)
            seed.Append(uint8(uint32(input.count) >> (8 * i)));
        for (int64 i = 0; i < packed.count; ++i)
            seed.Append(packed[i]);
        WriteBytes("decompress", "method" + std::to_string(method), seed);
    }

    // Three data lengths, each enciphered with the fuzz key.
    for (const int count : {8, 37, 64})
    {
        zvslist<uint8> data;
        for (int i = 0; i < count; ++i)
            data.Append(uint8(i * 7));
        zvedc::Encipher(data, zvstring("zvfuzz key"));
        WriteBytes("cipher", "enciphered" + std::to_string(count), data);
    }
}

void MessageSeeds()
{
    // A 4096-byte pump takes one message of every send kind, with ids 1 to 10 (the pair uses ids 6
    // and 7).
    zvmessagepump pump(4096, false);
    pump.SendSignal(1);
    pump.SendDouble(2, 1.5);
    pump.SendVector3(3, zvvector3d{1, 2, 3});
    pump.SendVector4(4, zvvector4d{1, 2, 3, 4});
    pump.SendQuaternion(5, zvquaterniond{1, 0, 0, 0});
    pump.SendVector3Pair(6, zvvector3d{1, 0, 0}, 7, zvvector3d{0, 1, 0});
    const uint8 bytes[] = {1, 2, 3, 4, 5};
    pump.SendBytes(8, bytes, sizeof(bytes));
    pump.SendString(9, zvstring("flaps"));
    zvmessagepump_camera_record camera;
    camera.first_word = 42;
    camera.first_flag = true;
    camera.second_vector = zvvector3d{4, 5, 6};
    pump.SendCameraRecord(10, camera);
    // The pump goes through the byte-list overload of WriteBytes, so the seed is the pump's
    // content in that form.
    WriteBytes("messagepump", "every_type", pump);
}

template <typename T>
void ValueSeed(uint32 kind, uint32 form, const T& value, const std::string& name)
{
    zvstring text;
    // Types with no binary size only get the single-value text, as the target sends them only to
    // the single-value reader.
    if constexpr (zvvalue_codec<T>::kBinarySize == 0)
        zvvalue_codec<T>::WriteText(text, value);
    else if (form == 0)
        zvvalue_codec<T>::WriteText(text, value);
    else
    {
        // The list and array seeds alike are the array codec's text of two equal items.
        const T items[2] = {value, value};
        zvarray_codec<T>::WriteText(text, items, 2);
    }
    // Narrowed as in Narrow, then written after the selector byte.
    std::string narrow(size_t(text.Length()) * 3 + 1, '\0');
    narrow.resize(size_t(text.ToNarrow(narrow.data(), int64(narrow.size()))));
    WriteString("value_text", name, std::string(1, char(kind + 19 * form)) + narrow);
}

void ValueSeeds()
{
    ValueSeed<bool>(0, 0, true, "bool");
    ValueSeed<int32>(3, 0, -123456, "int32");
    // The largest uint64, in list form.
    ValueSeed<uint64>(5, 1, 18446744073709551615ull, "uint64_list");
    ValueSeed<float32>(6, 0, 3.25f, "float32");
    // A negative double near the bottom of the double range, in array form.
    ValueSeed<float64>(7, 2, -1.0e-300, "float64_array");
    ValueSeed<zvvector3d>(12, 1, zvvector3d{1.5, -2, 1e10}, "vector3d_list");
    ValueSeed<zvquaterniond>(14, 0, zvquaterniond{0.5, 0.5, 0.5, 0.5}, "quaternion");
    zvmatrix4d matrix;
    // A matrix at its defaults except for one element.
    matrix(0, 3) = 7;
    ValueSeed<zvmatrix4d>(16, 0, matrix, "matrix4d");
    // The string holds quotes and angle brackets, so the written text contains them.
    ValueSeed<zvstring>(17, 0, zvstring("wing \"left\" <x>"), "string");
}

void RegistrySeeds()
{
    // A comment line, a key with a value, a key with no '=', and spaces around '=' and the value.
    WriteString("registry", "folders.conf",
                "# folders\nSOFTWARE\\ZV\\Main=C:\\Games\\ZV\\\nSOFTWARE\\ZV\\Main\\Sub\nSOFTWARE\\Other = /opt/other \n");
    // A value that starts with two backslashes, and the same key in lower case given a second
    // value; the target accepts both prefixes.
    WriteString("registry", "unc.conf", "SOFTWARE\\ZV\\Main=\\\\server\\share\\zv\nsoftware\\zv\\main=later\n");
}

// ---- files of the aircraft and the converter ----

// Every type below the base that can be created, in registration order.
void CollectTypes(zvtypeinfo* type, std::vector<zvtypeinfo*>& out)
{
    // A depth-first walk over derived types, so each type comes just before its own derived types;
    // the base itself is not added.
    for (zvtypeinfo* child : type->derived)
    {
        // A type reached by more than one path is kept once.
        if (std::find(out.begin(), out.end(), child) != out.end())
            continue;
        out.push_back(child);
        CollectTypes(child, out);
    }
}

// Appends a default object of the type, named after it, to the list of the manager that takes it.
bool AppendDefault(zvmodelmanager& manager, zvtypeinfo* base, zvtypeinfo* type)
{
    // Types that create no object are skipped by the caller.
    void* made = type->createobject();
    if (!made)
        return false;
    const zvstring name(type->name.text);
    // The base picks the manager list; the last branch takes whatever is left, which
    // EveryTypeSeeds only reaches with the sound base.
    if (base == zvuniverse::StaticTypeInfo())
    {
        static_cast<zvuniverse*>(made)->Name = name;
        manager.DynamicObjects.Append(static_cast<zvuniverse*>(made));
    }
    else if (base == graphics::StaticTypeInfo())
    {
        static_cast<graphics*>(made)->Name = name;
        manager.GraphicObjects.Append(static_cast<graphics*>(made));
    }
    else if (base == zvcontrol::StaticTypeInfo())
    {
        static_cast<zvcontrol*>(made)->Name = name;
        manager.ControlObjects.Append(static_cast<zvcontrol*>(made));
    }
    else
    {
        static_cast<zvsound*>(made)->Name = name;
        manager.SoundObjects.Append(static_cast<zvsound*>(made));
    }
    return true;
}

// Descriptions of every element, graphics, control and sound type at its defaults, as many to a
// file as fit, so the fuzzer knows every type and property name.
void EveryTypeSeeds()
{
    // A seed file holds at most 60000 bytes of text.
    constexpr size_t kLimit = 60000;
    int file = 0;
    for (zvtypeinfo* base : {zvuniverse::StaticTypeInfo(), graphics::StaticTypeInfo(), zvcontrol::StaticTypeInfo(),
                             zvsound::StaticTypeInfo()})
    {
        std::vector<zvtypeinfo*> types;
        CollectTypes(base, types);
        std::string last;
        // Each base starts a new manager, so no file mixes two bases.
        auto manager = std::make_unique<zvmodelmanager>();
        for (size_t i = 0; i < types.size(); ++i)
        {
            if (!AppendDefault(*manager, base, types[i]))
                continue;
            // The whole manager is written again after each append, so the size is exact at the
            // cost of writing earlier types once more.
            std::string text = Narrow(zv2file::WriteText(zvmodelmanager::StaticTypeInfo(), manager.get()));
            if (text.size() <= kLimit)
            {
                last = std::move(text);
                continue;
            }
            // Over the limit: the file so far is written and this type starts the next one.
            if (!last.empty())
                WriteString("aircraft", "types_" + std::to_string(++file) + ".zvd", last);
            manager = std::make_unique<zvmodelmanager>();
            last.clear();
            if (AppendDefault(*manager, base, types[i]))
                last = Narrow(zv2file::WriteText(zvmodelmanager::StaticTypeInfo(), manager.get()));
            // A type that alone exceeds the limit is saved compressed in binary form, checked
            // against the same limit, and then dropped, so the next type starts on a clean
            // manager.
            if (last.size() > kLimit)
            {
                // Fixed arrays of records (a figure's bones) take more text than a seed may.
                const std::string path = Place("aircraft", "type_" + std::string(types[i]->name.text) + ".zvd");
                zvslist<uint8> work;
                if (!zv2file::SaveBinaryFile(work, Z(path), zvmodelmanager::StaticTypeInfo(), manager.get(), true,
                                             zvstring()) ||
                    fs::file_size(path) > kLimit)
                    Fail("type " + std::string(types[i]->name.text) + " alone is too large");
                manager = std::make_unique<zvmodelmanager>();
                last.clear();
            }
        }
        // Writes the types left over once the last type of this base is done.
        if (!last.empty())
            WriteString("aircraft", "types_" + std::to_string(++file) + ".zvd", last);
    }
}

// libFuzzer's dictionary for descriptions: the text form's brackets, every element, graphics,
// control and sound type and every property name and value type they have, one quoted token a line,
// sorted. Written beside the corpus folder, in dict/aircraft.dict.
void AircraftDictionary()
{
    // The text form's brackets plus a few number spellings at the edges of the value range.
    std::set<std::string> tokens = {"<[", "][", "]>", "[]", "nan", "inf", "-inf", "1e308", "-1", "0"};
    for (zvtypeinfo* base : {zvuniverse::StaticTypeInfo(), graphics::StaticTypeInfo(), zvcontrol::StaticTypeInfo(),
                             zvsound::StaticTypeInfo()})
    {
        // The base itself is included here, unlike in EveryTypeSeeds.
        std::vector<zvtypeinfo*> types{base};
        CollectTypes(base, types);
        for (zvtypeinfo* type : types)
        {
            tokens.insert(type->name.text);
            // Follows each type's first base, so inherited properties add their names too.
            for (zvtypeinfo* owner = type; owner; owner = owner->bases.count ? owner->bases[0] : nullptr)
                for (zv2propertyinfo* property : owner->properties)
                {
                    tokens.insert(property->name.text);
                    tokens.insert(Narrow(property->GetTypeName()));
                }
        }
    }
    std::string text;
    for (const std::string& token : tokens)
    {
        // Empty tokens are left out; an empty quoted line gives the fuzzer nothing.
        if (token.empty())
            continue;
        text += '"';
        for (const char c : token)
        {
            // Quotes and backslashes are escaped, as libFuzzer's dictionary syntax requires inside
            // quotes.
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += "\"\n";
    }
    // Beside the corpus folder: for output /x/fuzz/corpus this gives /x/fuzz/dict.
    const fs::path folder = (output / "..").lexically_normal() / "dict";
    fs::create_directories(folder);
    std::ofstream out(folder / "aircraft.dict", std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        Fail("cannot write dict/aircraft.dict");
}

void AircraftSeeds()
{
    const std::string samples = std::string(ZV_SOURCE_DIR) + "/samples/";
    std::vector<fs::path> descriptions;
    for (const fs::directory_entry& entry : fs::directory_iterator(samples))
        if (entry.path().extension() == ".zvd")
            descriptions.push_back(entry.path());
    // Sorted, so the files are read in the same order on every run.
    std::sort(descriptions.begin(), descriptions.end());
    for (const fs::path& description : descriptions)
        WriteString("aircraft", description.filename().string(), ReadFile(description.string()));

    // The trainer read with its geometries resolved, in the binary and compressed forms.
    const std::string text_path = zvfuzz::Folder() + "/trainer.zvd";
    // The trainer is loaded from a copy in the fuzz folder, through the same LoadDescription path
    // the program uses.
    std::ofstream(text_path, std::ios::binary) << ReadFile(samples + "trainer.zvd");
    zvmodelmanager manager;
    zvxglscene_impexp source;
    zvfuzz::FillTrainerScene(source);
    // The trainer's geometry goes into the manager's scene before the description is loaded, and
    // the link context below is prepared from it.
    source.ConvertToScene(manager.model_scene);
    zvmodel_name_maps maps;
    zvlink_context context;
    manager.PrepareLinkContext(maps, context);
    // Even on failure the binary and compressed forms are still written from whatever the manager
    // holds.
    if (!manager.LoadDescription(Z(text_path), context))
        Fail("trainer description");
    zvslist<uint8> binary;
    zv2file::WriteBinary(binary, zvmodelmanager::StaticTypeInfo(), &manager);
    WriteBytes("aircraft", "trainer_binary.zvd", binary);
    zvslist<uint8> work;
    if (!zv2file::SaveBinaryFile(work, Z(Place("aircraft", "trainer_compressed.zvd")),
                                 zvmodelmanager::StaticTypeInfo(), &manager, true, zvstring()))
        Fail("trainer compressed");
    // The default-object seeds and the dictionary come after the sample descriptions.
    EveryTypeSeeds();
    AircraftDictionary();
}

void GeometrySeeds()
{
    zvxglscene_impexp trainer;
    zvfuzz::FillTrainerScene(trainer);
    ThreeForms("geometry", "trainer", ".qgi", zvxglscene_impexp::StaticTypeInfo(), &trainer);
    zvxglscene_impexp interchange;
    FillInterchange(interchange);
    ThreeForms("geometry", "interchange", ".qgi", zvxglscene_impexp::StaticTypeInfo(), &interchange);
}

void ConverterSettingsSeeds()
{
    convert_aircraft_settings folders;
    // Folder strings in Unix, Windows and relative form.
    folders.ExportGeometryTextFile = true;
    folders.IntermediateFolder = zvstring("/data/intermediate/");
    folders.UserFolder = zvstring("/home/pilot/Documents/ZV/");
    folders.DesktopFolder = zvstring("C:\\Games\\ZV\\");
    folders.MobileFolder = zvstring("mobile/");
    ThreeForms("converter_settings", "config", ".zvc", convert_aircraft_settings::StaticTypeInfo(), &folders);

    convert_model_settings model;
    model.BumpMapScaling = 2.5;
    model.MaxTextureSize = 1024;
    // Two targets, each with two repaints and one file option of two files.
    for (const char* target : {"Desktop", "Mobile"})
    {
        convert_target_settings& entry = model.Targets.AppendNew();
        entry.Target = zvstring(target);
        entry.Repaints.Append(zvstring("Red"));
        entry.Repaints.Append(zvstring("blue"));
        convert_texture_settings& option = entry.FileOptions.AppendNew();
        option.Files.Append(zvstring("body"));
        option.Files.Append(zvstring("wing"));
        option.MaxTextureSize = 512;
        option.BumpMapScaling = 0.5;
        option.ClampToEdge = true;
    }
    ThreeForms("converter_settings", "model", ".zvc", convert_model_settings::StaticTypeInfo(), &model);

    convert_convert_settings list;
    for (const char* name : {"trainer", "glider"})
        list.AircraftDesktop.Append(zvstring(name));
    list.AircraftMobile.Append(zvstring("trainer"));
    ThreeForms("converter_settings", "convert", ".zvc", convert_convert_settings::StaticTypeInfo(), &list);
}

// A canonical PCM (or mu-law) wave around the sample bytes, with an optional chunk before the data.
std::string Wave(uint16 format, uint16 channels, uint16 bits, uint32 rate, size_t samples, bool list_chunk)
{
    // Writes the value's low bytes first, little-endian as RIFF requires.
    auto put = [](std::string& out, uint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((value >> (8 * i)) & 0xff));
    };
    // Bytes per frame: stereo 16-bit gives 2*16/8 = 4.
    const uint32 block = uint32(channels) * bits / 8;
    std::string data;
    for (size_t i = 0; i < samples * block; ++i)
        data.push_back(char((i * 37 + 11) & 0xff));
    std::string chunks = "fmt ";
    // A 16-byte fmt chunk: format, channels, rate, byte rate, block size and bits.
    put(chunks, 16, 4);
    put(chunks, format, 2);
    put(chunks, channels, 2);
    put(chunks, rate, 4);
    // The byte rate is rate times block size: 44100*4 = 176400 for the stereo 16-bit seed.
    put(chunks, rate * block, 4);
    put(chunks, block, 2);
    put(chunks, bits, 2);
    if (list_chunk)
    {
        chunks += "LIST";
        // A LIST chunk of odd size 5 ("INFOx"), followed by its pad byte.
        put(chunks, 5, 4);
        chunks += "INFOx";
        chunks.push_back('\0');  // the pad byte of an odd chunk
    }
    chunks += "data";
    put(chunks, uint32(data.size()), 4);
    chunks += data;
    std::string out = "RIFF";
    // The RIFF size counts "WAVE" (4 bytes) plus every chunk after it.
    put(out, uint32(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

void WaveSeeds()
{
    WriteString("wav", "mono8.wav", Wave(1, 1, 8, 11025, 64, false));
    WriteString("wav", "mono16.wav", Wave(1, 1, 16, 22050, 48, false));
    WriteString("wav", "stereo8.wav", Wave(1, 2, 8, 8000, 40, true));
    WriteString("wav", "stereo16.wav", Wave(1, 2, 16, 44100, 32, false));
    // Format 7 is mu-law, at 8 bits mono.
    WriteString("wav", "mulaw.wav", Wave(7, 1, 8, 8000, 50, false));
}

// The names in the text's include lines.
std::vector<std::string> IncludedNames(const std::string& text)
{
    std::vector<std::string> names;
    const std::string mark = "#include \"";
    // The search goes on from at+1, so each include line is found once.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
    {
        const size_t open = at + mark.size();
        const size_t close = text.find('"', open);
        // An include with no closing quote is skipped.
        if (close != std::string::npos)
            names.push_back(text.substr(open, close - open));
    }
    return names;
}

// Every main shader of the program with the includes it reaches; the property forms of one include
// and of one main shader.
void ShaderSeeds()
{
    const std::string folder = std::string(ZV_SOURCE_DIR) + "/data/shader/";
    const char* const includes[] = {"func_shadowmap.qsi", "func_lighting.qsi", "func_depth.qsi", "func_glass.qsi",
                                    "func_deform.qsi"};
    std::vector<fs::path> mains;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".qsh")
            mains.push_back(entry.path());
    std::sort(mains.begin(), mains.end());
    for (const fs::path& main : mains)
    {
        std::vector<std::string> pieces{ReadFile(main.string())};
        std::set<std::string> reached;
        // A stack of texts still to scan; reached stops repeats and cycles, and names whose file
        // does not exist are recorded but not read.
        std::vector<std::string> pending{pieces[0]};
        while (!pending.empty())
        {
            const std::string text = pending.back();
            pending.pop_back();
            for (const std::string& name : IncludedNames(text))
                if (reached.insert(name).second && fs::exists(folder + name))
                    pending.push_back(ReadFile(folder + name));
        }
        // Pieces follow the target's file order: the main shader, then these five includes, each
        // empty unless the main shader reaches it.
        for (const char* include : includes)
            pieces.push_back(reached.count(include) ? ReadFile(folder + include) : std::string());
        // Trailing empty pieces are dropped; the target turns absent pieces into empty files
        // anyway.
        while (pieces.size() > 1 && pieces.back().empty())
            pieces.pop_back();
        WriteString("shader", main.stem().string(), JoinFiles(pieces));
    }

    // func_extra.qsm (text form) included by a main shader given as main.qsd (binary form).
    zvshader_file include;
    include.shader_source = zvstring("float extra(float a) { return a * 2.0; }\n#include \"func_glass.qsi\"\n");
    zvshader_file main;
    main.shader_source = zvstring("// vertex shader - begin\n#include \"func_extra.qsi\"\nVS_BEGIN\nVS_END\n"
                                  "// vertex shader - end\n// pixel shader - begin\nPS_BEGIN\nPS_END\n"
                                  "// pixel shader - end\n");
    zvslist<uint8> main_binary;
    zv2file::WriteBinary(main_binary, zvshader_file::StaticTypeInfo(), &main);
    const std::string include_text = Narrow(zv2file::WriteText(zvshader_file::StaticTypeInfo(), &include));
    // Eight pieces in the target's file order: main.qsh and the first three includes empty,
    // func_glass.qsi from the program, then the include's text form and the main shader's binary
    // form.
    WriteString("shader", "property_forms",
                JoinFiles({"", "", "", "", ReadFile(folder + "func_glass.qsi"), "", include_text,
                           std::string(reinterpret_cast<const char*>(main_binary.items), size_t(main_binary.count))}));
}

void FontSeeds()
{
    zvrenderer_font font;
    font.height = 10;
    font.origin = 2;
    font.caps_height = 8;
    font.texture_width = 16;
    font.texture_height = 8;
    font.texture_nummipmap = 1;
    // 16x8 = 128 bytes of texture data.
    for (uint32 i = 0; i < 16 * 8; ++i)
        font.texture_data.Append(uint8(i * 7));
    // Printable ASCII 32..126 gives 95 glyphs of width 4..8, each taking one quarter of the
    // texture's width.
    for (uint32 code = 32; code <= 126; ++code)
    {
        zvxfont_glyph& glyph = font.glyph_list.AppendNew();
        glyph.code = code;
        glyph.width = 4 + code % 5;
        glyph.tx1 = float32(code % 4) / 4;
        glyph.ty1 = 1.0f;
        glyph.tx2 = glyph.tx1 + 0.25f;
        glyph.ty2 = 0.0f;
    }
    ThreeForms("qff", "printable", ".qff", zvrenderer_font::StaticTypeInfo(), &font);
}

nav_tile FullTile(int32 x, int32 y)
{
    // One record in each list of the tile, placed at small offsets from the tile's corner.
    nav_tile tile;
    tile.GridX = x;
    tile.GridY = y;
    tile.GridSize = 512;
    zvnav_airport& airport = tile.Airports.AppendNew();
    airport.Identifier = zvstring("ABCD");
    airport.Name = zvstring("First Field");
    airport.Uid = 17;
    airport.Location = {x + 100.5, y + 300.25};
    airport.Elevation = 123.75;
    airport.LongestRunwayLength = 3200.5;
    zvnav_runway& runway = airport.Runways.AppendNew();
    runway.Threshold = {x + 101.0, y + 301.25};
    runway.Direction = 0.1;
    runway.Length = 3200.5;
    runway.Identifier = zvstring("09L");
    zvnav_comm& comm = airport.Communications.AppendNew();
    comm.Service = zvstring("TWR");
    comm.Frequency = 118.7e6;
    comm.Callsign = zvstring("TOWER A");
    zvnav_vor& vor = tile.VORs.AppendNew();
    vor.Name = zvstring("Hill");
    vor.Identifier = zvstring("HIL");
    vor.Uid = 1001;
    vor.Location = {x + 110.5, y + 310.0625};
    vor.Frequency = 114.3e6;
    zvnav_dme& dme = tile.DMEs.AppendNew();
    dme.Uid = 1002;
    dme.Position = {4.1e6, -1.5e5, 4.8e6};
    dme.Frequency = 114.3e6;
    dme.Identifier = zvstring("HIL");
    zvnav_ndb& ndb = tile.NDBs.AppendNew();
    ndb.Name = zvstring("Lake");
    ndb.Identifier = zvstring("LK");
    ndb.Uid = 1003;
    ndb.Location = {x + 120.25, y + 320.5};
    ndb.Frequency = 385e3;
    zvnav_ils& ils = tile.ILSs.AppendNew();
    ils.Uid = 1004;
    ils.LocalizerLatitude = 0.81;
    ils.LocalizerLongitude = 0.12;
    ils.LocalizerBearing = 3.2;
    ils.GlideSlopeAngle = 0.0524;
    ils.Frequency = 110.3e6;
    ils.Identifier = zvstring("IABC");
    zvnav_waypoint& waypoint = tile.Waypoints.AppendNew();
    waypoint.Identifier = zvstring("KNOTS");
    waypoint.Uid = 1005;
    waypoint.Location = {x + 130.5, y + 330.75};
    waypoint.Terminal = true;
    zvnav_airspace& airspace = tile.Airspace.AppendNew();
    for (int s = 0; s < 2; ++s)
    {
        zvnav_airspace_segment& segment = airspace.Segments.AppendNew();
        segment.Begin = {x + 140.5 + s, y + 340.5};
        segment.End = {x + 141.5 + s, y + 341.5};
        segment.Center = {x + 142.5, y + 342.5 - s};
        segment.Radius = s == 0 ? 2.5 : 1500.25;
        segment.Type = s + 1;
    }
    airspace.Type = zvstring("CTR");
    airspace.Class = zvstring("D");
    zvnav_airway& airway = tile.Airways.AppendNew();
    airway.Identifier = zvstring("UL9");
    for (int p = 0; p < 3; ++p)
        airway.Waypoints.AppendNew().Location = {x + 150.5 + p, y + 350.5 - p};
    tile.Features.AppendNew().Type = zvstring("tower");
    return tile;
}

void TileSeeds()
{
    // Both corner coordinates are multiples of 512: 99840 = 195*512 and -60416 = -118*512.
    nav_tile centre = FullTile(99840, -60416);
    ThreeForms("tiles", "full", ".zvn", nav_tile::StaticTypeInfo(), &centre);
    // Four tiles in binary form, one per place the target fills.
    std::vector<std::string> pieces;
    // One piece for each of the target's four places, in the same order.
    for (const int32 offset : {0, 512, 1024, 16384})
    {
        nav_tile tile = FullTile(99840 + offset, -60416);
        zvslist<uint8> binary;
        zv2file::WriteBinary(binary, nav_tile::StaticTypeInfo(), &tile);
        pieces.emplace_back(reinterpret_cast<const char*>(binary.items), size_t(binary.count));
    }
    WriteString("tiles", "four_places.zvn", JoinFiles(pieces));
}
// One seed per display class and screen: the screen with and without navigation, inputs spread over
// the known names at ordinary values (speeds, altitudes, angles, page numbers) and one text.
void DisplaySeeds()
{
    const std::vector<display_classes::display_class>& classes = display_classes::All();
    const float64 values[] = {0, 1, 2, 0.5, 120.5, 3048, -0.25, 101325, 7, 15.5};
    for (size_t c = 0; c < classes.size(); ++c)
        for (int32 screen = 0; screen < std::max(classes[c].screens, 1); ++screen)
        {
            std::string seed;
            const auto add = [&seed](const void* bytes, size_t size) {
                seed.append(static_cast<const char*>(bytes), size);
            };
            // Header: class index (1 byte), screen number (2 bytes), options (1 byte), then
            // records, all copied in host byte order.
            const uint8 index = uint8(c);
            const int16 number = int16(screen);
            // Bit 0 alternates with the screen number and bit 1 is always set.
            const uint8 options = uint8((screen % 2) | 2);  // two frames
            add(&index, 1);
            add(&number, 2);
            add(&options, 1);
            for (uint16 k = 0; k < 48; ++k)
            {
                const uint8 kind = 0;
                // Names k*37+screen spread the 48 records over a wide range of numbers.
                const uint16 name = uint16(k * 37 + screen);
                // Values cycle through the table, offset by the class index so that classes
                // differ.
                const float64 value = values[(k + c) % std::size(values)];
                add(&kind, 1);
                add(&name, 2);
                add(&value, 8);
            }
            // A text record: kind 1, name, 2-byte length, then the bytes.
            const uint8 text_kind = 1;
            const uint16 text_name = uint16(11 + c);
            const std::string text = "ABC 12";
            const uint16 length = uint16(text.size());
            add(&text_kind, 1);
            add(&text_name, 2);
            add(&length, 2);
            seed += text;
            WriteString("display", std::string(classes[c].label) + "_screen" + std::to_string(screen), seed);
        }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zv_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Made absolute, so that output/.. resolves even for a relative argument.
    output = fs::absolute(argv[1]);
    zvfuzz::Folder();
    // Set before the first texture is registered or scene saved.
    zvfuzz::UseNullRenderer();
    PropertySeeds();
    SceneSeeds();
    PictureSeeds();
    CompressSeeds();
    MessageSeeds();
    ValueSeeds();
    RegistrySeeds();
    AircraftSeeds();
    GeometrySeeds();
    ConverterSettingsSeeds();
    WaveSeeds();
    ShaderSeeds();
    FontSeeds();
    TileSeeds();
    DisplaySeeds();
    // Returns 1 if any Fail call was counted, so a partial corpus is noticed.
    return failures == 0 ? 0 : 1;
}
