/*
 * Reads and writes PNG files through libpng. LoadPng checks the four-byte signature, measures the
 * file and creates the library structures; DecodePng sets up the transforms, checks the sizes,
 * reads every row into one block and copies them into a tightly packed buffer. SavePng checks the
 * buffer, maps the channel count to a colour type and fills a write job; EncodePng hands the
 * library one row at a time. In both directions the caller destroys the library state and frees
 * the job's buffers after the decode or encode function returns, whatever its result.
 */
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysfile.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// The library reports errors through a callback that must not return. The callback logs and jumps
// back to the setjmp of the decode or encode function below. Those functions are kept free of
// objects with destructors, and everything they allocate is recorded in a job record that lives in
// the caller, so the caller frees it whichever way the function ends.

namespace
{
// PNG stores 16-bit samples most significant byte first, so little-endian hosts swap them on both
// read and write.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// LoadPng fills the inputs (file, size, flags, library structures); DecodePng fills the rest, and
// LoadPng frees row_block, rows and pixels afterwards.
struct png_read_job
{
    FILE* file = nullptr;
    uint64 file_size = 0;
    bool top_down = false;
    bool verbose = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8* row_block = nullptr;
    // One pointer per row into row_block, the table png_read_image writes through.
    png_bytep* rows = nullptr;
    uint8* pixels = nullptr;
    uint64 pixel_count = 0;
    uint32 width = 0;
    uint32 height = 0;
    uint32 channels = 0;
    uint32 bits = 0;
    uint32 color_type = 0;
};

// The pixels are the image's own buffer, only borrowed; nothing in this record is freed by the
// encoder.
struct png_write_job
{
    FILE* file = nullptr;
    bool interlaced = false;
    bool top_down = false;
    bool verbose = false;
    bool quick = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8* pixels = nullptr;
    uint32 width = 0;
    uint32 height = 0;
    uint32 channels = 0;
    uint32 bits = 0;
    int color_type = 0;
};

void LogLibraryError(const char* message)
{
    zvlog::Print(true, "zvimage", "(error loading png -> %s)\n", message ? message : "");
}

// Installed as the library's error callback; png_longjmp lands in the setjmp of DecodePng or
// EncodePng, which then returns its failure code.
void PngError(png_structp png, png_const_charp message)
{
    LogLibraryError(message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message)
{
    zvlog::Print(false, "zvimage", "WARNING:  %s\n", message ? message : "");
}

// A zero size is raised to 1 so that only a real failure yields null, and a null block jumps out
// through png_error, so callers never receive null.
void* AllocateOrFail(png_structp png, uint64 size, bool zero)
{
    void* block = zvmemory::Allocate(size > 0 ? size : 1, "zvimage", zero);
    if (!block)
        png_error(png, "out of memory");
    return block;
}

// 1 decoded, 0 unsupported colour type, -7 the library failed.
int32 DecodePng(png_read_job* job, const zvstring* path)
{
    if (setjmp(png_jmpbuf(job->png)))
        return -7;

    png_structp png = job->png;
    png_infop info = job->info;
    png_init_io(png, job->file);
    // LoadPng has already consumed the first four signature bytes.
    png_set_sig_bytes(png, 4);
    png_read_info(png, info);

    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int color = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
    job->color_type = uint32(color);
    uint32 c = 0;
    uint32 bits = uint32(depth);
    // c and bits describe the rows after the transforms below: grey under 8 bits grows to 8, a
    // palette becomes 8-bit RGB, other types keep their depth of 8 or 16.
    switch (color)
    {
    case PNG_COLOR_TYPE_GRAY:
        c = 1;
        if (bits < 8)
            bits = 8;
        break;
    case PNG_COLOR_TYPE_RGB:
        c = 3;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        c = 3;
        bits = 8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        c = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        c = 4;
        break;
    default:
        zvlog::Print(true, "zvimage", "(loading png '%s'= unknown/unsupported color type (%u))\n", *path,
                     uint32(color));
        return 0;
    }
    // Sizes are checked before any row is allocated: deflate packs at most 1032 bytes into one.
    const uint64 file_bits_per_pixel = uint64(depth) * png_get_channels(png, info);
    // Uses the file's own channels, before any transform: a 10-pixel 4-bit palette row is 40 bits,
    // so 5 bytes.
    const uint64 packed_bytes = (uint64(w) * file_bits_per_pixel + 7) / 8 * h;
    if (w == 0 || h == 0 || uint64(w) * h > zvimage::kMaxPixelCount)
        png_error(png, "image size not supported");
    // A file_size of 0, left by a failed seek, refuses every picture.
    if (packed_bytes > job->file_size * 1032)
        png_error(png, "image size beyond what its data can hold");

    // Transparency data becomes an alpha channel: grey gives 2 channels, RGB or palette give 4.
    const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (has_trns)
        ++c;
    if (job->verbose)
        zvlog::Print(false, "zvimage", "(%dx%dx%dx%d) ", uint32(w), uint32(h), c, bits);

    png_set_packing(png);
    png_set_packswap(png);
    if (color == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (has_trns)
        png_set_tRNS_to_alpha(png);
    // Must precede png_read_update_info so that the reported layout includes it.
    if (depth == 16 && kLittleEndian)
        png_set_swap(png);
    // Makes png_read_image hand back complete rows for Adam7 files.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The rows the library delivers must hold what the numbers above promise.
    const uint64 row_bytes = png_get_rowbytes(png, info);
    // For example 100 pixels of 16-bit RGBA give 100 x 4 x 2 = 800 bytes.
    const uint64 image_row = uint64(w) * c * (bits / 8);
    if (png_get_channels(png, info) != c || png_get_bit_depth(png, info) != bits || row_bytes < image_row)
        png_error(png, "unexpected row layout after transformations");

    // Rows keep the library's length, which may exceed image_row; only image_row bytes of each are
    // copied out.
    job->row_block = static_cast<uint8*>(AllocateOrFail(png, row_bytes * h, false));
    job->rows = static_cast<png_bytep*>(AllocateOrFail(png, uint64(h) * sizeof(png_bytep), false));
    for (png_uint_32 y = 0; y < h; ++y)
        job->rows[y] = job->row_block + uint64(y) * row_bytes;
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);

    job->pixel_count = image_row * h;
    job->pixels = static_cast<uint8*>(AllocateOrFail(png, job->pixel_count, true));
    for (png_uint_32 y = 0; y < h; ++y)
    {
        // Without top_down the first file row becomes the last stored row.
        const uint64 target = job->top_down ? y : h - 1 - y;
        std::memcpy(job->pixels + target * image_row, job->rows[y], image_row);
    }
    job->width = w;
    job->height = h;
    job->channels = c;
    job->bits = bits;
    return 1;
}

// 1 written, -6 the library failed.
int32 EncodePng(png_write_job* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return -6;

    png_structp png = job->png;
    png_infop info = job->info;
    // Rows are handed over in our own row length; other depths would make the library read past them.
    if (job->bits != 8 && job->bits != 16)
        png_error(png, "unsupported bit depth");
    png_init_io(png, job->file);
    if (job->quick)
    {
        // Quick saves use only the Up filter and the lowest compression level, trading file size
        // for speed.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
    }
    png_set_IHDR(png, info, job->width, job->height, int(job->bits), job->color_type,
                 job->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set after png_write_info because it applies only to the row data.
    if (job->bits == 16 && kLittleEndian)
        png_set_swap(png);

    // Seven passes for Adam7, one otherwise; every pass takes all rows again.
    const int passes = png_set_interlace_handling(png);
    // For example 8-bit RGB, 10 wide: 8 x 3 / 8 x 10 = 30 bytes.
    const uint64 row_bytes = uint64(job->bits) * job->channels / 8 * job->width;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (uint32 y = 0; y < job->height; ++y)
        {
            // The buffer is bottom row first unless top_down.
            const uint64 stored = job->top_down ? y : job->height - 1 - y;
            png_write_row(png, job->pixels + stored * row_bytes);
        }
    }
    png_write_end(png, nullptr);
    // Buffered data that cannot be flushed counts as a failed write.
    if (std::fflush(job->file) != 0 || std::ferror(job->file))
        png_error(png, "Write Error");
    return 1;
}
}  // namespace

// Returns 1, or -2 to -6 for open, signature and setup failures, or DecodePng's 0 or -7; the
// image's fields change only on success.
int32 zvimage::LoadPng(const zvstring& path, bool top_down, bool verbose)
{
    if (verbose)
        zvlog::Print(false, "zvimage", "loading png '%s' = ", path);

    zvfilehandle file;
    if (!file.Open(path, 0))
    {
        zvlog::Print(true, "zvfile_properties", "(loading png '%s'= open failed)\n", path);
        return -2;
    }
    png_byte signature[4] = {};
    if (std::fread(signature, 1, sizeof signature, file.stream) != sizeof signature)
    {
        zvlog::Print(true, "zvfile_properties", "(loading png '%s'= unable to read signature)\n", path);
        file.Close();
        return -3;
    }
    if (png_sig_cmp(signature, 0, sizeof signature) != 0)
    {
        zvlog::Print(true, "zvfile_properties", "(loading png '%s'= not a png type)\n", path);
        file.Close();
        return -4;
    }

    png_read_job job;
    job.file = file.stream;
    // file_size is the whole file, signature included, used only for the size check in DecodePng.
    if (fseeko(file.stream, 0, SEEK_END) == 0)
    {
        const off_t size = ftello(file.stream);
        job.file_size = size > 0 ? uint64(size) : 0;
    }
    // Back to just after the signature, where png_set_sig_bytes expects the stream.
    if (fseeko(file.stream, sizeof signature, SEEK_SET) != 0)
        job.file_size = 0;  // refused by the size check
    job.top_down = top_down;
    job.verbose = verbose;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!job.png)
    {
        zvlog::Print(true, "zvfile_properties", "(loading png '%s'= png_ptr invalid)\n", path);
        file.Close();
        return -5;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info)
    {
        zvlog::Print(true, "zvfile_properties", "(loading png '%s'= info_ptr invalid)\n", path);
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        file.Close();
        return -6;
    }

