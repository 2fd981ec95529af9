#pragma once
// Small helpers shared by the test suites: text conversions, whole-file reads and writes, and a
// log capture that points the engine's log at a fresh file of the test's own.
#include "foundation/zvstring.h"

#include <string>
#include <vector>

class zvmodule;

namespace zvtest
{
// The failure of a connection of the test's own to an X display, naming it (null: $DISPLAY).
std::string CannotConnect(const char* display = nullptr);

// Narrow copy of a string; units above 255 become '?'.
std::string Narrow(const zvstring& s);

// ASCII copy for readable comparisons; units above 127 show as '#' so they never pass as ASCII.
std::string Ascii(const zvstring& s);

// Engine text from UTF-8 (strict).
zvstring FromUtf8(const std::string& utf8);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// One line of a log file, split into its tag and its text after the 32-column prefix.
struct log_line
{
    std::string tag;   // empty when the line continues one started before the file
    std::string text;  // without the time and tag column and the line feed
};

// Splits a log file's text into lines.
std::vector<log_line> ParseLog(const std::string& text);

// Points the log at an empty file "<name>.log" in the current folder; the first entry ends any
// line left open before. Returns the path.
std::string StartLogFile(const std::string& name);
std::vector<log_line> ReadLogLines(const std::string& path);
// Index of the first line whose text starts with the given text, or -1.
int FindLine(const std::vector<log_line>& lines, const std::string& start);

// The registered modules' names in list order, and one module by name (null when none).
std::vector<std::string> ModuleNames();
zvmodule* FindModule(const char* name);

// Points the log at an empty file in the current folder for the capture's lifetime.
class log_capture
{
public:
    explicit log_capture(const std::string& name);
    ~log_capture();
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    std::string Text() const { return ReadFile(path); }
    // Number of occurrences of the needle in the file.
    int Count(const std::string& needle) const;
    std::vector<log_line> Lines() const;

    std::string path;
};
}  // namespace zvtest
