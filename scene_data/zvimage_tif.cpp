#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysfile.h"

// The library's own int32/uint32... typedefs would collide with the engine's: leave them out.
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <sys/stat.h>

// Textures load on several threads at once, so the error counter lives in each call and reaches
// the handlers through the handle's user data. Messages the library still sends through its
// process-wide handlers (installed once, never changed afterwards) find the call's counter
// through a thread-local pointer. Files are opened by us and handed to the library as streams,
// so paths take the same route as every other file of the engine.

namespace
{
struct tif_call
{
    int32 errors = 0;
};

constinit thread_local tif_call* t_current_call = nullptr;

// Makes the call's counter visible to the process-wide handlers for the call's duration.
struct tif_call_scope
{
    tif_call* previous;
    explicit tif_call_scope(tif_call* call) : previous(t_current_call) { t_current_call = call; }
    ~tif_call_scope() { t_current_call = previous; }
    tif_call_scope(const tif_call_scope&) = delete;
    tif_call_scope& operator=(const tif_call_scope&) = delete;
};

void LogTifError(tif_call* call, const char* text)
{
    zvlog::Print(false, "zvimage", "(ERROR:  %s)\n", text);
    if (call)
        ++call->errors;
}

void ReportError(tif_call* call, const char* format, va_list arguments)
{
    char text[512] = {};
    if (format)
        std::vsnprintf(text, sizeof text, format, arguments);
    LogTifError(call, text);
}

// Colour with unassociated alpha, stored top row first in one plane: read as stored, since the
// library's RGBA reader would premultiply the colours and the engine's pictures keep them straight.
bool HasStraightAlpha(TIFF* tif)
{
    uint16 photometric = 0;
    uint16 planar = PLANARCONFIG_CONTIG;
    uint16 orientation = ORIENTATION_TOPLEFT;
    uint16 extra_count = 0;
    uint16* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra))
        return false;
    return photometric == PHOTOMETRIC_RGB && planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT &&
           extra_count == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA;
}

void ReportWarning(const char* format, va_list arguments)
{
    char text[512] = {};
    if (format)
        std::vsnprintf(text, sizeof text, format, arguments);
    if (std::strstr(text, "Unknown field with tag"))
        return;
    // A line of its own: the library warns at any point of a load or save.
    zvlog::Print(false, "zvimage", "(WARNING:  %s)\n", static_cast<const char*>(text));
}

// Per-handle handlers: returning 1 keeps the library from also calling the process-wide ones.
int HandleError(TIFF*, void* user_data, const char*, const char* format, va_list arguments)
{
    ReportError(static_cast<tif_call*>(user_data), format, arguments);
    return 1;
}

int HandleWarning(TIFF*, void*, const char*, const char* format, va_list arguments)
{
    ReportWarning(format, arguments);
    return 1;
}

void HandleProcessError(thandle_t, const char*, const char* format, va_list arguments)
{
    ReportError(t_current_call, format, arguments);
}

void HandleProcessWarning(thandle_t, const char*, const char* format, va_list arguments)
{
    ReportWarning(format, arguments);
}

void InstallProcessHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandlerExt(HandleProcessError);
        TIFFSetWarningHandlerExt(HandleProcessWarning);
    });
}

FILE* Stream(thandle_t handle) { return static_cast<FILE*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return size <= 0 ? 0 : tmsize_t(std::fread(buffer, 1, size_t(size), Stream(handle)));
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return size <= 0 ? 0 : tmsize_t(std::fwrite(buffer, 1, size_t(size), Stream(handle)));
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    if (offset > toff_t(INT64_MAX) || fseeko(Stream(handle), off_t(offset), whence) != 0)
        return toff_t(-1);
    const off_t position = ftello(Stream(handle));
    return position < 0 ? toff_t(-1) : toff_t(position);
}

