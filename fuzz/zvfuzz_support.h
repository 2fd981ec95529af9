#pragma once
// Shared by the fuzz targets and the seed maker: a private temporary folder per process (also the
// working folder and home, so nothing the readers or the log write lands elsewhere), and a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zvfuzz
{
// Creates the folder on first use, points HOME, XDG folders and the registry file into it, changes
// into it and sends the log to /dev/null. The folder is removed when the process exits normally.
const std::string& Folder();
// Writes the bytes to <folder>/<name> and returns the path (empty when the write failed).
std::string WriteTemp(const std::string& name, const uint8_t* data, size_t size);
}  // namespace zvfuzz
