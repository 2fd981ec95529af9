#include "foundation/zvlog.h"

#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsystimer.h"

#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
// Set when the log state has been destroyed at exit; later calls (from other static destructors) do nothing.
constinit std::atomic<bool> g_state_gone{false};

// A nested call from the timer or file layer while this thread is inside Write would wait for itself.
constinit thread_local bool t_in_write = false;

constinit std::atomic<zvlog::error_watch> g_error_watch{nullptr};

struct log_state
{
    zvstring text;
    zvstring file_name{"zv.log"};
    zvlog_linebuffer lines[zvlog::kLineBufferCount];
    std::mutex mutex;  // text buffer, echo flag, tickets, open line
    bool echo = false;
    uint64 next_ticket = 0;
    // The thread whose entry left the last line open; only that thread's next entry continues it,
    // any other ends the line first, so that no line holds the text of two threads.
    bool line_open = false;
    std::thread::id line_owner;

    // File and standard-output writes run one at a time, in the order the entries reached the text buffer.
    std::mutex file_mutex;  // also guards the file name
    std::condition_variable file_turn;
    uint64 serving = 0;
    std::atomic<bool> first_write{true};
    // Kept open between entries (a load may write thousands of lines); closed when the name changes.
    zvfilehandle file;

    log_state()
    {
        for (zvlog_linebuffer& buffer : lines)
            buffer.line.Reserve(256);
    }
    ~log_state()
    {
        g_state_gone.store(true);
        file.Close();
    }
};

// Created on first use so that static initialisers of any file may log.
log_state& State()
{
    static log_state state;
    return state;
}

struct write_guard
{
    write_guard() { t_in_write = true; }
    ~write_guard() { t_in_write = false; }
};

