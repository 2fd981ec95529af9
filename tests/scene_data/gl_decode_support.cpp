/*
 * Supplies the test oracles declared in the header: a GLX pbuffer context whose driver decodes
 * compressed levels, software block decoders for BC1, BC4 and ETC1, a seeded test picture and
 * PSNR. Api() opens libGL at run time, resolves the GLX and GL entry points and makes a 4 x 4
 * pbuffer context current, once per process. GlAvailable checks that context's thread and
 * extension string before GlDecode uploads a level and reads it back as RGBA. DecodeLevel walks
 * blocks in rows, decodes each into a 4 x 4 RGBA tile and copies only the pixels inside width x
 * height. MakePhotoLike and Psnr do not touch GL.
 */
#include "gl_decode_support.h"

#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace zvtexturetest
{
size_t LevelBytes(block_format format, int width, int height)
{
    // Each dimension is rounded up to whole 4 x 4 blocks; e.g. 10 x 6 gives 3 x 2 = 6 blocks, so
    // 96 bytes for dxt5 and rgtc2 (16 bytes a block) and 48 for the other formats.
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    return (format == block_format::dxt5 || format == block_format::rgtc2) ? blocks * 16 : blocks * 8;
}

// ---- Mesa through GLX, loaded at run time so that the tests need no GL link ----

namespace
{
// Process-wide context and entry points. ok turns true only after every setup step succeeded, so
// other fields may be partly filled while it is false.
struct gl_api
{
    bool ok = false;
    // The thread that made the context current; GlAvailable refuses every other thread, because
    // the context is current only here.
    std::thread::id thread;
    Display* display = nullptr;
    GLXContext context = nullptr;
    GLXPbuffer pbuffer = 0;
    std::string extensions;
    int major = 0;
    std::string refused;  // the display named by DISPLAY that did not accept the connection

    void (*GenTextures)(GLsizei, GLuint*) = nullptr;
    void (*DeleteTextures)(GLsizei, const GLuint*) = nullptr;
    void (*BindTexture)(GLenum, GLuint) = nullptr;
    void (*TexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*PixelStorei)(GLenum, GLint) = nullptr;
    void (*GetTexImage)(GLenum, GLint, GLenum, GLenum, void*) = nullptr;
    GLenum (*GetError)() = nullptr;
    const GLubyte* (*GetString)(GLenum) = nullptr;
    void (*CompressedTexImage2D)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) = nullptr;
};

// Looks the name up first as a symbol exported by the library, then through glXGetProcAddressARB;
// leaves target null when neither finds it, which the caller checks.
template <typename F>
void Load(void* library, void* (*get_proc)(const GLubyte*), F& target, const char* name)
{
    void* p = dlsym(library, name);
    if (!p && get_proc)
        p = get_proc(reinterpret_cast<const GLubyte*>(name));
    target = reinterpret_cast<F>(p);
}

gl_api& Api()
{
    static gl_api api;
    static std::once_flag once;
    // call_once runs the setup a single time even when first calls race. Every early return leaves
    // api.ok false, and the setup is not retried later.
    std::call_once(once, [] {
        const char* display_name = std::getenv("DISPLAY");
        // With no DISPLAY there is no server to try, and refused stays empty, so
        // GlConnectionFailure reports nothing and callers see GL as simply unavailable.
        if (!display_name || !*display_name)
            return;
        void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        using choose_t = GLXFBConfig* (*)(Display*, int, const int*, int*);
        using pbuffer_t = GLXPbuffer (*)(Display*, GLXFBConfig, const int*);
        using context_t = GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool);
        using current_t = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
        using get_proc_t = void* (*)(const GLubyte*);
        auto get_proc = reinterpret_cast<get_proc_t>(dlsym(library, "glXGetProcAddressARB"));
        auto choose = reinterpret_cast<choose_t>(dlsym(library, "glXChooseFBConfig"));
        auto make_pbuffer = reinterpret_cast<pbuffer_t>(dlsym(library, "glXCreatePbuffer"));
        auto make_context = reinterpret_cast<context_t>(dlsym(library, "glXCreateNewContext"));
        auto make_current = reinterpret_cast<current_t>(dlsym(library, "glXMakeContextCurrent"));
        if (!get_proc || !choose || !make_pbuffer || !make_context || !make_current)
            return;
        // A failure here records the DISPLAY name, which is the one case GlConnectionFailure
        // reports.
        api.display = XOpenDisplay(nullptr);
        if (!api.display)
        {
            api.refused = display_name;
            return;
        }
        // Asks for pbuffer-capable RGBA configurations with at least 8 bits per colour channel;
        // only the first match is used.
        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                  GLX_RED_SIZE,      8,               GLX_GREEN_SIZE,  8,
                                  GLX_BLUE_SIZE,     8,               None};
        int count = 0;
        GLXFBConfig* configs = choose(api.display, DefaultScreen(api.display), attributes, &count);
        if (!configs || count == 0)
            return;
        // The pbuffer exists only so that the context can be made current; levels are read back
        // with glGetTexImage, never rendered, so 4 x 4 is enough.
        const int pbuffer_attributes[] = {GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None};
        api.pbuffer = make_pbuffer(api.display, configs[0], pbuffer_attributes);
        api.context = make_context(api.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(configs);
        if (!api.pbuffer || !api.context || !make_current(api.display, api.pbuffer, api.pbuffer, api.context))
            return;
        Load(library, get_proc, api.GenTextures, "glGenTextures");
        Load(library, get_proc, api.DeleteTextures, "glDeleteTextures");
        Load(library, get_proc, api.BindTexture, "glBindTexture");
        Load(library, get_proc, api.TexParameteri, "glTexParameteri");
        Load(library, get_proc, api.PixelStorei, "glPixelStorei");
        Load(library, get_proc, api.GetTexImage, "glGetTexImage");
        Load(library, get_proc, api.GetError, "glGetError");
        Load(library, get_proc, api.GetString, "glGetString");
        Load(library, get_proc, api.CompressedTexImage2D, "glCompressedTexImage2D");
        // All nine GL entry points must resolve, or ok stays false.
        if (!api.GenTextures || !api.DeleteTextures || !api.BindTexture || !api.TexParameteri || !api.PixelStorei ||
            !api.GetTexImage || !api.GetError || !api.GetString || !api.CompressedTexImage2D)
            return;
        const GLubyte* version = api.GetString(GL_VERSION);
        const GLubyte* extensions = api.GetString(GL_EXTENSIONS);
        if (!version)
            return;
        // atoi reads only the leading major number of the version string, e.g. "4.5 ..." gives 4.
        api.major = std::atoi(reinterpret_cast<const char*>(version));
        api.extensions = extensions ? reinterpret_cast<const char*>(extensions) : "";
        api.thread = std::this_thread::get_id();
        api.ok = true;
    });
    return api;
}

