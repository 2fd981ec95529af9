#pragma once
// Folder paths from the registry and the user's Documents folder (log tag "zvsysmisc").
#include "foundation/zvstring.h"

class zvsysmisc
{
public:
    // Default value of HKEY_LOCAL_MACHINE\SOFTWARE\<key> as a folder path with '/' separators and a
    // trailing '/'; empty when absent.
    static zvstring GetRegistrySoftwareFolder(const zvstring& key);
    // The Documents folder with '/' separators and a trailing '/', cached after the first success;
    // empty on failure.
    static zvstring GetUserFolder();
};
