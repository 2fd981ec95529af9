// Files, folders, searches, file times and the current folder on POSIX.
// Aircraft folders come from Windows, where names are case-insensitive: a path that does not exist
// as written is looked up one component at a time without regard to case.
#include "shared/system/winapi/zvwinapi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvwinapi
{
// Counts units up to the first zero and converts exactly that many; a null pointer gives an empty
// string.
std::string Utf16ToUtf8(const WCHAR* text)
{
    if (!text)
        return std::string();
    std::size_t length = 0;
    while (text[length])
        ++length;
    return Utf16ToUtf8(text, length);
}

// Converts one code point at a time. A high surrogate followed by a low one becomes one code
// point: D83D DE00 gives 0x1F600 and then the bytes F0 9F 98 80. A surrogate without its partner
// is not combined and is written in the three-byte form, which Utf8ToUtf16 turns back into the
// same unit.
std::string Utf16ToUtf8(const WCHAR* text, std::size_t length)
{
    std::string out;
    // The length in units is a lower bound on the bytes needed, so reserving it spares the first
    // reallocations.
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        std::uint32_t code = text[i];
        // The i + 1 < length test keeps a high surrogate in the last place from reading past the
        // given length.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        if (code < 0x80)
        {
            out += char(code);
        }
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// A byte that does not start a complete, well-formed sequence is taken as one Latin-1 character
// and the scan moves on by one byte. So a lone 0xE9 from a Latin-1 name becomes U+00E9, and no
// input byte is dropped.
std::u16string Utf8ToUtf16(const char* text, std::size_t length)
{
    std::u16string out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = p[i];
        int extra = 0;
        std::uint32_t code = lead;
        std::uint32_t minimum = 0;
        // Lead bytes start at 0xC2, so 0xC0 and 0xC1, which could only begin overlong two-byte
        // forms, fall through as invalid. 0xF4 is the last lead that can reach 0x10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // ASCII is valid as it is. Any other lead byte outside the three ranges is invalid, stray
        // continuation bytes 0x80 to 0xBF included.
        bool valid = lead < 0x80 || extra > 0;
        if (extra > 0)
        {
            // The continuation bytes sit at i + 1 to i + extra, so i + extra must be below length:
            // a "C3" that ends the text gives 0 + 1 >= 1 and is invalid.
            if (i + std::size_t(extra) >= length)
                valid = false;
            for (int k = 1; valid && k <= extra; ++k)
            {
                const unsigned char c = p[i + std::size_t(k)];
                if ((c & 0xC0) != 0x80)
                    valid = false;
                else
                    code = (code << 6) | (c & 0x3F);
            }
            // The minimum rejects overlong forms such as E0 80 80 for zero, and the upper bound
            // rejects F4 90 and above. Encoded surrogates such as ED A0 80 pass and yield the unit
            // 0xD800.
            if (valid && (code < minimum || code > 0x10FFFF))
                valid = false;
        }
        if (!valid)
        {
            out += char16_t(lead);
            ++i;
            continue;
        }
        // Past the BMP the code point is split into a pair: 0x1F600 less 0x10000 is 0xF600, giving
        // 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        }
        else
        {
            out += char16_t(code);
        }
        i += std::size_t(extra) + 1;
    }
    return out;
}
}  // namespace zvwinapi

