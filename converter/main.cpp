// The converter's entry function: the command line as the Windows entry would receive it (the
// arguments after the program name, separated by blanks), then the platform layer's entry with
// the converter's renderer and application.
#include "converter/application.h"
#include "shared/system/windows/zvsyswin.h"

#include <string>

int main(int argc, char** argv)
{
    std::string command_line = application::CommandLineOf(argc - 1, argv + 1);
    static converter_parts parts;
    zvsysprogram::SetParts(&parts);
    return zvsyswin::WinMain(nullptr, nullptr, command_line.data(), 1);
}
