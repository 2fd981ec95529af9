#pragma once
// The screen gallery program run by a test, under a time limit: from the program's folder (it
// reads texture/ and shader/ there), over the gallery's folder, into an output folder, for the
// named aircraft folders only (every folder when none is named). The program's lines go to
// <out>.log.
// The suite defines ZV_PROGRAM_DIR, ZV_SCREENGALLERY and ZV_GALLERY_DIR.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace gallery_run
{
// A gallery still running after this many seconds is stopped, so that a hang fails its test at
// once instead of holding the test group until the group's own limit.
inline constexpr int kTimeLimit = 180;
// The exit code of a gallery stopped at the limit.
inline constexpr int kTimedOut = 124;

// The gallery program's path as a command word, run under the time limit (or a shorter one).
inline std::string Bounded(int seconds = kTimeLimit)
{
    return "timeout -k 10 " + std::to_string(seconds) + " '" ZV_SCREENGALLERY "'";
}

// The program's exit code (kTimedOut when it was stopped at the limit); -1 when it did not end by
// itself. The environment prefix, when given, ends with a space ("env NAME=value ").
inline int RunGallery(const std::filesystem::path& out, std::initializer_list<std::string> aircraft = {},
                      const std::string& gallery = ZV_GALLERY_DIR, const std::string& environment = "")
{
    std::string command =
        "cd '" ZV_PROGRAM_DIR "' && " + environment + Bounded() + " '" + gallery + "' '" + out.string() + "'";
    for (const std::string& name : aircraft)
        command += " '" + name + "'";
    command += " > '" + out.string() + ".log' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace gallery_run
