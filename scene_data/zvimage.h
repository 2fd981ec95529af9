#pragma once
// The engine's in-memory picture: interleaved 8- or 16-bit samples (16-bit in machine byte order),
// rows stored one after the other without gaps, with its size, channel count and a name.
// Methods live in several sources: plain operations in zvimage.cpp, file readers and writers in
// zvimage_bmp/jpg/png/tif.cpp, texture encoding in the texture sources.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"
#include "foundation/zvtypes.h"

#include <functional>

class zvimage
{
public:
    uint32 width = 0;
    uint32 height = 0;
    uint32 channels = 0;  // 1 grey (or red), 2 grey and alpha, 3 rgb, 4 rgba
    uint32 bits_per_channel = 0;
    zvslist<uint8> pixels;
    zvstring name;  // a label; the readers leave it alone

    // ---- Construction and plain operations (zvimage.cpp) ----
    zvimage() = default;
    zvimage(uint32 width, uint32 height, uint32 channels, uint32 bits, const zvstring& name);
    // Copies width x channels x bits/8 x height bytes from pixel_bytes over the zeroed pixels.
    zvimage(uint32 width, uint32 height, uint32 channels, uint32 bits, const zvstring& name,
            const uint8* pixel_bytes);
    zvimage(const zvimage& other);
    zvimage(zvimage&& other) noexcept;
    zvimage& operator=(const zvimage& other);
    zvimage& operator=(zvimage&& other) noexcept;
    ~zvimage();

    // Sets the numbers and the name; the pixels become exactly the computed byte count, all zero.
    void Create(uint32 width, uint32 height, uint32 channels, uint32 bits, const zvstring& name);
    void Assign(const zvimage& other);
    // Frees pixels and name, numbers to 0 (what the destructor does).
    void Clear();
    // Numbers to 0 and pixels freed; the name stays.
    void FreePixels();
    bool IsValid() const;
    void FlipVertical();
    // Four-channel copy named "img_rgba" of a three-channel image; otherwise an empty image.
    zvimage ConvertToRgba() const;
    void SetPixelRgb(uint32 x, uint32 y, uint8 r, uint8 g, uint8 b);
    // 2 x 2 box filter; needs even sides and 8 or 16 bits.
    void ResizeToHalf();
    void ReduceToMaxSize(uint32 maximum);

    // Byte count of a well-formed image of these numbers: width x (channels x bits/8) x height.
    static uint64 ComputeByteCount(uint32 width, uint32 height, uint32 channels, uint32 bits);

    // The readers refuse pictures of more pixels than this before taking any memory for them.
    static constexpr uint64 kMaxPixelCount = uint64(1) << 28;

    // ---- File I/O (zvimage_bmp.cpp, zvimage_jpg.cpp, zvimage_png.cpp, zvimage_tif.cpp) ----
    // Readers return 1 on success. With top_down set the first stored row is the picture's top row,
    // else its bottom row; the writers read the stored rows the same way.
    int32 LoadBmp(const zvstring& path, bool top_down, bool verbose);
    int32 LoadJpg(const zvstring& path, bool top_down, bool verbose);
    int32 LoadPng(const zvstring& path, bool top_down, bool verbose);
    int32 LoadTif(const zvstring& path, bool top_down, bool verbose);
    // quick: every row filtered against the row above and deflated at level 1, a third of the time
    // to write and read for flat pictures such as masks, at a few times the bytes.
    int32 SavePng(const zvstring& path, bool interlaced, bool top_down, bool verbose, bool quick = false) const;
    // compression: 0 none, 1 LZW, 2 Deflate.
    int32 SaveTif(const zvstring& path, int32 compression, bool top_down) const;
    // 24-bit colour, the first three channels (fewer repeat the last, as grey); 8 bits per channel
    // and sides up to 65535. 1 when written, negative when not.
    int32 SaveBmp(const zvstring& path, bool top_down) const;

    // Short log calls under the tag zvimage.
    static void LogError(const zvstring_literal& format);
    static void LogInfo(const zvstring_literal& format, zvstring text);

    // ---- Texture encoding (texture sources) ----
    // Encoded level data: whole levels, the largest first, back to back; the level count beside it.
    struct texture_payload
    {
        zvslist<uint8> bytes;
        int32 level_count = 0;
    };

    // The fields of the 256-byte .qtc header (stored little-endian, zeros after the map).
    struct qtc_header
    {
        static constexpr int32 kSignature = 12346;
        static constexpr int32 kSize = 256;
        int32 signature = kSignature;
        int32 header_size = kSize;
        int32 user_value = 0;
        uint32 stored_size = 0;  // bytes after the header
        uint32 raw_size = 0;     // level data before compression
        uint32 width = 0;
        uint32 height = 0;
        int32 level_count = 0;
        int32 format = 0;  // texture type code of the payload
        uint8 zero_pixel_map[8] = {};
    };