// The stream belongs to the caller, who closes it after the library is done.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle)
{
    FILE* file = Stream(handle);
    const off_t position = ftello(file);
    if (position < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(file);
    fseeko(file, position, SEEK_SET);
    return size < 0 ? 0 : toff_t(size);
}

// Read files are mapped, as the library does with files it opens itself: its unmapped path for
// RGBA tiles rejects valid uncompressed tiles.
int MapProc(thandle_t handle, void** base, toff_t* size)
{
    struct stat status;
    const int descriptor = fileno(Stream(handle));
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || status.st_size <= 0)
        return 0;
    void* mapped = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED)
        return 0;
    *base = mapped;
    *size = toff_t(status.st_size);
    return 1;
}

void UnmapProc(thandle_t, void* base, toff_t size) { munmap(base, size_t(size)); }

// The library's name for the file (used in its messages): at most max_units narrow characters,
// units above highest as '?'.
void NarrowName(const zvstring& path, int64 max_units, char16_t highest, char* out)
{
    const int64 n = path.Length() < max_units ? path.Length() : max_units;
    for (int64 i = 0; i < n; ++i)
        out[i] = path[i] <= highest ? char(path[i]) : '?';
    out[n] = 0;
}

TIFF* OpenTiff(const char* name, const char* mode, FILE* file, tif_call* call)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, HandleError, call);
    TIFFOpenOptionsSetWarningHandlerExtR(options, HandleWarning, call);
    TIFF* tif = TIFFClientOpenExt(name, mode, file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                  UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// Most bytes one stored byte can unpack to, for the schemes where that is bounded; 0: no bound known.
uint64 MostExpansion(uint16 compression)
{
    switch (compression)
    {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
        return 4096;
    default:
        return 0;
    }
}

// The RGBA readers give one packed value per pixel; the image wants the bytes red, green, blue, alpha.
uint8 Component(uint32 abgr, uint32 index)
{
    switch (index)
    {
    case 0:
        return uint8(TIFFGetR(abgr));
    case 1:
        return uint8(TIFFGetG(abgr));
    case 2:
        return uint8(TIFFGetB(abgr));
    default:
        return uint8(TIFFGetA(abgr));
    }
}
}  // namespace