// Both the list and the name get surrounding spaces, so a name matches only as a whole entry and
// not as the prefix of a longer extension name.
bool HasExtension(const gl_api& api, const char* name)
{
    const std::string padded = " " + api.extensions + " ";
    return padded.find(std::string(" ") + name + " ") != std::string::npos;
}
}  // namespace

std::string GlConnectionFailure()
{
    const gl_api& api = Api();
    return api.refused.empty() ? std::string() : zvtest::CannotConnect(api.refused.c_str());
}

bool GlAvailable(block_format format)
{
    const gl_api& api = Api();
    // A call from another thread returns false even when the context exists, so GlDecode never
    // issues GL calls there.
    if (!api.ok || api.thread != std::this_thread::get_id())
        return false;
    switch (format)
    {
    case block_format::dxt1:
    case block_format::dxt5:
        return HasExtension(api, "GL_EXT_texture_compression_s3tc");
    case block_format::rgtc1:
    case block_format::rgtc2:
        // RGTC is core from GL 3.0, so a major version of 3 or more suffices without the
        // extension.
        return api.major >= 3 || HasExtension(api, "GL_ARB_texture_compression_rgtc");
    case block_format::etc1:
        // The etc1 enumerant is the ETC2 RGB8 one, which GL offers through ES3 compatibility.
        return HasExtension(api, "GL_ARB_ES3_compatibility");
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

std::vector<uint8> GlDecode(block_format format, const uint8* data, int width, int height)
{
    std::vector<uint8> rgba;
    if (!GlAvailable(format))
        return rgba;
    gl_api& api = Api();
    // Drains earlier errors so that the check after the upload reports only this upload.
    while (api.GetError() != GL_NO_ERROR)
    {
    }
    GLuint texture = 0;
    api.GenTextures(1, &texture);
    api.BindTexture(GL_TEXTURE_2D, texture);
    // A single level with a non-mipmap minification filter keeps the texture complete without
    // further levels.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Alignment 1 makes rows of width * 4 bytes pack tightly into rgba, with no row padding.
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // The enumerant is passed as the format value, and the size comes from LevelBytes, so data
    // must hold at least that many bytes.
    api.CompressedTexImage2D(GL_TEXTURE_2D, 0, GLenum(format), width, height, 0,
                             GLsizei(LevelBytes(format, width, height)), data);
    if (api.GetError() == GL_NO_ERROR)
    {
        // The buffer is sized only after a clean upload; a readback error clears it, so callers
        // see either a full image or an empty vector.
        rgba.resize(size_t(width) * size_t(height) * 4);
        api.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (api.GetError() != GL_NO_ERROR)
            rgba.clear();
    }
    // Reached on every path after the texture was made, so no texture outlives the call.
    api.DeleteTextures(1, &texture);
    return rgba;
}

// ---- Reference decoders ----

namespace
{
// Widens 5- and 6-bit fields to 8 bits by copying their top bits into the low bits, so 0 stays 0
// and the maximum becomes 255; e.g. a red of 16 gives 128 | 4 = 132.
void Rgb565(uint32 c, int* rgb)
{
    const int r = int((c >> 11) & 31);
    const int g = int((c >> 5) & 63);
    const int b = int(c & 31);
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}
}  // namespace

// Endpoints are little-endian 565 values. c0 > c1 selects four colours at thirds; otherwise three
// colours plus a black whose alpha stays 255. four_colours_only forces the first mode, as the
// colour half of DXT5 needs. Integer division truncates: endpoint channels 255 and 0 give 170 and
// 85.
void DecodeBc1Block(const uint8* block, uint8* rgba, bool four_colours_only)
{
    const uint32 c0 = uint32(block[0] | (block[1] << 8));
    const uint32 c1 = uint32(block[2] | (block[3] << 8));
    int colours[4][4] = {};
    Rgb565(c0, colours[0]);
    Rgb565(c1, colours[1]);
    colours[0][3] = colours[1][3] = colours[2][3] = colours[3][3] = 255;
    for (int c = 0; c < 3; ++c)
    {
        if (c0 > c1 || four_colours_only)
        {
            colours[2][c] = (2 * colours[0][c] + colours[1][c]) / 3;
            colours[3][c] = (colours[0][c] + 2 * colours[1][c]) / 3;
        }
        else
        {
            colours[2][c] = (colours[0][c] + colours[1][c]) / 2;
            colours[3][c] = 0;
        }
    }
    // Two bits per pixel, pixel 0 in the lowest bits, pixels in rows.
    const uint32 bits = uint32(block[4]) | uint32(block[5]) << 8 | uint32(block[6]) << 16 | uint32(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            rgba[4 * i + c] = uint8(colours[(bits >> (2 * i)) & 3][c]);
}

// Builds an 8-entry palette: a0 > a1 gives six interpolated steps, otherwise four steps plus 0 and
// 255. E.g. a0 = 200, a1 = 60 gives palette[2] = (6 * 200 + 60) / 7 = 180. The 16 three-bit
// indices come from the next 48 little-endian bits; stride lets it write one channel of
// interleaved RGBA.
void DecodeBc4Block(const uint8* block, uint8* values, int stride)
{
    const int a0 = block[0];
    const int a1 = block[1];
    int palette[8] = {a0, a1};
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            palette[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64 bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        values[i * stride] = uint8(palette[(bits >> (3 * i)) & 7]);
}

void DecodeEtc1Block(const uint8* block, uint8* rgba)
{
    // The two positive modifier magnitudes of each of the eight tables; the pixel index picks one
    // and its sign.
    static const int kTables[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    // Byte 3 holds, from the top, the table of subblock 0 (3 bits), the table of subblock 1 (3
    // bits), the differential bit and the flip bit.
    const bool differential = (block[3] & 2) != 0;
    const bool flip = (block[3] & 1) != 0;
    const int tables[2] = {block[3] >> 5, (block[3] >> 2) & 7};
    int base[2][3];
    for (int c = 0; c < 3; ++c)
    {
        if (differential)
        {
            // Differential mode: a 5-bit base and a signed 3-bit delta (-4..3) for the second
            // subblock, both widened to 8 bits by bit copying. Individual mode: two 4-bit colours,
            // times 17, so 10 gives 170.
            const int first = block[c] >> 3;
            int delta = block[c] & 7;
            if (delta >= 4)
                delta -= 8;
            const int second = first + delta;
            base[0][c] = (first << 3) | (first >> 2);
            base[1][c] = (second << 3) | (second >> 2);
        }
        else
        {
            base[0][c] = (block[c] >> 4) * 17;
            base[1][c] = (block[c] & 15) * 17;
        }
    }
    // The index bits are read most significant first; pixel k counts down the columns (k = x * 4 +
    // y), with its low bit in the low 16 bits and its high bit in the high 16.
    const uint32 bits = uint32(block[4]) << 24 | uint32(block[5]) << 16 | uint32(block[6]) << 8 | uint32(block[7]);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int k = x * 4 + y;
            const int index = int(((bits >> (16 + k)) & 1) << 1 | ((bits >> k) & 1));
            // Flip splits the block into top and bottom halves, otherwise into left and right
            // halves.
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int magnitude = kTables[tables[sub]][index & 1];
            // The low index bit picks the small or large magnitude, the high bit negates it; the
            // sum is clamped to 0..255.
            const int modifier = (index & 2) ? -magnitude : magnitude;
            uint8* out = rgba + 4 * (y * 4 + x);
            for (int c = 0; c < 3; ++c)
                out[c] = uint8(std::clamp(base[sub][c] + modifier, 0, 255));
            out[3] = 255;
        }
    }
}

std::vector<uint8> DecodeLevel(block_format format, const uint8* data, int width, int height)
{
    // Pixels outside any decoded tile never arise, but the buffer starts zeroed so every byte is
    // defined.
    std::vector<uint8> rgba(size_t(width) * size_t(height) * 4, 0);
    const int blocks_x = (width + 3) / 4;
    const int blocks_y = (height + 3) / 4;
    const size_t block_bytes = (format == block_format::dxt5 || format == block_format::rgtc2) ? 16 : 8;
    for (int by = 0; by < blocks_y; ++by)
    {
        for (int bx = 0; bx < blocks_x; ++bx)
        {
            const uint8* block = data + (size_t(by) * size_t(blocks_x) + size_t(bx)) * block_bytes;
            // Tiles start as zero colour with alpha 255, so rgtc1 leaves green and blue 0 and
            // rgtc2 leaves blue 0, all opaque.
            uint8 pixels[64] = {};
            for (int i = 0; i < 16; ++i)
                pixels[4 * i + 3] = 255;
            switch (format)
            {
            case block_format::dxt1:
                DecodeBc1Block(block, pixels, false);
                break;
            case block_format::dxt5:
                // DXT5 keeps its colour block in the second 8 bytes. The colour decode runs first
                // because it writes alpha 255 into every pixel, which the alpha block then
                // overwrites through channel 3.
                DecodeBc1Block(block + 8, pixels, true);
                DecodeBc4Block(block, pixels + 3, 4);
                break;
            case block_format::rgtc1:
                DecodeBc4Block(block, pixels, 4);
                break;
            case block_format::rgtc2:
                DecodeBc4Block(block, pixels, 4);
                DecodeBc4Block(block + 8, pixels + 1, 4);
                break;
            case block_format::etc1:
                DecodeEtc1Block(block, pixels);
                break;
            }
            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    const int px = bx * 4 + x;
                    const int py = by * 4 + y;
                    // Edge tiles lose the pixels past width or height; e.g. width 6 drops the
                    // right half of the second block column.
                    if (px < width && py < height)
                        std::memcpy(&rgba[(size_t(py) * size_t(width) + size_t(px)) * 4], pixels + 4 * (4 * y + x), 4);
                }
            }
        }
    }
    return rgba;
}

// ---- Pictures ----

using scene_data_test::ToByte;

// The seed is spread by a multiplicative hash, and noise() is a linear congruential step giving
// values in -0.5..0.5, drawn three per pixel in row order, so the noise sequence depends only on
// the seed.
picture MakePhotoLike(int width, int height, int channels, uint32 seed)
{
    picture p;
    p.width = width;
    p.height = height;
    p.channels = channels;
    p.pixels.resize(size_t(width) * size_t(height) * size_t(channels));
    uint32 state = seed * 2654435761u + 12345u;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        return double((state >> 8) & 0xFFFF) / 65535.0 - 0.5;
    };
    // Maps any size onto a 256 x 256 coordinate space, so the shapes scale with the image; max
    // keeps a zero size from dividing by zero.
    const double sx = 256.0 / std::max(width, 1);
    const double sy = 256.0 / std::max(height, 1);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double u = x * sx;
            const double v = y * sy;
            double rgb[3] = {128 + 90 * std::sin(u * 0.045 + v * 0.02), 120 + 80 * std::cos(u * 0.03 - v * 0.04),
                             110 + 70 * std::sin((u + v) * 0.025 + 1.0)};
            // A soft-edged disc of another colour.
            const double d = std::hypot(u - 170.0, v - 80.0);
            // Disc weight is 1 within radius 32 of the centre, falls linearly to 0 at radius 40:
            // (40 - 32) / 8 = 1, (40 - 40) / 8 = 0.
            const double disc = std::clamp((40.0 - d) / 8.0, 0.0, 1.0);
            const double disc_colour[3] = {230, 200, 60};
            // A hard-edged dark rectangle with fine stripes.
            const bool rectangle = u > 30 && u < 110 && v > 140 && v < 220;
            for (int c = 0; c < 3; ++c)
            {
                rgb[c] = rgb[c] * (1 - disc) + disc_colour[c] * disc;
                // The rectangle replaces the colour outright, disc included, with per-channel
                // levels 40, 65 and 90 plus stripes of amplitude 20; noise of up to 3 is added
                // everywhere afterwards.
                if (rectangle)
                    rgb[c] = 40 + 25 * c + 20 * std::sin(u * 0.9) * std::cos(v * 0.7);
                rgb[c] += 6.0 * noise();
            }
            uint8* out = &p.pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
            if (channels >= 3)
            {
                for (int c = 0; c < 3; ++c)
                    out[c] = ToByte(rgb[c]);
            }
            else
            {
                // Fewer than three channels: channel 0 gets a weighted luminance, and a second
                // channel gets the blue value.
                out[0] = ToByte(0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]);
                if (channels == 2)
                    out[1] = ToByte(rgb[2]);
            }
            if (channels == 4)
            {
                // Alpha ramps from 0 at the left edge towards 255 at the right, blended towards 30
                // near the disc centre: hole is 0 within radius 20 and 1 beyond radius 26.
                const double ramp = 255.0 * u / 256.0;
                const double hole = std::clamp((d - 20.0) / 6.0, 0.0, 1.0);
                out[3] = ToByte(ramp * hole + (1 - hole) * 30.0);
            }
        }
    }
    return p;
}

double Psnr(const uint8* a, int a_stride, const uint8* b, int b_stride, size_t pixel_count, int first_channel,
            int channel_count)
{
    double sum = 0.0;
    for (size_t i = 0; i < pixel_count; ++i)
    {
        for (int c = first_channel; c < first_channel + channel_count; ++c)
        {
            const double d = double(a[i * size_t(a_stride) + size_t(c)]) - double(b[i * size_t(b_stride) + size_t(c)]);
            sum += d * d;
        }
    }
    // No difference or no pixels returns 99 and never divides by zero.
    if (sum == 0.0 || pixel_count == 0)
        return 99.0;
    const double mse = sum / double(pixel_count * size_t(channel_count));
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}
}  // namespace zvtexturetest
