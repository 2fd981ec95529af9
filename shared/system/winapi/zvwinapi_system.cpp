// Performance counter, Sleep, the registry's default values, the Documents folder and COM on POSIX.
#include "shared/system/winapi/zvwinapi.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <sched.h>
#include <time.h>

namespace
{
// Stored in every key object, so a handle passed to the registry calls can be checked before it is
// used.
constexpr std::uint32_t kKeyMagic = 0x5245474B;  // "REGK"

// The object that RegOpenKeyExW hands out as an HKEY; it holds only the key's default value from
// the registry file.
struct registry_key
{
    std::uint32_t magic = kKeyMagic;
    bool has_default = false;
    std::u16string default_value;
};

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Returns XDG_CONFIG_HOME, or HOME plus "/.config" when that variable is unset or empty; returns
// empty when HOME is also unset.
std::string ConfigFolder()
{
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty())
        return config;
    const std::string home = Environment("HOME");
    return home.empty() ? std::string() : home + "/.config";
}

// Carriage returns are trimmed only from the end, so files with CRLF line ends read like files
// with LF.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Key paths compare as Windows compares them: without regard to case.
char16_t Fold(char16_t u)
{
    if (u >= u'a' && u <= u'z')
        return char16_t(u - 32);
    // Latin-1 letters fold the same way, for example U+00E9 to U+00C9; U+00F7 is the division sign
    // and is left unchanged.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return char16_t(u - 0x20);
    return u;
}

std::u16string FoldKey(std::u16string key)
{
    for (char16_t& u : key)
        u = Fold(u);
    return key;
}

std::string RegistryFile()
{
    std::string file = Environment("ZV_REGISTRY_FILE");
    if (!file.empty())
        return file;
    const std::string config = ConfigFolder();
    return config.empty() ? std::string() : config + "/zv_registry.conf";
}

// Looks the key up in the registry file: false when neither it nor a key below it is listed.
bool FindKey(const std::u16string& folded_key, registry_key& key)
{
    // An empty path names the root itself, which is found without reading the file.
    if (folded_key.empty())
        return true;
    const std::string path = RegistryFile();
    if (path.empty())
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bool found = false;
    std::string line;
    while (std::getline(file, line))
    {
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        // Each line has the form "key path = value". A line without '=' lists the key with no
        // default value.
        const std::size_t equals = text.find('=');
        const std::string_view name = Trim(text.substr(0, equals));
        const std::u16string folded = FoldKey(zvwinapi::Utf8ToUtf16(name.data(), name.size()));
        if (folded == folded_key)
        {
            found = true;
            if (equals != std::string_view::npos)
            {
                // A later line of the same key overrides an earlier one.
                const std::string_view value = Trim(text.substr(equals + 1));
                key.has_default = true;
                key.default_value = zvwinapi::Utf8ToUtf16(value.data(), value.size());
            }
        }
        else if (folded.size() > folded_key.size() && folded.compare(0, folded_key.size(), folded_key) == 0 &&
                 folded[folded_key.size()] == u'\\')
        {
            // A listed key below the requested one makes the requested key exist too. Example:
            // with "Software\A\B=x" listed, "Software\A" opens but has no default value.
            found = true;
        }
    }
    return found;
}

registry_key* KeyObject(HKEY key)
{
    if (!key || key == HKEY_LOCAL_MACHINE)
        return nullptr;
    // Handles from RegOpenKeyExW are registry_key pointers, and the magic must match before the
    // object is used.
    auto* object = reinterpret_cast<registry_key*>(key);
    return object->magic == kKeyMagic ? object : nullptr;
}

