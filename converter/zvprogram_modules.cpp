// The program-module manager: module table, name stack, the switch at the start of a frame, the
// letterboxed viewport and the posted calls.
#include "converter/zvprogram_modules.h"

#include "foundation/zv2file.h"
#include "foundation/zvmemory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// Bounds on height over width. A target with an aspect below 0.5 is wider than the viewport and
// gets side bars; one above 1.0 is taller and gets bars above and below.
constexpr float32 kAspectMinimum = 0.5f;
constexpr float32 kAspectMaximum = 1.0f;

// A posted call: the function that delivers it and, behind this header, copies of its arguments.
struct posted_call
{
    // RunTakenCalls calls this with the module current at that moment and the frame's unclamped
    // aspect; the function casts the header back to the record type it was posted as.
    void (*deliver)(const posted_call& call, zvprogram_module& module, float32 aspect) = nullptr;
    bool own_block = false;  // did not fit the arena: allocated alone and freed once it ran
};

struct posted_pointer : posted_call
{
    float64 t;
    int32 touch;
    uint32 flags;
    float64 x, y, dx, dy, radius;
};

struct posted_key : posted_call
{
    float64 t;
    int32 key;
    int32 character;
    bool shift, control, alt;
};

struct posted_wheel : posted_call
{
    float64 t, x, y, delta;
};

struct module_entry
{
    // Null until the first switch to this name; Register and Shutdown delete it.
    zvprogram_module* module = nullptr;  // cached; never one with the delete-when-left flag
    zvstring name;
    zvprogram_modules::factory make;
};

struct arena
{
    // The 16-byte alignment matches the rounding in Post, so a record placed at a rounded offset
    // is aligned for any type aligned to 16 or less.
    alignas(16) uint8 bytes[zvprogram_modules::kArenaBytes];
};

struct manager_state
{
    // Kept in registration order; TakeModule uses the first entry whose name matches, and Register
    // erases an earlier entry of the same name.
    std::vector<module_entry> table;
    std::vector<zvstring> stack;
    zvprogram_module* current = nullptr;
    // Empty means no switch is pending; Frame switches when it is set and Switch empties it again.
    zvstring requested;
    // The target's height over width as given, and that value held between the bounds; the clamped
    // one is what Enter receives.
    float32 aspect = 1.0f;
    float32 clamped_aspect = 1.0f;
    float32 aspect_minimum = kAspectMinimum;
    float32 aspect_maximum = kAspectMaximum;
    zvprogram_viewport viewport;
    // The size that last caused a re-entry; it starts at zero, so the first resize to a size of a
    // pixel or more triggers one.
    float64 last_resize_width = 0.0;
    float64 last_resize_height = 0.0;

    // Posts go to the filling list and arena; a frame takes both and the other pair fills, so a
    // call that posts while the taken batch runs cannot overwrite records not yet run.
    std::mutex queue_mutex;
    std::vector<posted_call*> lists[2];
    arena arenas[2];
    int32 filling = 0;
    uint32 fill_offset = 0;
};

manager_state& State()
{
    // A function-local static is built on first use, so registering from other static initialisers
    // does not depend on initialisation order.
    static manager_state state;
    return state;
}

float32 Clamp(const manager_state& s, float32 aspect)
{
    // For example, 0.3 becomes 0.5, 1.6 becomes 1.0 and 0.75 stays.
    return std::min(std::max(aspect, s.aspect_minimum), s.aspect_maximum);
}

