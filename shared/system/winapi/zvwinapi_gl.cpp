// WGL on GLX: pixel formats are the screen's frame-buffer configurations, contexts are GLX
// contexts current per thread, and the WGL extension functions are built on the GLX extensions
// that the display really offers (swap control, context attributes, renderer queries). Swap
// control is offered everywhere: where GLX has none, the swaps are paced here.
#include "shared/system/winapi/zvwinapi.h"

#include "shared/system/winapi/zvwinapi_x11.h"

#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <time.h>

// CreateContextAttribsARB passes WGL attribute tokens and bits to GLX unchanged; these checks stop
// the build if any pair differs.
static_assert(WGL_CONTEXT_MAJOR_VERSION_ARB == GLX_CONTEXT_MAJOR_VERSION_ARB);
static_assert(WGL_CONTEXT_MINOR_VERSION_ARB == GLX_CONTEXT_MINOR_VERSION_ARB);
static_assert(WGL_CONTEXT_FLAGS_ARB == GLX_CONTEXT_FLAGS_ARB);
static_assert(WGL_CONTEXT_PROFILE_MASK_ARB == GLX_CONTEXT_PROFILE_MASK_ARB);
static_assert(WGL_CONTEXT_DEBUG_BIT_ARB == GLX_CONTEXT_DEBUG_BIT_ARB);
static_assert(WGL_CONTEXT_CORE_PROFILE_BIT_ARB == GLX_CONTEXT_CORE_PROFILE_BIT_ARB);
static_assert(WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB == GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB);
static_assert(WGL_CONTEXT_ES2_PROFILE_BIT_EXT == GLX_CONTEXT_ES2_PROFILE_BIT_EXT);

