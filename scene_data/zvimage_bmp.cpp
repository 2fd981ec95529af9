#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
int32 ReadInt32(const uint8* p)
{
    return int32(uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24);
}
uint16 ReadUint16(const uint8* p) { return uint16(p[0] | p[1] << 8); }

// Bytes of the file from offset to its end; -1 when unknown.
int64 BytesFrom(FILE* file, int64 offset)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const int64 size = ftello(file);
    return size < 0 ? -1 : size - offset;
}
}  // namespace

int32 zvimage::LoadBmp(const zvstring& path, bool top_down, bool verbose)
{
    FreePixels();
    if (verbose)
        zvlog::Print(false, "zvimage", "loading bmp '%s'=", path);

    zvfilehandle file;
    if (!file.Open(path, 0))
    {
        zvlog::Print(true, "zvimage", "(unable to open file)\n");
        return -2;
    }

    uint8 file_header[14] = {};
    if (std::fread(file_header, 1, sizeof file_header, file.stream) != sizeof file_header || file_header[0] != 'B' ||
        file_header[1] != 'M')
    {
        zvlog::Print(true, "zvimage", "(not a bmp)\n");
        file.Close();
        return -3;
    }
    const int32 data_offset = ReadInt32(file_header + 10);

    uint8 info[40] = {};
    const size_t info_read = std::fread(info, 1, sizeof info, file.stream);
    const int32 header_size = ReadInt32(info);
    if (info_read >= 4 && header_size == 12)
    {
        zvlog::Print(true, "zvimage", "(os21 bmp format not supported)\n");
        file.Close();
        return -3;
    }
    const int32 info_width = ReadInt32(info + 4);
    const int32 info_height = ReadInt32(info + 8);
    const int32 bit_count = ReadUint16(info + 14);
    const int32 compression = ReadInt32(info + 16);
    // A cut-off header or a negative width or offset cannot describe any picture.
    if (info_read != sizeof info || info_width < 0 || data_offset < 0)
    {
        zvlog::Print(true, "zvimage", "(not a bmp)\n");
        file.Close();
        return -3;
    }
    if (bit_count != 24 && bit_count != 32)
    {
        zvlog::Print(true, "zvimage", "(cannot load bmp with bit count %d)\n", bit_count);
        file.Close();
        return -4;
    }
    // Bit fields (3) are accepted, but their masks are not read: the byte order is fixed.
    if (compression != 0 && compression != 3)
    {
        zvlog::Print(true, "zvimage", "(compressed bmp not supported)\n");
        file.Close();
        return -5;
    }

    const uint32 w = uint32(info_width);
    const bool bottom_up = info_height > 0;
    const uint32 h = uint32(info_height < 0 ? -int64(info_height) : int64(info_height));
    // A side of 0 holds no picture (and rows of 0 bytes would be "read" forever).
    if (w == 0 || h == 0)
    {
        zvlog::Print(true, "zvimage", "(not a bmp)\n");
        file.Close();
        return -3;
    }
    const uint32 c = bit_count == 32 ? 4 : 3;
    const uint64 file_row = (uint64(bit_count) * w + 31) / 32 * 4;
    const uint64 image_row = uint64(w) * c;

    // A header that promises more rows than the file holds fails at the first missing row, without
    // first reserving memory for all of them.
    const int64 available = BytesFrom(file.stream, data_offset);
    uint32 readable_rows = h;
    if (file_row > 0 && available >= 0 && uint64(available) / file_row < h)
        readable_rows = uint32(uint64(available) / file_row);
    if (available < 0 || fseeko(file.stream, data_offset, SEEK_SET) != 0)
        readable_rows = 0;

    if (readable_rows == h && uint64(w) * h > kMaxPixelCount)
    {
        zvlog::Print(true, "zvimage", "(bmp too large (%ux%u))\n", w, h);
        file.Close();
        return -3;
    }

    uint8* row = nullptr;
    uint8* bytes = nullptr;
    if (readable_rows == h)
    {
        row = static_cast<uint8*>(zvmemory::Allocate(file_row > 0 ? file_row : 1, "zvimage", false));
        bytes = static_cast<uint8*>(zvmemory::Allocate(image_row * h > 0 ? image_row * h : 1, "zvimage", true));
    }
    if (readable_rows == h && (!row || !bytes))
        readable_rows = 0;  // rows are read only into full buffers
    // Rows the file cannot hold are not read: the outcome is that of the short read at the first of them.
    for (uint32 y = readable_rows < h ? readable_rows : 0; y < h; ++y)
    {
        if (y >= readable_rows || std::fread(row, 1, file_row, file.stream) != file_row)
        {
            zvlog::Print(true, "zvimage", "(scanline %d: read error)\n", y);
            zvmemory::Free(row);
            zvmemory::Free(bytes);
            file.Close();
            FreePixels();
            return -6;
        }
        uint8* out = bytes + uint64(y) * image_row;
        const uint8* in = row;
        for (uint32 x = 0; x < w; ++x)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (c == 4)
                out[3] = in[3];
            out += c;
            in += c;
        }
    }
    zvmemory::Free(row);
    file.Close();

    width = w;
    height = h;
    channels = c;
    bits_per_channel = 8;
    if (image_row * h > 0)
        AdoptPixels(bytes, image_row * h);
    else
        zvmemory::Free(bytes);
    if (top_down == bottom_up)
        FlipVertical();

    if (verbose)
    {
        zvlog::Print(false, "zvimage", "(%d bit) ", bit_count);
        zvlog::Print(false, "zvimage", "(%dx%dx%dx%d) ok\n", width, height, channels, bits_per_channel);
    }
    return 1;
}

int32 zvimage::SaveBmp(const zvstring& path, bool top_down) const
{
    const uint64 pixel_count = uint64(width) * height;
    if (bits_per_channel != 8 || channels == 0 || pixel_count == 0 || uint64(pixels.count) < pixel_count * channels ||
        width > 0xffffu || height > 0xffffu)
        return -1;
    // 24 bits, rows bottom first, each padded to four bytes.
    const uint32 row_bytes = (3 * width + 3) / 4 * 4;
    const uint32 data_bytes = row_bytes * height;
    std::vector<uint8> bytes(54 + size_t(data_bytes), 0);
    uint8* header = bytes.data();
    const auto put32 = [&](size_t at, uint32 v) {
        for (int k = 0; k < 4; ++k)
            header[at + size_t(k)] = uint8(v >> (8 * k));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54 + data_bytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    header[26] = 1;   // planes
    header[28] = 24;  // bits per pixel
    put32(34, data_bytes);
    put32(38, 256);  // pixels per metre, as the common writers put it
    put32(42, 256);
    for (uint32 y = 0; y < height; ++y)
    {
        // The file's first row is the picture's bottom row.
        const uint32 stored = top_down ? height - 1 - y : y;
        const uint8* in = pixels.items + uint64(stored) * width * channels;
        uint8* out = bytes.data() + 54 + size_t(y) * row_bytes;
        for (uint32 x = 0; x < width; ++x, in += channels, out += 3)
        {
            // Fewer than three channels repeat the last one (grey).
            out[0] = in[std::min(2u, channels - 1)];
            out[1] = in[std::min(1u, channels - 1)];
            out[2] = in[0];
        }
    }
    zvfilehandle file;
    if (!file.Open(path, 1))
        return -2;
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    file.Close();
    return written ? 1 : -3;
}