// Pointer and wheel positions are normalised to the whole target; the module's viewport is the
// letterboxed part of it.
void MapIntoViewport(float32 aspect, float64& x, float64& y, float64& dx, float64& dy)
{
    // For a wide target with aspect 0.25, the viewport spans half the width and the scale is 2: x
    // = 0.75 maps to 1.0, the viewport's right edge, and x = 0.5 stays at the centre. Points in
    // the bars map outside 0..1.
    if (aspect < kAspectMinimum)
    {
        const float64 scale = 0.5 / float64(aspect);
        x = scale * (x - 0.5) + 0.5;
        dx *= scale;
    }
    else if (aspect > kAspectMaximum)
    {
        // A tall target with aspect 2 shows a square viewport over half the height, so y = 0.25
        // maps to 0.0 and vertical deltas double.
        const float64 scale = float64(aspect) / 1.0;
        y = scale * (y - 0.5) + 0.5;
        dy *= scale;
    }
}

// Arena records need no release; only the blocks Post allocated on overflow go back to zvmemory,
// and the list is emptied either way.
void FreeOwnBlocks(std::vector<posted_call*>& list)
{
    for (posted_call* call : list)
        if (call->own_block)
            zvmemory::Free(call);
    list.clear();
}

template <typename R>
void Post(const R& record)
{
    // Records are never destroyed, only overwritten in the arena or freed as raw memory, and their
    // alignment must fit the 16-byte rounding below.
    static_assert(std::is_trivially_destructible_v<R> && alignof(R) <= 16);
    manager_state& s = State();
    const std::lock_guard lock(s.queue_mutex);
    // Rounds the fill offset up to a multiple of 16: 40 becomes 48, 48 stays 48.
    const uint32 offset = (s.fill_offset + 15u) & ~15u;
    void* place = nullptr;
    bool own_block = false;
    if (offset + sizeof(R) <= zvprogram_modules::kArenaBytes)
    {
        place = s.arenas[s.filling].bytes + offset;
        s.fill_offset = uint32(offset + sizeof(R));
    }
    else
    {
        // A full arena must not lose the event; this is the only post that allocates.
        place = zvmemory::Allocate(sizeof(R), "zvprogram_modules_posted", false);
        // A failed allocation drops this one event and leaves the lists and the arena unchanged.
        if (!place)
            return;
        own_block = true;
    }
    R* placed = new (place) R(record);
    // The copied record carries an own_block of false, so the flag is set after placement;
    // FreeOwnBlocks frees only heap blocks.
    placed->own_block = own_block;
    s.lists[s.filling].push_back(placed);
}

// The pointer kinds differ only in the module operation they reach.
enum class pointer_kind
{
    begin,
    move,
    end
};

template <pointer_kind kind>
void DeliverPointer(const posted_call& call, zvprogram_module& module, float32 aspect)
{
    // In the Post calls below, only posted_pointer records are paired with DeliverPointer, so this
    // cast sees a posted_pointer.
    const auto& p = static_cast<const posted_pointer&>(call);
    float64 x = p.x, y = p.y, dx = p.dx, dy = p.dy;
    MapIntoViewport(aspect, x, y, dx, dy);
    if constexpr (kind == pointer_kind::begin)
        module.PointerBegin(p.t, p.touch, p.flags, float32(x), float32(y), float32(p.radius));
    else if constexpr (kind == pointer_kind::move)
        module.PointerMove(p.t, p.touch, p.flags, float32(x), float32(y), float32(dx), float32(dy),
                           float32(p.radius));
    else
        module.PointerEnd(p.t, p.touch, p.flags, float32(x), float32(y), float32(dx), float32(dy),
                          float32(p.radius));
}

template <bool down>
void DeliverKey(const posted_call& call, zvprogram_module& module, float32)
{
    const auto& k = static_cast<const posted_key&>(call);
    if constexpr (down)
        module.KeyDown(k.t, k.key, k.character, k.shift, k.control, k.alt);
    else
        module.KeyUp(k.t, k.key, k.character, k.shift, k.control, k.alt);
}

void DeliverWheel(const posted_call& call, zvprogram_module& module, float32 aspect)
{
    const auto& w = static_cast<const posted_wheel&>(call);
    // A wheel event has no deltas; throwaway values take the scaling so that only the position is
    // mapped.
    float64 x = w.x, y = w.y, unused_dx = 0.0, unused_dy = 0.0;
    MapIntoViewport(aspect, x, y, unused_dx, unused_dy);
    module.Wheel(w.t, x, y, w.delta);
}

