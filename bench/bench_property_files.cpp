// Property files of about 10 MB: saving and loading the text, binary and compressed forms.
// Reports MB/s of the file bytes; the compressed form reports its ratio to the binary payload.
#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
struct bench_part
{
    ZV_DECLARE_RECORD_TYPE(bench_part)
    zvstring Name;
    float64 Mass = 0;
    zvvector3d Position;
    zvstring Texture;
    bool Visible = false;
    zvslist<float64> Curve;
};

struct bench_model
{
    ZV_DECLARE_RECORD_TYPE(bench_model)
    zvstring Title;
    zvslist<bench_part> Parts;
};

void RegisterPart(zvtypeinfo& type)
{
    zvproperties<bench_part>(type)
        .Variable("Name", &bench_part::Name)
        .Variable("Mass", &bench_part::Mass)
        .Variable("Position", &bench_part::Position)
        .Variable("Texture", &bench_part::Texture)
        .Variable("Visible", &bench_part::Visible)
        .List("Curve", &bench_part::Curve);
}

void RegisterModel(zvtypeinfo& type)
{
    zvproperties<bench_model>(type).Variable("Title", &bench_model::Title).List("Parts", &bench_model::Parts);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(bench_part, RegisterPart)
ZV_REGISTER_RECORD_TYPE(bench_model, RegisterModel)

namespace
{
// About 10 MB of text: parts with a few values and a curve of 40 numbers each.
const bench_model& Model()
{
    static bench_model model = [] {
        bench_model m;
        m.Title = zvstring("benchmark model");
        uint64 state = 12345;
        auto next = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return float64(state >> 11) / 9007199254740992.0;
        };
        for (int i = 0; i < 14000; ++i)
        {
            bench_part& part = m.Parts.AppendNew();
            char name[64];
            std::snprintf(name, sizeof name, "part_%d", i);
            part.Name = zvstring(name);
            part.Mass = next() * 1000;
            part.Position = {next() * 20 - 10, next() * 20 - 10, next() * 5};
            std::snprintf(name, sizeof name, "textures/part_%d.qtc", i % 300);
            part.Texture = zvstring(name);
            part.Visible = next() > 0.5;
            for (int k = 0; k < 40; ++k)
                part.Curve.Append(std::floor(next() * 1e6) / 1e3);
        }
        return m;
    }();
    return model;
}

enum form
{
    kText,
    kBinary,
    kCompressed
};

// Files go to the system's temporary folder.
zvstring FileName(form f)
{
    static const char* const names[] = {"zv_bench_model.zvc", "zv_bench_model.zvb", "zv_bench_model_compressed.zvb"};
    return zvstring((std::filesystem::temp_directory_path() / names[f]).c_str());
}

bool Save(form f)
{
    auto& model = const_cast<bench_model&>(Model());
    if (f == kText)
        return zv2file::SaveTextFile(FileName(f), bench_model::StaticTypeInfo(), &model);
    zvslist<uint8> work;
    return zv2file::SaveBinaryFile(work, FileName(f), bench_model::StaticTypeInfo(), &model, f == kCompressed, zvstring());
}

void BM_Save(benchmark::State& state)
{
    const form f = form(state.range(0));
    for (auto _ : state)
        if (!Save(f))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * zvsysfile::GetFileSize(FileName(f)));
}

void BM_Load(benchmark::State& state)
{
    const form f = form(state.range(0));
    if (!Save(f))
        state.SkipWithError("save failed");
    zvslist<uint8> bytes;
    for (auto _ : state)
    {
        bench_model loaded;
        if (!zv2file::LoadFile(bytes, FileName(f), {bench_model::StaticTypeInfo(), &loaded}, zvstring()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.Parts.count);
    }
    const int64 size = zvsysfile::GetFileSize(FileName(f));
    state.SetBytesProcessed(state.iterations() * size);
    if (f == kCompressed)
    {
        Save(kBinary);
        state.counters["ratio"] = float64(size) / float64(zvsysfile::GetFileSize(FileName(kBinary)));
    }
}
}  // namespace

BENCHMARK(BM_Save)->Arg(kText)->Arg(kBinary)->Arg(kCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(kText)->Arg(kBinary)->Arg(kCompressed)->Unit(benchmark::kMillisecond);