    const int32 result = DecodePng(&job, &path);

    // Runs for every decode result, including after a jump from the error callback.
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    zvmemory::Free(job.rows);
    zvmemory::Free(job.row_block);
    file.Close();
    if (result != 1)
    {
        zvmemory::Free(job.pixels);
        return result;
    }
    width = job.width;
    height = job.height;
    channels = job.channels;
    bits_per_channel = job.bits;
    // On success the decoded buffer passes to the image; otherwise it is freed and the image's
    // pixels released.
    if (job.pixel_count > 0)
        AdoptPixels(job.pixels, job.pixel_count);
    else
    {
        zvmemory::Free(job.pixels);
        pixels.Release();
    }
    if (verbose)
        zvlog::Print(false, "zvcollision", "ok\n");
    return 1;
}

// Returns 1, -1 for too few pixels, -2 to -5 for open, setup and channel failures, -6 for a failed
// encode or close.
int32 zvimage::SavePng(const zvstring& path, bool interlaced, bool top_down, bool verbose, bool quick) const
{
    if (verbose)
        zvlog::Print(false, "zvimage", "saving png '%s'=", path);
    // Too few bytes for the rows counts as no pixels: the library would read past them.
    const uint64 row_bytes = uint64(bits_per_channel) * channels / 8 * width;
    if (pixels.count == 0 || row_bytes * height == 0 || uint64(pixels.count) < row_bytes * height)
    {
        zvlog::Print(true, "zvfile_properties", "(saving png '%s': empty image)\n", path);
        return -1;
    }

    zvfilehandle file;
    if (!file.Open(path, 1))
    {
        zvlog::Print(true, "zvfile_properties", "(saving png '%s': open failed\n", path);
        return -2;
    }
    png_write_job job;
    job.file = file.stream;
    job.interlaced = interlaced;
    job.top_down = top_down;
    job.verbose = verbose;
    job.quick = quick;
    job.pixels = pixels.items;
    job.width = width;
    job.height = height;
    job.channels = channels;
    job.bits = bits_per_channel;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!job.png)
    {
        zvlog::Print(true, "zvfile_properties", "(saving png '%s': png_ptr invalid\n", path);
        file.Close();
        return -3;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info)
    {
        zvlog::Print(true, "zvfile_properties", "(saving png '%s': info_ptr invalid\n", path);
        png_destroy_write_struct(&job.png, nullptr);
        file.Close();
        return -4;
    }
    // Only one to four channels map to a PNG colour type.
    switch (channels)
    {
    case 1:
        job.color_type = PNG_COLOR_TYPE_GRAY;
        break;
    case 2:
        job.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
        break;
    case 3:
        job.color_type = PNG_COLOR_TYPE_RGB;
        break;
    case 4:
        job.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    default:
        zvlog::Print(true, "zvimage", "(saving png '%s': unknown/unsupported type (%u))\n", path, channels);
        png_destroy_write_struct(&job.png, &job.info);
        file.Close();
        return -5;
    }
    if (verbose)
    {
        zvlog::Print(false, "zvimage", "(w=%u h=%u c=%u bpc=%u) ", width, height, channels, bits_per_channel);
        zvlog::Print(false, "zvcollision", interlaced ? zvstring_literal("(interlaced) ")
                                                      : zvstring_literal("(no compression) "));
    }

    int32 result = EncodePng(&job);
    // The write structures are destroyed before the file is closed.
    png_destroy_write_struct(&job.png, &job.info);
    // The last buffered bytes reach the disk only now; losing them loses the file.
    if (std::fclose(file.stream) != 0 && result == 1)
    {
        LogLibraryError("Write Error");
        result = -6;
    }
    // The stream is already closed, so the handle is cleared rather than closed again.
    file.stream = nullptr;
    if (result == 1 && verbose)
        zvlog::Print(false, "zvcollision", "ok\n");
    return result;
}