void DeliverDeviceChange(const posted_call&, zvprogram_module& module, float32) { module.DeviceChange(); }

void DeliverBackAction(const posted_call&, zvprogram_module& module, float32) { module.BackAction(); }

zvprogram_module* GetOrCreate(manager_state& s, module_entry& entry)
{
    // Before every switch the bounds are reset and the clamped aspect recomputed, so Enter gets a
    // value between 0.5 and 1.0 even for a cached module.
    s.aspect_minimum = kAspectMinimum;
    s.aspect_maximum = kAspectMaximum;
    s.clamped_aspect = Clamp(s, s.aspect);
    if (entry.module)
        return entry.module;
    // A factory that returns null makes the name count as not found, so Switch falls back to
    // menu_main.
    zvprogram_module* module = entry.make();
    if (!module)
        return nullptr;
    // The manager re-opens a module by the name it was opened under.
    module->name = entry.name;
    // A module flagged for deletion on leave is never cached, so each switch to its name calls the
    // factory again.
    if (module->delete_when_left == 0)
        entry.module = module;
    return module;
}

zvprogram_module* TakeModule(manager_state& s, const zvstring& name)
{
    for (module_entry& entry : s.table)
        if (entry.name == name)
            return GetOrCreate(s, entry);
    return nullptr;
}

void RunTakenCalls(manager_state& s)
{
    int32 running;
    {
        const std::lock_guard lock(s.queue_mutex);
        // Swapping under the lock lets other threads keep posting into the other pair while this
        // batch runs without the lock; a delivered call that posts does not block on the
        // non-recursive mutex.
        running = s.filling;
        s.filling = 1 - running;
        // The list that now fills restarts empty, and its arena restarts at offset zero; the
        // records there belong to a batch that has already run.
        s.lists[s.filling].clear();
        s.fill_offset = 0;
    }
    std::vector<posted_call*>& taken = s.lists[running];
    for (posted_call* call : taken)
    {
        // The module current at this moment: an earlier call may have changed it.
        if (s.current)
            call->deliver(*call, *s.current, s.aspect);
    }
    // Calls that found no current module are not delivered, but their heap blocks are still freed
    // here.
    FreeOwnBlocks(taken);
}

void Switch(manager_state& s)
{
    // Leave runs before a module flagged for deletion is deleted; a cached module stays in its
    // table entry.
    if (zvprogram_module* left = s.current)
    {
        left->Leave();
        s.current = nullptr;
        if (left->delete_when_left != 0)
            delete left;
    }
    s.current = TakeModule(s, s.requested);
    if (!s.current)
    {
        zvfile_properties::LogError("(no module named '%s' found)\n", s.requested);
        // An unknown name falls back to menu_main; the name stack is not touched.
        s.requested = zvstring("menu_main");
        s.current = TakeModule(s, s.requested);
        if (!s.current)
        {
            zvfile_properties::LogError("(no module named '%s' found)\n", s.requested);
            // Other threads still run: no static destructors, the log is already written.
            std::_Exit(13);
        }
    }
    // Clearing the request ends the switch, so a later Frame switches only after Open, Back or
    // Resize set a name again.
    s.requested = zvstring();
    s.current->Enter(s.clamped_aspect);
}
}  // namespace

zvprogram_module::zvprogram_module(const zvstring& name_) : name(name_) {}

zvprogram_module::~zvprogram_module() = default;

void zvprogram_module::PointerBegin(float64, int32, uint32, float32, float32, float32) {}

void zvprogram_module::PointerMove(float64, int32, uint32, float32, float32, float32, float32, float32) {}

void zvprogram_module::PointerEnd(float64, int32, uint32, float32, float32, float32, float32, float32) {}

