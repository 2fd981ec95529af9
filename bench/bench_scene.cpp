// Loading a binary model file of about 500,000 triangles whose 10 materials name 20 picture
// textures, all made here: the file alone and with its textures decoded in parallel. Reports the
// bytes read (model file, and the texture files when they are loaded) beside the time.
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "shared/system/windows/zvsysfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int32 kPatches = 100;
constexpr int32 kGrid = 50;  // quads per side: 5,000 triangles a patch
constexpr int32 kMaterials = 10;
constexpr int32 kTextureSide = 512;

fs::path Folder() { return fs::temp_directory_path() / "zv_bench_scene"; }

std::string TextureName(int32 index)
{
    char name[32];
    std::snprintf(name, sizeof name, "panel_%02d", index);
    return name;
}

// A grid patch with position, normal and texture coordinates, as a triangle list.
// Noise keeps the data about as compressible as a real model's.
uint32 Noise()
{
    static uint64 state = 0x9e3779b97f4a7c15ull;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32(state >> 33);
}

zvxglpatch* MakeGridPatch(int32 index, zvxglmaterial* material)
{
    zvxglpatch* patch = new zvxglpatch(zvstring("grid"));
    const int32 layout[3][2] = {{0, 3}, {1, 3}, {4, 2}};
    int32 offset = 0;
    for (const auto& [slot, count] : layout)
    {
        patch->vertex_attrib_offset[slot] = offset;
        patch->vertex_attrib_size[slot] = count;
        offset += count;
    }
    patch->vf_size = offset;
    patch->material = material;
    const float32 z = float32(index);
    for (int32 y = 0; y <= kGrid; ++y)
        for (int32 x = 0; x <= kGrid; ++x)
        {
            const float32 jitter = float32(Noise() % 1000) * 1e-4f;
            const float32 values[8] = {float32(x) + jitter, float32(y) - jitter, z + 3 * jitter, jitter, 0, 1,
                                       float32(x) / kGrid, float32(y) / kGrid};
            for (const float32 v : values)
                patch->vertices.Append(v);
        }
    for (int32 y = 0; y < kGrid; ++y)
        for (int32 x = 0; x < kGrid; ++x)
        {
            const uint32 a = uint32(y * (kGrid + 1) + x);
            const uint32 b = a + 1;
            const uint32 c = a + uint32(kGrid + 1);
            const uint32 d = c + 1;
            for (const uint32 i : {a, b, c, c, b, d})
                patch->index_list.Append(i);
        }
    patch->num_vertices = uint32(patch->GetVertexCount());
    patch->num_faces = uint32(patch->index_list.count / 3);
    return patch;
}

struct bench_model
{
    std::string compressed;
    std::string binary;
    int64 texture_bytes = 0;
    int64 triangles = 0;
};

// Written once per run: the textures, then the model in the compressed and the binary form.
const bench_model& Model()
{
    static const bench_model model = [] {
        bench_model m;
        fs::create_directories(Folder());
        for (int32 t = 0; t < 2 * kMaterials; ++t)
        {
            zvimage image(kTextureSide, kTextureSide, 4, 8, zvstring("bench"));
            for (int64 i = 0; i < image.pixels.count; ++i)
                image.pixels[i] = uint8((i / 4 + t * 37 + (i / (4 * kTextureSide)) * 3 + Noise() % 24) & 0xFF);
            const std::string path = (Folder() / (TextureName(t) + ".png")).string();
            image.SavePng(zvstring(path.c_str()), false, false, false);
            m.texture_bytes += zvsysfile::GetFileSize(zvstring(path.c_str()));
        }
        zvxglscene scene;
        for (int32 k = 0; k < kMaterials; ++k)
        {
            zvxglmaterial* material = new zvxglmaterial();
            material->name = zvstring("paint");
            const char* channels[2] = {"diffuse", "normal"};
            for (int32 c = 0; c < 2; ++c)
            {
                zv_zvtexture_index_pair& slot = material->AppendTextureSlot();
                slot.SetChannel(zvstring(channels[c]));
                slot.file_name = zvstring(TextureName(2 * k + c).c_str());
            }
            scene.material_list.Append(material);
        }
        for (int32 g = 0; g < kPatches / 5; ++g)
        {
            zvslist<zvxglpatch*> patches;
            for (int32 p = 0; p < 5; ++p)
            {
                const int32 index = g * 5 + p;
                patches.Append(MakeGridPatch(index, scene.material_list[index % kMaterials]));
                m.triangles += patches[p]->num_faces;
            }
            zvxglgeometry* geometry = new zvxglgeometry(zvstring("part"), zvmatrix4d::Identity(), patches);
            geometry->id = g;
            scene.geometry_list.Append(geometry);
        }
        m.compressed = (Folder() / "model_compressed.zvb").string();
        m.binary = (Folder() / "model_binary.zvb").string();
        zvxglscene::Save(zvstring(m.compressed.c_str()), scene, true, false);
        zvxglscene::Save(zvstring(m.binary.c_str()), scene, false, false);
        return m;
    }();
    return model;
}

// Arguments: compressed form (1) or binary (0); textures loaded (1) or not (0).
void BM_LoadModel(benchmark::State& state)
{
    const bench_model& model = Model();
    const bool compressed = state.range(0) != 0;
    const bool textures = state.range(1) != 0;
    const zvstring path((compressed ? model.compressed : model.binary).c_str());
    const int64 file_bytes = zvsysfile::GetFileSize(path);
    for (auto _ : state)
    {
        zvxglscene scene;
        zvslist<zvstring> drop;
        if (zvxglscene::LoadGeometry(path, nullptr, textures, drop, scene) != 1)
        {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(scene.geometry_list.count);
    }
    const int64 bytes = file_bytes + (textures ? model.texture_bytes : 0);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes_read"] = float64(bytes);
    state.counters["file_bytes"] = float64(file_bytes);
    state.counters["triangles"] = float64(model.triangles);
}
}  // namespace

BENCHMARK(BM_LoadModel)
    ->ArgNames({"compressed", "textures"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
