// zv_propconvert INPUT OUTPUT FORM [TYPE]
//
// Loads a property file through the engine's own loader (any form) and saves it in FORM: text,
// binary or compressed. The root type is the one the input names (text and binary forms); a
// compressed input needs TYPE. Only the types listed below can be converted: the reflection has
// no global list of types, and each of these gets a check that its lists are complete.
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "navigation/zv_geogrids.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
enum class file_form
{
    text,
    binary,
    compressed
};

bool ParseForm(const std::string& name, file_form& form)
{
    if (name == "text")
        form = file_form::text;
    else if (name == "binary")
        form = file_form::binary;
    else if (name == "compressed")
        form = file_form::compressed;
    else
        return false;
    return true;
}

bool Complete(const magnetic_field& grid)
{
    return grid.Width > 0 && int64(grid.Field.count) == 3 * int64(grid.Width) * grid.Width;
}

bool Complete(const time_zones& grid)
{
    return grid.Size > 0 && int64(grid.Offset.count) == int64(grid.Size) * grid.Size;
}

template <typename T>
int Convert(const std::string& input, const std::string& output, file_form form)
{
    T object;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, zvstring(input.c_str()), {T::StaticTypeInfo(), &object}, zvstring()))
    {
        std::fprintf(stderr, "zv_propconvert: cannot load '%s'\n", input.c_str());
        return 1;
    }
    if (!Complete(object))
    {
        std::fprintf(stderr, "zv_propconvert: '%s' does not hold a complete grid\n", input.c_str());
        return 1;
    }
    const zvstring target(output.c_str());
    bool saved = false;
    if (form == file_form::text)
        saved = zv2file::SaveTextFile(target, T::StaticTypeInfo(), &object);
    else
        saved = zv2file::SaveBinaryFile(bytes, target, T::StaticTypeInfo(), &object, form == file_form::compressed,
                                        zvstring());
    if (!saved)
    {
        // No half-written file is left behind to be taken for a good one.
        std::remove(output.c_str());
        std::fprintf(stderr, "zv_propconvert: cannot write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}

struct known_type
{
    const char* name;
    zvtypeinfo* (*info)();
    int (*convert)(const std::string&, const std::string&, file_form);
};

const known_type kTypes[] = {
    {"magnetic_field", &magnetic_field::StaticTypeInfo, &Convert<magnetic_field>},
    {"time_zones", &time_zones::StaticTypeInfo, &Convert<time_zones>},
};

std::vector<char> ReadStart(const std::string& path, size_t limit)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes(limit);
    file.read(bytes.data(), std::streamsize(limit));
    bytes.resize(size_t(file.gcount()));
    return bytes;
}

// The root type the file names: the text form's root item "<[type]" after the three header
// brackets, or the type id of the binary form's header record. Empty when it cannot tell.
std::string NamedType(const std::string& path)
{
    const std::vector<char> start = ReadStart(path, 4096);
    const std::string text(start.begin(), start.end());
    const size_t header = text.find("<[file][");
    if (header == 0 || header == 3)
    {
        size_t at = header;
        for (int bracket = 0; bracket < 3 && at != std::string::npos; ++bracket)
            at = text.find(']', text.find('[', at));
        const size_t root = at == std::string::npos ? at : text.find("<[", at);
        const size_t end = root == std::string::npos ? root : text.find(']', root);
        return end == std::string::npos ? std::string() : text.substr(root + 2, end - root - 2);
    }
    if (start.size() >= 8)
    {
        uint64 id = 0;
        for (int i = 7; i >= 0; --i)
            id = (id << 8) | uint8(start[size_t(i)]);
        for (const known_type& type : kTypes)
            if (type.info()->id == id)
                return type.name;
    }
    return std::string();
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zv_propconvert INPUT OUTPUT text|binary|compressed [TYPE]\n"
                 "types: magnetic_field, time_zones (TYPE is needed for a compressed input)\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5)
        return Usage();
    const std::string input = argv[1];
    const std::string output = argv[2];
    file_form form;
    if (!ParseForm(argv[3], form))
        return Usage();
    if (input == output)
    {
        std::fprintf(stderr, "zv_propconvert: the output must be another file than the input\n");
        return 2;
    }
    if (!std::ifstream(input, std::ios::binary))
    {
        std::fprintf(stderr, "zv_propconvert: cannot read '%s'\n", input.c_str());
        return 1;
    }
    zvlog::Enable(true);  // the loader's messages go to standard output

    const std::string type_name = argc == 5 ? std::string(argv[4]) : NamedType(input);
    if (type_name.empty())
    {
        std::fprintf(stderr, "zv_propconvert: cannot tell the root type of '%s'; name it\n", input.c_str());
        return 1;
    }
    for (const known_type& type : kTypes)
        if (type_name == type.name)
            return type.convert(input, output, form);
    std::fprintf(stderr, "zv_propconvert: type '%s' is not one this tool converts\n", type_name.c_str());
    return 1;
}