int32 zvimage::LoadTif(const zvstring& path, bool top_down, bool verbose)
{
    FreePixels();
    tif_call call;
    const tif_call_scope scope(&call);
    InstallProcessHandlers();
    if (verbose)
        zvlog::Print(false, "zvimage", "loading tif '%s'=", path);

    char name[1024];
    NarrowName(path, 1023, 127, name);
    zvfilehandle file;
    TIFF* tif = file.Open(path, 0) ? OpenTiff(name, "r", file.stream, &call) : nullptr;
    if (!tif)
    {
        zvlog::Print(true, "zvfile_properties", "(loading tif '%s' failed\n", path);
        file.Close();
        return -1;
    }
    // Ends the call: closes the library's handle and the stream.
    auto finish = [&](int32 result) {
        TIFFClose(tif);
        file.Close();
        if (result != 1)
            FreePixels();
        return result;
    };

    uint32 w = 0;
    uint32 h = 0;
    uint16 bits = 0;
    uint16 samples = 0;
    uint32 tile_width = 0;
    uint32 tile_length = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_length);
    if (call.errors > 0)
        return finish(-2);

    const bool tiled = TIFFIsTiled(tif) != 0;
    if (tiled && (samples > 4 || bits != 8 || tile_width == 0 || tile_length == 0))
    {
        zvlog::Print(true, "zvimage", "(unsupported tiled tif '%s' -> (tile %ux%u) (%ux%ux%ux%u))\n", path, tile_width,
                     tile_length, w, h, uint32(samples), uint32(bits));
        return finish(-2);
    }

    // Only 8 and 16 bits of 1 to 4 samples are converted, and the picture must fit its data: checked
    // before the pixels are allocated.
    uint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const uint64 expansion = MostExpansion(compression);
    const uint64 count = uint64(bits / 8) * samples * h * w;
    const uint64 most_data = uint64(SizeProc(file.stream)) * expansion;
    const uint64 tile_pixels = uint64(tile_width) * tile_length;
    const bool tile_fits = !tiled || (tile_pixels <= kMaxPixelCount &&
                                      (expansion == 0 || uint64(TIFFTileSize64(tif)) <= most_data));
    const bool fits = (bits == 8 || bits == 16) && samples <= 4 && uint64(w) * h <= kMaxPixelCount &&
                      (expansion == 0 || count <= most_data) && tile_fits;
    if (count == 0 || !fits || !ResetPixels(count))
    {
        zvlog::Print(true, "zvfile_properties", "(loading tif '%s' mem reserve failed)\n", path);
        return finish(-3);
    }
    width = w;
    height = h;
    channels = samples;
    bits_per_channel = bits;

    if (tiled)
    {
        if (verbose)
            zvlog::Print(false, "zvimage", "(tiled tif %ux%u) (%ux%ux%ux%u) ", tile_width, tile_length, w, h,
                         uint32(samples), uint32(bits));
        // Grey with alpha is kept as grey and alpha, read as stored: the library's RGBA path for it
        // misplaces the rows of tiles cut off by the image edge. Everything else goes through RGBA.
        uint16 photometric = 0;
        uint16 planar = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        const bool as_stored = samples == 2 && photometric == PHOTOMETRIC_MINISBLACK && planar == PLANARCONFIG_CONTIG;
        const uint64 raster_bytes = as_stored ? std::max<uint64>(uint64(TIFFTileSize64(tif)), tile_pixels * 2)
                                              : tile_pixels * sizeof(uint32);
        auto* raster = static_cast<uint8*>(zvmemory::Allocate(raster_bytes, "zvimage", false));
        if (!raster)
        {
            zvlog::Print(true, "zvfile_properties", "(loading tif '%s' mem reserve failed)\n", path);
            return finish(-3);
        }
        bool read_failed = false;
        for (uint32 ty = 0; ty < h && !read_failed; ty += tile_length)
        {
            for (uint32 tx = 0; tx < w && !read_failed; tx += tile_width)
            {
                const bool read = as_stored ? TIFFReadTile(tif, raster, tx, ty, 0, 0) >= 0
                                            : TIFFReadRGBATile(tif, tx, ty, reinterpret_cast<uint32*>(raster)) != 0;
                if (!read)
                {
                    read_failed = true;
                    break;
                }
                const uint32 rows = h - ty < tile_length ? h - ty : tile_length;
                const uint32 columns = w - tx < tile_width ? w - tx : tile_width;
                for (uint32 r = 0; r < rows; ++r)
                {
                    uint8* out = pixels.items + (uint64(ty + r) * w + tx) * samples;
                    if (as_stored)
                    {
                        std::memcpy(out, raster + uint64(r) * tile_width * 2, uint64(columns) * 2);
                        continue;
                    }
                    // RGBA tiles come bottom row first.
                    const auto* in = reinterpret_cast<const uint32*>(raster) + uint64(tile_length - 1 - r) * tile_width;
                    for (uint32 x = 0; x < columns; ++x)
                        for (uint32 s = 0; s < samples; ++s)
                            *out++ = Component(in[x], samples == 2 && s == 1 ? 3 : s);  // grey, alpha
                }
                if (tx > UINT32_MAX - tile_width)
                    break;
            }
            if (ty > UINT32_MAX - tile_length)
                break;
        }
        zvmemory::Free(raster);
        if (read_failed)
        {
            zvlog::Print(true, "zvfile_properties", "(loading tif '%s' failed\n", path);
            return finish(-5);
        }
        if (!top_down)
            FlipVertical();
    }
    else
    {
        if (verbose)
            zvlog::Print(false, "zvimage", "(%ux%ux%ux%u) ", w, h, uint32(samples), uint32(bits));
        if (samples == 4 && bits == 8 && !HasStraightAlpha(tif))
        {
            if (!TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32*>(pixels.items),
                                           top_down ? ORIENTATION_TOPLEFT : ORIENTATION_BOTLEFT, 0))
            {
                zvlog::Print(true, "zvfile_properties", "(loading tif '%s' TIFFReadRGBAImageOriented failed)\n",
                             path);
                return finish(-4);
            }
            if constexpr (std::endian::native == std::endian::big)
            {
                for (int64 i = 0; i < pixels.count; i += 4)
                {
                    uint32 abgr;
                    std::memcpy(&abgr, pixels.items + i, 4);
                    for (uint32 s = 0; s < 4; ++s)
                        pixels.items[i + s] = Component(abgr, s);
                }
            }
        }
        else
        {
            // Rows are read as stored; the library's scanline size is the stride, which must fit.
            const uint64 stride = uint64(TIFFScanlineSize64(tif));
            if (stride == 0 || stride > uint64(pixels.count) / h)
            {
                zvlog::Print(true, "zvfile_properties", "(loading tif '%s' mem reserve failed)\n", path);
                return finish(-3);
            }
            for (uint32 y = 0; y < h; ++y)
            {
                if (TIFFReadScanline(tif, pixels.items + uint64(y) * stride, y, 0) < 0)
                {
                    zvlog::Print(true, "zvfile_properties", "(loading tif '%s' failed\n", path);
                    return finish(-5);
                }
            }
            if (!top_down)
                FlipVertical();
        }
    }
    // Damage the readers worked around still makes the picture wrong.
    if (call.errors > 0)
    {
        zvlog::Print(true, "zvfile_properties", "(loading tif '%s' failed\n", path);
        return finish(-5);
    }
    finish(1);
    if (verbose)
        zvlog::Print(false, "zvcollision", "ok\n");
    return 1;
}