namespace
{
constexpr DWORD kErrorInvalidPixelFormat = 2000;
constexpr DWORD kErrorInvalidOperation = 4317;
constexpr std::uint32_t kContextMagic = 0x43524C47;  // "GLRC"

// Handle behind an HGLRC: its address is the handle, accepted only while it is listed in
// gl_state::contexts.
struct context_record
{
    std::uint32_t magic = kContextMagic;
    GLXContext context = nullptr;
};

// Shared by all threads and used under mutex. configs and the extension strings are filled once
// and then left alone, so references to them stay valid after the lock is released.
struct gl_state
{
    std::mutex mutex;
    bool configs_read = false;
    std::vector<GLXFBConfig> configs;  // pixel format n is configs[n - 1]
    std::map<Window, int> formats;     // the pixel format set on each X window
    // Every live context record; a handle counts as valid only when found here.
    std::vector<context_record*> contexts;
    bool extensions_read = false;
    std::string glx_extensions;
    std::string wgl_extensions;
};

// Never destroyed: contexts may be deleted by static destructors of other files.
gl_state& State()
{
    static gl_state* state = new gl_state;
    return *state;
}

// What the last successful wglMakeCurrent on this thread set; wglGetCurrentContext and
// wglGetCurrentDC return these.
thread_local HDC current_dc = nullptr;
thread_local HGLRC current_context = nullptr;

Display* Connection() { return zvwinapi_x11::SharedDisplay(); }

// Accepts only a whole space-separated token. In "GLX_EXT_swap_control_tear GLX_EXT_swap_control",
// the first hit for GLX_EXT_swap_control is followed by '_' and rejected; the second ends the list
// and is accepted.
bool HasToken(const std::string& list, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (std::size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1))
    {
        const bool starts = at == 0 || list[at - 1] == ' ';
        const bool ends = at + length == list.size() || list[at + length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// The GLX extensions usable with this display (client and server), read once.
const std::string& GlxExtensions()
{
    // Without a display the list stays empty and is not read again, so every GLX extension then
    // reads as absent.
    gl_state& s = State();
    const std::lock_guard lock(s.mutex);
    if (!s.extensions_read)
    {
        if (Display* display = Connection())
            if (const char* list = glXQueryExtensionsString(display, DefaultScreen(display)))
                s.glx_extensions = list;
        s.extensions_read = true;
    }
    return s.glx_extensions;
}

bool HasGlx(const char* name) { return HasToken(GlxExtensions(), name); }

bool HasSwapControl()
{
    // Any one of the three counts. With none, SwapIntervalEXT only stores the interval and
    // SwapBuffers paces itself.
    return HasGlx("GLX_EXT_swap_control") || HasGlx("GLX_MESA_swap_control") || HasGlx("GLX_SGI_swap_control");
}

// Swap pacing for displays whose GLX cannot synchronise (Xvfb, some remote servers): the interval
// last set, and the time of the last paced swap.
struct swap_pacing
{
    // Atomic because SwapIntervalEXT stores it and SwapBuffers reads it without the mutex; the
    // other fields are guarded by mutex.
    std::atomic<int> interval{0};
    std::mutex mutex;
    double previous = 0;        // seconds on the monotonic clock, 0 before the first swap
    double period = 0;          // seconds; read from the display now and then
    // Negative until the rate has been read once.
    double period_read_at = -1;
};

swap_pacing& Pacing()
{
    // Allocated once and never destroyed, like State.
    static swap_pacing* pacing = new swap_pacing;
    return *pacing;
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds as a double on the same clock the pacing sleep uses.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sleeps until the next period boundary at least interval periods after the previous swap, as a
// synchronised swap would wait for the display.
void PaceSwap(int interval)
{
    // Example at 60 Hz, with a period of about 0.01667 s. With the previous swap at 10.0 and
    // interval 1, the target is 10.01667. A call at 10.03 is late, so the target becomes 10.0 plus
    // ceil(1.8) periods, 10.03333. previous takes the target before the sleep, so the next call
    // measures from the scheduled time.
    swap_pacing& pacing = Pacing();
    double target = 0;
    {
        const std::lock_guard lock(pacing.mutex);
        const double now = Now();
        // The mode may change (fullscreen): look at the rate again once a second.
        if (pacing.period_read_at < 0 || now - pacing.period_read_at > 1.0)
        {
            const int rate = zvwinapi_x11::CurrentRefreshRate();
            // A rate that cannot be read is taken as 60 Hz.
            pacing.period = 1.0 / (rate > 0 ? rate : 60);
            pacing.period_read_at = now;
        }
        // The first paced swap only records the time and does not wait.
        if (pacing.previous <= 0)
        {
            pacing.previous = now;
            return;
        }
        target = pacing.previous + interval * pacing.period;
        // Late: wait for the next boundary, keeping the phase of the previous swaps.
        if (now > target)
            target = pacing.previous + std::ceil((now - pacing.previous) / pacing.period) * pacing.period;
        pacing.previous = target;
    }
    timespec until{};
    // Splits the target into seconds and nanoseconds; rounding of the double can yield a full
    // second of nanoseconds, which is carried.
    until.tv_sec = time_t(target);
    until.tv_nsec = long((target - double(until.tv_sec)) * 1e9);
    if (until.tv_nsec >= 1000000000L)
    {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    // The deadline is absolute, so a sleep cut short by a signal resumes without lengthening the
    // wait. clock_nanosleep returns its error instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
}

}  // namespace

// Reports, under the pacing lock, the time the last paced swap was scheduled for (0 before any)
// and the period in use.
void zvwinapi_x11::LastPacedSwap(double& due, double& period)
{
    swap_pacing& pacing = Pacing();
    const std::lock_guard lock(pacing.mutex);
    due = pacing.previous;
    period = pacing.period;
}

namespace
{
// glXGetProcAddressARB may return an address for a function the driver lacks, so callers also
// check the extension list.
PROC GlxProc(const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); }

// The screen's configurations; their order fixes the pixel format numbers. Caller holds the mutex.
const std::vector<GLXFBConfig>& ConfigsLocked(Display* display)
{
    // The first read fixes the numbering: configuration n is pixel format n. A failed read leaves
    // the list empty for good, and every format number is then invalid.
    gl_state& s = State();
    if (!s.configs_read)
    {
        int count = 0;
        GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
        if (configs)
        {
            s.configs.assign(configs, configs + count);
            XFree(configs);
        }
        s.configs_read = true;
    }
    return s.configs;
}

GLXFBConfig ConfigOf(Display* display, int format)
{
    const std::lock_guard lock(State().mutex);
    const std::vector<GLXFBConfig>& configs = ConfigsLocked(display);
    // Format 0, a negative number or one past the end gives null, so an unset pixel format yields
    // no configuration.
    return format >= 1 && std::size_t(format) <= configs.size() ? configs[std::size_t(format - 1)] : nullptr;
}

int Attribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    // A failed query reads as 0, so an unknown attribute counts as absent.
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success)
        return 0;
    return value;
}

Window WindowOf(HDC dc) { return zvwinapi::NativeWindow(WindowFromDC(dc)); }

// Returns 0 when the window's attributes cannot be read.
VisualID VisualOf(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual)
        return 0;
    return XVisualIDFromVisual(attributes.visual);
}

// A configuration that can draw into windows of the visual with RGBA colour.
bool FitsWindow(Display* display, GLXFBConfig config, VisualID visual)
{
    // The visual must match the window's exactly; the other tests keep window-capable, RGBA,
    // X-renderable configurations.
    return (Attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
           (Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) &&
           Attribute(display, config, GLX_X_RENDERABLE) && VisualID(Attribute(display, config, GLX_VISUAL_ID)) == visual;
}

int ColorBits(Display* display, GLXFBConfig config)
{
    // Alpha is counted separately and is not part of this sum.
    return Attribute(display, config, GLX_RED_SIZE) + Attribute(display, config, GLX_GREEN_SIZE) +
           Attribute(display, config, GLX_BLUE_SIZE);
}

// Lower is closer: what is missing weighs most, then multisampling and slow configurations, then
// bits beyond what was asked.
long Distance(Display* display, GLXFBConfig config, int color, int alpha, int depth, int stencil)
{
    // Example, asking 24 colour, 8 alpha, 24 depth and 8 stencil: a 24/8/24/8 configuration scores
    // 0, the same with multisampling 500, and one with 16 depth bits 10000. With depth -1 all
    // depth bits count as extra, so the smallest depth buffer wins.
    long distance = 0;
    const int have_color = ColorBits(display, config);
    const int have_alpha = Attribute(display, config, GLX_ALPHA_SIZE);
    const int have_depth = Attribute(display, config, GLX_DEPTH_SIZE);
    const int have_stencil = Attribute(display, config, GLX_STENCIL_SIZE);
    if (have_color < color)
        distance += 100000;
    if (have_alpha < alpha)
        distance += 10000;
    if (depth >= 0 && have_depth < depth)
        distance += 10000;
    if (have_stencil < stencil)
        distance += 1000;
    if (Attribute(display, config, GLX_SAMPLE_BUFFERS) > 0)
        distance += 500;
    if (Attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
        distance += 200;
    distance += std::max(0, have_color - color) + std::max(0, have_alpha - alpha) +
                (depth >= 0 ? std::max(0, have_depth - depth) : have_depth) + std::max(0, have_stencil - stencil);
    return distance;
}

// Tests membership in contexts before the pointer is used, so a deleted or unrelated handle is
// rejected without being read. Caller holds the mutex.
context_record* FindContextLocked(HGLRC context)
{
    auto* record = reinterpret_cast<context_record*>(context);
    const std::vector<context_record*>& contexts = State().contexts;
    return record && std::find(contexts.begin(), contexts.end(), record) != contexts.end() ? record : nullptr;
}

// The record is created outside the lock and listed under it.
HGLRC AddContext(GLXContext context)
{
    auto* record = new context_record;
    record->context = context;
    const std::lock_guard lock(State().mutex);
    State().contexts.push_back(record);
    return reinterpret_cast<HGLRC>(record);
}

// The configuration of the pixel format set on the device context's window; null when none.
GLXFBConfig WindowConfig(Display* display, HDC dc)
{
    // Reads the window's format under the mutex and releases it before ConfigOf, which takes the
    // same non-recursive mutex.
    const Window window = WindowOf(dc);
    if (!window)
        return nullptr;
    int format = 0;
    {
        const std::lock_guard lock(State().mutex);
        const auto it = State().formats.find(window);
        if (it != State().formats.end())
            format = it->second;
    }
    return ConfigOf(display, format);
}

// ---- the WGL extension functions ----

const char* GetExtensionsStringARB(HDC)
{
    // GlxExtensions is called before the mutex is taken because it locks the same mutex. The list
    // is built once and never changed, so the returned pointer stays valid; the device context is
    // not used.
    const std::string& glx = GlxExtensions();
    gl_state& s = State();
    const std::lock_guard lock(s.mutex);
    if (s.wgl_extensions.empty())
    {
        std::string list = "WGL_ARB_extensions_string WGL_ARB_pixel_format ";
        if (HasToken(glx, "GLX_ARB_create_context"))
            list += "WGL_ARB_create_context ";
        if (HasToken(glx, "GLX_ARB_create_context_profile"))
            list += "WGL_ARB_create_context_profile ";
        if (HasToken(glx, "GLX_EXT_create_context_es2_profile"))
            list += "WGL_EXT_create_context_es2_profile ";
        if (HasToken(glx, "GLX_ARB_multisample"))
            list += "WGL_ARB_multisample ";
        // Paced by the layer itself where GLX has no swap control.
        list += "WGL_EXT_swap_control ";
        if (HasToken(glx, "GLX_EXT_swap_control_tear"))
            list += "WGL_EXT_swap_control_tear ";
        // The renderer query gives what the GPU association query gives on Windows: memory and names.
        if (HasToken(glx, "GLX_MESA_query_renderer"))
            list += "WGL_AMD_gpu_association ";
        s.wgl_extensions = list;
    }
    return s.wgl_extensions.c_str();
}

BOOL ChoosePixelFormatARB(HDC dc, const int* int_attributes, const FLOAT*, UINT max_formats, int* formats,
                          UINT* format_count)
{
    // Zeroed first so every early return reports no formats.
    if (format_count)
        *format_count = 0;
    Display* display = Connection();
    const Window window = WindowOf(dc);
    if (!display || !window || !format_count || (max_formats > 0 && !formats))
    {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    // -1 means no preference. The minimums below default to 0, which every configuration meets.
    int double_buffer = -1;
    int color = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int sample_buffers = 0;
    int samples = 0;
    bool window_wanted = false;
    // Attributes come as name-value pairs ending at a zero name. A name not handled below fails
    // the call with ERROR_INVALID_PARAMETER. The float list is ignored.
    for (const int* a = int_attributes; a && a[0] != 0; a += 2)
    {
        const int value = a[1];
        switch (a[0])
        {
        case WGL_DRAW_TO_WINDOW_ARB: window_wanted = value != 0; break;
        case WGL_SUPPORT_OPENGL_ARB: break;
        // GLX marks no configuration of a working driver as unaccelerated in a way WGL would;
        // only an explicit request for software rendering is refused.
        case WGL_ACCELERATION_ARB:
            // A request for software rendering, like a non-RGBA pixel type below, is no error: the
            // call succeeds with a count of 0.
            if (value == WGL_NO_ACCELERATION_ARB)
                return TRUE;
            break;
        case WGL_DOUBLE_BUFFER_ARB: double_buffer = value != 0 ? 1 : 0; break;
        case WGL_PIXEL_TYPE_ARB:
            if (value != WGL_TYPE_RGBA_ARB)
                return TRUE;
            break;
        case WGL_COLOR_BITS_ARB: color = value; break;
        case WGL_RED_BITS_ARB: red = value; break;
        case WGL_GREEN_BITS_ARB: green = value; break;
        case WGL_BLUE_BITS_ARB: blue = value; break;
        case WGL_ALPHA_BITS_ARB: alpha = value; break;
        case WGL_DEPTH_BITS_ARB: depth = value; break;
        case WGL_STENCIL_BITS_ARB: stencil = value; break;
        case WGL_SAMPLE_BUFFERS_ARB: sample_buffers = value; break;
        case WGL_SAMPLES_ARB: samples = value; break;
        default:
            SetLastError(DWORD(ERROR_INVALID_PARAMETER));
            return FALSE;
        }
    }
    (void)window_wanted;  // every configuration offered for a window draws to windows
    const VisualID visual = VisualOf(display, window);
    std::vector<std::pair<long, int>> matches;
    {
        const std::lock_guard lock(State().mutex);
        const std::vector<GLXFBConfig>& configs = ConfigsLocked(display);
        // Every requested size is a hard minimum here, and Distance only orders what passed. Depth
        // has no don't-care value on this path, so extra depth bits always count.
        for (std::size_t i = 0; i < configs.size(); ++i)
        {
            GLXFBConfig config = configs[i];
            if (!FitsWindow(display, config, visual))
                continue;
            if (double_buffer >= 0 && Attribute(display, config, GLX_DOUBLEBUFFER) != double_buffer)
                continue;
            if (ColorBits(display, config) < color || Attribute(display, config, GLX_RED_SIZE) < red ||
                Attribute(display, config, GLX_GREEN_SIZE) < green || Attribute(display, config, GLX_BLUE_SIZE) < blue ||
                Attribute(display, config, GLX_ALPHA_SIZE) < alpha || Attribute(display, config, GLX_DEPTH_SIZE) < depth ||
                Attribute(display, config, GLX_STENCIL_SIZE) < stencil ||
                Attribute(display, config, GLX_SAMPLE_BUFFERS) < sample_buffers ||
                Attribute(display, config, GLX_SAMPLES) < samples)
                continue;
            matches.emplace_back(Distance(display, config, color, alpha, depth, stencil), int(i + 1));
        }
    }
    // stable_sort keeps configuration order among equal distances, so the lowest format number
    // comes first in a tie.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // At most max_formats numbers are written, and format_count reports how many were written, not
    // how many matched.
    const UINT count = UINT(std::min<std::size_t>(matches.size(), max_formats));
    for (UINT i = 0; i < count; ++i)
        formats[i] = matches[i].second;
    *format_count = count;
    return TRUE;
}

// Reads each requested attribute of one pixel format from its GLX configuration; the device
// context and layer are not used. An invalid format fails with kErrorInvalidPixelFormat. An
// unknown attribute fails the call, and the values before it stay written.
BOOL GetPixelFormatAttribivARB(HDC, int format, int, UINT count, const int* attributes, int* values)
{
    Display* display = Connection();
    GLXFBConfig config = display ? ConfigOf(display, format) : nullptr;
    if (!config || (count > 0 && (!attributes || !values)))
    {
        SetLastError(kErrorInvalidPixelFormat);
        return FALSE;
    }
    for (UINT i = 0; i < count; ++i)
    {
        int value = 0;
        switch (attributes[i])
        {
        case WGL_DRAW_TO_WINDOW_ARB: value = (Attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) ? 1 : 0; break;
        case WGL_SUPPORT_OPENGL_ARB: value = 1; break;
        case WGL_ACCELERATION_ARB:
            // Slow configurations report generic acceleration, all others full.
            value = Attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG ? WGL_GENERIC_ACCELERATION_ARB
                                                                                     : WGL_FULL_ACCELERATION_ARB;
            break;
        case WGL_DOUBLE_BUFFER_ARB: value = Attribute(display, config, GLX_DOUBLEBUFFER); break;
        case WGL_PIXEL_TYPE_ARB: value = WGL_TYPE_RGBA_ARB; break;
        case WGL_COLOR_BITS_ARB: value = ColorBits(display, config); break;
        case WGL_RED_BITS_ARB: value = Attribute(display, config, GLX_RED_SIZE); break;
        case WGL_GREEN_BITS_ARB: value = Attribute(display, config, GLX_GREEN_SIZE); break;
        case WGL_BLUE_BITS_ARB: value = Attribute(display, config, GLX_BLUE_SIZE); break;
        case WGL_ALPHA_BITS_ARB: value = Attribute(display, config, GLX_ALPHA_SIZE); break;
        case WGL_DEPTH_BITS_ARB: value = Attribute(display, config, GLX_DEPTH_SIZE); break;
        case WGL_STENCIL_BITS_ARB: value = Attribute(display, config, GLX_STENCIL_SIZE); break;
        case WGL_SAMPLE_BUFFERS_ARB: value = Attribute(display, config, GLX_SAMPLE_BUFFERS); break;
        case WGL_SAMPLES_ARB: value = Attribute(display, config, GLX_SAMPLES); break;
        default:
            SetLastError(DWORD(ERROR_INVALID_PARAMETER));
            return FALSE;
        }
        values[i] = value;
    }
    return TRUE;
}

// Needs a pixel format set on the device context's window. The new context uses that
// configuration, is direct, and shares objects with share when one is given.
HGLRC CreateContextAttribsARB(HDC dc, HGLRC share, const int* attributes)
{
    Display* display = Connection();
    GLXFBConfig config = display ? WindowConfig(display, dc) : nullptr;
    const auto create =
        reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(GlxProc("glXCreateContextAttribsARB"));
    // Both the function address and the listed extension are required.
    if (!config || !create || !HasGlx("GLX_ARB_create_context"))
    {
        SetLastError(kErrorInvalidPixelFormat);
        return nullptr;
    }
    GLXContext shared = nullptr;
    // share must be a live context of this layer.
    if (share)
    {
        const std::lock_guard lock(State().mutex);
        context_record* record = FindContextLocked(share);
        if (!record)
        {
            SetLastError(DWORD(ERROR_INVALID_PARAMETER));
            return nullptr;
        }
        shared = record->context;
    }
    std::vector<int> list;
    // Only version, flags and profile pass; any other attribute fails with
    // ERROR_INVALID_PARAMETER. The GLX list is ended with None.
    for (const int* a = attributes; a && a[0] != 0; a += 2)
    {
        switch (a[0])
        {
        case WGL_CONTEXT_MAJOR_VERSION_ARB:
        case WGL_CONTEXT_MINOR_VERSION_ARB:
        case WGL_CONTEXT_FLAGS_ARB:
        case WGL_CONTEXT_PROFILE_MASK_ARB:
            // The GLX tokens and bits have the same values.
            list.push_back(a[0]);
            list.push_back(a[1]);
            break;
        default:
            SetLastError(DWORD(ERROR_INVALID_PARAMETER));
            return nullptr;
        }
    }
    list.push_back(None);
    // A version or profile the driver refuses comes back as an X error, not as a null context alone.
    zvwinapi_x11::error_trap trap(display);
    GLXContext context = create(display, config, shared, True, list.data());
    const int error = trap.Finish();
    if (!context || error != 0)
    {
        // A context returned together with an X error is destroyed, so a failure leaves no context
        // behind.
        if (context)
            glXDestroyContext(display, context);
        SetLastError(kErrorInvalidOperation);
        return nullptr;
    }
    return AddContext(context);
}

// Without GLX swap control the interval is only stored for SwapBuffers to pace by. With it, the
// first of EXT, MESA and SGI that the display offers is used, in that order.
BOOL SwapIntervalEXT(int interval)
{
    Display* display = Connection();
    if (!display)
        return FALSE;
    if (!HasSwapControl())
    {
        // Adaptive synchronisation needs the tear extension, which is not offered then.
        if (interval < 0)
            return FALSE;
        Pacing().interval.store(interval);
        return TRUE;
    }
    if (HasGlx("GLX_EXT_swap_control"))
    {
        // EXT sets the interval on the drawable current on this thread, so a context must be
        // current; negative intervals also need the tear extension.
        const GLXDrawable drawable = glXGetCurrentDrawable();
        const auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(GlxProc("glXSwapIntervalEXT"));
        if (!drawable || !set || (interval < 0 && !HasGlx("GLX_EXT_swap_control_tear")))
            return FALSE;
        zvwinapi_x11::error_trap trap(display);
        set(display, drawable, interval);
        return trap.Finish() == 0 ? TRUE : FALSE;
    }
    if (HasGlx("GLX_MESA_swap_control"))
    {
        const auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(GlxProc("glXSwapIntervalMESA"));
        // MESA takes an unsigned interval, so negative values are refused; it returns 0 on
        // success.
        return set && interval >= 0 && set(unsigned(interval)) == 0 ? TRUE : FALSE;
    }
    if (HasGlx("GLX_SGI_swap_control"))
    {
        // This one cannot switch synchronisation off.
        const auto set = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(GlxProc("glXSwapIntervalSGI"));
        return set && interval > 0 && set(interval) == 0 ? TRUE : FALSE;
    }
    return FALSE;
}

// With a context current on this thread the query asks that context's renderer; otherwise it asks
// renderer 0 of the default screen.
bool QueryRenderer(int attribute, unsigned* values)
{
    Display* display = Connection();
    if (!display)
        return false;
    if (glXGetCurrentContext())
    {
        const auto query = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
            GlxProc("glXQueryCurrentRendererIntegerMESA"));
        return query && query(attribute, values);
    }
    const auto query =
        reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(GlxProc("glXQueryRendererIntegerMESA"));
    return query && query(display, DefaultScreen(display), 0, attribute, values);
}

const char* QueryRendererString(int attribute)
{
    Display* display = Connection();
    if (!display)
        return nullptr;
    if (glXGetCurrentContext())
    {
        const auto query = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERSTRINGMESAPROC>(
            GlxProc("glXQueryCurrentRendererStringMESA"));
        return query ? query(attribute) : nullptr;
    }
    const auto query = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(GlxProc("glXQueryRendererStringMESA"));
    return query ? query(display, DefaultScreen(display), 0, attribute) : nullptr;
}

// One GPU: the renderer of the screen.
UINT GetGPUIDsAMD(UINT max_count, UINT* ids)
{
    if (!HasGlx("GLX_MESA_query_renderer"))
        return 0;
    // ids may be null or too short; the count is returned anyway so a caller can size its array.
    if (ids && max_count >= 1)
        ids[0] = 1;
    return 1;
}

// Writes at most size - 1 bytes and a terminator and returns the bytes written including it:
// "Mesa" into 3 bytes gives "Me" and 3. Anything but the byte data type, or no room, gives -1.
INT CopyText(const char* text, UINT data_type, UINT size, void* data)
{
    if (!text || data_type != WGL_GPU_DATA_UNSIGNED_BYTE || size == 0 || !data)
        return -1;
    const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1);
    std::memcpy(data, text, length);
    static_cast<char*>(data)[length] = '\0';
    return INT(length + 1);
}

// Only id 1 exists. The RAM property writes one value, the renderer's video memory as GLX reports
// it, and returns 1, the count of values written.
INT GetGPUInfoAMD(UINT id, INT property, UINT data_type, UINT size, void* data)
{
    if (id != 1 || !HasGlx("GLX_MESA_query_renderer"))
        return -1;
    switch (property)
    {
    case WGL_GPU_RAM_AMD:
    {
        unsigned values[3] = {0, 0, 0};
        if (data_type != WGL_GPU_DATA_UNSIGNED_INT || size < 1 || !data ||
            !QueryRenderer(GLX_RENDERER_VIDEO_MEMORY_MESA, values))
            return -1;
        *static_cast<UINT*>(data) = values[0];
        return 1;
    }
    case WGL_GPU_RENDERER_STRING_AMD:
        return CopyText(QueryRendererString(GLX_RENDERER_DEVICE_ID_MESA), data_type, size, data);
    case WGL_GPU_OPENGL_VERSION_STRING_AMD:
    {
        unsigned version[3] = {0, 0, 0};
        // The core profile version is preferred. If it is missing or 0 the compatibility version
        // is used, and if both fail the text is "0.0". Example: {4, 6, 0} gives "4.6".
        if (!QueryRenderer(GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA, version) || version[0] == 0)
            QueryRenderer(GLX_RENDERER_OPENGL_COMPATIBILITY_PROFILE_VERSION_MESA, version);
        char text[32];
        std::snprintf(text, sizeof(text), "%u.%u", version[0], version[1]);
        return CopyText(text, data_type, size, data);
    }
    default:
        // The clock speed is not reported by GLX.
        return -1;
    }
}

// One extension function: its WGL name, its address as a PROC, and a test that is run at each
// lookup.
struct wgl_function
{
    const char* name;
    PROC proc;
    bool (*available)();
};

bool AlwaysAvailable() { return true; }
bool CreateContextAvailable() { return HasGlx("GLX_ARB_create_context"); }
bool RendererQueryAvailable() { return HasGlx("GLX_MESA_query_renderer"); }

// Addresses of different signatures are cast to PROC, and a caller must cast back to the right
// type. Availability is tested at lookup time, so it follows the GLX extensions of the display.
const wgl_function kWglFunctions[] = {
    {"wglGetExtensionsStringARB", reinterpret_cast<PROC>(&GetExtensionsStringARB), AlwaysAvailable},
    {"wglChoosePixelFormatARB", reinterpret_cast<PROC>(&ChoosePixelFormatARB), AlwaysAvailable},
    {"wglGetPixelFormatAttribivARB", reinterpret_cast<PROC>(&GetPixelFormatAttribivARB), AlwaysAvailable},
    {"wglCreateContextAttribsARB", reinterpret_cast<PROC>(&CreateContextAttribsARB), CreateContextAvailable},
    {"wglSwapIntervalEXT", reinterpret_cast<PROC>(&SwapIntervalEXT), AlwaysAvailable},
    {"wglGetGPUIDsAMD", reinterpret_cast<PROC>(&GetGPUIDsAMD), RendererQueryAvailable},
    {"wglGetGPUInfoAMD", reinterpret_cast<PROC>(&GetGPUInfoAMD), RendererQueryAvailable},
};
}  // namespace

// The configuration must fit the window, and double buffering and stereo must match exactly. Among
// those, the lowest Distance wins; on a tie the earlier configuration stays, since only a strictly
// smaller distance replaces it. PFD_DEPTH_DONTCARE passes -1, so the smallest depth buffer is
// preferred. When nothing fits, returns 0 with kErrorInvalidPixelFormat.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    Display* display = Connection();
    const Window window = WindowOf(dc);
    if (!display || !window || !descriptor || descriptor->iPixelType != PFD_TYPE_RGBA)
    {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    const VisualID visual = VisualOf(display, window);
    const bool double_buffer = (descriptor->dwFlags & PFD_DOUBLEBUFFER) != 0;
    const bool stereo = (descriptor->dwFlags & PFD_STEREO) != 0;
    const int depth = (descriptor->dwFlags & PFD_DEPTH_DONTCARE) ? -1 : descriptor->cDepthBits;
    int best = 0;
    long best_distance = 0;
    const std::lock_guard lock(State().mutex);
    const std::vector<GLXFBConfig>& configs = ConfigsLocked(display);
    for (std::size_t i = 0; i < configs.size(); ++i)
    {
        GLXFBConfig config = configs[i];
        if (!FitsWindow(display, config, visual) || (Attribute(display, config, GLX_DOUBLEBUFFER) != 0) != double_buffer ||
            (Attribute(display, config, GLX_STEREO) != 0) != stereo)
            continue;
        // Like Windows, the closest format is returned even when it lacks some of what was asked.
        const long distance = Distance(display, config, descriptor->cColorBits, descriptor->cAlphaBits, depth,
                                       descriptor->cStencilBits);
        if (best == 0 || distance < best_distance)
        {
            best = int(i + 1);
            best_distance = distance;
        }
    }
    if (best == 0)
        SetLastError(kErrorInvalidPixelFormat);
    return best;
}

// The format must name a configuration that fits the window's visual. It is then recorded for the
// X window, where GetPixelFormat, wglCreateContext and CreateContextAttribsARB read it. The
// descriptor is ignored.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    Display* display = Connection();
    const Window window = WindowOf(dc);
    GLXFBConfig config = display ? ConfigOf(display, format) : nullptr;
    if (!window || !config || !FitsWindow(display, config, VisualOf(display, window)))
    {
        SetLastError(kErrorInvalidPixelFormat);
        return FALSE;
    }
    const std::lock_guard lock(State().mutex);
    const auto [it, inserted] = State().formats.emplace(window, format);
    // A window's pixel format is set once; setting the same one again is harmless.
    if (!inserted && it->second != format)
    {
        SetLastError(kErrorInvalidPixelFormat);
        return FALSE;
    }
    return TRUE;
}

