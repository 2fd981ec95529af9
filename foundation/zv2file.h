#pragma once
// Property files: an object tree written through the reflection system, as text, as binary
// records, or as a compressed container of the binary records.
#include "foundation/zvcompress.h"
#include "foundation/zvlink.h"
#include "foundation/zvtypeinfo.h"

class zv2file
{
public:
    // Reads a file of any form into the caller's root object (the caller's link context resolves
    // names in the link pass of text files; without one, nothing is linked).
    static bool LoadFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root, const zvstring& key);
    static bool LoadFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root, const zvstring& key,
                         zvlink_context& context);
    // Applies a text file onto an already loaded tree: values only, no new elements, no links.
    static bool LoadTextFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root);

    static bool SaveTextFile(const zvstring& file_name, zvtypeinfo* type, void* object);
    // level: the compression level of a compressed file (zvcompress's levels; textures take their own).
    static bool SaveBinaryFile(zvslist<uint8>& bytes, const zvstring& file_name, zvtypeinfo* type, void* object,
                               bool compressed, const zvstring& key, int32 level = zvcompress::kLevelBest);

    // The text form of a whole tree, as SaveTextFile writes it.
    static zvstring WriteText(zvtypeinfo* type, void* object);
    // Reads the text form from memory (the reading pass, then the link pass when the context has
    // resolvers). False, with an error line, when the text nests deeper than kMaxDepth.
    static bool ReadText(const zvstring& text, zvtyped_pointer root, zvlink_context& context);

    // Deepest nesting of objects and lists that either form accepts. Every level costs the reader
    // stack, so a hostile file could otherwise exhaust it; real trees stay far below this.
    static constexpr int32 kMaxDepth = 256;

    // Binary records. Marks of the two header records.
    static constexpr uint64 kFileMark = 0xec5f6d20cb86e3c3ull;
    static constexpr uint64 kRootMark = 0x26d45b846b0825ceull;
    // Appends the root record (mark kRootMark) with all property records of the object.
    static void WriteRootRecord(zvslist<uint8>& out, zvtypeinfo* type, void* object);
    // Appends a whole binary file: file header record, then the root record.
    static void WriteBinary(zvslist<uint8>& out, zvtypeinfo* type, void* object);
    // Reads a whole binary file (false when the stored length differs or the records are damaged).
    static bool ReadBinary(const zvslist<uint8>& bytes, zvtyped_pointer root);
    // Reads one root record that starts at offset in bytes (the payload of a compressed file).
    static bool ReadRootRecord(const uint8* data, uint64 length, uint64 offset, zvtyped_pointer root);

    // Compressed container.
    static bool SaveCompressed(zvslist<uint8>& bytes, const zvstring& file_name, zvtypeinfo* type, void* object,
                               const zvstring& key, int32 level = zvcompress::kLevelBest);
    static bool LoadCompressed(zvslist<uint8>& bytes, const zvstring& file_name, zvtyped_pointer root, const zvstring& key);
};

class zvfile_properties
{
public:
    // An error line under "zvfile_properties" with one string argument.
    static void LogError(const zvstring_literal& format, const zvstring& argument);
};
