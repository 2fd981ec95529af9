// Writes the seed corpora of the fuzz targets, every file through the project's own writers (bitmaps
// byte by byte and jpgs through libjpeg, for which the project has no writer):
//   zv_fuzz_seeds <output folder>     (normally fuzz/corpus; one subfolder per target)
// Files stay small, so the corpus is cheap to keep and to replay.
#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvedc.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvserialize.h"
#include "navigation/zv_geogrids.h"
#include "scene_data/zvanimation.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsyssound.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace
{
fs::path output;
int failures = 0;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "zv_fuzz_seeds: %s\n", what.c_str());
    ++failures;
}

std::string Place(const std::string& target, const std::string& name)
{
    fs::create_directories(output / target);
    return (output / target / name).string();
}

void WriteBytes(const std::string& target, const std::string& name, const uint8* data, size_t size)
{
    std::ofstream out(Place(target, name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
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

zvstring Z(const std::string& path) { return zvstring(path.c_str()); }

// ---- objects of the property-file root classes ----

void FillGrid(magnetic_field& grid)
{
    grid.Width = 3;
    for (int i = 0; i < 27; ++i)
        grid.Field.Append(int16(i * 311 - 4000));
}

void FillGrid(time_zones& grid)
{
    grid.Size = 4;
    for (int i = 0; i < 16; ++i)
        grid.Offset.Append(uint8(40 + i * 3));
}

void FillSound(zvsoundeffect_data& sound, const char* format, int samples)
{
    sound.format = zvstring(format);
    sound.frequency = 22050;
    for (int i = 0; i < samples; ++i)
        sound.data.Append(uint8(128 + (i * 37) % 90));
}

void FillAnimation(zvxgl_animation& animation)
{
    animation.duration = 2.5;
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
    AddPatch(geometry, -1);

    zvxglgeometry_reference_impexp& reference = scene.reference_geometry_list.AppendNew();
    reference.name = zvstring("copy");
    reference.ref_id = 7;
    reference.ref_name = zvstring("wing");
    scene.virtual_geometry_list.AppendNew().name = zvstring("light");
}

zvtexture SmallTexture()
{
    zvslist<uint8> pixels;
    for (uint32 i = 0; i < 4 * 4 * 4; ++i)
        pixels.Append(uint8(i * 13));
    zvtexturevalue value(zvtexture_types::type_rgba, zvtexture_types::target_2d, 4, 4, 1, 0, 1, 1, 0, false, pixels, 1,
                         0, zvstring("seed"), zvstring("seed"));
    return zvtexture::Register(std::move(value));
}

// Text, binary, compressed (no key) and compressed with the fuzz key, of one object.
void PropertyForms(const std::string& name, zvtypeinfo* type, void* object, bool grids)
{
    const std::string text = zvfuzz::Folder() + "/seed.txt";
    if (!zv2file::SaveTextFile(Z(text), type, object))
        Fail("text " + name);
    else
    {
        std::ifstream in(text, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        WriteString("property_text", name + ".txt", content);
        if (grids)
            WriteString("grids", name + ".txt", content);
    }
    zvslist<uint8> binary;
    zv2file::WriteBinary(binary, type, object);
    WriteBytes("property_binary", name + ".bin", binary);
    if (grids)
        WriteBytes("grids", name + ".bin", binary);

    zvslist<uint8> work;
    const std::string packed = Place("property_compressed", name + ".zvc");
    if (!zv2file::SaveBinaryFile(work, Z(packed), type, object, true, zvstring()))
        Fail("compressed " + name);
    zvslist<uint8> keyed_work;
    if (!zv2file::SaveCompressed(keyed_work, Z(Place("property_compressed", name + "_key.zvc")), type, object,
                                 zvstring("zvfuzz key")))
        Fail("compressed with key " + name);
    if (grids)
    {
        zvslist<uint8> grid_work;
        zv2file::SaveBinaryFile(grid_work, Z(Place("grids", name + ".zvc")), type, object, true, zvstring());
    }
}

void PropertySeeds()
{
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
    interchange.ConvertToScene(scene);
    if (!zvxglscene::Save(Z(Place("zvb", "scene_binary.zvb")), scene, false, false) ||
        !zvxglscene::Save(Z(Place("zvb", "scene_compressed.zvb")), scene, true, false) ||
        !zvxglscene::Save(Z(Place("zvb", "scene_text.zvb")), scene, false, true))
        Fail("zvb");

    zvtexture texture = SmallTexture();
    if (!zvtexture::SaveToFile(texture, Z(Place("qtx", "rgba_binary.qtx")), false) ||
        !zvtexture::SaveToFile(texture, Z(Place("qtx", "rgba_compressed.qtx")), true))
        Fail("qtx");
    if (!zv2file::SaveTextFile(Z(Place("qtx", "rgba_text.qtx")), zvtexturevalue::StaticTypeInfo(), texture.Get()))
        Fail("qtx text");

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
    for (int64 i = 0; i < image.pixels.count; ++i)
        image.pixels[i] = uint8(i * 29 + 7);
    return image;
}

// Uncompressed bottom-up bitmap of 8 (grey palette), 24 or 32 bits.
std::vector<uint8> Bitmap(int32 width, int32 height, int32 bits)
{
    const uint32 palette = bits == 8 ? 256 * 4 : 0;
    const uint32 row = uint32((bits * width + 31) / 32 * 4);
    const uint32 offset = 54 + palette;
    std::vector<uint8> b(offset + row * uint32(height), 0);
    auto put32 = [&](size_t at, uint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32(b.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32(width));
    put32(22, uint32(height));
    b[26] = 1;
    b[28] = uint8(bits);
    put32(34, row * uint32(height));
    if (bits == 8)
    {
        put32(46, 256);
        for (uint32 i = 0; i < 256; ++i)
            put32(54 + i * 4, i * 0x010101u);
    }
    for (size_t i = offset; i < b.size(); ++i)
        b[i] = uint8(i * 17);
    return b;
}

bool WriteJpg(const std::string& path, const zvimage& image, bool progressive)
{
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
    info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const uint32 stride = image.width * image.channels;
    while (info.next_scanline < info.image_height)
    {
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
    for (const png_case& c : {png_case{"grey8", 1, 8, false}, png_case{"grey_alpha8", 2, 8, false},
                              png_case{"rgb8_interlaced", 3, 8, true}, png_case{"rgba16", 4, 16, false}})
        if (Picture(6, 5, c.channels, c.bits).SavePng(Z(Place("png", std::string(c.name) + ".png")), c.interlaced,
                                                      false, false) != 1)
            Fail(std::string("png ") + c.name);
    for (const int32 compression : {0, 1, 2})
        if (Picture(6, 5, compression == 2 ? 4 : 3, 8)
                .SaveTif(Z(Place("tif", "compression" + std::to_string(compression) + ".tif")), compression, false) != 1)
            Fail("tif");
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
    zvslist<uint8> input;
    for (int i = 0; i < 600; ++i)
        input.Append(uint8("compressible text, "[i % 19]));
    for (const int32 method : {0, 1})
    {
        zvslist<uint8> packed;
        if (!zvcompress::Compress(input, packed, method, 6, 16))
        {
            Fail("compress");
            continue;
        }
        // Expected size first, as the target reads it.
        zvslist<uint8> seed;
        for (int i = 0; i < 4; ++i)
            seed.Append(uint8(uint32(input.count) >> (8 * i)));
        for (int64 i = 0; i < packed.count; ++i)
            seed.Append(packed[i]);
        WriteBytes("decompress", "method" + std::to_string(method), seed);
    }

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
    WriteBytes("messagepump", "every_type", pump);
}

template <typename T>
void ValueSeed(uint32 kind, uint32 form, const T& value, const std::string& name)
{
    zvstring text;
    if constexpr (zvvalue_codec<T>::kBinarySize == 0)
        zvvalue_codec<T>::WriteText(text, value);
    else if (form == 0)
        zvvalue_codec<T>::WriteText(text, value);
    else
    {
        const T items[2] = {value, value};
        zvarray_codec<T>::WriteText(text, items, 2);
    }
    std::string narrow(size_t(text.Length()) * 3 + 1, '\0');
    narrow.resize(size_t(text.ToNarrow(narrow.data(), int64(narrow.size()))));
    WriteString("value_text", name, std::string(1, char(kind + 19 * form)) + narrow);
}

void ValueSeeds()
{
    ValueSeed<bool>(0, 0, true, "bool");
    ValueSeed<int32>(3, 0, -123456, "int32");
    ValueSeed<uint64>(5, 1, 18446744073709551615ull, "uint64_list");
    ValueSeed<float32>(6, 0, 3.25f, "float32");
    ValueSeed<float64>(7, 2, -1.0e-300, "float64_array");
    ValueSeed<zvvector3d>(12, 1, zvvector3d{1.5, -2, 1e10}, "vector3d_list");
    ValueSeed<zvquaterniond>(14, 0, zvquaterniond{0.5, 0.5, 0.5, 0.5}, "quaternion");
    zvmatrix4d matrix;
    matrix(0, 3) = 7;
    ValueSeed<zvmatrix4d>(16, 0, matrix, "matrix4d");
    ValueSeed<zvstring>(17, 0, zvstring("wing \"left\" <x>"), "string");
}

void RegistrySeeds()
{
    WriteString("registry", "folders.conf",
                "# folders\nSOFTWARE\\ZV\\Main=C:\\Games\\ZV\\\nSOFTWARE\\ZV\\Main\\Sub\nSOFTWARE\\Other = /opt/other \n");
    WriteString("registry", "unc.conf", "SOFTWARE\\ZV\\Main=\\\\server\\share\\zv\nsoftware\\zv\\main=later\n");
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zv_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    output = fs::absolute(argv[1]);
    zvfuzz::Folder();
    zvfuzz::UseNullRenderer();
    PropertySeeds();
    SceneSeeds();
    PictureSeeds();
    CompressSeeds();
    MessageSeeds();
    ValueSeeds();
    RegistrySeeds();
    return failures == 0 ? 0 : 1;
}