// 0 when no format has been set for the window.
int GetPixelFormat(HDC dc)
{
    const Window window = WindowOf(dc);
    const std::lock_guard lock(State().mutex);
    const auto it = State().formats.find(window);
    return it != State().formats.end() ? it->second : 0;
}

// When GLX has no swap control and a stored interval above 0 exists, the swap first waits for its
// paced time; interval 0 swaps at once.
BOOL SwapBuffers(HDC dc)
{
    Display* display = Connection();
    const Window window = WindowOf(dc);
    if (!display || !window)
    {
        SetLastError(DWORD(ERROR_INVALID_WINDOW_HANDLE));
        return FALSE;
    }
    if (!HasSwapControl())
        if (const int interval = Pacing().interval.load(); interval > 0)
            PaceSwap(interval);
    glXSwapBuffers(display, window);
    return TRUE;
}

// Creates an RGBA context of the window's configuration, direct and not sharing. Fails with
// kErrorInvalidPixelFormat when no pixel format is set.
HGLRC wglCreateContext(HDC dc)
{
    Display* display = Connection();
    GLXFBConfig config = display ? WindowConfig(display, dc) : nullptr;
    if (!config)
    {
        SetLastError(kErrorInvalidPixelFormat);
        return nullptr;
    }
    zvwinapi_x11::error_trap trap(display);
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    const int error = trap.Finish();
    if (!context || error != 0)
    {
        if (context)
            glXDestroyContext(display, context);
        SetLastError(kErrorInvalidOperation);
        return nullptr;
    }
    return AddContext(context);
}

