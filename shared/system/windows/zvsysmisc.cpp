// Folder paths from the registry and the user's Documents folder.
#include "shared/system/windows/zvsysmisc.h"

#include "foundation/zvlog.h"
#include "shared/system/winapi/zvwinapi.h"

zvstring zvsysmisc::GetRegistrySoftwareFolder(const zvstring& key)
{
    // The sub-key goes through narrow text: at most 1023 characters, those above 255 become '?'.
    const zvstring full = zvstring("SOFTWARE\\") + key;
    char narrow[1024];
    const int64 length = full.ToNarrow(narrow, sizeof(narrow));
    WCHAR sub_key[1024];
    for (int64 i = 0; i <= length; ++i)
        sub_key[i] = WCHAR(static_cast<unsigned char>(narrow[i]));

    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, sub_key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return zvstring();
    WCHAR value[2048];
    DWORD type = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) != ERROR_SUCCESS)
    {
        RegCloseKey(handle);
        return zvstring();
    }
    // The stored value need not end with a zero: stop at the reported size too.
    int64 count = 0;
    while (count < int64(size / sizeof(WCHAR)) && value[count] != 0)
        ++count;

    zvstring path;
    int64 i = 0;
    if (count >= 2 && value[0] == u'\\' && value[1] == u'\\')
    {
        path.AppendChar(u'\\');
        path.AppendChar(u'\\');
        i = 2;
    }
    while (i < count)
    {
        if (value[i] == u'/' || value[i] == u'\\')
        {
            path.AppendChar(u'/');
            while (i < count && (value[i] == u'/' || value[i] == u'\\'))
                ++i;
        }
        else
        {
            path.AppendChar(value[i++]);
        }
    }
    // An empty value names no folder; "/" would send the caller to the root.
    if (path.Length() > 0 && path[path.Length() - 1] != u'/')
        path.AppendChar(u'/');
    RegCloseKey(handle);
    return path;
}

zvstring zvsysmisc::GetUserFolder()
{
    // Filled on the main thread by the program object before other threads exist.
    static zvstring cache;
    if (cache.Length() > 0)
        return cache;
    WCHAR folder[MAX_PATH];
    const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder);
    // An empty path is no folder either: "/" would be the root.
    if (FAILED(result) || folder[0] == 0)
    {
        zvlog::Print(true, "zvsysmisc", "unable to obtain user folder\n");
        return zvstring();
    }
    zvstring path(folder);
    for (int64 i = 0; i < path.Length(); ++i)
        if (path[i] == u'\\')
            path[i] = u'/';
    if (path[path.Length() - 1] != u'/')
        path.AppendChar(u'/');
    cache = path;
    return cache;
}