    // zvimage_texture.cpp. Encodes this 8-bit image for a target code (0..13) and writes the .qtx
    // file at path, or the .qtc container beside it (targets 6..9, 12, 13). False, with an error line,
    // for input the target refuses, an unknown target or a file that could not be written;
    // error_counter (shared by parallel callers, changed atomically) counts all of these except the
    // ETC1/ETC2 channel errors.
    // threads: for the level chain (0 the hardware count, 1 the serial chain); the bytes are the same.
    // abandon, when given, is asked between levels and every 64 blocks: once it answers true
    // the encoding ends (false, no error counted, nothing written).
    bool SaveTexture(const zvstring& path, int32 target, int32 user_value, bool lanczos, bool mipmaps,
                     bool compress_qtx, int32& error_counter, bool verbose, uint32 threads = 0,
                     const std::function<bool()>* abandon = nullptr) const;
    // Fills the two size fields and writes header and payload (compressed with the compress flag).
    // False when the compression or the write fails; nothing is written after a failed compression.
    static bool WriteQtcFile(const zvstring& path, qtc_header& header, const zvslist<uint8>& payload, bool compress);
    // The 8 x 8 grid of cells with a 0 in their first channel, one byte per band of rows.
    void ComputeZeroPixelMap(uint8 (&map)[8]) const;
    // Appends count bytes to the list in one step; false (list unchanged) without memory.
    static bool AppendBytes(zvslist<uint8>& list, const uint8* bytes, uint64 count);

    // zvimage_resize.cpp. A copy resized through CImg (cubic, or lanczos), named "img"; the same size
    // gives a plain copy. Needs 8 bits per channel; otherwise, or for a zero side, an empty image.
    // Shrinking splits the rows over threads (0 the hardware count) with the same bytes as one thread.
    zvimage Resized(uint32 new_width, uint32 new_height, bool lanczos, uint32 threads = 0) const;
    // The same through CImg itself on the whole picture as planes of floats, as the level resize
    // always was: the reference that Resized matches byte for byte (an empty image on failure).
    zvimage ResizedWhole(uint32 new_width, uint32 new_height, bool lanczos) const;
    // Fills the triangle (half-open rows and columns) with an RGB colour, inside the picture only.
    void FillTriangle(int32 x0, int32 y0, int32 x1, int32 y1, int32 x2, int32 y2, uint8 r, uint8 g, uint8 b);
    // The same, only rows first_row up to end_row (excluded): bands of one picture can be filled
    // side by side with the bytes of one whole fill.
    void FillTriangleRows(int32 x0, int32 y0, int32 x1, int32 y1, int32 x2, int32 y2, uint8 r, uint8 g, uint8 b,
                          uint32 first_row, uint32 end_row);
    // The first of base_path + ".bmp", ".tif", ".png" larger than 32 bytes, loaded; else empty.
    static zvimage LoadAnyFormat(const zvstring& base_path, bool top_down);

    // zvetc1.cpp. The ETC1 level chain of this image's first three channels (halved to 2048 at most,
    // then down to the first level with a side of 1), appended to the payload; the level count set.
    bool CompressEtc1(texture_payload& payload) const;
    // zvimage_blocks.cpp. One BC level of this image: target 2 gives BC5 (format 15); otherwise
    // 3 channels DXT1 (10), 4 channels DXT5 (12), 1 channel BC4 (14); other channel counts are
    // refused with format left alone. Pixels are read in the order the byte exchange of SaveTexture
    // leaves them (blue first for 3 and 4 channels, the second channel first for BC5). On success the
    // level is appended and counted; a refused level logs the kit-error line and appends nothing.
    // abandon (when given) is asked every 64 blocks of a row; true ends the level unfinished (false).
    bool CompressBlocks(int32 target, texture_payload& payload, int32& format,
                        const std::function<bool()>* abandon = nullptr) const;
    // zvimage_etc2_pvrtc.cpp. The ETC2 chain (RGB8, or RGBA8 for 4 channels) down to 1 x 1, levels
    // after the first resized with lanczos; the level count set.
    // abandon (when given) is asked before each level; true ends the chain unfinished (false).
    bool CompressEtc2(texture_payload& payload, const std::function<bool()>* abandon = nullptr) const;
    // PVRTC of this four-channel image, 2 or 4 bits per pixel, with the cubic level chain down to
    // 1 x 1 when all_levels is set; source_channels (3 or 4) says whether alpha is stored. Sides must
    // be powers of two.
    bool CompressPvrtc(uint32 source_channels, bool all_levels, bool two_bpp, texture_payload& payload,
                       const std::function<bool()>* abandon = nullptr) const;

private:
    // Makes the pixel list exactly count zero bytes, reusing the storage when large enough.
    // False (list emptied) when the memory cannot be had.
    bool ResetPixels(uint64 count);
    // Takes over a block from zvmemory::Allocate holding count bytes.
    void AdoptPixels(uint8* bytes, uint64 count);
};
