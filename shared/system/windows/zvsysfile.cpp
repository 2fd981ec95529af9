// File and folder helpers over the wide-character calls of the operating system.
#include "shared/system/windows/zvsysfile.h"

#include "shared/system/winapi/zvwinapi.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace
{
constexpr int64 kWidePathUnits = 1024;

// The path as the system gets it: its first 1023 characters, then a zero.
struct wide_path
{
    // 1024 units: up to 1023 characters plus the terminating zero.
    WCHAR units[kWidePathUnits];

    explicit wide_path(const zvstring& path)
    {
        // Example: a 2000-character path copies its first 1023 characters, and units[1023] becomes
        // 0. Each character becomes one unit.
        const int64 n = path.Length() < kWidePathUnits - 1 ? path.Length() : kWidePathUnits - 1;
        for (int64 i = 0; i < n; ++i)
            units[i] = path[i];
        units[n] = 0;
    }
};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Trailing separators removed, never past the first character.
zvstring WithoutTrailingSeparators(const zvstring& path)
{
    int64 n = path.Length();
    // n stops at 1, so "///" keeps "/" while "a//" becomes "a".
    while (n > 1 && IsSeparator(path[n - 1]))
        --n;
    return path.Left(n);
}

// Index of the last separator after the first character, -1 when there is none.
int64 LastSeparatorAfterFirst(const zvstring& path)
{
    // Index 0 is never tested, so "/x" has no separator after its first character and gives -1.
    for (int64 i = path.Length() - 1; i >= 1; --i)
        if (IsSeparator(path[i]))
            return i;
    return -1;
}

// The list holds exactly n zero bytes afterwards; false (list unchanged) when memory runs out.
bool ResizeZeroed(zvslist<uint8>& data, uint64 n)
{
    // Capacity only grows. When the reallocation fails, items, capacity and count stay as they
    // were.
    if (data.capacity < n)
    {
        void* grown = zvmemory::Reallocate(data.items, n, "zvslist");
        if (!grown)
            return false;
        data.items = static_cast<uint8*>(grown);
        data.capacity = n;
    }
    if (n > 0)
        std::memset(data.items, 0, n);
    data.count = int64(n);
    return true;
}

// The reason of the calling thread's last failure, as the system words it.
thread_local std::string t_last_failure;

void RememberFailure(int error)
{
    // An error code of 0 is replaced by EIO so that a failure always has a message.
    t_last_failure = std::strerror(error != 0 ? error : EIO);
}

void SortNames(zvslist<zvstring>& names)
{
    if (names.count > 1)
        names.QuickSort(0, names.count - 1, [](const zvstring& a, const zvstring& b) { return a.Compare(b); });
}

// Calls visit with every entry the search pattern finds, in the system's order.
template <typename Visit>
void ForEachEntry(const zvstring& pattern, Visit visit)
{
    const wide_path search(pattern);
    WIN32_FIND_DATAW data;
    // When nothing matches, no entry is visited and there is no handle to close. Otherwise the
    // first entry is visited, then each next one until FindNextFileW fails.
    HANDLE find = FindFirstFileW(search.units, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        visit(data);
    while (FindNextFileW(find, &data));
    FindClose(find);
}
}  // namespace

zvfilehandle::zvfilehandle(FILE* s) : stream(s) {}

bool zvfilehandle::Open(const zvstring& path, int32 mode)
{
    // Indexed by mode; the range check below keeps the index inside the table.
    static const char16_t* const kModes[] = {u"rb", u"wb", u"wt", u"a+t", u"r+b", u"w+b"};
    Close();
    // Close runs before the checks, so a rejected Open still leaves the handle closed.
    if (path.Length() == 0 || mode < 0 || mode > 5)
        return false;
    const wide_path wide(path);
    stream = _wfopen(wide.units, kModes[mode]);
    // Writers name the reason of a file they could not create.
    if (!stream && mode != 0)
        RememberFailure(errno);
    return stream != nullptr;
}

uint64 zvfilehandle::Write(const void* bytes, uint64 count)
{
    // Returns the number of bytes fwrite took, and 0 with no stream or nothing to write.
    if (!stream || count == 0)
        return 0;
    return std::fwrite(bytes, 1, count, stream);
}

bool zvfilehandle::IsOpen() const { return stream != nullptr; }

void zvfilehandle::Close()
{
    if (stream)
        std::fclose(stream);
    stream = nullptr;
}

zvfilewriter::~zvfilewriter() { Abandon(); }

bool zvfilewriter::Begin(const zvstring& path)
{
    // A writer begun again first drops any earlier temporary file.
    Abandon();
    failed = false;
    target = path;
    if (path.Length() == 0)
    {
        RememberFailure(ENOENT);
        failed = true;
        return false;
    }
    temporary = zvsysfile::TemporaryPathFor(path);
    const wide_path wide(temporary);
    // The data goes under the temporary name in the target's folder; the target is touched only by
    // Commit's rename.
    stream = _wfopen(wide.units, u"wb");
    if (!stream)
    {
        RememberFailure(errno);
        failed = true;
        // Cleared so Abandon does not try to delete a file that was never created.
        temporary = zvstring();
        return false;
    }
    return true;
}

bool zvfilewriter::Write(const void* bytes, uint64 count)
{
    if (!stream || failed)
        return false;
    // A short write marks the writer failed; later Writes return false without writing.
    if (count > 0 && std::fwrite(bytes, 1, count, stream) != count)
    {
        RememberFailure(errno);
        failed = true;
    }
    return !failed;
}

bool zvfilewriter::Commit()
{
    // Committing after a failure only removes the temporary file.
    if (!stream || failed)
    {
        Abandon();
        return false;
    }
    // Bytes still buffered count as written only when the flush and the close take them.
    const bool flushed = std::fflush(stream) == 0;
    // Each errno is read right after its own call, before the next call can change it.
    const int flush_error = errno;
    const bool closed = std::fclose(stream) == 0;
    const int close_error = errno;
    // fclose ends the stream whether or not it succeeds, so it is never closed twice.
    stream = nullptr;
    if (!flushed || !closed)
    {
        RememberFailure(!flushed ? flush_error : close_error);
        Abandon();
        return false;
    }
    // On a failed rename, Abandon deletes the temporary file and the target stays as it was.
    if (!zvsysfile::ReplaceFile(temporary, target))
    {
        Abandon();
        return false;
    }
    // Cleared so the destructor's Abandon leaves the renamed file alone.
    temporary = zvstring();
    return true;
}

void zvfilewriter::Abandon()
{
    if (stream)
        std::fclose(stream);
    stream = nullptr;
    // Only a temporary file that Begin created is deleted.
    if (!temporary.IsEmpty())
    {
        const wide_path wide(temporary);
        DeleteFileW(wide.units);
    }
    temporary = zvstring();
}

namespace
{
// Opens a file for reading and measures it: -1 empty path, -2 cannot open, else its size (the
// stream then stays open for the caller).
int64 OpenForReading(const zvstring& path, FILE*& file)
{
    file = nullptr;
    if (path.Length() == 0)
        return -1;
    const wide_path wide(path);
    file = _wfopen(wide.units, u"rb");
    if (!file)
        return -2;
    // The size is the offset of the end. The stream is left there, so a reader must seek back
    // first, as ReadFileRange does.
    _fseeki64(file, 0, SEEK_END);
    return _ftelli64(file);
}
}  // namespace

int64 zvsysfile::GetFileSize(const zvstring& path)
{
    FILE* file;
    const int64 size = OpenForReading(path, file);
    if (file)
        std::fclose(file);
    return size;
}

int64 zvsysfile::ReadFileRange(const zvstring& path, zvslist<uint8>& data, uint64 offset, uint64 count)
{
    FILE* file;
    const int64 size = OpenForReading(path, file);
    if (!file)
        return size;
    // An empty file also gives -3, since offset 0 is not below size 0.
    if (size < 0 || offset >= uint64(size))
    {
        std::fclose(file);
        return -3;
    }
    // Example: size 100 and offset 30 give 70. A count of 50 reads 50; a count of 0 or 200 reads
    // 70.
    uint64 n = uint64(size) - offset;
    if (count != 0 && count < n)
        n = count;
    // Short-circuit order: the buffer is sized before the seek, and the read runs only when both
    // succeeded.
    const bool read = ResizeZeroed(data, n) && _fseeki64(file, int64(offset), SEEK_SET) == 0 &&
                      std::fread(data.items, 1, n, file) == n;
    std::fclose(file);
    if (!read)
    {
        data.Clear();
        return -5;
    }
    return int64(n);
}

void zvsysfile::DecodeText(const uint8* bytes, uint64 count, zvstring& text)
{
    text.SetLength(0);
    text.Reserve(int64(count));
    // A nonzero result means the bytes were not accepted as UTF-8 even in lenient mode.
    if (zvstring::AppendUtf8(bytes, bytes + count, text, true) != 0)
    {
        // Not UTF-8: one character per byte.
        text.SetLength(0);
        // Each byte becomes the character of the same value, 0 to 255.
        for (uint64 i = 0; i < count; ++i)
            text.AppendChar(bytes[i]);
    }
}

int64 zvsysfile::ReadTextFile(const zvstring& path, zvstring& text)
{
    text.SetLength(0);
    zvslist<uint8> bytes;
    // Below 1 catches every error code and also an empty file.
    if (ReadFileRange(path, bytes, 0, 0) < 1)
        return -1;
    DecodeText(bytes.items, uint64(bytes.count), text);
    return text.Length();
}

bool zvsysfile::WriteFile(const zvstring& path, const zvslist<uint8>& data)
{
    if (path.Length() == 0)
        return false;
    zvfilewriter writer;
    // Each step runs only when the one before it succeeded; an early false leaves the writer to
    // abandon at its end.
    return writer.Begin(path) && writer.Write(data.items, uint64(data.count)) && writer.Commit();
}

bool zvsysfile::WriteTextFile(const zvstring& path, const zvstring& text)
{
    zvslist<uint8> bytes;
    // Lenient, so the only failure is text that ends with a high surrogate.
    if (EncodeUtf8(text, bytes, true) != 0)
        return false;
    return WriteFile(path, bytes);
}

int32 zvsysfile::EncodeUtf8(const zvstring& text, zvslist<uint8>& bytes, bool lenient)
{
    const int64 length = text.Length();
    for (int64 i = 0; i < length; ++i)
    {
        uint32 code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (i + 1 == length)
                return 1;
            const uint32 low = text[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Example: 0xD83D followed by 0xDE00 gives 0x3D * 1024 + 0x200 + 0x10000 =
                // 0x1F600. An unpaired surrogate in lenient mode is encoded as its own 3-byte
                // form.
                code = (code - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
                ++i;
            }
            else if (!lenient)
            {
                return 3;
            }
        }
        else if (code >= 0xDC00 && code <= 0xDFFF && !lenient)
        {
            return 3;
        }
        // 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4.
        if (code < 0x80)
        {
            bytes.Append(uint8(code));
        }
        else if (code < 0x800)
        {
            // Example: 0xE9 gives 0xC3 0xA9.
            bytes.Append(uint8(0xC0 | (code >> 6)));
            bytes.Append(uint8(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            bytes.Append(uint8(0xE0 | (code >> 12)));
            bytes.Append(uint8(0x80 | ((code >> 6) & 0x3F)));
            bytes.Append(uint8(0x80 | (code & 0x3F)));
        }
        else
        {
            bytes.Append(uint8(0xF0 | (code >> 18)));
            bytes.Append(uint8(0x80 | ((code >> 12) & 0x3F)));
            bytes.Append(uint8(0x80 | ((code >> 6) & 0x3F)));
            bytes.Append(uint8(0x80 | (code & 0x3F)));
        }
    }
    return 0;
}

bool zvsysfile::CopyFile(const zvstring& source, const zvstring& target)
{
    const wide_path from(source);
    const wide_path to(target);
    // FALSE lets the copy overwrite an existing target.
    if (CopyFileW(from.units, to.units, FALSE) != FALSE)
        return true;
    RememberFailure(errno);
    return false;
}

bool zvsysfile::CreateFolder(const zvstring& path)
{
    if (path.Length() == 0)
        return false;
    const wide_path trimmed(WithoutTrailingSeparators(path));
    // Any existing entry at the trimmed path counts as success. The creation itself uses the path
    // as it was given.
    if (GetFileAttributesW(trimmed.units) != INVALID_FILE_ATTRIBUTES)
        return true;
    const wide_path unchanged(path);
    if (CreateDirectoryW(unchanged.units, nullptr) != FALSE)
        return true;
    RememberFailure(errno);
    return false;
}

zvstring zvsysfile::TemporaryPathFor(const zvstring& path)
{
    // The process id together with this counter keeps names apart within a process and between
    // processes.
    static std::atomic<uint32> counter{0};
    const int64 separator = LastSeparatorAfterFirst(path);
    const zvstring folder = separator >= 0 ? path.Left(separator + 1) : zvstring();
    const zvstring name = separator >= 0 ? path.MidFrom(separator + 1) : path;
    // Hidden, and with an ending no reader takes for a picture or texture.
    const std::string tail = ".part-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    return folder + zvstring(".") + name + zvstring(tail.c_str());
}

bool zvsysfile::ReplaceFile(const zvstring& complete, const zvstring& target)
{
    const wide_path from(complete);
    const wide_path to(target);
    // MOVEFILE_REPLACE_EXISTING lets the rename replace a target that already exists.
    if (MoveFileExW(from.units, to.units, MOVEFILE_REPLACE_EXISTING) != FALSE)
        return true;
    RememberFailure(errno);
    return false;
}

bool zvsysfile::DeleteFile(const zvstring& path)
{
    const wide_path wide(path);
    if (DeleteFileW(wide.units) != FALSE)
        return true;
    RememberFailure(errno);
    return false;
}

zvstring zvsysfile::LastFailure() { return zvstring(t_last_failure.c_str()); }

void zvsysfile::ClearFailure() { t_last_failure.clear(); }

zvstring zvsysfile::FullPath(const zvstring& path)
{
    const wide_path wide(path);
    WCHAR full[kWidePathUnits];
    const DWORD length = GetFullPathNameW(wide.units, DWORD(kWidePathUnits), full, nullptr);
    // A length at or above the buffer size means the result did not fit, so the path is returned
    // unchanged.
    if (length == 0 || length >= DWORD(kWidePathUnits))
        return path;
    return zvstring(full);
}

bool zvsysfile::FolderExists(const zvstring& path)
{
    if (path.Length() == 0)
        return false;
    const wide_path trimmed(WithoutTrailingSeparators(path));
    return GetFileAttributesW(trimmed.units) != INVALID_FILE_ATTRIBUTES;
}

zvslist<zvstring> zvsysfile::ListFolders(const zvstring& pattern, bool sort)
{
    zvslist<zvstring> names;
    if (pattern.Length() == 0)
        return names;
    // Names starting with '.' also drop the entries of the folder itself and its parent.
    ForEachEntry(pattern, [&](const WIN32_FIND_DATAW& data) {
        // Only folders are kept.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.cFileName[0] != u'.')
            names.Append(zvstring(data.cFileName));
    });
    if (sort)
        SortNames(names);
    return names;
}

zvslist<zvstring> zvsysfile::ListFiles(const zvstring& folder, const zvstring& pattern, bool keep_extension, bool sort)
{
    zvslist<zvstring> names;
    if (folder.Length() == 0)
        return names;
    zvstring search = folder;
    // A '/' is added unless the folder already ends with a separator: "C:\games" becomes
    // "C:\games/".
    if (folder.FindLastOf(zvstring("/\\")) != folder.Length() - 1)
        search.AppendChar(u'/');
    search += pattern;
    ForEachEntry(search, [&](const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return;
        zvstring& name = names.Append(zvstring(data.cFileName));
        if (!keep_extension)
        {
            const int64 dot = name.FindLastChar(u'.');
            // dot > 0 keeps a name that only starts with a dot, such as ".cfg", whole.
            if (dot > 0)
                name.SetLength(dot);
        }
    });
    if (sort)
        SortNames(names);
    return names;
}

uint64 zvsysfile::GetFileTime(const zvstring& path)
{
    const wide_path wide(path);
    HANDLE file = CreateFileW(wide.units, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    FILETIME last_write{0, 0};
    const BOOL ok = ::GetFileTime(file, nullptr, nullptr, &last_write);
    CloseHandle(file);
    if (!ok)
        return 0;
    // Joins the two 32-bit halves of the FILETIME.
    return (uint64(last_write.dwHighDateTime) << 32) | last_write.dwLowDateTime;
}

zvstring& zvsysfile::GetFileBaseName(const zvstring& path, zvstring& out)
{
    const int64 separator = LastSeparatorAfterFirst(path);
    out = separator >= 0 ? path.MidFrom(separator + 1) : path;
    const int64 dot = out.FindLastChar(u'.');
    // "a.b.c" gives "a.b", and "dir/.cfg" keeps ".cfg".
    if (dot > 0)
        out.SetLength(dot);
    return out;
}

zvstring zvsysfile::GetFolderOfPath(const zvstring& path)
{
    const int64 separator = LastSeparatorAfterFirst(path);
    // The folder keeps its trailing separator: "a/b/c.txt" gives "a/b/".
    return separator >= 0 ? path.Left(separator + 1) : zvstring();
}

zvstring zvsysfile::NormalizePath(const zvstring& path)
{
    zvstring result;
    const int64 length = path.Length();
    int64 i = 0;
    // A leading pair of separators becomes two backslashes, and every other run of separators
    // becomes one '/': "a\b//c" gives "a/b/c", and "//srv\x" gives "\\srv/x".
    if (length >= 2 && ((path[0] == u'/' && path[1] == u'/') || (path[0] == u'\\' && path[1] == u'\\')))
    {
        result.AppendChar(u'\\');
        result.AppendChar(u'\\');
        i = 2;
    }
    while (i < length)
    {
        if (IsSeparator(path[i]))
        {
            result.AppendChar(u'/');
            while (i < length && IsSeparator(path[i]))
                ++i;
        }
        else
        {
            result.AppendChar(path[i++]);
        }
    }
    return result;
}

void zvsysfile::SetCurrentFolder(const zvstring& path)
{
    const wide_path wide(path);
    // The result is not checked; a failure leaves the current folder unchanged.
    SetCurrentDirectoryW(wide.units);
}
