#pragma once
// Stateless file and folder helpers over the operating system's wide-character calls. Paths reach
// the system cut to their first 1023 characters; '/' and '\' both separate. Nothing here logs: a
// failed write, copy, rename or folder creation leaves the system's reason for the calling thread
// (zvsysfile::LastFailure), so that callers can name it in their own lines.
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
    // Modes: 0 "rb", 1 "wb", 2 "wt", 3 "a+t", 4 "r+b", 5 "w+b". Closes the held stream first. A
    // writing mode that cannot open leaves the reason (zvsysfile::LastFailure).
    bool Open(const zvstring& path, int32 mode);
    uint64 Write(const void* bytes, uint64 count);
    bool IsOpen() const;
    void Close();
};

// A file written under a temporary name in the target's own folder and renamed over the target
// only when it is complete and closed: an interrupted or failed write leaves the old file, or none,
// never a short one. Not committed at its end, it removes its temporary file.
class zvfilewriter
{
public:
    zvfilewriter() = default;
    ~zvfilewriter();
    zvfilewriter(const zvfilewriter&) = delete;
    zvfilewriter& operator=(const zvfilewriter&) = delete;

    // Creates the temporary file beside the target; false (with the reason) when it cannot.
    bool Begin(const zvstring& path);
    // All bytes or false; after a failure the writer only abandons.
    bool Write(const void* bytes, uint64 count);
    // Flushes and closes the temporary file and renames it over the target; false (temporary file
    // removed, target untouched) when any step failed.
    bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Abandon();
    const zvstring& TemporaryPath() const { return temporary; }

private:
    FILE* stream = nullptr;
    bool failed = false;
    zvstring target;
    zvstring temporary;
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
    // Both write through zvfilewriter: the old file stays until the new one is complete.
    static bool WriteFile(const zvstring& path, const zvslist<uint8>& data);
    static bool WriteTextFile(const zvstring& path, const zvstring& text);
    // Appends the UTF-8 form: 0 done, 1 ends with a high surrogate, 3 lone surrogate (strict only).
    static int32 EncodeUtf8(const zvstring& text, zvslist<uint8>& bytes, bool lenient);
    // Copied under a temporary name and renamed over the target: a failed copy leaves it untouched.
    static bool CopyFile(const zvstring& source, const zvstring& target);
    static bool CreateFolder(const zvstring& path);
    // A name in the path's own folder for a file that replaces it later (ReplaceFile); unique in
    // the process and among processes. Writers that cannot go through zvfilewriter use it.
    static zvstring TemporaryPathFor(const zvstring& path);
    // Renames the complete file over the target in one step.
    static bool ReplaceFile(const zvstring& complete, const zvstring& target);
    static bool DeleteFile(const zvstring& path);
    // The system's reason for the calling thread's last failed write, copy, rename, deletion or
    // folder creation ("" when none failed since ClearFailure).
    static zvstring LastFailure();
    static void ClearFailure();
    // The absolute path (the current folder before a relative one); the path itself on failure.
    static zvstring FullPath(const zvstring& path);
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
