// Shader and include files: the folder, the two forms of each file, and the expansion of include
// lines into one text.
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "renderer/zvxglshader.h"
#include "shared/system/windows/zvsysfile.h"

#include <vector>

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

// Bounds of one expansion. Include files that include each other would otherwise recurse until the
// stack runs out, and a few files that each include the next twice multiply the text without end.
constexpr int32 kMaxIncludeDepth = 16;
constexpr int64 kMaxExpandedLength = int64(4) << 20;  // characters appended by one expansion
constexpr int32 kMaxIncludeLoads = 4096;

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

// What one expansion has done so far: the includes open on the way down, and its size.
struct expansion
{
    explicit expansion(zvstring& into) : target(into), start_length(into.Length()) {}

    zvstring& target;
    int64 start_length;
    int32 loads = 0;
    std::vector<zvstring> open;
    bool aborted = false;  // over the bound: nothing more is appended
};

void Expand(expansion& state, const zvstring& source, bool include, int32 depth);

bool IsOpen(const expansion& state, const zvstring& path)
{
    for (const zvstring& open : state.open)
        if (open.CompareNoCase(path) == 0)  // the file layer finds names of any case
            return true;
    return false;
}

void Abort(expansion& state, const zvstring& path)
{
    state.aborted = true;
    zvlog::Print(true, "zvfile_properties", "(shader include text too long '%s')\n", path);
}

// Loads an include and expands it one level deeper.
void ExpandInclude(expansion& state, const zvstring& path, int32 depth)
{
    if (depth > kMaxIncludeDepth)
    {
        zvlog::Print(true, "zvfile_properties", "(shader include nesting too deep '%s')\n", path);
        return;
    }
    if (IsOpen(state, path))
    {
        zvlog::Print(true, "zvfile_properties", "(shader include cycle '%s')\n", path);
        return;
    }
    if (++state.loads > kMaxIncludeLoads)
    {
        Abort(state, path);
        return;
    }
    zvstring text;
    if (!zvxglshader::LoadShaderFile(path, text, true))
    {
        zvlog::Print(true, "zvfile_properties", "(error load shader include '%s')\n", path);
        return;
    }
    state.open.push_back(path);
    Expand(state, text, true, depth);
    state.open.pop_back();
    if (state.aborted && state.open.empty())
        zvlog::Print(true, "zvfile_properties", "(error load shader include '%s')\n", path);
}

void Expand(expansion& state, const zvstring& source, bool include, int32 depth)
{
    zvstring& target = state.target;
    const int64 length = source.Length();
    int64 at = 0;
    while (!state.aborted && at < length && source[at] != 0)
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
                ExpandInclude(state, zvxglshader::GetShaderFolder() + source.Mid(open + 1, close - open - 1),
                              depth + 1);
            at = end;
            continue;
        }
        if (target.Length() - state.start_length + (end - at) + 1 > kMaxExpandedLength)
        {
            Abort(state, state.open.empty() ? zvstring() : state.open.back());
            return;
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
    expansion state(target);
    Expand(state, source, include, 0);
}

void zvxglshader::AppendInclude(const zvstring& path, zvstring& target)
{
    expansion state(target);
    ExpandInclude(state, path, 1);
}
