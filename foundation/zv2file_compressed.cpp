// Compressed property files: a binary file whose root is a small container holding the sizes,
// checksums and compressed bytes of the payload (the root record of the real tree).
#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvedc.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <zlib.h>

#include <system_error>
#include <thread>

class zvfile_compressed
{
public:
    static zvtypeinfo* StaticTypeInfo();

    uint64 SizeUncompressed = 0;
    uint64 SizeCompressed = 0;
    uint32 ChecksumUncompressed = 0;
    uint32 ChecksumCompressed = 0;
    zvslist<uint8> Compressed;
};

// Its id is fixed (not the hash of its name): readers recognise the form by the first 8 bytes.
zvtypeinfo* zvfile_compressed::StaticTypeInfo()
{
    static zvtypeinfo_class<zvfile_compressed> info(zvtypeinfo::kCompressedFileId, zvstring_literal("zvfile_compressed"));
    static const bool complete = [] {
        zvproperties<zvfile_compressed>(info)
            .Variable("SizeUncompressed", &zvfile_compressed::SizeUncompressed)
            .Variable("SizeCompressed", &zvfile_compressed::SizeCompressed)
            .Variable("ChecksumUncompressed", &zvfile_compressed::ChecksumUncompressed)
            .Variable("ChecksumCompressed", &zvfile_compressed::ChecksumCompressed)
            .List("Compressed", &zvfile_compressed::Compressed);
        return true;
    }();
    (void)complete;
    return &info;
}

[[maybe_unused]] static const zvtypeinfo* const zv_registered_zvfile_compressed = zvfile_compressed::StaticTypeInfo();

namespace
{
constexpr zvstring_literal kTag("zvfile_properties_compressed");
static_assert(zvcompress::kMaxUncompressedSize <= UINT32_MAX, "the expected size of Decompress has 32 bits");

// Below this a thread costs more than the checksum it would take off the codec's way.
constexpr uint64 kOwnChecksumThreadFrom = uint64(1) << 20;

uint32 Crc32(const zvslist<uint8>& bytes)
{
    return uint32(crc32_z(crc32_z(0, nullptr, 0), bytes.items, size_t(bytes.count)));
}
}  // namespace

bool zv2file::SaveCompressed(zvslist<uint8>& bytes, const zvstring& file_name, zvtypeinfo* type, void* object,
                             const zvstring& key, int32 level)
{
    if (!type || !object)
        return false;
    bytes.Clear();
    WriteRootRecord(bytes, type, object);

    // A large payload's checksum is taken on a thread of its own while the codec works (unless
    // the work is held to one thread).
    zvfile_compressed container;
    uint32 payload_checksum = 0;
    std::jthread checksum;
    if (uint64(bytes.count) >= kOwnChecksumThreadFrom && zvsysthread::DefaultThreadCount() > 1)
    {
        try
        {
            checksum = std::jthread([&bytes, &payload_checksum] { payload_checksum = Crc32(bytes); });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the checksum is taken after the codec, when it is needed.
        }
    }
    const bool packed = zvcompress::Compress(bytes, container.Compressed, 1, level, 21);
    const bool checksum_taken = checksum.joinable();
    if (checksum_taken)
        checksum.join();
    if (!packed)
    {
        zvlog::Print(true, kTag, "failed to compress data for '%s'.  size = %u\n", file_name, uint64(bytes.count));
        return false;
    }
    const uint64 payload_size = uint64(bytes.count);
    const uint64 compressed_size = uint64(container.Compressed.count);
    if (key.IsEmpty() && float64(compressed_size) >= 0.96 * float64(payload_size))
    {
        zvlog::Print(false, kTag, "INFORMATION:  compression of '%s' not worth it -> %u -> %u\n", file_name,
                     compressed_size, payload_size);
        return SaveBinaryFile(bytes, file_name, type, object, false, key);
    }

    container.SizeUncompressed = payload_size;
    container.SizeCompressed = compressed_size;
    container.ChecksumUncompressed = checksum_taken ? payload_checksum : Crc32(bytes);
    container.ChecksumCompressed = Crc32(container.Compressed);
    if (!key.IsEmpty())
        zvedc::Encipher(container.Compressed, key);

    bytes.Clear();
    WriteBinary(bytes, zvfile_compressed::StaticTypeInfo(), &container);
    return zvsysfile::WriteFile(file_name, bytes);
}

bool zv2file::LoadCompressed(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root,
                             const zvstring& key)
{
    // A failed read leaves the container zero (or partly filled): decompression then fails.
    zvfile_compressed container;
    ReadBinary(bytes, {zvfile_compressed::StaticTypeInfo(), &container});

    if (!key.IsEmpty())
    {
        if (uint64(container.Compressed.count) < container.SizeCompressed)
            return false;
        if (!zvedc::Decipher(container.Compressed, key))
            return false;
        container.Compressed.count = int64(container.SizeCompressed);  // drops the cipher's padding
        if (Crc32(container.Compressed) != container.ChecksumCompressed)
        {
            zvlog::Print(true, kTag, "error loading file '%s':  size(%u,%u) -> checksums don't match\n", file_name,
                         uint64(container.Compressed.count), container.SizeCompressed);
            return false;
        }
    }

    // The stored size is only believed as far as the compressed bytes can decode to it (and within
    // the decompression cap, which also keeps it within the expected size's 32 bits).
    if (!zvcompress::CheckDeclaredSize(container.Compressed, container.SizeUncompressed, 0))
        return false;
    if (!zvcompress::Decompress(container.Compressed, bytes, uint32(container.SizeUncompressed), 0))
        return false;
    container.Compressed.Release();
    return ReadRootRecord(bytes.items, uint64(bytes.count), 0, root);
}