// "$HOME/..." as written in user-dirs.dirs.
std::string ExpandHome(const std::string& path)
{
    const std::string home = Environment("HOME");
    // Only "$HOME" or "${HOME}" standing as the whole first component is replaced; "$HOMEDIR"
    // stays as written.
    for (const std::string_view prefix : {std::string_view("$HOME"), std::string_view("${HOME}")})
        if (path.compare(0, prefix.size(), prefix) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/'))
            return home + path.substr(prefix.size());
    return path;
}

std::string DocumentsFromUserDirs()
{
    const std::string config = ConfigFolder();
    if (config.empty())
        return std::string();
    std::ifstream file(config + "/user-dirs.dirs", std::ios::binary);
    if (!file)
        return std::string();
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR";
    std::string result;
    std::string line;
    while (std::getline(file, line))
    {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#' || text.compare(0, kName.size(), kName) != 0)
            continue;
        text = Trim(text.substr(kName.size()));
        if (text.empty() || text.front() != '=')
            continue;
        text = Trim(text.substr(1));
        std::string value;
        // A quoted value ends at the next quote. A backslash takes the following character as it
        // is, so \" puts a quote into the path.
        if (!text.empty() && text.front() == '"')
        {
            for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i)
            {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
            }
        }
        else
        {
            value = std::string(text);
        }
        // A later XDG_DOCUMENTS_DIR line replaces an earlier one.
        result = ExpandHome(value);
    }
    return result;
}
}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds of the monotonic clock, to match the frequency of 10^9 below; changes to the
    // wall clock do not affect it.
    count->QuadPart = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
    {
        // Zero gives up the rest of the time slice instead of sleeping.
        sched_yield();
        return;
    }
    timespec remaining;
    remaining.tv_sec = time_t(milliseconds / 1000);
    remaining.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // nanosleep writes the time still left into remaining, so a sleep cut short by a signal
    // resumes with only what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Only HKEY_LOCAL_MACHINE is accepted as the parent; opening a key below an already opened key
    // returns ERROR_INVALID_HANDLE.
    if (key != HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_HANDLE;
    std::u16string name = sub_key ? std::u16string(sub_key) : std::u16string();
    auto* object = new registry_key;
    // On success the caller owns the object and frees it with RegCloseKey.
    if (!FindKey(FoldKey(std::move(name)), *object))
    {
        delete object;
        return ERROR_FILE_NOT_FOUND;
    }
    *result = reinterpret_cast<HKEY>(object);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size)
{
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_FILE_NOT_FOUND;
    const registry_key* object = KeyObject(key);
    if (!object)
        return ERROR_INVALID_HANDLE;
    // Only the default (unnamed) value is kept.
    if ((value_name && value_name[0] != 0) || !object->has_default)
        return ERROR_FILE_NOT_FOUND;
    // Size in bytes including the terminating zero, so "abc" needs 8.
    const DWORD needed = DWORD((object->default_value.size() + 1) * sizeof(WCHAR));
    if (type)
        *type = REG_SZ;
    // With no buffer the call only reports the size.
    if (!data)
    {
        if (data_size)
            *data_size = needed;
        return ERROR_SUCCESS;
    }
    if (!data_size)
        return ERROR_INVALID_PARAMETER;
    if (*data_size < needed)
    {
        *data_size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, object->default_value.c_str(), needed);
    *data_size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    registry_key* object = KeyObject(key);
    if (!object)
        return ERROR_INVALID_HANDLE;
    object->magic = 0;
    delete object;
    return ERROR_SUCCESS;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path || folder != CSIDL_PERSONAL)
        return E_INVALIDARG;
    path[0] = 0;
    // The XDG_DOCUMENTS_DIR environment variable comes first, then user-dirs.dirs, then the
    // Documents folder under HOME.
    std::string documents = ExpandHome(Environment("XDG_DOCUMENTS_DIR"));
    if (documents.empty())
        documents = DocumentsFromUserDirs();
    if (documents.empty())
    {
        const std::string home = Environment("HOME");
        if (home.empty())
            return E_FAIL;
        documents = home + "/Documents";
    }
    // Windows reports folders without a trailing separator.
    while (documents.size() > 1 && documents.back() == '/')
        documents.pop_back();
    // A Windows user always has a Documents folder; a fresh Linux home may not.
    std::error_code ignored;
    std::filesystem::create_directories(documents, ignored);
    const std::u16string wide = zvwinapi::Utf8ToUtf16(documents.data(), documents.size());
    // MAX_PATH counts the terminating zero, so the path must be at least one shorter.
    if (wide.size() >= std::size_t(MAX_PATH))
        return E_FAIL;
    std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    return S_OK;
}

// These COM calls succeed without doing anything.
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }

HRESULT CoInitializeSecurity(PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD, DWORD, void*,
                             DWORD, void*)
{
    return S_OK;
}

void CoUninitialize() {}
