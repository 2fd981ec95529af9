// Property files of about 10 MB: saving and loading the text, binary and compressed forms.
// Reports MB/s of the file bytes; the compressed form reports its ratio to the binary payload.
// A text file holding one list of 4 million numbers is loaded beside a plain strtod pass over the
// same text, with the peak memory of a load measured in a child process.
#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

struct bench_samples
{
    ZV_DECLARE_RECORD_TYPE(bench_samples)
    zvslist<float64> Values;
};

void RegisterSamples(zvtypeinfo& type) { zvproperties<bench_samples>(type).List("Values", &bench_samples::Values); }
}  // namespace

ZV_REGISTER_RECORD_TYPE(bench_part, RegisterPart)
ZV_REGISTER_RECORD_TYPE(bench_model, RegisterModel)
ZV_REGISTER_RECORD_TYPE(bench_samples, RegisterSamples)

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

namespace
{
constexpr int64 kListNumbers = 4000000;

// The i-th number of the large list: up to 13 digits with three decimals, so "%.15g" writes it
// exactly and every reader must give back these very doubles.
float64 ListValue(uint64& state)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return std::floor(float64(state >> 11) / 9007199254740992.0 * 1e12) / 1e3;
}

std::string ListPath() { return (std::filesystem::temp_directory_path() / "zv_bench_list.zvc").string(); }

zvstring ListFileName() { return zvstring(ListPath().c_str()); }

// Written once per run through the system's own writer; the values are made again when checked.
int64 ListFileSize()
{
    static const int64 size = [] {
        {
            bench_samples samples;
            uint64 state = 777;
            for (int64 i = 0; i < kListNumbers; ++i)
                samples.Values.Append(ListValue(state));
            if (!zv2file::SaveTextFile(ListFileName(), bench_samples::StaticTypeInfo(), &samples))
                return int64(-1);
        }
        return zvsysfile::GetFileSize(ListFileName());
    }();
    return size;
}

bool SameAsWritten(const bench_samples& loaded)
{
    if (loaded.Values.count != kListNumbers)
        return false;
    uint64 state = 777;
    for (int64 i = 0; i < kListNumbers; ++i)
    {
        const float64 expected = ListValue(state);
        if (std::memcmp(&expected, &loaded.Values[i], sizeof expected) != 0)
            return false;
    }
    return true;
}

// Resident and peak resident kilobytes of this process.
bool ReadMemory(int64& resident, int64& peak)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    resident = peak = -1;
    while (status >> key)
    {
        if (key == "VmRSS:")
            status >> resident;
        else if (key == "VmHWM:")
            status >> peak;
    }
    return resident >= 0 && peak >= 0;
}

// Growth of the peak resident size over a load, in bytes, taken in a child so nothing this
// process holds or has freed counts. -1 when it cannot be measured.
int64 PeakGrowthOfLoad()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        close(fds[0]);
        int64 result = -1;
        // Restarts the peak at the present resident size (the child starts with its parent's).
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w"))
        {
            const bool reset = std::fputs("5", clear) >= 0;
            if (std::fclose(clear) == 0 && reset)
            {
                int64 before = 0, peak = 0, after = 0;
                if (ReadMemory(before, peak))
                {
                    zvslist<uint8> bytes;
                    bench_samples loaded;
                    if (zv2file::LoadFile(bytes, ListFileName(), {bench_samples::StaticTypeInfo(), &loaded}, zvstring()) &&
                        ReadMemory(after, peak))
                        result = (peak - before) * 1024;
                }
            }
        }
        const ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == sizeof result ? 0 : 1);
    }
    close(fds[1]);
    int64 result = -1;
    if (read(fds[0], &result, sizeof result) != sizeof result)
        result = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

// The comparator: every number of the list converted with strtod straight from the file's bytes.
float64 StrtodPass(const std::vector<char>& text, int64& count)
{
    static const char kValue[] = "[Values][";
    const char* p = std::strstr(text.data(), kValue);
    float64 sum = 0;
    count = 0;
    if (!p)
        return sum;
    p += sizeof kValue - 1;
    for (;;)
    {
        char* end = nullptr;
        const float64 v = std::strtod(p, &end);
        if (end == p)
            break;
        sum += v;
        ++count;
        p = end;
    }
    return sum;
}

std::vector<char> ReadListText()
{
    std::ifstream file(ListPath(), std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text.push_back(0);
    return text;
}

// Seconds of one strtod pass over the list, the best of three.
float64 StrtodSeconds()
{
    const std::vector<char> text = ReadListText();
    float64 best = 1e30;
    for (int k = 0; k < 3; ++k)
    {
        int64 count = 0;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(StrtodPass(text, count));
        const float64 seconds = std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count();
        if (count != kListNumbers)
            return -1;
        best = seconds < best ? seconds : best;
    }
    return best;
}

void BM_LoadNumberList(benchmark::State& state)
{
    const int64 size = ListFileSize();
    if (size <= 0)
    {
        state.SkipWithError("list file not written");
        return;
    }
    const int64 peak = PeakGrowthOfLoad();
    const float64 strtod_seconds = StrtodSeconds();
    bool identical = true;
    float64 seconds = 0;
    for (auto _ : state)
    {
        zvslist<uint8> bytes;
        bench_samples loaded;
        const auto start = std::chrono::steady_clock::now();
        if (!zv2file::LoadFile(bytes, ListFileName(), {bench_samples::StaticTypeInfo(), &loaded}, zvstring()))
            state.SkipWithError("load failed");
        seconds += std::chrono::duration<float64>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        identical = identical && SameAsWritten(loaded);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = float64(size) / 1e6;
    state.counters["peak_MB"] = float64(peak) / 1e6;
    state.counters["peak_per_file"] = peak >= 0 ? float64(peak) / float64(size) : -1;
    state.counters["identical"] = identical ? 1 : 0;
    state.counters["strtod_s"] = strtod_seconds;
    state.counters["load_per_strtod"] = strtod_seconds > 0 ? seconds / float64(state.iterations()) / strtod_seconds : -1;
}

void BM_StrtodNumberList(benchmark::State& state)
{
    if (ListFileSize() <= 0)
    {
        state.SkipWithError("list file not written");
        return;
    }
    const std::vector<char> text = ReadListText();
    for (auto _ : state)
    {
        int64 count = 0;
        benchmark::DoNotOptimize(StrtodPass(text, count));
        if (count != kListNumbers)
            state.SkipWithError("strtod pass missed numbers");
    }
    state.SetBytesProcessed(state.iterations() * int64(text.size() - 1));
}
}  // namespace

BENCHMARK(BM_LoadNumberList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StrtodNumberList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save)->Arg(kText)->Arg(kBinary)->Arg(kCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(kText)->Arg(kBinary)->Arg(kCompressed)->Unit(benchmark::kMillisecond);