int32 zvimage::SaveTif(const zvstring& path, int32 compression, bool top_down) const
{
    zvlog::Print(false, "zvimage", "saving tif %s=(%dx%dx%dx%d) ", path, width, height, channels, bits_per_channel);
    tif_call call;
    const tif_call_scope scope(&call);
    InstallProcessHandlers();

    const uint64 row_bytes = uint64(width) * channels * bits_per_channel / 8;
    // Rows beyond the pixels would be read from foreign memory.
    if (row_bytes == 0 || height == 0 || uint64(pixels.count) < row_bytes * height)
    {
        LogTifError(&call, "image has no pixels to write");
        return -2;
    }

    char name[256];
    NarrowName(path, 255, 255, name);
    zvfilehandle file;
    TIFF* tif = file.Open(path, 5) ? OpenTiff(name, "w", file.stream, &call) : nullptr;
    if (!tif)
    {
        file.Close();
        LogError("open failed\n");
        return -1;
    }

    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16(channels));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16(bits_per_channel));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16(ORIENTATION_TOPLEFT));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16(channels < 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    if (channels == 4)
    {
        // The fourth sample is alpha, not colour: readers expect it named.
        const uint16 extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16(1), extra);
    }
    if (compression == 0)
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16(COMPRESSION_NONE));
    else if (compression == 1)
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16(COMPRESSION_LZW));
    else if (compression == 2)
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16(COMPRESSION_DEFLATE));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

    // The library may change the buffer it is given (byte swapping, predictors): hand it a copy.
    auto* row = static_cast<uint8*>(zvmemory::Allocate(row_bytes, "zvimage", false));
    bool failed = row == nullptr;
    for (uint32 i = 0; i < height && !failed; ++i)
    {
        const uint64 stored = top_down ? i : height - 1 - i;
        std::memcpy(row, pixels.items + stored * row_bytes, row_bytes);
        failed = TIFFWriteScanline(tif, row, i, 0) < 0;
    }
    zvmemory::Free(row);
    if (!failed)
        failed = TIFFFlush(tif) == 0;
    TIFFClose(tif);
    // The stream's last buffered bytes are written only now.
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    if (!closed)
        LogTifError(&call, "error writing the end of the file");
    // A file that stopped part-way is no picture: report it.
    if (failed || call.errors > 0)
        return -2;
    zvlog::Print(false, "zvimage", "ok\n");
    return 1;
}
