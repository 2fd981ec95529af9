// The converter program with a display that offers no pixel format: its renderer cannot start, so
// the main loop takes the fatal-initialisation path. Run by the program tests.
#include "converter/application.h"
#include "shared/system/windows/zvsyswin.h"
#include "shared/system/windows/zvwinogl.h"

#include <string>

int main()
{
    zvwinogl::SimulateContextFailure(true);
    static converter_parts parts;
    zvsysprogram::SetParts(&parts);
    std::string command_line;
    return zvsyswin::WinMain(nullptr, nullptr, command_line.data(), 1);
}
