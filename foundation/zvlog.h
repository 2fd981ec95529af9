#pragma once
// The program's single log: entries are formatted per call, get a time and tag column per text line
// in a process-wide text buffer, and are appended to the log file (and standard output with echo).
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"

#include <atomic>
#include <bit>
#include <type_traits>

// Type codes: 0 int64, 1 uint64, 2 double bits, 3 byte, 4/5/6 pointer to 2/3/4 doubles,
// 7 pointer to zvstring_literal, 8 pointer to zvstring, 9 pointer to zero-terminated narrow text.
struct zvlog_argument
{
    uint64 value = 0;
    uint32 type = 0;
};

struct zvlog_arguments
{
    uint32 count = 0;  // not read by the formatter
    zvlog_argument args[10];
};

// One per-call formatting buffer; owned by a thread between taking and giving back its flag.
struct zvlog_linebuffer
{
    std::atomic<uint8> in_use{0};
    zvstring line;
};

namespace zvlog_detail
{
template <typename T>
inline constexpr bool kIsNarrowText =
    std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
    (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>);

template <typename T>
inline constexpr bool kIsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, wchar_t> ||
    std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <typename T>
inline void Fill(zvlog_argument& a, const T& v)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8>)
    {
        a.type = 3;
        a.value = uint64(uint8(v));
    }
    else if constexpr (std::is_integral_v<T> && !kIsCharacter<T> && std::is_signed_v<T>)
    {
        a.type = 0;
        a.value = uint64(int64(v));
    }
    else if constexpr (std::is_integral_v<T> && !kIsCharacter<T> && std::is_unsigned_v<T>)
    {
        a.type = 1;
        a.value = uint64(v);
    }
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    {
        a.type = 2;
        a.value = std::bit_cast<uint64>(float64(v));
    }
    else if constexpr (std::is_same_v<T, zvvector2d>)
    {
        a.type = 4;
        a.value = uint64(reinterpret_cast<uintptr_t>(&v));
    }
    else if constexpr (std::is_same_v<T, zvvector3d>)
    {
        a.type = 5;
        a.value = uint64(reinterpret_cast<uintptr_t>(&v));
    }
    else if constexpr (std::is_same_v<T, zvvector4d> || std::is_same_v<T, zvquaterniond>)
    {
        a.type = 6;
        a.value = uint64(reinterpret_cast<uintptr_t>(&v));
    }
    else if constexpr (std::is_same_v<T, zvstring_literal>)
    {
        a.type = 7;
        a.value = uint64(reinterpret_cast<uintptr_t>(&v));
    }
    else if constexpr (std::is_same_v<T, zvstring>)
    {
        a.type = 8;
        a.value = uint64(reinterpret_cast<uintptr_t>(&v));
    }
    else if constexpr (kIsNarrowText<T>)
    {
        const char* text = v;
        a.type = 9;
        a.value = uint64(reinterpret_cast<uintptr_t>(text));
    }
    else
    {
        static_assert(sizeof(T) == 0, "zvlog::Print: argument type has no log type (int8 and char are not accepted)");
    }
}
}  // namespace zvlog_detail

class zvlog
{
public:
    static constexpr int32 kLineBufferCount = 16;
    static constexpr int64 kTextLimit = 65536;    // units kept before the text buffer is emptied
    static constexpr int64 kPrefixWidth = 32;     // time, '-', tag, ':' and blanks
    static constexpr int64 kMaxOutputUnits = 1023;  // of one call, to the file and standard output

    static void Write(bool error, const zvstring_literal& tag, const zvstring_literal& format,
                      const zvlog_arguments& arguments);

    // Fills the argument records from the C++ types of args, in order, on the stack.
    template <typename... A>
    static void Print(bool error, const zvstring_literal& tag, const zvstring_literal& format, const A&... args)
    {
        static_assert(sizeof...(A) <= 10, "zvlog::Print takes at most 10 arguments");
        zvlog_arguments arguments;
        arguments.count = uint32(sizeof...(A));
        if constexpr (sizeof...(A) > 0)
        {
            uint32 i = 0;
            (zvlog_detail::Fill(arguments.args[i++], args), ...);
        }
        Write(error, tag, format, arguments);
    }

    // Called with the text of each error entry ("ERROR:" and the formatted text, no time or tag) on
    // the thread that logs it, before the entry is written; what it logs itself is dropped. Lets a
    // tool fail a run in which a file did not load instead of reporting success. Null ends the watch.
    using error_watch = void (*)(const zvstring& entry);
    static void WatchErrors(error_watch watch);

    static void Enable(bool echo);
    static void SetFileName(const zvstring& path);

    // Appends one number formatted by conversion (its first length chars, '%' included) followed by
    // 'f' (kind 2, value holds double bits) or a 64-bit signed (0) or unsigned (1) decimal conversion.
    static void FormatNumber(zvstring& line, const char* conversion, int64 length, int32 kind, uint64 value);

    // The 16 line buffers (diagnostic: lets tests occupy them).
    static zvlog_linebuffer* LineBuffers();
};
