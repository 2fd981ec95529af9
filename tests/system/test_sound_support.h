#pragma once
#include "zvtest_support.h"
// Helpers shared by the sound tests: the sound layer started once per process on OpenAL's null
// driver, .qsb fixtures written through the layer's own writer, log reading, and child processes
// for tests that need OpenAL started from scratch.
#include "foundation/zvlog.h"
#include "shared/system/windows/zvsyssound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace soundtest
{
inline std::string Narrow(const zvstring& s)
{
    std::string out;
    for (int64 i = 0; i < s.Length(); ++i)
        out += char(s[i] < 256 ? s[i] : '?');
    return out;
}

inline zvstring Z(const std::string& text)
{
    return zvstring(text.c_str(), int64(text.size()));
}

// ---- log ----

using zvtest::log_line;

inline std::string StartLog(const std::string& name)
{
    const std::string path = "sound_" + name + ".log";
    std::remove(path.c_str());
    zvlog::SetFileName(Z(path));
    zvlog::Print(false, "test", "\nlog start\n");
    return path;
}

inline std::vector<log_line> ReadLog(const std::string& path) { return zvtest::ParseLog(zvtest::ReadFile(path)); }

// The first line holding the text; tag and text are empty when there is none.
inline log_line FindLog(const std::string& path, const std::string& text)
{
    for (const log_line& line : ReadLog(path))
        if (line.text.find(text) != std::string::npos)
            return line;
    return {};
}

// ---- the layer ----

// One start per process, on whatever driver ALSOFT_DRIVERS names (null unless a test says otherwise).
inline int32 EnsureSoundLayer()
{
    static const int32 result = [] {
        StartLog("init");
        const int32 r = zvsyssound::Init();
        zvlog::Print(false, "test", "\n");
        return r;
    }();
    return result;
}

// ---- .qsb fixtures ----

inline zvsoundeffect_data MakeData(const char* format, float32 frequency, const std::vector<uint8>& bytes)
{
    zvsoundeffect_data data;
    data.format = zvstring(format);
    data.frequency = frequency;
    for (uint8 b : bytes)
        data.data.Append(b);
    return data;
}

// 16-bit little-endian bytes of the samples.
inline std::vector<uint8> Bytes16(const std::vector<int16>& samples)
{
    std::vector<uint8> bytes;
    for (int16 s : samples)
    {
        bytes.push_back(uint8(uint16(s) & 0xFF));
        bytes.push_back(uint8(uint16(s) >> 8));
    }
    return bytes;
}

inline std::vector<int16> Sine(float64 frequency, float64 rate, int64 count, float64 amplitude)
{
    std::vector<int16> samples;
    for (int64 i = 0; i < count; ++i)
        samples.push_back(int16(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * frequency * float64(i) / rate))));
    return samples;
}

inline void WriteQsb(const std::string& path, const zvsoundeffect_data& data, bool compressed = true)
{
    ASSERT_TRUE(zvsyssound::SaveSoundData(Z(path), data, compressed)) << path;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// ---- children ----

// Death tests re-execute the program, so OpenAL starts afresh there with the child's own settings.
inline void UseFreshProcesses()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Ends a child: its failures go to stderr (shown by the parent), its temporary folder is removed.
// With run_exit_handlers the program's exit path runs, the mixer teardown included.
[[noreturn]] inline void FinishChild(const std::vector<std::string>& failures, bool run_exit_handlers = false)
{
    for (const std::string& failure : failures)
        std::fprintf(stderr, "child: %s\n", failure.c_str());
    std::fflush(stderr);
    if (const char* root = std::getenv("ZVTEST_ROOT"))
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    const int code = failures.empty() ? 0 : 1;
    if (run_exit_handlers)
        std::exit(code);
    std::_Exit(code);
}

// Collects a child's failed checks.
struct child_checks
{
    std::vector<std::string> failures;
    void Check(bool ok, const std::string& what)
    {
        if (!ok)
            failures.push_back(what);
    }
};
}  // namespace soundtest