void zvprogram_module::KeyUp(float64, int32, int32, bool, bool, bool) {}

void zvprogram_module::KeyDown(float64, int32, int32, bool, bool, bool) {}

void zvprogram_module::Wheel(float64, float64, float64, float64) {}

void zvprogram_module::BackToPrevious() { zvprogram_modules::Back(); }

void zvprogram_module::DeviceChange() {}

void zvprogram_module::BackAction() {}

void zvprogram_module::Enter(float32) {}

void zvprogram_module::Update(const zvprogram_viewport&) {}

void zvprogram_module::Leave() {}

bool zvprogram_module::NeedsPaint() const { return true; }

void zvprogram_modules::Register(const zvstring& name, const factory& make)
{
    manager_state& s = State();
    for (auto it = s.table.begin(); it != s.table.end(); ++it)
    {
        if (it->name != name)
            continue;
        // Registering a name again deletes its cached module without a Leave call; if that module
        // was current, the manager has none until a later switch.
        zvprogram_module* cached = it->module;
        s.table.erase(it);
        if (cached)
        {
            if (cached == s.current)
                s.current = nullptr;
            delete cached;
        }
        break;
    }
    // The new entry goes to the end with no cached module, so the next switch to this name uses
    // the new factory.
    s.table.push_back({nullptr, name, make});
}

void zvprogram_modules::Open(const zvstring& name)
{
    manager_state& s = State();
    // Opening the name that is already pending is ignored, so repeated calls within one frame push
    // the current name once.
    if (name == s.requested)
        return;
    // The current name is pushed even while another request is pending, so Back returns to the
    // module actually on screen.
    if (s.current)
        s.stack.push_back(s.current->name);
    s.requested = name;
}

void zvprogram_modules::Back()
{
    manager_state& s = State();
    // With an empty stack, any pending request stays as it is.
    if (s.stack.empty())
        return;
    s.requested = s.stack.back();
    s.stack.pop_back();
}

void zvprogram_modules::Frame(float64 t, float64 step, int32 target_width, int32 target_height)
{
    manager_state& s = State();
    // A target without width has the window's rule: aspect 1.
    const float32 aspect =
        target_width > 0 ? float32(float64(target_height) / float64(target_width)) : 1.0f;
    s.aspect = aspect;
    s.clamped_aspect = Clamp(s, aspect);

    // Posted calls run before the switch, so input posted since the last frame reaches the module
    // it was aimed at, mapped with this frame's aspect.
    RunTakenCalls(s);

    if (!s.requested.IsEmpty())
        Switch(s);

    const int32 width = std::max(target_width, 0);
    const int32 height = std::max(target_height, 0);
    s.aspect = aspect;
    if (!s.current)
    {
        // Without a module the viewport is the whole target and no module is updated.
        s.viewport = {t, step, 0, 0, width, height, nullptr};
        return;
    }
    // A 1000 x 300 target has aspect 0.3, so the viewport is 600 x 300 at x = 200, y = 0.
    const float64 viewport_width = aspect >= s.aspect_minimum ? float64(width) : float64(height) / 0.5;
    // A 400 x 800 target has aspect 2, so the viewport is 400 x 400 at x = 0, y = 200.
    const float64 viewport_height = aspect > s.aspect_maximum ? 1.0 * viewport_width : float64(height);
    s.clamped_aspect = Clamp(s, aspect);
    s.viewport = {t,
                  step,
                  int32((float64(width) - viewport_width) * 0.5),
                  int32((float64(height) - viewport_height) * 0.5),
                  int32(viewport_width),
                  int32(viewport_height),
                  nullptr};
    s.current->Update(s.viewport);
}

void zvprogram_modules::Paint(zvrenderer_common_uniforms* view)
{
    manager_state& s = State();
    if (!s.current)
        return;
    // The uniforms pointer lives in the viewport only for the paint; the next Frame overwrites the
    // viewport with a null one.
    s.viewport.view = view;
    s.current->Paint(s.viewport, view);
}

