// The converter's entry function: the command line as the Windows entry would receive it (the
// arguments after the program name, separated by blanks), then the platform layer's entry with
// the converter's renderer and application.
#include "converter/application.h"
#include "shared/system/windows/zvsyswin.h"

#include <string>

namespace
{
// An option whose value the shell passed without its quotes ("model=/a/Pilot's Hangar/x") is
// quoted again, with the quote it does not hold, so that its blanks do not end it on the line.
std::string Argument(const char* text)
{
    std::string argument(text);
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || argument.find(' ') == std::string::npos)
        return argument;
    const char first = equals + 1 < argument.size() ? argument[equals + 1] : '\0';
    if (first == '\'' || first == '"')
        return argument;
    const char quote = argument.find('\'', equals) == std::string::npos ? '\'' : '"';
    return argument.substr(0, equals + 1) + quote + argument.substr(equals + 1) + quote;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string command_line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            command_line += ' ';
        command_line += Argument(argv[i]);
    }
    static converter_parts parts;
    zvsysprogram::SetParts(&parts);
    return zvsyswin::WinMain(nullptr, nullptr, command_line.data(), 1);
}
