#pragma once
// Stateless file and folder helpers over the operating system's wide-character calls. Paths reach
// the system cut to their first 1023 characters; '/' and '\' both separate. Nothing here logs.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <cstdio>

// Holder of an open C stream; it has no destructor of its own: its owner closes it.
class zvfilehandle
{
public:
    FILE* stream = nullptr;

    explicit zvfilehandle(FILE* s = nullptr);
    // Modes: 0 "rb", 1 "wb", 2 "wt", 3 "a+t", 4 "r+b", 5 "w+b". Closes the held stream first.
    bool Open(const zvstring& path, int32 mode);
    uint64 Write(const void* bytes, uint64 count);
    bool IsOpen() const;
    void Close();
};

class zvsysfile
{
public:
    // -1 empty path, -2 cannot be opened for reading, else the size in bytes.
    static int64 GetFileSize(const zvstring& path);
    // count 0 reads to the end. -1 empty path, -2 cannot open, -3 offset at or past the end,
    // -5 short read (list emptied); else the number of bytes read into data.
    static int64 ReadFileRange(const zvstring& path, zvslist<uint8>& data, uint64 offset, uint64 count);
    // UTF-8 (leniently, or one character per byte when not UTF-8); -1 on failure or an empty file.
    static int64 ReadTextFile(const zvstring& path, zvstring& text);
    // Replaces text by the bytes decoded as UTF-8 (a leading byte-order mark skipped), or one
    // character per byte when they are not UTF-8.
    static void DecodeText(const uint8* bytes, uint64 count, zvstring& text);
    static bool WriteFile(const zvstring& path, const zvslist<uint8>& data);
    static bool WriteTextFile(const zvstring& path, const zvstring& text);
    // Appends the UTF-8 form: 0 done, 1 ends with a high surrogate, 3 lone surrogate (strict only).
    static int32 EncodeUtf8(const zvstring& text, zvslist<uint8>& bytes, bool lenient);
    static bool CopyFile(const zvstring& source, const zvstring& target);
    static bool CreateFolder(const zvstring& path);
    static bool FolderExists(const zvstring& path);
    static zvslist<zvstring> ListFolders(const zvstring& pattern, bool sort);
    static zvslist<zvstring> ListFiles(const zvstring& folder, const zvstring& pattern, bool keep_extension, bool sort);
    // Last-write time in 100 ns units since 1601-01-01 UTC; 0 when the file cannot be opened.
    static uint64 GetFileTime(const zvstring& path);
    static zvstring& GetFileBaseName(const zvstring& path, zvstring& out);
    static zvstring GetFolderOfPath(const zvstring& path);
    static zvstring NormalizePath(const zvstring& path);
    static void SetCurrentFolder(const zvstring& path);
};
