#pragma once
// The Windows calls the platform layer makes, with their Windows names, types and values,
// implemented on Linux (POSIX, UTF-8 paths). Only what the layer uses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using BYTE = std::uint8_t;
using LPBYTE = BYTE*;
using DWORD = std::uint32_t;
using LPDWORD = DWORD*;
using LONG = std::int32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using LSTATUS = LONG;
using REGSAM = DWORD;
using LPVOID = void*;
using HANDLE = void*;
using PSECURITY_DESCRIPTOR = void*;

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct SOLE_AUTHENTICATION_SERVICE;

union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    std::int64_t QuadPart;
};

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

constexpr int MAX_PATH = 260;

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Macros as on Windows, so that other C headers defining them too (libjpeg, Xt) still fit.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD OPEN_EXISTING = 3;

inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000002u)));
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_SZ = 1;

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD RPC_C_AUTHN_LEVEL_DEFAULT = 0;
constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
constexpr DWORD EOAC_NONE = 0;

// C run-time streams with wide paths and 64-bit positions. Modes as on Windows ("rb", "a+t"...):
// text and binary modes are the same here. A folder cannot be opened as a stream.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
int _fseeki64(FILE* stream, std::int64_t offset, int origin);
std::int64_t _ftelli64(FILE* stream);

// Files and folders. Paths take '/' and '\' as separators; a path that does not exist as
// written is looked up component by component without regard to case.
BOOL CopyFileW(LPCWSTR existing_name, LPCWSTR new_name, BOOL fail_if_exists);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL SetCurrentDirectoryW(LPCWSTR path);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);
// Only OPEN_EXISTING of a file (not a folder) is supported.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags, HANDLE template_file);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write);
BOOL CloseHandle(HANDLE object);

// Clock and sleep.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);

// Registry: only default values of keys below HKEY_LOCAL_MACHINE, read from the text file named by
// ZV_REGISTRY_FILE, else ${XDG_CONFIG_HOME:-$HOME/.config}/zv_registry.conf. Lines "key=value"
// (key path compared without regard to case, value UTF-8) or "key" alone (a key without default
// value); '#' starts a comment line. A key exists when it or a key below it is listed.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM desired, PHKEY result);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD data_size);
LSTATUS RegCloseKey(HKEY key);

// Shell folders: only CSIDL_PERSONAL, the XDG Documents folder.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// COM: succeeds and does nothing.
HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
HRESULT CoInitializeSecurity(PSECURITY_DESCRIPTOR descriptor, LONG auth_service_count,
                             SOLE_AUTHENTICATION_SERVICE* auth_services, void* reserved1, DWORD authn_level,
                             DWORD imp_level, void* auth_list, DWORD capabilities, void* reserved3);
void CoUninitialize();

// Text conversions the layer's files share (not Windows calls). Lone surrogates travel as their
// three-byte forms so that any name round-trips; bytes that are not UTF-8 become one unit each.
namespace zvwinapi
{
std::string Utf16ToUtf8(const WCHAR* text, std::size_t length);
std::u16string Utf8ToUtf16(const char* text, std::size_t length);
}  // namespace zvwinapi
