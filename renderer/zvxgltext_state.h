#pragma once
// What the OpenGL backend last set in its context. The backend never asks GL for state: it
// compares with this record and skips calls whose value is in place. One instance per context,
// replaced by every InitContext; render thread only, so nothing here is locked.
#include "renderer/zvrenderer.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "shared/system/windows/zvwinogl.h"

class zvstreaming_buffer;

// The identity of the vertex layout last specified, and the format of each attribute slot.
struct zvxgltext_layout_identity
{
    uint64 packed_offsets = 0;
    uint32 vertex_size = 0;
    uint32 attribute_mask = 0;
};

struct zvxgltext_attribute_format
{
    int32 components = 0;
    uint32 type = GL_FLOAT;
    bool normalized = false;
    int32 stride = 0;
};

struct zvxgltext_attributes
{
    zvxgltext_layout_identity identity;
    zvxgltext_attribute_format formats[8];
};

// A pool of reusable buffers of one size class (kept for the ring's growth; never filled).
struct zvxgltext_size_class
{
    uint32 byte_limit = 0;
    uint32 use_counter = 0;
    zvslist<zvrenderer_buffer*> buffers;
};

class zvxgltext_state
{
public:
    zvxgltext_state();
    // Deletes the ring; GL objects only go while a context is current on this thread.
    ~zvxgltext_state();
    zvxgltext_state(const zvxgltext_state&) = delete;
    zvxgltext_state& operator=(const zvxgltext_state&) = delete;

    // The process-wide cache: null before the first InitContext and after the renderer is gone.
    static zvxgltext_state* Get();
    // Deletes the previous cache and makes a new one current.
    static zvxgltext_state* Create();
    static void Destroy();
    // GL calls are only safe where a context is current (not in the static clean-up at exit).
    static bool ContextIsCurrent();

    // Maps a blend factor index (0-7) to its GL value; other indices give GL_ONE.
    static GLenum BlendFactor(int32 index);

    bool debug_output = false;
    bool trace = false;
    uint64 ring_position = 0;
    zvslist<zvstreaming_buffer*> ring;  // owned
    zvxgltext_size_class size_classes[4];
    zvrenderer_buffer default_buffer;
    bool pass_active = false;
    zvstring pass_name;
    bool blend = false;
    bool alpha_to_coverage = false;
    int32 blend_factors[4] = {4, 4, 4, 4};
    int32 cull_mode = 2;
    int32 depth_test_off = 0;
    int32 depth_write_off = 0;
    bool cull_face_back = true;
    bool stencil_test = false;
    bool multisample = false;
    float32 clear_colour[4] = {0, 0, 0, 1};
    bool polygon_offset_fill = false;
    float32 polygon_offset[2] = {1, 1};
    bool colour_mask[4] = {true, true, true, true};
    zvrenderer_viewport viewport = {0, 0, 100, 100, 1.0f};
    zvrenderer_viewport scissor = {0, 0, 100, 100, 1.0f};
    uint32 texture_per_unit[16] = {};
    // The one-colour stand-ins for missing maps, by texture index; 0 until first needed.
    uint32 default_textures[32] = {};
    uint32 active_texture_unit = 0;
    zvxgltext_attributes attributes;
    uint32 bound_array_buffer = 0;
    uint32 bound_element_buffer = 0;
    uint32 bound_vertex_array = 0;
    uint32 bound_uniform_buffer = 0;
    uint32 bound_texture_buffer = 0;
    uint32 vertex_binding_buffer = 0;
    uint32 vertex_binding_stride = 0;
    bool nv_vertex_client_state = false;
    bool nv_element_client_state = false;
    uint64 nv_addresses[8] = {};
    bool primitive_restart = false;
    const void* current_program = nullptr;
    uint32 bound_framebuffer = 0;

private:
    void DeleteRing();
};
