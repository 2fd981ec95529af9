#pragma once
// GL calls of the renderer recorded with their arguments (pointers as addresses) and results,
// through the entry-point table: a test names the slots it wants, every call is passed on to the
// driver. One recording at a time, on the render thread. Use:
//   #define RECORDED(X) X(Enable) X(DrawArrays)
//   void Install(zvgl_functions& table) { RECORDED(ZVTEST_GL_SWAP) }
//   zvtest::gl_recording<Install> calls;  // until the end of the scope
#include "shared/system/windows/zvwinogl.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace zvtest
{
struct gl_call
{
    std::string name;
    std::vector<int64> args;
    int64 result = 0;  // not compared

    bool operator==(const gl_call& other) const { return name == other.name && args == other.args; }
};

inline std::ostream& operator<<(std::ostream& out, const gl_call& call)
{
    out << call.name << '(';
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i ? ", " : "") << call.args[i];
    return out << ") -> " << call.result;
}

inline gl_call Gl(const char* name, std::vector<int64> args) { return {name, std::move(args), 0}; }

inline std::vector<gl_call> g_gl_calls;
inline zvgl_functions g_gl_passed_on;

template <typename T>
int64 GlNumber(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return int64(reinterpret_cast<uintptr_t>(value));
    else
        return int64(value);
}

template <typename F>
struct gl_recorder;
template <typename R, typename... A>
struct gl_recorder<R(GLAPIENTRY*)(A...)>
{
    template <auto Slot, const char* Name>
    static R GLAPIENTRY Record(A... args)
    {
        const size_t at = g_gl_calls.size();
        g_gl_calls.push_back({Name, {GlNumber(args)...}, 0});
        if constexpr (std::is_void_v<R>)
            (g_gl_passed_on.*Slot)(args...);
        else
        {
            R result = (g_gl_passed_on.*Slot)(args...);
            g_gl_calls[at].result = GlNumber(result);
            return result;
        }
    }
};

// The name lives in the block, so that several files of one translation unit can record the same call.
#define ZVTEST_GL_SWAP(name) \
    if (table.name) \
    { \
        static constexpr char kGlName[] = "gl" #name; \
        table.name = zvtest::gl_recorder<decltype(table.name)>::Record<&zvgl_functions::name, kGlName>; \
    }

// Records from construction to destruction, then puts the table back.
template <void (*Install)(zvgl_functions&)>
class gl_recording
{
public:
    gl_recording()
    {
        g_gl_passed_on = zvgl;
        g_gl_calls.clear();
        Install(zvgl);
    }
    ~gl_recording() { zvgl = g_gl_passed_on; }
    gl_recording(const gl_recording&) = delete;
    gl_recording& operator=(const gl_recording&) = delete;

    static std::vector<gl_call>& Calls() { return g_gl_calls; }
    static std::vector<gl_call> Named(const std::string& name)
    {
        std::vector<gl_call> found;
        for (const gl_call& call : g_gl_calls)
            if (call.name == name)
                found.push_back(call);
        return found;
    }
    static int Count(const std::string& name) { return int(Named(name).size()); }
    // Position of the first call of that name and first argument from the given position on, or -1.
    static int Find(const std::string& name, int64 first_argument, int from = 0)
    {
        for (size_t i = size_t(from); i < g_gl_calls.size(); ++i)
            if (g_gl_calls[i].name == name && !g_gl_calls[i].args.empty() && g_gl_calls[i].args[0] == first_argument)
                return int(i);
        return -1;
    }
};
}  // namespace zvtest
