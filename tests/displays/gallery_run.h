#pragma once
// The screen gallery program run by a test: from the program's folder (it reads texture/ and
// shader/ there), over the gallery's folder, into an output folder, for the named aircraft
// folders only (every folder when none is named). The program's lines go to <out>.log.
// The suite defines ZV_PROGRAM_DIR, ZV_SCREENGALLERY and ZV_GALLERY_DIR.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace gallery_run
{
// The program's exit code; -1 when it did not end by itself.
inline int RunGallery(const std::filesystem::path& out, std::initializer_list<std::string> aircraft = {},
                      const std::string& gallery = ZV_GALLERY_DIR)
{
    std::string command = "cd '" ZV_PROGRAM_DIR "' && '" ZV_SCREENGALLERY "' '" + gallery + "' '" + out.string() + "'";
    for (const std::string& name : aircraft)
        command += " '" + name + "'";
    command += " > '" + out.string() + ".log' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace gallery_run