// The record is unlisted first, under the lock, so no other call can find it. Only then is it
// released from this thread if current, destroyed in GLX and freed.
BOOL wglDeleteContext(HGLRC context)
{
    Display* display = Connection();
    context_record* record = nullptr;
    {
        const std::lock_guard lock(State().mutex);
        record = FindContextLocked(context);
        if (!record)
        {
            SetLastError(DWORD(ERROR_INVALID_HANDLE));
            return FALSE;
        }
        std::vector<context_record*>& contexts = State().contexts;
        contexts.erase(std::find(contexts.begin(), contexts.end(), record));
    }
    // Deleting the calling thread's current context leaves it without one.
    if (current_context == context)
        wglMakeCurrent(nullptr, nullptr);
    // The destroy runs under an error trap whose result is not examined.
    if (display)
    {
        zvwinapi_x11::error_trap trap(display);
        glXDestroyContext(display, record->context);
    }
    record->magic = 0;
    delete record;
    return TRUE;
}

// A null context releases the thread's context whatever dc is. Otherwise the context must be live
// and dc must have a window, which serves as both draw and read drawable. The thread-local records
// change only on success.
BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    Display* display = Connection();
    if (!display)
        return FALSE;
    if (!context)
    {
        // The previous drawable may be gone already (its window re-created): errors are expected.
        zvwinapi_x11::error_trap trap(display);
        glXMakeContextCurrent(display, None, None, nullptr);
        current_dc = nullptr;
        current_context = nullptr;
        return TRUE;
    }
    GLXContext glx_context = nullptr;
    {
        const std::lock_guard lock(State().mutex);
        if (const context_record* record = FindContextLocked(context))
            glx_context = record->context;
    }
    const Window window = WindowOf(dc);
    if (!glx_context || !window)
    {
        SetLastError(DWORD(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    zvwinapi_x11::error_trap trap(display);
    const Bool made = glXMakeContextCurrent(display, window, window, glx_context);
    if (!made || trap.Finish() != 0)
    {
        SetLastError(kErrorInvalidOperation);
        return FALSE;
    }
    current_dc = dc;
    current_context = context;
    return TRUE;
}

HGLRC wglGetCurrentContext() { return current_context; }

HDC wglGetCurrentDC() { return current_dc; }

// Names starting "wgl" come only from the table, giving null when unknown or unavailable; all
// other names go to GLX.
PROC wglGetProcAddress(LPCSTR name)
{
    if (!name)
        return nullptr;
    if (std::strncmp(name, "wgl", 3) == 0)
    {
        for (const wgl_function& function : kWglFunctions)
            if (std::strcmp(function.name, name) == 0)
                return function.available() ? function.proc : nullptr;
        return nullptr;
    }
    return GlxProc(name);
}
