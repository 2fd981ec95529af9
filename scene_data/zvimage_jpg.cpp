#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysfile.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

// The standard error manager ends the process on an error. Its exit hook is replaced by one that
// logs the library's text and jumps back to the setjmp in DecodeJpg, which holds no objects with
// destructors; all allocations are recorded in the job so the caller frees them either way.

namespace
{
struct jpeg_error_hook
{
    jpeg_error_mgr standard;  // first: the library sees only this part
    jmp_buf recovery;
    void (*default_emit)(j_common_ptr, int);
};

struct jpeg_job
{
    jpeg_decompress_struct info{};  // zeroed: destroying a decompressor whose creation failed is safe
    jpeg_error_hook error{};
    FILE* file = nullptr;
    uint64 file_size = 0;
    bool top_down = false;
    uint8* pixels = nullptr;
    uint64 pixel_count = 0;
    uint32 width = 0;
    uint32 height = 0;
    uint32 channels = 0;
    uint32 file_width = 0;
    uint32 file_height = 0;
    uint32 file_components = 0;
};

void JpegErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    zvlog::Print(true, "zvimage", "(error loading jpg -> %s)\n", static_cast<const char*>(text));
    longjmp(reinterpret_cast<jpeg_error_hook*>(info->err)->recovery, 1);
}

// Warnings (corrupt data the library works around) go to the log, not to standard error.
void JpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    zvlog::Print(false, "zvimage", "WARNING:  %s\n", static_cast<const char*>(text));
}

// Data that ends early is only a warning to the library, which then makes up every missing row
// (a tiny file can claim a huge picture): here it ends the read.
void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        (*info->err->error_exit)(info);
    (*reinterpret_cast<jpeg_error_hook*>(info->err)->default_emit)(info, level);
}

[[noreturn]] void FailJpeg(jpeg_job* job, const char* text)
{
    zvlog::Print(true, "zvimage", "(error loading jpg -> %s)\n", text);
    longjmp(job->error.recovery, 1);
}

// Huffman-coded sequential data spends at least two bits on every block (a DC and an end code).
uint64 LeastHuffmanBytes(const jpeg_decompress_struct& info)
{
    uint64 blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
    return (blocks * 2 + 7) / 8;
}

// 1 decoded, -2 the library failed. The caller destroys the decompressor in both cases.
int32 DecodeJpg(jpeg_job* job)
{
    j_decompress_ptr info = &job->info;
    info->err = jpeg_std_error(&job->error.standard);
    job->error.standard.error_exit = JpegErrorExit;
    job->error.standard.output_message = JpegOutputMessage;
    job->error.default_emit = job->error.standard.emit_message;
    job->error.standard.emit_message = JpegEmitMessage;
    if (setjmp(job->error.recovery))
        return -2;

    jpeg_create_decompress(info);
    jpeg_stdio_src(info, job->file);
    jpeg_read_header(info, TRUE);
    // Sizes are checked before anything is allocated for the picture.
    if (info->image_width == 0 || info->image_height == 0 ||
        uint64(info->image_width) * info->image_height > zvimage::kMaxPixelCount)
        FailJpeg(job, "image size not supported");
    if (!info->progressive_mode && !info->arith_code && LeastHuffmanBytes(*info) > job->file_size)
        FailJpeg(job, "image size beyond what its data can hold");
    info->dct_method = JDCT_FLOAT;
    jpeg_start_decompress(info);

    job->file_width = info->image_width;
    job->file_height = info->image_height;
    job->file_components = uint32(info->num_components);
    const uint32 c = uint32(info->output_components);
    const uint32 w = info->output_width;
    const uint32 h = info->output_height;
    const uint64 row = uint64(w) * c;
    job->pixel_count = row * h;
    job->pixels = static_cast<uint8*>(zvmemory::Allocate(job->pixel_count > 0 ? job->pixel_count : 1, "zvimage", true));
    if (!job->pixels)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);

    while (info->output_scanline < h)
    {
        const uint64 y = info->output_scanline;
        JSAMPROW target = job->pixels + (job->top_down ? y : h - 1 - y) * row;
        if (jpeg_read_scanlines(info, &target, 1) != 1)
            ERREXIT(info, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(info);
    job->width = w;
    job->height = h;
    job->channels = c;
    return 1;
}
}  // namespace

int32 zvimage::LoadJpg(const zvstring& path, bool top_down, bool verbose)
{
    if (verbose)
        zvlog::Print(false, "zvimage", "loading jpg %s=", path);

    zvfilehandle file;
    if (!file.Open(path, 0))
    {
        if (verbose)
            zvlog::Print(true, "zvimage", "jpeg open failed\n");
        return -1;
    }
    jpeg_job job;
    job.file = file.stream;
    if (fseeko(file.stream, 0, SEEK_END) == 0)
    {
        const off_t size = ftello(file.stream);
        job.file_size = size > 0 ? uint64(size) : 0;
    }
    if (fseeko(file.stream, 0, SEEK_SET) != 0)
        job.file_size = 0;  // refused by the size check
    job.top_down = top_down;

    const int32 result = DecodeJpg(&job);
    jpeg_destroy_decompress(&job.info);
    file.Close();
    if (result != 1)
    {
        zvmemory::Free(job.pixels);
        return result;
    }
    width = job.width;
    height = job.height;
    channels = job.channels;
    bits_per_channel = 8;
    if (job.pixel_count > 0)
        AdoptPixels(job.pixels, job.pixel_count);
    else
    {
        zvmemory::Free(job.pixels);
        pixels.Release();
    }
    if (verbose)
        zvlog::Print(false, "zvimage", "(%dx%dx%d) ok\n", job.file_width, job.file_height, job.file_components);
    return 1;
}