bool zvprogram_modules::NeedsPaint()
{
    const manager_state& s = State();
    return !s.current || s.current->NeedsPaint();
}

void zvprogram_modules::Resize(int32 width, int32 height)
{
    manager_state& s = State();
    if (!s.current)
        return;
    // A change of less than one pixel in both dimensions is ignored; the stored size changes only
    // while a module is current.
    if (std::abs(float64(width) - s.last_resize_width) < 1.0 && std::abs(float64(height) - s.last_resize_height) < 1.0)
        return;
    s.last_resize_width = width;
    s.last_resize_height = height;
    // Requesting the current name runs a full switch: a cached module gets Leave and then Enter, a
    // module flagged for deletion is deleted and recreated, and the name stack is not touched.
    s.requested = s.current->name;
}

void zvprogram_modules::Shutdown()
{
    manager_state& s = State();
    // Cached modules are deleted through the table; the current one is deleted separately only if
    // no table entry held it.
    for (module_entry& entry : s.table)
    {
        if (!entry.module)
            continue;
        if (entry.module == s.current)
            s.current = nullptr;
        delete entry.module;
        entry.module = nullptr;
    }
    if (s.current)
    {
        delete s.current;
        s.current = nullptr;
    }
    s.table.clear();
    s.stack.clear();
    s.requested = zvstring();
    // A later application starts from the first resize again.
    s.last_resize_width = 0.0;
    s.last_resize_height = 0.0;
    // Posting threads may still run, so the lists are emptied under the lock.
    const std::lock_guard lock(s.queue_mutex);
    FreeOwnBlocks(s.lists[0]);
    FreeOwnBlocks(s.lists[1]);
    s.fill_offset = 0;
}

void zvprogram_modules::PostPointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius)
{
    // A begin has no deltas, so zero is posted for dx and dy.
    Post(posted_pointer{{&DeliverPointer<pointer_kind::begin>}, t, touch, flags, x, y, 0.0, 0.0, radius});
}

void zvprogram_modules::PostPointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx,
                                        float64 dy, float64 radius)
{
    Post(posted_pointer{{&DeliverPointer<pointer_kind::move>}, t, touch, flags, x, y, dx, dy, radius});
}

void zvprogram_modules::PostPointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx,
                                       float64 dy, float64 radius)
{
    Post(posted_pointer{{&DeliverPointer<pointer_kind::end>}, t, touch, flags, x, y, dx, dy, radius});
}

void zvprogram_modules::PostKeyUp(float64 t, int32 key, int32 character, bool shift, bool control, bool alt)
{
    Post(posted_key{{&DeliverKey<false>}, t, key, character, shift, control, alt});
}

void zvprogram_modules::PostKeyDown(float64 t, int32 key, int32 character, bool shift, bool control, bool alt)
{
    Post(posted_key{{&DeliverKey<true>}, t, key, character, shift, control, alt});
}

void zvprogram_modules::PostWheel(float64 t, float64 x, float64 y, float64 delta)
{
    Post(posted_wheel{{&DeliverWheel}, t, x, y, delta});
}

void zvprogram_modules::PostDeviceChange() { Post(posted_call{&DeliverDeviceChange}); }

void zvprogram_modules::PostBackAction() { Post(posted_call{&DeliverBackAction}); }

zvprogram_module* zvprogram_modules::Current() { return State().current; }

const zvprogram_viewport& zvprogram_modules::Viewport() { return State().viewport; }

float32 zvprogram_modules::ClampedAspect() { return State().clamped_aspect; }

int64 zvprogram_modules::StackDepth() { return int64(State().stack.size()); }

zvslist<zvstring> zvprogram_modules::RegisteredNames()
{
    // A copy in table order; later registrations do not change it.
    zvslist<zvstring> names;
    for (const module_entry& entry : State().table)
        names.Append(entry.name);
    return names;
}