// Gives the line buffer back if the copy under the mutex did not (a mutex error).
struct line_release
{
    zvlog_linebuffer* buffer;
    ~line_release()
    {
        if (buffer)
            buffer->in_use.exchange(0, std::memory_order_release);
    }
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only flags, width and precision reach the C formatter: other characters ('*', 'n', a second '%',
// a modifier inside the text) would make it read arguments that are not there or write through the
// value. Trailing length modifiers are dropped before this test.
bool IsPlainConversion(const char* c, int64 n)
{
    if (n < 1 || c[0] != '%')
        return false;
    int64 i = 1;
    while (i < n && (c[i] == '-' || c[i] == '+' || c[i] == ' ' || c[i] == '#' || c[i] == '0'))
        ++i;
    while (i < n && IsDigit(c[i]))
        ++i;
    if (i < n && c[i] == '.')
    {
        ++i;
        while (i < n && IsDigit(c[i]))
            ++i;
    }
    return i == n;
}

// Length modifiers say nothing here: the argument's type picks the conversion, always 64-bit.
constexpr bool IsLengthModifier(char c)
{
    return c == 'l' || c == 'h' || c == 'z' || c == 'j' || c == 't' || c == 'L' || c == 'q';
}

constexpr bool EndsConversion(char c) { return c == 'd' || c == 'f' || c == 's' || c == 'u' || c == 'x'; }

void AppendArgument(zvstring& line, const char* conversion, int64 length, const zvlog_argument& argument)
{
    switch (argument.type)
    {
    case 0:
    case 1:
    case 2:
        zvlog::FormatNumber(line, conversion, length, int32(argument.type), argument.value);
        break;
    case 3:
        zvlog::FormatNumber(line, conversion, length, 0, argument.value & 0xFF);
        break;
    case 4:
    case 5:
    case 6:
    {
        const auto* numbers = reinterpret_cast<const float64*>(uintptr_t(argument.value));
        if (!numbers)
            break;
        line.AppendChar(u'(');
        for (uint32 k = 0; k < argument.type - 2; ++k)
        {
            if (k > 0)
                line.AppendChar(u' ');
            zvlog::FormatNumber(line, conversion, length, 2, std::bit_cast<uint64>(numbers[k]));
        }
        line.AppendChar(u')');
        break;
    }
    case 7:
        if (const auto* literal = reinterpret_cast<const zvstring_literal*>(uintptr_t(argument.value)))
            line += *literal;
        break;
    case 8:
        if (const auto* string = reinterpret_cast<const zvstring*>(uintptr_t(argument.value)))
            line.Append(*string);
        break;
    case 9:
        if (const auto* text = reinterpret_cast<const char*>(uintptr_t(argument.value)))
            line.AppendNarrow(int64(std::strlen(text)), text);
        break;
    default:
        break;
    }
}

void FormatEntry(zvstring& line, const zvstring_literal& format, const zvlog_arguments& arguments)
{
    const char* f = format.text;
    const int64 n = f ? int64(format.length) : 0;
    uint32 counter = 0;
    int64 i = 0;
    while (i < n)
    {
        if (f[i] != '%')
        {
            line.AppendChar(char16_t(uint8(f[i])));
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == '%')
        {
            line.AppendChar(u'%');
            i += 2;
            continue;
        }
        int64 end = i + 1;
        while (end < n && !EndsConversion(f[end]))
            ++end;
        if (end >= n)
            break;
        // The record array has ten entries; further conversions have no argument.
        if (counter < 10)
            AppendArgument(line, f + i, end - i, arguments.args[counter]);
        ++counter;
        i = end + 1;
    }
}

void AppendPrefix(zvstring& text, const zvstring_literal& tag)
{
    const int64 start = text.Length();
    text += zvstring::FromFloat64Width(zvsystimer::GetTime(), 12, 2, false);
    text += '-';
    text += tag;
    text += ':';
    while (text.Length() - start < zvlog::kPrefixWidth)
        text += ' ';
}
}  // namespace

void zvlog::FormatNumber(zvstring& line, const char* conversion, int64 length, int32 kind, uint64 value)
{
    if (length > 7 || !conversion)
        return;
    while (length > 1 && IsLengthModifier(conversion[length - 1]))
        --length;
    if (!IsPlainConversion(conversion, length))
        return;
    char format[16];
    std::memcpy(format, conversion, size_t(length));
    const char* suffix = kind == 0 ? PRId64 : kind == 1 ? PRIu64 : kind == 2 ? "f" : nullptr;
    if (!suffix)
        return;
    std::strcpy(format + length, suffix);
    char buffer[64];
    int written;
    if (kind == 0)
        written = std::snprintf(buffer, sizeof(buffer), format, int64(value));
    else if (kind == 1)
        written = std::snprintf(buffer, sizeof(buffer), format, value);
    else
        written = std::snprintf(buffer, sizeof(buffer), format, std::bit_cast<float64>(value));
    if (written <= 0)
        return;
    line.AppendNarrow(int64(std::strlen(buffer)), buffer);
}

void zvlog::Write(bool error, const zvstring_literal& tag, const zvstring_literal& format,
                  const zvlog_arguments& arguments)
{
    if (g_state_gone.load(std::memory_order_acquire) || t_in_write)
        return;
    log_state& s = State();

    zvlog_linebuffer* buffer = nullptr;
    for (zvlog_linebuffer& candidate : s.lines)
    {
        uint8 expected = 0;
        if (candidate.in_use.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        {
            buffer = &candidate;
            break;
        }
    }
    if (!buffer)
        return;  // all line buffers busy: the entry is lost
    const write_guard guard;
    line_release release{buffer};

    zvstring& line = buffer->line;
    line.SetLength(0);
    if (error)
        line += zvstring_literal("ERROR:  ");
    FormatEntry(line, format, arguments);
    if (error)
        if (const error_watch watch = g_error_watch.load(std::memory_order_acquire))
            watch(line);

    // One more byte for the line end that closes another thread's open line.
    char bytes[kMaxOutputUnits + 1];
    int64 count = 0;
    bool echo = false;
    uint64 ticket = 0;
    {
        const std::lock_guard lock(s.mutex);
        zvstring& text = s.text;
        const std::thread::id self = std::this_thread::get_id();
        // Another thread's open line is ended first: its next piece starts a line of its own, and
        // no line holds text of two threads.
        const bool close_other = s.line_open && s.line_owner != self;
        if (text.Length() > kTextLimit)
            text.SetLength(0);
        if (close_other && !text.IsEmpty() && text[text.Length() - 1] != u'\n')
            text.AppendChar(u'\n');
        const int64 start = text.Length();
        for (int64 i = 0; i < line.Length(); ++i)
        {
            if (text.IsEmpty() || text[text.Length() - 1] == u'\n')
                AppendPrefix(text, tag);
            text.AppendChar(line[i]);
        }
        buffer->in_use.exchange(0, std::memory_order_release);
        release.buffer = nullptr;
        if (line.Length() > 0)
        {
            s.line_open = text[text.Length() - 1] != u'\n';
            s.line_owner = self;
        }

        if (close_other)
            bytes[count++] = '\n';
        int64 units = text.Length() - start;
        if (units > kMaxOutputUnits)
            units = kMaxOutputUnits;
        for (int64 i = 0; i < units; ++i)
        {
            const char16_t unit = text[start + i];
            bytes[count++] = unit < 128 ? char(unit) : '?';
        }
        echo = s.echo;
        ticket = s.next_ticket++;
    }

    {
        std::unique_lock lock(s.file_mutex);
        s.file_turn.wait(lock, [&] { return s.serving == ticket; });
        // A file that could not be opened is tried again with the next entry.
        const bool opened = s.file.IsOpen() || s.file.Open(s.file_name, s.first_write.load() ? 2 : 3);
        if (opened || echo)
        {
            s.first_write.store(false);
            if (opened)
            {
                s.file.Write(bytes, uint64(count));
                // Flushed per entry: the file holds every line even when the program dies next.
                std::fflush(s.file.stream);
            }
            if (echo && count > 0)
            {
                std::fwrite(bytes, 1, size_t(count), stdout);
                std::fflush(stdout);
            }
        }
        ++s.serving;
    }
    s.file_turn.notify_all();
}

void zvlog::WatchErrors(error_watch watch) { g_error_watch.store(watch, std::memory_order_release); }

void zvlog::Enable(bool echo)
{
    if (g_state_gone.load(std::memory_order_acquire))
        return;
    log_state& s = State();
    const std::lock_guard lock(s.mutex);
    s.text.Reserve(kTextLimit);
    s.echo = echo;
}

void zvlog::SetFileName(const zvstring& path)
{
    if (g_state_gone.load(std::memory_order_acquire))
        return;
    log_state& s = State();
    const std::lock_guard lock(s.file_mutex);
    s.file_name = path;
    s.file.Close();
}

zvlog_linebuffer* zvlog::LineBuffers() { return State().lines; }