namespace
{
constexpr std::uint32_t kFindMagic = 0x46494E44;  // "FIND"
constexpr std::uint32_t kFileMagic = 0x46494C45;  // "FILE"

// Snapshot behind a find handle. FindFirstFileW collects every match, and next is the index
// FindNextFileW hands out next. magic comes first here and in file_object, so the first field of
// either handle tells which kind it is.
struct find_state
{
    std::uint32_t magic = kFindMagic;
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
};

// Object behind a CreateFileW handle; it owns fd until CloseHandle closes it.
struct file_object
{
    std::uint32_t magic = kFileMagic;
    int fd = -1;
};

// Counts UTF-16 units up to the terminating zero; text must not be null.
std::size_t WideLength(const WCHAR* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// UTF-8 path for the OS, with '\' taken as a separator.
std::string OsPath(const WCHAR* path)
{
    // A null path yields an empty string, which callers treat as ENOENT or failure.
    if (!path)
        return std::string();
    std::string out = zvwinapi::Utf16ToUtf8(path, WideLength(path));
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The upper-case form Windows compares names by (the scripts our names come in).
char16_t Fold(char16_t u)
{
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
    // Latin-1 small letters sit 0x20 above their capitals; 0xF7 is the division sign and has no
    // capital.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return char16_t(u - 0x20);
    if (u == 0xFF)
        return 0x178;
    // In these Latin Extended-A runs each capital is even and its small letter the next odd unit,
    // so 0x101 folds to 0x100. In the runs below the pairing is shifted, with the capital odd, so
    // 0x13A folds to 0x139.
    if (((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) && (u & 1))
        return char16_t(u - 1);
    if (((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) && !(u & 1))
        return char16_t(u - 1);
    // Final sigma is tested before the Greek range because subtracting 0x20 would give 0x3A2,
    // which is no letter; both sigmas fold to 0x3A3.
    if (u == 0x3C2)
        return 0x3A3;
    if (u >= 0x3B1 && u <= 0x3C9)
        return char16_t(u - 0x20);
    if (u >= 0x430 && u <= 0x44F)
        return char16_t(u - 0x20);
    // These Cyrillic letters have their capitals 0x50 lower, at 0x400 to 0x40F.
    if (u >= 0x450 && u <= 0x45F)
        return char16_t(u - 0x50);
    return u;
}

// Two names fold to the same units when they differ only in case. Folding goes unit by unit, so
// surrogates pass through unchanged.
std::u16string FoldName(std::string_view utf8)
{
    std::u16string name = zvwinapi::Utf8ToUtf16(utf8.data(), utf8.size());
    for (char16_t& u : name)
        u = Fold(u);
    return name;
}

// Uses lstat, so a symbolic link counts as existing even when its target is missing.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The path as it exists on disk: components that are missing as written are looked up without
// regard to case; from the first component found in neither form on, the rest stays as written.
std::string Resolve(const std::string& path)
{
    // A path already right on disk costs one lstat and no folder reads.
    if (path.empty() || Exists(path))
        return path;
    const bool absolute = path.front() == '/';
    const bool trailing = path.back() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits on '/' and drops empty components, so "a//b/" gives "a" and "b". The loop runs while
    // start <= size so the component after the last slash is seen too.
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path, start, end - start);
        start = end + 1;
    }
    std::string current = absolute ? "/" : "";
    std::size_t k = 0;
    for (; k < parts.size(); ++k)
    {
        const std::string& part = parts[k];
        // current is empty or ends in '/', so appending the part forms the next candidate path.
        if (Exists(current + part))
        {
            current += part + "/";
            continue;
        }
        // A "." or ".." that does not exist means its parent is missing, and folding cannot help;
        // from here on the path stays as written.
        if (part == "." || part == "..")
            break;
        // An empty current means the first component of a relative path, looked up in the current
        // folder.
        DIR* dir = opendir(current.empty() ? "." : current.c_str());
        if (!dir)
            break;
        const std::u16string wanted = FoldName(part);
        std::string found;
        while (const dirent* entry = readdir(dir))
        {
            const std::string_view name(entry->d_name);
            // Several spellings may match: take the least, so the choice does not depend on the OS order.
            if (FoldName(name) == wanted && (found.empty() || name < found))
                found = name;
        }
        closedir(dir);
        // No spelling matched: this component, such as the name a create or copy is about to make,
        // and all after it are kept as written.
        if (found.empty())
            break;
        current += found + "/";
    }
    for (; k < parts.size(); ++k)
        current += parts[k] + "/";
    // Each component added a '/'. It is removed unless the input ended in one, and a lone "/" is
    // kept. Example: "Data/PANEL.CFG" with "data/panel.cfg" on disk resolves to "data/panel.cfg".
    if (!trailing && current.size() > 1)
        current.pop_back();
    return current;
}

// FILETIME counts 100-nanosecond ticks from 1601, and the Unix epoch is 11644473600 seconds later,
// so tv_sec 0 gives 116444736000000000 ticks. Times before 1601 give zero.
FILETIME ToFileTime(const timespec& time)
{
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    FILETIME result{0, 0};
    const std::int64_t seconds = std::int64_t(time.tv_sec) + kSecondsFrom1601To1970;
    if (seconds < 0)
        return result;
    const std::uint64_t ticks = std::uint64_t(seconds) * 10000000u + std::uint64_t(time.tv_nsec) / 100u;
    result.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    result.dwHighDateTime = DWORD(ticks >> 32);
    return result;
}

// Only the directory bit is reported; every other kind of entry reads as a plain file.
DWORD Attributes(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// Wildcard tokens as Windows turns them before matching: '?' matches one character or nothing at a
// dot or the end; '*' before a dot stops at the last dot; a dot before a wildcard or at the end
// also matches the end of the name. So "*.*" matches every name, with or without a dot.
constexpr std::int32_t kStar = -1;
// The tokens are negative so they cannot collide with folded characters, which PatternTokens
// stores as 0 to 0xFFFF in the same int32 vector.
constexpr std::int32_t kDosStar = -2;
constexpr std::int32_t kDosQuestion = -3;
constexpr std::int32_t kDosDot = -4;

// Each pattern character becomes one token, and literals are folded as names are, so matching
// ignores case. Example: "*.*" gives kDosStar (a star before a dot), kDosDot (a dot before a star)
// and kStar.
std::vector<std::int32_t> PatternTokens(const std::u16string& pattern)
{
    std::vector<std::int32_t> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        const char16_t c = pattern[i];
        const bool last = i + 1 == pattern.size();
        const char16_t next = last ? char16_t(0) : pattern[i + 1];
        if (c == u'?')
            tokens.push_back(kDosQuestion);
        else if (c == u'*')
            tokens.push_back(next == u'.' ? kDosStar : kStar);
        else if (c == u'.' && (last || next == u'?' || next == u'*'))
            tokens.push_back(kDosDot);
        else
            tokens.push_back(Fold(c));
    }
    return tokens;
}

// Matches "a.b.c" against "*.*" as follows. kDosStar may stop before the dot at 3 but cannot
// consume it, since it is the last dot. kDosDot takes that dot and kStar takes "c". For "README",
// kDosStar takes everything, kDosDot matches the end and kStar matches nothing.
bool MatchName(const std::vector<std::int32_t>& tokens, const std::u16string& name)
{
    const std::size_t t_count = tokens.size();
    const std::size_t n_count = name.size();
    // npos when the name has no dot; n then never equals it, and kDosStar acts like kStar.
    const std::size_t last_dot = name.rfind(u'.');
    // reachable[t][n]: tokens from t on can match the name from n on; filled backwards.
    std::vector<std::uint8_t> reachable((t_count + 1) * (n_count + 1), 0);
    auto at = [&](std::size_t t, std::size_t n) -> std::uint8_t& { return reachable[t * (n_count + 1) + n]; };
    at(t_count, n_count) = 1;
    // Tokens run from the last back and positions from the name's end back, so at(t + 1, ...) and
    // at(t, n + 1) are ready when at(t, n) is filled.
    for (std::size_t t = t_count; t-- > 0;)
    {
        for (std::size_t n = n_count + 1; n-- > 0;)
        {
            const std::int32_t token = tokens[t];
            const bool end = n == n_count;
            bool ok = false;
            if (token == kStar)
                ok = at(t + 1, n) || (!end && at(t, n + 1));
            else if (token == kDosStar)
                ok = at(t + 1, n) || (!end && n != last_dot && at(t, n + 1));
            else if (token == kDosQuestion)
                ok = (end || name[n] == u'.') ? at(t + 1, n) : at(t + 1, n + 1);
            else if (token == kDosDot)
                ok = end ? at(t + 1, n) : (name[n] == u'.' && at(t + 1, n + 1));
            else
                ok = !end && std::int32_t(Fold(name[n])) == token && at(t + 1, n + 1);
            at(t, n) = ok ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

// The memset leaves every field not set below at zero.
void FillFindData(WIN32_FIND_DATAW& data, const std::string& name, const struct stat& st)
{
    std::memset(&data, 0, sizeof(data));
    data.dwFileAttributes = Attributes(st);
    // POSIX keeps no creation time; the status-change time stands in for it.
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    // Folders report size zero; the 64-bit size is split into high and low halves.
    const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : std::uint64_t(st.st_size);
    data.nFileSizeHigh = DWORD(size >> 32);
    data.nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
    const std::u16string wide = zvwinapi::Utf8ToUtf16(name.data(), name.size());
    // Names longer than MAX_PATH - 1 units are cut so the terminator always fits.
    const std::size_t n = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
    std::copy_n(wide.data(), n, data.cFileName);
    data.cFileName[n] = 0;
}

// write may take fewer bytes than asked, so it loops. An interrupted call is retried, and a
// zero-byte write counts as failure so the loop cannot spin.
bool WriteAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}
}  // namespace

// A null or empty path fails with ENOENT before touching the disk. Otherwise the path is converted
// and its case resolved.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode)
{
    if (!path || !mode || path[0] == 0)
    {
        errno = ENOENT;
        return nullptr;
    }
    std::string os_mode = zvwinapi::Utf16ToUtf8(mode, WideLength(mode));
    // 't' asks Windows for text mode, which POSIX streams do not have; the letter is dropped, so
    // "rt" opens as "r".
    os_mode.erase(std::remove(os_mode.begin(), os_mode.end(), 't'), os_mode.end());
    FILE* stream = std::fopen(Resolve(OsPath(path)).c_str(), os_mode.c_str());
    if (!stream)
        return nullptr;
    struct stat st;
    // fopen can open a folder for reading on POSIX, whereas Windows refuses. A folder is closed
    // again and reported as EACCES.
    if (fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode))
    {
        std::fclose(stream);
        errno = EACCES;
        return nullptr;
    }
    return stream;
}

// origin is passed to fseeko unchanged.
int _fseeki64(FILE* stream, std::int64_t offset, int origin) { return fseeko(stream, off_t(offset), origin); }

std::int64_t _ftelli64(FILE* stream) { return std::int64_t(ftello(stream)); }

namespace
{
// A name beside the target that no other writer of this process or another one picks.
std::string TemporaryBeside(const std::string& target)
{
    // The counter keeps names apart between threads and calls of one process, and the process id
    // keeps them apart between processes. Staying in the target's folder keeps the final rename on
    // one filesystem. Example: "/d/a.bin" in process 42, first call, gives "/d/.a.bin.part-42-0".
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}
}  // namespace

// Copies into a temporary file beside the target, which is renamed over the target only after all
// bytes, the times and the close have succeeded. So the target never holds a partial copy. Any
// failure removes the temporary and returns FALSE with errno set to the first failure.
BOOL CopyFileW(LPCWSTR existing_name, LPCWSTR new_name, BOOL fail_if_exists)
{
    const std::string source = Resolve(OsPath(existing_name));
    const std::string target = Resolve(OsPath(new_name));
    if (source.empty() || target.empty())
    {
        errno = ENOENT;
        return FALSE;
    }
    struct stat source_stat;
    // stat follows links, so a link to a file copies the file's contents; a folder or other
    // non-regular source is refused with EISDIR.
    if (stat(source.c_str(), &source_stat) != 0)
        return FALSE;
    if (!S_ISREG(source_stat.st_mode))
    {
        errno = EISDIR;
        return FALSE;
    }
    struct stat target_stat;
    if (stat(target.c_str(), &target_stat) == 0)
    {
        if (fail_if_exists)
        {
            errno = EEXIST;
            return FALSE;
        }
        // Copying a file onto itself needs nothing done.
        if (target_stat.st_dev == source_stat.st_dev && target_stat.st_ino == source_stat.st_ino)
        {
            errno = EINVAL;
            return FALSE;
        }
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FALSE;
    const std::string temporary = TemporaryBeside(target);
    // O_EXCL refuses a leftover of the same name instead of writing into it. Only the permission
    // bits of the source carry over.
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source_stat.st_mode & 0777);
    if (out < 0)
    {
        const int reason = errno;
        close(in);
        errno = reason;
        return FALSE;
    }
    int reason = 0;
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        // A result of 0 ends the loop at end of file; a read error is kept in reason and also
        // stops it.
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reason = errno;
        if (got <= 0)
            break;
        if (!WriteAll(out, buffer.data(), std::size_t(got)))
        {
            // Uses errno if write set it, EIO otherwise.
            reason = errno != 0 ? errno : EIO;
            break;
        }
    }
    // Windows keeps the source's last-write time on the copy; the converter compares them.
    const timespec times[2] = {source_stat.st_atim, source_stat.st_mtim};
    // futimens takes both times at once, so the source's access time is copied too. It is applied
    // to the open descriptor before the close.
    if (reason == 0 && futimens(out, times) != 0)
        reason = errno;
    close(in);
    if (close(out) != 0 && reason == 0)
        reason = errno;
    // rename replaces an existing target in one step.
    if (reason == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        reason = errno;
    if (reason != 0)
    {
        // unlink may change errno, so the saved reason is put back after it.
        unlink(temporary.c_str());
        errno = reason;
        return FALSE;
    }
    return TRUE;
}

// Without MOVEFILE_REPLACE_EXISTING, an existing target, even a dangling link, fails with EEXIST;
// with it, rename replaces the target. Other flags are ignored, and no copy is tried when rename
// cannot move the entry.
BOOL MoveFileExW(LPCWSTR existing_name, LPCWSTR new_name, DWORD flags)
{
    const std::string source = Resolve(OsPath(existing_name));
    const std::string target = Resolve(OsPath(new_name));
    if (source.empty() || target.empty())
    {
        errno = ENOENT;
        return FALSE;
    }
    struct stat target_stat;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(target.c_str(), &target_stat) == 0)
    {
        errno = EEXIST;
        return FALSE;
    }
    return rename(source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
}

// unlink removes the entry itself, so a link is deleted, not its target.
BOOL DeleteFileW(LPCWSTR path)
{
    const std::string os_path = Resolve(OsPath(path));
    if (os_path.empty())
    {
        errno = ENOENT;
        return FALSE;
    }
    return unlink(os_path.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentProcessId() { return DWORD(getpid()); }

// Makes the path absolute by prefixing the current folder. Case is not resolved, and nothing
// beyond one leading "./" is collapsed. The return follows the Windows rule: the length without
// terminator when the text fits, else the units needed including it. Example: with folder
// "/home/u", "a\b.txt" becomes "/home/u/a/b.txt", 15 units; a 15-unit buffer gets 16 back, a
// 16-unit buffer gets the text and 15.
DWORD GetFullPathNameW(LPCWSTR path, DWORD buffer_units, LPWSTR buffer, LPWSTR* file_part)
{
    if (file_part)
        *file_part = nullptr;
    std::string full = OsPath(path);
    if (full.empty())
    {
        errno = ENOENT;
        return 0;
    }
    if (full.front() != '/')
    {
        std::vector<char> current(4096);
        // A current folder longer than the 4096-byte buffer makes getcwd fail, and the call
        // returns 0.
        if (!getcwd(current.data(), current.size()))
            return 0;
        std::string folder(current.data());
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        full = folder + (full.compare(0, 2, "./") == 0 ? full.substr(2) : full);
    }
    const std::u16string wide = zvwinapi::Utf8ToUtf16(full.data(), full.size());
    if (!buffer || buffer_units <= wide.size())
        return DWORD(wide.size() + 1);
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return DWORD(wide.size());
}

// Only existing parent components are matched by case; the new folder keeps the given spelling.
// mkdir asks for 0777, reduced by the umask, and the security attributes are ignored.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    const std::string os_path = Resolve(OsPath(path));
    if (os_path.empty())
        return FALSE;
    return mkdir(os_path.c_str(), 0777) == 0 ? TRUE : FALSE;
}

// stat follows links. A missing path or a failed stat gives INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesW(LPCWSTR path)
{
    const std::string os_path = Resolve(OsPath(path));
    struct stat st;
    if (os_path.empty() || stat(os_path.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return Attributes(st);
}

// Changes the process-wide folder that relative paths in every function here are resolved against.
BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    const std::string os_path = Resolve(OsPath(path));
    if (os_path.empty())
        return FALSE;
    return chdir(os_path.c_str()) == 0 ? TRUE : FALSE;
}

// Reads the whole folder at once and keeps every match in a find_state. The first match is
// returned at once and the rest through FindNextFileW, in readdir order, unsorted. Only the folder
// part is case-resolved; the last part is the wildcard mask.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (!data)
        return INVALID_HANDLE_VALUE;
    const std::string os_pattern = OsPath(pattern);
    const std::size_t slash = os_pattern.rfind('/');
    std::string folder = ".";
    std::string mask = os_pattern;
    if (slash != std::string::npos)
    {
        // A mask at the root searches "/"; a pattern without a separator searches the current
        // folder.
        folder = slash == 0 ? std::string("/") : Resolve(os_pattern.substr(0, slash));
        mask = os_pattern.substr(slash + 1);
    }
    // A pattern ending in a separator has no mask and finds nothing.
    if (mask.empty())
        return INVALID_HANDLE_VALUE;
    const std::vector<std::int32_t> tokens = PatternTokens(zvwinapi::Utf8ToUtf16(mask.data(), mask.size()));
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return INVALID_HANDLE_VALUE;
    auto* state = new find_state;
    while (const dirent* entry = readdir(dir))
    {
        // readdir also yields "." and "..", which "*" matches.
        const std::string name(entry->d_name);
        if (!MatchName(tokens, zvwinapi::Utf8ToUtf16(name.data(), name.size())))
            continue;
        const std::string full = folder + "/" + name;
        struct stat st;
        // Falls back to lstat so a link whose target is missing is still listed, with the link's
        // own times.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0)
            continue;
        FillFindData(state->entries.emplace_back(), name, st);
    }
    closedir(dir);
    // With no match the state is freed and the invalid handle returned, so FindClose is needed
    // only for a valid handle.
    if (state->entries.empty())
    {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[0];
    // Entry 0 has already been handed out.
    state->next = 1;
    return state;
}

// Returns FALSE once the snapshot is used up; entries created in the folder after FindFirstFileW
// are not seen.
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    auto* state = static_cast<find_state*>(find);
    if (!state || find == INVALID_HANDLE_VALUE || state->magic != kFindMagic || !data)
        return FALSE;
    if (state->next >= state->entries.size())
        return FALSE;
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    auto* state = static_cast<find_state*>(find);
    if (!state || find == INVALID_HANDLE_VALUE || state->magic != kFindMagic)
        return FALSE;
    state->magic = 0;
    delete state;
    return TRUE;
}

// Any creation disposition other than OPEN_EXISTING fails at once. Share mode, flags and template
// are ignored. Access without GENERIC_READ or GENERIC_WRITE opens read-only.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE)
{
    if (creation != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    const std::string os_path = Resolve(OsPath(path));
    if (os_path.empty())
        return INVALID_HANDLE_VALUE;
    int flags = O_RDONLY;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags = O_RDWR;
    else if (access & GENERIC_WRITE)
        flags = O_WRONLY;
    const int fd = open(os_path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat st;
    // Folders open only with backup semantics on Windows, which nothing here asks for.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
    {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new file_object;
    object->fd = fd;
    return object;
}

// The creation time is the status-change time, as in FillFindData; any output pointer may be null.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write)
{
    auto* object = static_cast<file_object*>(file);
    if (!object || file == INVALID_HANDLE_VALUE || object->magic != kFileMagic)
        return FALSE;
    struct stat st;
    if (fstat(object->fd, &st) != 0)
        return FALSE;
    if (creation)
        *creation = ToFileTime(st.st_ctim);
    if (last_access)
        *last_access = ToFileTime(st.st_atim);
    if (last_write)
        *last_write = ToFileTime(st.st_mtim);
    return TRUE;
}

// Accepts only CreateFileW handles; find handles carry kFindMagic, are refused here and need
// FindClose. The result reports close, but the object is freed either way.
BOOL CloseHandle(HANDLE object)
{
    auto* file = static_cast<file_object*>(object);
    if (!file || object == INVALID_HANDLE_VALUE || file->magic != kFileMagic)
        return FALSE;
    const int result = close(file->fd);
    file->magic = 0;
    delete file;
    return result == 0 ? TRUE : FALSE;
}
