// Shader and include files: the folder, the two forms of each file, and the expansion of include
// lines into one text.
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "renderer/zvxglshader.h"
#include "shared/system/windows/zvsysfile.h"

namespace
{
void RegisterShaderFile(zvtypeinfo& type)
{
    type.AddVariableString("shader_source", zvoffset_of(&zvshader_file::shader_source), 0);
}

zvstring& Folder()
{
    static zvstring folder("shader/");
    return folder;
}

// Include files that include each other would otherwise recurse until the stack runs out.
constexpr int32 kMaxIncludeDepth = 16;

zvstring WithExtension(const zvstring& path, const char* extension)
{
    return (path.Length() >= 3 ? path.Left(path.Length() - 3) : path) + zvstring(extension);
}

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

bool StartsWith(const zvstring& text, int64 at, const char* prefix)
{
    for (int64 i = 0; prefix[i]; ++i)
        if (at + i >= text.Length() || text[at + i] != char16_t(uint8(prefix[i])))
            return false;
    return true;
}

void Expand(zvstring& target, const zvstring& source, bool include, int32 depth);

// Loads an include and expands it one level deeper.
void ExpandInclude(const zvstring& path, zvstring& target, int32 depth)
{
    if (depth > kMaxIncludeDepth)
    {
        zvlog::Print(true, "zvfile_properties", "(shader include nesting too deep '%s')\n", path);
        return;
    }
    zvstring text;
    if (zvxglshader::LoadShaderFile(path, text, true))
        Expand(target, text, true, depth);
    else
        zvlog::Print(true, "zvfile_properties", "(error load shader include '%s')\n", path);
}

void Expand(zvstring& target, const zvstring& source, bool include, int32 depth)
{
    const int64 length = source.Length();
    int64 at = 0;
    while (at < length && source[at] != 0)
    {
        while (at < length && (IsLineEnd(source[at]) || source[at] == u' '))
            ++at;
        int64 end = at;
        while (end < length && !IsLineEnd(source[end]) && source[end] != 0)
            ++end;
        if (StartsWith(source, at, "//"))
        {
            at = end;
            continue;
        }
        if (include && StartsWith(source, at, "#include "))
        {
            // The quotes are looked for up to the end of the text, not of the line.
            const int64 open = source.FindChar(u'"', at);
            const int64 close = open >= 0 ? source.FindChar(u'"', open + 1) : -1;
            if (close >= 0)
                ExpandInclude(zvxglshader::GetShaderFolder() + source.Mid(open + 1, close - open - 1), target,
                              depth + 1);
            at = end;
            continue;
        }
        target.AppendWide(end - at, source.Data() + at);
        target += '\n';
        at = end;
    }
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvshader_file, RegisterShaderFile)

void zvxglshader::SetShaderFolder(const zvstring& folder) { Folder() = folder; }

zvstring zvxglshader::GetShaderFolder() { return Folder(); }

bool zvxglshader::LoadShaderFile(const zvstring& path, zvstring& text, bool include)
{
    const zvstring property_path = WithExtension(path, include ? "qsm" : "qsd");
    if (zvsysfile::GetFileSize(property_path) > 0)
    {
        zvshader_file file;
        zvslist<uint8> bytes;
        const bool loaded = zv2file::LoadFile(bytes, property_path, {zvshader_file::StaticTypeInfo(), &file}, zvstring());
        text = file.shader_source;
        return loaded;
    }
    const zvstring text_path = WithExtension(path, include ? "qsi" : "qsh");
    if (zvsysfile::GetFileSize(text_path) > 0)
    {
        text = zvstring();
        zvsysfile::ReadTextFile(text_path, text);
        return text.Length() > 0;
    }
    zvlog::Print(true, "zvfile_properties", "(failed to load shader '%s': shader file not found)\n", path);
    return false;
}

void zvxglshader::ExpandIncludes(zvstring& target, const zvstring& source, bool include)
{
    Expand(target, source, include, 0);
}

void zvxglshader::AppendInclude(const zvstring& path, zvstring& target) { ExpandInclude(path, target, 1); }
