// Loading a binary model file of about 500,000 triangles whose 10 materials name 20 picture
// textures, all made here: the file alone and with its textures decoded in parallel. Reports the
// bytes read (model file, and the texture files when they are loaded) beside the time.
// Saving a 60,000-triangle model compressed and plain beside the geometry clean-up that comes
// before it (duplicate removal, normal smoothing, strips): the save reports its time as a multiple
// of the clean-up's and its size against the old setting (zstd 19 on one thread).
#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsysfile.h"

#include <benchmark/benchmark.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace
{
constexpr int32 kSavePatches = 12;
constexpr int32 kSaveGrid = 50;  // 5,000 triangles a patch, 60,000 in all

// The surface of one patch: a hilly sheet with a little noise, and its normal.
void SurfacePoint(int32 patch, float64 x, float64 y, uint64& noise, float64 (&p)[3], float64 (&n)[3])
{
    noise = noise * 6364136223846793005ull + 1442695040888963407ull;
    const float64 u = x * 0.13 + patch, v = y * 0.11;
    const float64 height = 2 * std::sin(u) * std::cos(v);
    const float64 dx = 2 * 0.13 * std::cos(u) * std::cos(v), dy = -2 * 0.11 * std::sin(u) * std::sin(v);
    p[0] = x + patch * kSaveGrid;
    p[1] = y;
    p[2] = height + float64((noise >> 33) % 1000) * 1e-5;
    const float64 length = std::sqrt(dx * dx + dy * dy + 1);
    n[0] = -dx / length;
    n[1] = -dy / length;
    n[2] = 1 / length;
}

// Corner vertices of a patch as an exporter hands them over: every triangle has its own three
// (position, normal, texture coordinates), 8 values each. The same every time.
std::vector<float64> PatchCorners(int32 patch)
{
    uint64 noise = uint64(patch) + 1;
    std::vector<float64> grid;
    for (int32 y = 0; y <= kSaveGrid; ++y)
        for (int32 x = 0; x <= kSaveGrid; ++x)
        {
            float64 p[3], n[3];
            SurfacePoint(patch, x, y, noise, p, n);
            grid.insert(grid.end(), {p[0], p[1], p[2], n[0], n[1], n[2], float64(x) / kSaveGrid, float64(y) / kSaveGrid});
        }
    std::vector<float64> corners;
    for (int32 y = 0; y < kSaveGrid; ++y)
        for (int32 x = 0; x < kSaveGrid; ++x)
        {
            const int32 a = y * (kSaveGrid + 1) + x, b = a + 1, c = a + kSaveGrid + 1, d = c + 1;
            for (const int32 i : {a, b, c, c, b, d})
                corners.insert(corners.end(), grid.begin() + 8 * i, grid.begin() + 8 * i + 8);
        }
    return corners;
}

void SetLayout(int32 (&sizes)[zvvertex_layout::kSlotCount], int32 (&offsets)[zvvertex_layout::kSlotCount])
{
    std::fill(std::begin(sizes), std::end(sizes), 0);
    std::fill(std::begin(offsets), std::end(offsets), -1);
    sizes[0] = 3, offsets[0] = 0;
    sizes[1] = 3, offsets[1] = 3;
    sizes[4] = 2, offsets[4] = 6;
}

// The exporter's form, every face marked for smoothing.
std::unique_ptr<zvxglgeometry_impexp> MakeImpexpGeometry()
{
    auto geometry = std::make_unique<zvxglgeometry_impexp>();
    geometry->name = zvstring("hills");
    for (int32 k = 0; k < kSavePatches; ++k)
    {
        zvxglpatch_impexp& patch = geometry->patch_list.Append(zvxglpatch_impexp());
        const std::vector<float64> corners = PatchCorners(k);
        patch.vertex_format_size = 8;
        SetLayout(patch.vertex_attrib_size, patch.vertex_attrib_offset);
        for (const float64 v : corners)
            patch.vertex_list.Append(v);
        patch.num_vertices = uint32(corners.size() / 8);
        patch.num_faces = patch.num_vertices / 3;
        for (uint32 i = 0; i < patch.num_vertices; ++i)
            patch.index_list.Append(i);
        for (uint32 f = 0; f < patch.num_faces; ++f)
            patch.face_attrib_list.Append(1);
    }
    return geometry;
}

// The engine's form of the same (smoothed) corners.
zvxglpatch* MakeEnginePatch(const zvxglpatch_impexp& source, zvxglmaterial* material)
{
    zvxglpatch* patch = new zvxglpatch(zvstring("hills"));
    SetLayout(patch->vertex_attrib_size, patch->vertex_attrib_offset);
    patch->vf_size = 8;
    patch->material = material;
    for (const float64 v : source.vertex_list)
        patch->vertices.Append(float32(v));
    for (const uint32 i : source.index_list)
        patch->index_list.Append(i);
    patch->num_vertices = uint32(patch->GetVertexCount());
    patch->num_faces = uint32(patch->index_list.count / 3);
    return patch;
}

// The clean-up before a save: smoothing, then duplicate removal and strips per patch. The scene
// gets the cleaned patches.
void CleanUp(zvxglgeometry_impexp& source, zvxglscene& scene)
{
    source.ProcessNormalSmoothing(0.01, false);
    zvxglmaterial* material = new zvxglmaterial();
    material->name = zvstring("paint");
    scene.material_list.Append(material);
    zvslist<zvxglpatch*> patches;
    for (const zvxglpatch_impexp& patch : source.patch_list)
    {
        zvxglpatch* engine = MakeEnginePatch(patch, material);
        engine->RemoveDuplicateVertices(source.name);
        engine->CreateStrips(source.name, false);
        patches.Append(engine);
    }
    zvxglgeometry* geometry = new zvxglgeometry(source.name, zvmatrix4d::Identity(), patches);
    scene.geometry_list.Append(geometry);
}

struct save_model
{
    zvxglscene scene;
    float64 cleanup_seconds = 0;  // fastest of three clean-ups
    int64 payload_bytes = 0;
    int64 old_setting_bytes = 0;  // the payload at zstd 19, one thread, 2 MB window: the old save
};

const save_model& SaveModel()
{
    static save_model* const model = [] {
        save_model* m = new save_model;
        float64 best = 1e30;
        for (int32 run = 0; run < 3; ++run)
        {
            std::unique_ptr<zvxglgeometry_impexp> source = MakeImpexpGeometry();
            zvxglscene scene;
            const auto start = std::chrono::steady_clock::now();
            CleanUp(*source, run == 2 ? m->scene : scene);
            best = std::min(best, std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count());
        }
        m->cleanup_seconds = best;
        for (zvxglpatch* patch : m->scene.geometry_list[0]->patch_list)
            patch->material_id = 0;
        zvslist<uint8> payload;
        zv2file::WriteRootRecord(payload, zvxglscene::StaticTypeInfo(), &m->scene);
        m->payload_bytes = payload.count;
        std::vector<uint8> packed(ZSTD_compressBound(size_t(payload.count)));
        ZSTD_CCtx* context = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 19);
        ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 21);
        ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
        m->old_setting_bytes = int64(ZSTD_compress2(context, packed.data(), packed.size(), payload.items, size_t(payload.count)));
        ZSTD_freeCCtx(context);
        return m;
    }();
    return *model;
}

