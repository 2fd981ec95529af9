#pragma once
// Byte-buffer compression: method 0 writes a zlib stream, method 1 a 64-byte block header followed by
// one zstd frame. Decompression recognises the block by its header and treats anything else as zlib.
#include "foundation/zvslist.h"
#include "foundation/zvstringhash.h"
#include "foundation/zvtypes.h"

// Front of every method-1 block; stored little-endian, copied to and from the bytes with memcpy.
struct zvcompress_lzham_header
{
    static constexpr uint32 kHeaderSize = 64;
    static constexpr uint32 kMagic = 0xa810bef4u;
    static constexpr uint64 kSignature = 0x17f34df32797945cull;
    static constexpr uint32 kTableUpdateRate = 20;

    uint32 header_size = 0;
    uint32 magic = 0;
    uint64 uncompressed_size = 0;
    uint64 block_size = 0;  // header included
    uint64 reserved0 = 0;
    uint64 reserved1 = 0;
    uint64 signature = 0;
    uint32 dictionary_size_log2 = 0;
    uint32 table_update_rate = 0;
    uint32 reserved2 = 0;
    uint32 reserved3 = 0;
};
static_assert(sizeof(zvcompress_lzham_header) == 64, "the block header is 64 bytes");

// Statuses in the method-1 log lines: 3 is success; failures carry the negated zstd error code
// (e.g. -20 corrupt data, -64 allocation, -70 output too small); a frame cut short by the end of
// the input gives -72, and a frame that ends before filling the header's size gives -20. A declared
// size above the cap gives -64, one that the stream's bytes cannot decode to -72; the zlib path
// refuses them with -4 and -5.
class zvcompress
{
public:
    static constexpr int32 kStatusSuccess = 3;
    // Levels of method 1 by use: the best ratio for property files and models (inputs of 8 MB and
    // more on all cores), for texture payloads of plain pixels and for those of compressed blocks
    // (BC, ETC, PVRTC); the texture levels use all cores once an input makes several 2 MB jobs.
    static constexpr int32 kLevelBest = 3;
    static constexpr int32 kLevelTextures = 4;
    static constexpr int32 kLevelTextureBlocks = 5;
    static constexpr uint32 kMaxDictionaryLog2 = 29;
    // Every declared size (block header, expected size, compressed file container) above this is
    // refused before any allocation.
    static constexpr uint64 kMaxUncompressedSize = uint64(1) << 30;
    // Most bytes one input byte can decode to: a zstd block of 128 KiB costs at least 4 bytes, and
    // deflate needs at least 2 bits for 258 bytes.
    static constexpr uint64 kMaxBlockExpansion = 32768;
    static constexpr uint64 kMaxDeflateExpansion = 1032;

    static bool Compress(const zvslist<uint8>& input, zvslist<uint8>& output, int32 method, int32 level,
                         uint32 dictionary_log2);
    static bool Decompress(const zvslist<uint8>& input, zvslist<uint8>& output, uint32 expected_size,
                           uint32 start_offset);

    static bool CompressLzham(const zvslist<uint8>& input, zvslist<uint8>& output, int32 level,
                              uint32 dictionary_log2);
    static bool CompressDeflate(const zvslist<uint8>& input, zvslist<uint8>& output, int32 level);
    static bool DecompressLzham(const zvcompress_lzham_header& header, const zvslist<uint8>& input,
                                zvslist<uint8>& output, uint32 start_offset);
    static bool DecompressInflate(const zvslist<uint8>& input, zvslist<uint8>& output, uint32 expected_size,
                                  uint32 start_offset);

    static void LogError(const zvstring_literal& format, int64 value);

    // Whether the input from start_offset on can decode to declared_size bytes through the path
    // Decompress would take (and the size is within the cap); if not, writes that path's error line.
    static bool CheckDeclaredSize(const zvslist<uint8>& input, uint64 declared_size, uint32 start_offset);
};
