/*
 * Implements the test helpers over the engine's string, log and module APIs. log_capture and
 * StartLogFile both remove a "<name>.log" file and then point zvlog at it. The parse functions cut
 * each log line at fixed columns of the log's prefix.
 */
#include "zvtest_support.h"

#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zvtest
{
std::string Narrow(const zvstring& s)
{
    // Has room for Length() units plus one for a terminator; the string is then cut to the count
    // ToNarrow returns.
    std::string out(size_t(s.Length()) + 1, '\0');
    out.resize(size_t(s.ToNarrow(out.data(), int64(out.size()))));
    return out;
}

std::string Ascii(const zvstring& s)
{
    std::string out;
    for (int64 i = 0; i < s.Length(); ++i)
        out += s[i] < 128 ? char(s[i]) : '#';
    return out;
}

zvstring FromUtf8(const std::string& utf8)
{
    zvstring s;
    const auto* bytes = reinterpret_cast<const uint8*>(utf8.data());
    zvstring::AppendUtf8(bytes, bytes + utf8.size(), s, false);
    return s;
}

std::string CannotConnect(const char* display)
{
    if (!display)
        display = std::getenv("DISPLAY");
    // A null argument with DISPLAY unset and an empty name both give the "not set" message.
    if (!display || !*display)
        return "cannot connect to an X display (DISPLAY is not set)";
    return std::string("cannot connect to the X display '") + display + "'";
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

log_capture::log_capture(const std::string& name) : path(name + ".log")
{
    // Ends a line left open by an earlier entry, so the capture starts at a line start.
    zvlog::SetFileName(zvstring("scratch.log"));
    zvlog::Print(false, "zvtest", "\n");
    // Removed before the log is pointed at it, so the capture holds only entries from this point
    // on.
    std::remove(path.c_str());
    zvlog::SetFileName(zvstring(path.c_str()));
}

// Later entries of the process go to a scratch file, not into this capture.
log_capture::~log_capture() { zvlog::SetFileName(zvstring("scratch.log")); }

int log_capture::Count(const std::string& needle) const
{
    const std::string text = Text();
    int count = 0;
    // Each search resumes one past the last hit, so overlaps count: "aa" in "aaa" gives 2.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::vector<log_line> log_capture::Lines() const { return ParseLog(Text()); }

std::vector<log_line> ParseLog(const std::string& text)
{
    std::vector<log_line> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        log_line parsed;
        // A tag needs column 12 to be '-' and a colon after column 13. The text then starts at
        // column 32, or just after the colon when that lies further right: a colon at 40 gives
        // text from 41. Lines without that shape keep their whole text and no tag.
        const size_t colon = line.size() > 13 && line[12] == '-' ? line.find(':', 13) : std::string::npos;
        if (colon == std::string::npos)
            parsed.text = line;
        else
        {
            parsed.tag = line.substr(13, colon - 13);
            parsed.text = line.substr(std::min(line.size(), std::max<size_t>(32, colon + 1)));
        }
        lines.push_back(parsed);
    }
    return lines;
}
std::string StartLogFile(const std::string& name)
{
    const std::string path = name + ".log";
    std::remove(path.c_str());
    zvlog::SetFileName(zvstring(path.c_str()));
    zvlog::Print(false, "test", "log start\n");
    return path;
}

std::vector<log_line> ReadLogLines(const std::string& path) { return ParseLog(ReadFile(path)); }

int FindLine(const std::vector<log_line>& lines, const std::string& start)
{
    // An empty start matches the first line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.compare(0, start.size(), start) == 0)
            return int(i);
    return -1;
}

std::vector<std::string> ModuleNames()
{
    std::vector<std::string> names;
    for (zvmodule* module : zvmodule::GetModuleList())
        names.push_back(module->GetName());
    return names;
}

zvmodule* FindModule(const char* name)
{
    for (zvmodule* module : zvmodule::GetModuleList())
        if (std::string(module->GetName()) == name)
            return module;
    return nullptr;
}
}  // namespace zvtest
