// The program object's construction and destruction.
#include "converter/zvsysprogram.h"

#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysmisc.h"

namespace
{
// Height over width, so 800 wide by 600 high gives 0.75; a width below 1 gives 1.0 rather than
// dividing by zero or a negative width.
float64 AspectOf(int32 width, int32 height) { return width < 1 ? 1.0 : float64(height) / float64(width); }
}  // namespace

zvsysprogram::zvsysprogram(const zvstring& command_line_, const zvstring& title_, int32 client_width_,
                           int32 client_height_)
    : title(title_), command_line(command_line_), client_width(client_width_), client_height(client_height_),
      aspect(AspectOf(client_width_, client_height_))
{
    zvstring user_folder = zvsysmisc::GetUserFolder();
    user_folder += title;
    user_folder += '/';
    // The folder is created when missing, so the log file named next lies in a folder that exists.
    if (!zvsysfile::FolderExists(user_folder))
        zvsysfile::CreateFolder(user_folder);
    zvlog::SetFileName(user_folder + zvstring("zv_aircraft_converter.log"));
    zvlog::Enable(true);
    // Modules start only after logging is on, so anything they log while starting reaches the
    // file; the destructor shuts them all down.
    zvmodule::InitAll();
}

zvsysprogram::~zvsysprogram()
{
    zvmodule::ShutdownAll();
}