// The clean-up alone, for reference.
void BM_CleanUp60k(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<zvxglgeometry_impexp> source = MakeImpexpGeometry();
        zvxglscene scene;
        state.ResumeTiming();
        CleanUp(*source, scene);
        benchmark::DoNotOptimize(scene.geometry_list.count);
    }
}

// Argument: compressed (1) or plain binary (0). The codec works on helper threads: wall time.
void BM_Save60k(benchmark::State& state)
{
    save_model& model = const_cast<save_model&>(SaveModel());
    const bool compressed = state.range(0) != 0;
    fs::create_directories(Folder());
    const std::string path = (Folder() / (compressed ? "save_compressed.zvb" : "save_binary.zvb")).string();
    float64 seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!zvxglscene::Save(zvstring(path.c_str()), model.scene, compressed, false))
        {
            state.SkipWithError("save failed");
            break;
        }
        seconds += std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count();
    }
    const int64 file_bytes = zvsysfile::GetFileSize(zvstring(path.c_str()));
    state.counters["file_bytes"] = float64(file_bytes);
    state.counters["payload_bytes"] = float64(model.payload_bytes);
    state.counters["cleanup_ms"] = model.cleanup_seconds * 1e3;
    // A save as a multiple of the clean-up: the target is at most 2.
    if (state.iterations() > 0)
        state.counters["x_cleanup"] = seconds / float64(state.iterations()) / model.cleanup_seconds;
    if (compressed)
        state.counters["size_vs_zstd19"] = float64(file_bytes) / float64(model.old_setting_bytes);
}
}  // namespace

BENCHMARK(BM_CleanUp60k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save60k)->ArgName("compressed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
