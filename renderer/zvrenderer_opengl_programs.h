#pragma once
// The GL side of shader programs: the assembled stage texts of a shader, the linked program with
// its active uniforms and sampler locations, the typed uniform setters and the change tests that
// keep unchanged values away from the driver.
#include "foundation/zvmemory.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture.h"

#include <cstddef>
#include <functional>

// Float change tests: a NaN new value or a difference below 1e-8 is no change; otherwise a
// relative difference above 1e-6 is one. The float form computes in float.
bool zvfloat_differs(float32 old_value, float32 new_value);
bool zvdouble_differs(float64 old_value, float64 new_value);

// Quicksort of the items first..last of a string list; an empty comparison throws
// std::bad_function_call.
void zvslist_sort_strings(zvslist<zvstring>& list, int64 first, int64 last,
                          const std::function<int64(const zvstring&, const zvstring&)>& compare);

struct zvshader_stage_source
{
    static constexpr int32 kVertex = 1;
    static constexpr int32 kPixel = 2;

    int32 kind = 0;
    zvstring text;
};

// One shader file assembled for one define list; kept for the whole process.
class zvshader_source
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) { zvmemory::Free(pointer); }

    // The cache in insertion order.
    static const zvslist<zvshader_source*>& Cache();

    zvstring name;  // folder + shader name + ".qsh"
    zvslist<zvstring> defines;
    zvslist<zvshader_stage_source> stages;  // vertex first, then pixel
};

// An active uniform of a linked program, with the values last sent as doubles.
class zvshader_active_uniform
{
public:
    // Differs from any value a caller sends, so the first write always goes out.
    static constexpr float64 kUnsent = 121233432.12;

    // Sent when a component differs from the stored one.
    void SetFloat(float64 x);
    void SetVec2(float64 x, float64 y);
    void SetVec3(float64 x, float64 y, float64 z);
    void SetVec4(float64 x, float64 y, float64 z, float64 w);
    // Always sent, at most 256 values; nothing is stored.
    void SetFloatArray(uint32 count, const float64* values);
    // Column-major matrices of 16 values. One matrix is compared and stored; any other count is
    // always sent, at most 64.
    void SetMat4(uint32 count, const float64* matrices);

    zvstring name;  // without a trailing "[0]"
    int32 array_size = 0;
    int32 location = -1;
    const zvshader_program_data* owner = nullptr;
    float64 cache[16] = {kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent,
                         kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent, kUnsent};
    int32 stamp = -1;  // the group counter last received, -1 never written

private:
    // Stores and reports whether any component changed.
    bool Changed(const float64* values, uint32 count);
};

// A linked GL program.
class zvsysrenderer_resource_opengl_shader : public zvrenderer_resource
{
public:
    static constexpr uint32 kMaxSamplers = 16;

    explicit zvsysrenderer_resource_opengl_shader(uint32 program_name);
    // Deletes the GL program while a context is current; the state cache forgets it as current.
    ~zvsysrenderer_resource_opengl_shader() override;
    zvsysrenderer_resource_opengl_shader(const zvsysrenderer_resource_opengl_shader&) = delete;
    zvsysrenderer_resource_opengl_shader& operator=(const zvsysrenderer_resource_opengl_shader&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) { zvmemory::Free(pointer); }

    // The active uniform of that name, null when the program has none.
    zvshader_active_uniform* FindUniform(const zvstring& uniform_name);

    uint32 program = 0;
    const zvshader_program_data* owner = nullptr;
    // One slot per sampler of the description (first 16), -1 where the program does not use it.
    uint32 sampler_count = 0;
    int32 sampler_locations[kMaxSamplers] = {};
    uint32 handle_count = 0;
    uint64 handles[kMaxSamplers] = {};
    zvslist<zvshader_active_uniform> uniforms;
    // Every member of the built-in blocks in block and member order; null where unused.
    zvslist<zvshader_active_uniform*> block_members;
};
