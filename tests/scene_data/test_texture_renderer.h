#pragma once
// The recording renderer made current for the duration of a test, and helpers shared by the
// texture tests.
#include "foundation/zvlog.h"
#include "scene_data/zvtexture.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

// Makes a recording renderer current; the renderer is deleted when the fixture ends.
class texture_renderer_test : public testing::Test
{
protected:
    void SetUp() override
    {
        renderer = new recording_renderer();
        zvrenderer::SetCurrent(renderer);
    }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    recording_renderer* renderer = nullptr;
};

inline std::string NarrowText(const zvstring& s)
{
    std::string out(size_t(s.Length()) + 1, '\0');
    out.resize(size_t(s.ToNarrow(out.data(), int64(out.size()))));
    return out;
}

// Log lines written while an object lives, read back from a log file of its own.
class texture_log_capture
{
public:
    explicit texture_log_capture(const std::string& name) : path(name + ".log")
    {
        std::remove(path.c_str());
        zvlog::SetFileName(zvstring(path.c_str()));
    }
    ~texture_log_capture() { zvlog::SetFileName(zvstring("zv.log")); }
    std::string Text() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int Count(const std::string& needle) const
    {
        const std::string text = Text();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

private:
    std::string path;
};
