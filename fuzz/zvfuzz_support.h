#pragma once
// Shared by the fuzz targets and the seed maker: a private temporary folder per process (also the
// working folder and home, so nothing the readers or the log write lands elsewhere), and a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvfuzz
{
// Creates the folder on first use, points HOME, XDG folders and the registry file into it, changes
// into it and sends the log to /dev/null. The folder is removed when the process exits normally.
const std::string& Folder();
// Writes the bytes to <folder>/<name> and returns the path (empty when the write failed).
std::string WriteTemp(const std::string& name, const uint8_t* data, size_t size);
// Targets whose input becomes several files split it at this line: "\n----\n".
inline constexpr std::string_view kFileSeparator = "\n----\n";
// The input cut at each separator into at most max_pieces pieces (the last keeps the rest).
std::vector<std::string_view> SplitFiles(const uint8_t* data, size_t size, size_t max_pieces);
}  // namespace zvfuzz
