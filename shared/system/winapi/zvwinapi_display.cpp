// Display settings, monitors, monitor devices with their EDID, and version tests, on XRandR, sysfs
// and uname.
#include "shared/system/winapi/zvwinapi.h"

#include "shared/system/winapi/zvwinapi_x11.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include <strings.h>
#include <sys/utsname.h>

namespace
{
using zvwinapi_x11::SharedDisplay;

// Owns the screen resources returned by XRRGetScreenResourcesCurrent and frees them when it goes
// out of scope, so the many early returns below need no cleanup of their own.
struct resources_holder
{
    XRRScreenResources* resources = nullptr;
    ~resources_holder()
    {
        if (resources)
            XRRFreeScreenResources(resources);
    }
};

// Owns one XRROutputInfo and frees it on scope exit. Functions that walk outputs make a fresh
// holder on each loop turn, so each info is freed before the next is fetched.
struct output_holder
{
    XRROutputInfo* info = nullptr;
    ~output_holder()
    {
        if (info)
            XRRFreeOutputInfo(info);
    }
};

// Owns one XRRCrtcInfo and frees it on scope exit. ApplyCrtc and the settings functions rely on
// this to fetch CRTC info, read it and drop it on any return path.
struct crtc_holder
{
    XRRCrtcInfo* info = nullptr;
    ~crtc_holder()
    {
        if (info)
            XRRFreeCrtcInfo(info);
    }
};

// XRandR 1.2 or later (outputs and modes); earlier servers give the current screen alone.
bool HasRandr(Display* display, int* minor = nullptr)
{
    int event_base = 0;
    int error_base = 0;
    // An absent extension and a failed version query both count as no RandR, and callers then take
    // their single-screen fallbacks.
    if (!XRRQueryExtension(display, &event_base, &error_base))
        return false;
    int major = 0;
    int minor_version = 0;
    if (!XRRQueryVersion(display, &major, &minor_version))
        return false;
    // The minor version is only comparable within major 1. Any later major reports 99, so a test
    // such as Monitors' minor >= 5 passes for it.
    if (minor)
        *minor = major > 1 ? 99 : minor_version;
    // For example, 1.1 gives false and 1.2, 1.5 and 2.0 give true.
    return major > 1 || (major == 1 && minor_version >= 2);
}

Window Root(Display* display) { return DefaultRootWindow(display); }

// Fills the holder and returns true only when RandR 1.2 or later is present and the server
// returned resources. On false the holder stays null, so callers must not read holder.resources.
bool Resources(Display* display, resources_holder& holder)
{
    if (!HasRandr(display))
        return false;
    // The Current variant returns the server's known configuration without asking it to probe
    // outputs again.
    holder.resources = XRRGetScreenResourcesCurrent(display, Root(display));
    return holder.resources != nullptr;
}

// Linear search of the resources' mode table by id. Null means the id is not in this snapshot,
// which includes id 0 for a CRTC with no mode.
const XRRModeInfo* FindMode(const XRRScreenResources* resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id)
            return &resources->modes[i];
    return nullptr;
}

// Rate in hertz, rounded to the nearest integer. For example, dotClock 148500000 with hTotal 2200
// and vTotal 1125 gives 148500000 / 2475000 = 60.
int RefreshRate(const XRRModeInfo& mode)
{
    double lines = double(mode.vTotal);
    // A double-scanned mode draws each line twice, so the frame takes twice as many line times.
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2.0;
    // An interlaced mode counts fields. With dotClock 74250000, hTotal 2200 and vTotal 1125, lines
    // become 562.5 and the rate is 74250000 / 1237500 = 60.
    if (mode.modeFlags & RR_Interlace)
        lines /= 2.0;
    // A zero hTotal or vTotal gives 0, which callers read as an unknown rate, instead of dividing
    // by zero.
    if (mode.hTotal == 0 || lines <= 0.0)
        return 0;
    const double rate = double(mode.dotClock) / (double(mode.hTotal) * lines);
    // The negated test also catches NaN. Any result outside 0 to 100000 is reported as 0.
    if (!(rate >= 0.0) || rate > 100000.0)
        return 0;
    return int(std::lround(rate));
}

// The primary output: the one the server names, else the first connected one with a CRTC, else the
// first connected one; -1 when none.
int PrimaryOutput(Display* display, const XRRScreenResources* resources)
{
    // Returns None when no primary is set, and then no output matches it in the loop.
    const RROutput named = XRRGetOutputPrimary(display, Root(display));
    int with_crtc = -1;
    int connected = -1;
    for (int i = 0; i < resources->noutput; ++i)
    {
        output_holder output;
        // The cast is needed because XRRGetOutputInfo takes a non-const pointer.
        output.info = XRRGetOutputInfo(display, const_cast<XRRScreenResources*>(resources), resources->outputs[i]);
        if (!output.info || output.info->connection != RR_Connected)
            continue;
        // A connected output that the server names as primary wins at once, whatever its position.
        if (resources->outputs[i] == named)
            return i;
        if (with_crtc < 0 && output.info->crtc)
            with_crtc = i;
        if (connected < 0)
            connected = i;
    }
    // For example, with output 0 disconnected, output 1 connected but off, and output 2 connected
    // with a CRTC, the result is 2. With output 2 also off, the result is 1.
    return with_crtc >= 0 ? with_crtc : connected;
}

// Builds the adapter name from a zero-based RandR output index, numbered from one. Output 0
// becomes "\\.\DISPLAY1" and output 2 becomes "\\.\DISPLAY3".
std::string AdapterName(int output_index) { return "\\\\.\\DISPLAY" + std::to_string(output_index + 1); }

// Output index of an adapter name, -1 when it names none.
int AdapterIndex(LPCSTR device)
{
    constexpr char kPrefix[] = "\\\\.\\DISPLAY";
    const std::size_t length = sizeof(kPrefix) - 1;
    // The prefix comparison is case-sensitive, so only the exact spelling is accepted.
    if (!device || std::strncmp(device, kPrefix, length) != 0)
        return -1;
    char* end = nullptr;
    const long number = std::strtol(device + length, &end, 10);
    // The name must be followed by digits alone, from 1 to 4096. "\\.\DISPLAY3" gives 2, while
    // "\\.\DISPLAY0", "\\.\DISPLAY" and "\\.\DISPLAY1x" all give -1.
    if (end == device + length || *end != 0 || number < 1 || number > 4096)
        return -1;
    return int(number - 1);
}

// Copies at most size - 1 bytes and always writes a terminating zero. size must be at least one,
// and longer text is cut off without an error.
void CopyText(CHAR* target, std::size_t size, const std::string& text)
{
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

int ScreenBits(Display* display)
{
    const int screen = DefaultScreen(display);
    // Converts the default visual depth into bits per pixel through BitsPerPixel, so the value
    // reported in DEVMODEA matches what ChangeDisplaySettingsA tests against.
    return zvwinapi_x11::BitsPerPixel(display, DefaultDepth(display, screen));
}

void FillMode(DEVMODEA* mode, const std::string& name, DWORD width, DWORD height, DWORD bits, DWORD refresh)
{
    // dmSize and dmDriverExtra are set by the caller and are kept across the memset. All other
    // fields, including dmDisplayFlags, come out zero unless they are written below.
    const WORD size = mode->dmSize;
    const WORD extra = mode->dmDriverExtra;
    std::memset(mode, 0, sizeof(DEVMODEA));
    mode->dmSize = size;
    mode->dmDriverExtra = extra;
    CopyText(reinterpret_cast<CHAR*>(mode->dmDeviceName), sizeof(mode->dmDeviceName), name);
    // Each mode reported here sets the same five field bits. A refresh of 0 in dmDisplayFrequency
    // means the rate is unknown, as in the single-screen fallback.
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = bits;
    mode->dmPelsWidth = width;
    mode->dmPelsHeight = height;
    mode->dmDisplayFrequency = refresh;
}

// The desktop's CRTC configuration before the first change, restored by ChangeDisplaySettingsA(null).
struct desktop_configuration
{
    // Set by the first successful mode check in ChangeDisplaySettingsA and cleared by a restore.
    // Later changes leave the saved values alone, so a restore always returns to the configuration
    // from before the first change.
    bool saved = false;
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int x = 0;
    int y = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
    int width = 0;
    int height = 0;
    int width_mm = 0;
    int height_mm = 0;
};

// Guards desktop. ChangeDisplaySettingsA holds it for the whole change, so EnumDisplaySettingsA's
// read of the saved mode waits until a change has finished.
std::mutex settings_mutex;
desktop_configuration desktop;

void SetScreenSize(Display* display, int width, int height)
{
    const int screen = DefaultScreen(display);
    const int old_width = DisplayWidth(display, screen);
    const int old_height = DisplayHeight(display, screen);
    // No request is sent when the size is already right.
    if (width == old_width && height == old_height)
        return;
    // Keep the pixel density.
    const int width_mm = old_width > 0 ? int(int64_t(DisplayWidthMM(display, screen)) * width / old_width) : 0;
    const int height_mm = old_height > 0 ? int(int64_t(DisplayHeightMM(display, screen)) * height / old_height) : 0;
    XRRSetScreenSize(display, Root(display), width, height, width_mm, height_mm);
}

bool ApplyCrtc(Display* display, XRRScreenResources* resources, RRCrtc crtc, RRMode mode, int x, int y,
               Rotation rotation, RROutput* outputs, int count, int width, int height)
{
    const int screen = DefaultScreen(display);
    // The trap is created before any request, so X errors from the grab, resize and CRTC calls are
    // gathered and later checked through Finish().
    zvwinapi_x11::error_trap trap(display);
    // The grab stops other clients from seeing or changing the in-between state while the screen
    // is resized around the CRTC change.
    XGrabServer(display);
    // The screen is first grown, never shrunk, so the CRTC's new rectangle at x, y with width by
    // height fits inside it when the CRTC is set.
    const int grow_width = std::max(DisplayWidth(display, screen), x + width);
    const int grow_height = std::max(DisplayHeight(display, screen), y + height);
    SetScreenSize(display, grow_width, grow_height);
    const Status status = XRRSetCrtcConfig(display, resources, crtc, CurrentTime, x, y, mode, rotation, outputs, count);
    // With one CRTC lit the screen follows the mode down again.
    int lit = 0;
    // Counts CRTCs that show a mode after the change. With two or more lit, the screen keeps its
    // grown size so the other CRTCs stay inside it.
    for (int i = 0; i < resources->ncrtc; ++i)
    {
        crtc_holder other;
        other.info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (other.info && other.info->mode)
            ++lit;
    }
    // For example, a single 1920x1080 desktop switched to 1280x720 at 0,0 shrinks the screen to
    // 1280x720. With a second monitor lit, it stays at least as large as before.
    if (status == RRSetConfigSuccess && lit == 1)
        SetScreenSize(display, x + width, y + height);
    XUngrabServer(display);
    // Success needs both the CRTC status and an error count of zero from the trap.
    return trap.Finish() == 0 && status == RRSetConfigSuccess;
}

// ---- monitor devices ----

std::string DrmFolder()
{
    // ZV_DRM_FOLDER, when set and not empty, replaces the sysfs path, so connectors and their EDID
    // files can be read from any folder laid out the same way.
    const char* folder = std::getenv("ZV_DRM_FOLDER");
    return folder && *folder ? std::string(folder) : std::string("/sys/class/drm");
}

bool IsEdid(const std::vector<uint8_t>& edid)
{
    // A block counts as EDID only if it is at least 128 bytes long and starts with this fixed
    // eight-byte header. Empty, short or missing files fail.
    static const uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    return edid.size() >= 128 && std::equal(kHeader, kHeader + 8, edid.begin());
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // A missing or unreadable file gives an empty vector, which IsEdid then rejects.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    // Reads the whole file in binary, whatever its length.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct drm_connector
{
    // For example, "HDMI-A-1" for the entry "card0-HDMI-A-1".
    std::string name;  // without the "cardN-" prefix
    std::vector<uint8_t> edid;
    // Set by MonitorDevices once an X output has taken this connector, so each connector matches
    // at most one output and the rest are listed separately.
    bool used = false;
};

std::vector<drm_connector> DrmConnectors()
{
    std::vector<drm_connector> connectors;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, not an error.
    std::filesystem::directory_iterator it(DrmFolder(), error);
    if (error)
        return connectors;
    std::vector<std::filesystem::path> entries;
    // An error partway through stops the listing but keeps the entries already read.
    for (; it != std::filesystem::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        entries.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the connector order, and with it the order
    // of leftover monitors, the same on every call.
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& entry : entries)
    {
        const std::string name = entry.filename().string();
        // Entries that are not named "cardN-..." are skipped.
        if (name.compare(0, 4, "card") != 0)
            continue;
        const std::size_t dash = name.find('-');
        // Skips "card0" with no dash, "card-X" with no card number and "card0-" with nothing after
        // the dash.
        if (dash == std::string::npos || dash == 4 || dash + 1 >= name.size())
            continue;
        drm_connector connector;
        connector.name = name.substr(dash + 1);
        connector.edid = ReadBytes(entry / "edid");
        // Connectors without a valid EDID, such as ones with nothing plugged in, are left out
        // entirely.
        if (IsEdid(connector.edid))
            connectors.push_back(std::move(connector));
    }
    return connectors;
}

// Kernel connector names spell the HDMI and DVI kinds ("HDMI-A-1") where drivers' outputs often
// do not ("HDMI-1").
bool SameConnector(const std::string& connector, const std::string& output)
{
    // Tries the exact name first, then the name with the first kind marker shortened.
    if (connector == output)
        return true;
    std::string shortened = connector;
    // Only the first marker found is replaced. "HDMI-A-1" becomes "HDMI-1", and "DVI-I-2" becomes
    // "DVI-2".
    for (const char* kind : {"-A-", "-B-", "-D-", "-I-"})
    {
        const std::size_t at = shortened.find(kind);
        if (at != std::string::npos)
        {
            shortened.replace(at, 3, "-");
            break;
        }
    }
    return shortened == output;
}

std::vector<uint8_t> PropertyEdid(Display* display, RROutput output)
{
    // True asks only for an existing atom. If no client has ever created "EDID", the server has no
    // such property and the lookup ends here with an empty result.
    const Atom edid_atom = XInternAtom(display, "EDID", True);
    if (edid_atom == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<uint8_t> edid;
    // Offset 0 and length 256 are in 32-bit units, so up to 1024 bytes are read. The final False
    // leaves the property pending state alone.
    if (XRRGetOutputProperty(display, output, edid_atom, 0, 256, False, False, AnyPropertyType, &type, &format,
                             &count, &remaining, &data) == Success &&
        data && format == 8)
        edid.assign(data, data + count);
    // Freed whenever the server returned a buffer, even when its format was rejected.
    if (data)
        XFree(data);
    return edid;
}

// An EDID block that carries only a size in millimetres (bytes 66 to 68), for a monitor that
// reported none of its own.
std::vector<uint8_t> SizeOnlyEdid(unsigned long width_mm, unsigned long height_mm)
{
    // The result always passes IsEdid, so later code can read bytes 8 to 11 and treat it like a
    // real EDID.
    std::vector<uint8_t> edid(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, edid.begin());
    edid[18] = 1;
    edid[19] = 3;
    // Each size is a 12-bit field, so values are capped at 4095 mm.
    const unsigned long w = std::min<unsigned long>(width_mm, 4095);
    const unsigned long h = std::min<unsigned long>(height_mm, 4095);
    edid[66] = uint8_t(w & 0xFF);
    edid[67] = uint8_t(h & 0xFF);
    // The high four bits of each size share byte 68. For example, 600x340 mm gives byte 66 = 0x58,
    // byte 67 = 0x54 and byte 68 = 0x21.
    edid[68] = uint8_t(((w >> 8) << 4) | (h >> 8));
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += edid[size_t(i)];
    // The last byte makes all 128 bytes add up to a multiple of 256. A sum of 0x2D5 gives 0x2B.
    edid[127] = uint8_t((256 - sum % 256) % 256);
    return edid;
}

// The plug-and-play id of an EDID: three letters of the maker and the product code in hex.
std::string HardwareId(const std::vector<uint8_t>& edid)
{
    // The maker bytes are read big-endian and split into three 5-bit letters, with 1 mapping to
    // 'A'. The product bytes are little-endian.
    const unsigned maker = (unsigned(edid[8]) << 8) | edid[9];
    const unsigned product = unsigned(edid[10]) | (unsigned(edid[11]) << 8);
    char id[16];
    std::snprintf(id, sizeof(id), "%c%c%c%04X", char('@' + ((maker >> 10) & 31)), char('@' + ((maker >> 5) & 31)),
                  char('@' + (maker & 31)), product);
    return id;
}

struct monitor_device
{
    // Otherwise it is the index into the screen resources' output array, which matches the adapter
    // numbering used by AdapterName and AdapterIndex.
    int output_index = -1;  // -1: a kernel connector that no X output shows
    std::string hardware_id;
    std::string instance_id;
    std::vector<uint8_t> edid;
};

// Every present monitor: the connected X outputs in order, then kernel connectors left over.
std::vector<monitor_device> MonitorDevices(Display* display)
{
    // Read once per call, so each X output is matched against a fresh snapshot of sysfs.
    std::vector<drm_connector> connectors = DrmConnectors();
    std::vector<monitor_device> devices;
    resources_holder resources;
    // A null display, or one without RandR, lists only the kernel connectors.
    if (display && Resources(display, resources))
    {
        for (int i = 0; i < resources.resources->noutput; ++i)
        {
            output_holder output;
            output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[i]);
            if (!output.info || output.info->connection != RR_Connected)
                continue;
            monitor_device device;
            device.output_index = i;
            const std::string name(output.info->name, size_t(output.info->nameLen));
            // Takes the first unused connector whose name matches. The sorted order decides which
            // one wins when two could match.
            for (drm_connector& connector : connectors)
                if (!connector.used && SameConnector(connector.name, name))
                {
                    connector.used = true;
                    device.edid = connector.edid;
                    break;
                }
            // The EDID property is only asked for when no kernel connector matched, and it is kept
            // only if it passes the same header test.
            if (device.edid.empty())
            {
                device.edid = PropertyEdid(display, resources.resources->outputs[i]);
                if (!IsEdid(device.edid))
                    device.edid.clear();
            }
            if (device.edid.empty())
            {
                // With no EDID at all, the device gets a fixed id and a block built from the size
                // that X reports, so SetupDi callers still find an EDID value.
                device.hardware_id = "Default_Monitor";
                device.edid = SizeOnlyEdid(output.info->mm_width, output.info->mm_height);
            }
            else
            {
                device.hardware_id = HardwareId(device.edid);
            }
            char number[16];
            // The instance number is the zero-padded output index. Output 2 with id AAA1234 gives
            // "DISPLAY\AAA1234\0002".
            std::snprintf(number, sizeof(number), "%04d", i);
            device.instance_id = "DISPLAY\\" + device.hardware_id + "\\" + number;
            devices.push_back(std::move(device));
        }
    }
    // Connectors that no connected output claimed are appended last, named after the connector,
    // for example "DISPLAY\AAA1234\HDMI-A-2".
    for (drm_connector& connector : connectors)
    {
        if (connector.used)
            continue;
        monitor_device device;
        device.hardware_id = HardwareId(connector.edid);
        device.instance_id = "DISPLAY\\" + device.hardware_id + "\\" + connector.name;
        // Moving out of the connector is fine here because the connectors are not read again.
        device.edid = std::move(connector.edid);
        devices.push_back(std::move(device));
    }
    return devices;
}

constexpr uint32_t kDeviceSetMagic = 0x53564544;  // "DEVS"
constexpr uint32_t kDeviceKeyMagic = 0x4B564544;  // "DEVK"

// The HKEY handed out by SetupDiOpenDevRegKey points at one of these. RegQueryValueExA checks the
// magic before reading the EDID.
struct device_key
{
    uint32_t magic = kDeviceKeyMagic;
    std::vector<uint8_t> edid;
};

struct device_set
{
    // An HDEVINFO is a pointer to this object. SetObject accepts it only while the magic matches.
    uint32_t magic = kDeviceSetMagic;
    std::vector<std::string> instance_ids;
    // keys runs parallel to instance_ids, so the device at index i owns keys[i]. The set owns its
    // keys, and they are freed with it.
    std::vector<std::unique_ptr<device_key>> keys;
};

device_set* SetObject(HDEVINFO handle)
{
    // Null and INVALID_HANDLE_VALUE are turned away before the magic is read.
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* set = static_cast<device_set*>(handle);
    return set->magic == kDeviceSetMagic ? set : nullptr;
}

// Index of a device in its set, -1 when the record does not name one.
int DeviceIndex(const device_set* set, const SP_DEVINFO_DATA* device)
{
    // DevInst is one-based, as written by SetupDiEnumDeviceInfo, so 0 marks a record that was
    // never filled. A DevInst of 3 in a set of 3 gives index 2.
    if (!set || !device || device->DevInst == 0 || device->DevInst > set->instance_ids.size())
        return -1;
    return int(device->DevInst - 1);
}

// Each thread keeps its own value, so an error set on one thread is never seen through
// GetLastError on another.
thread_local DWORD last_error = 0;

struct kernel_version
{
    DWORD major = 0;
    DWORD minor = 0;
};

kernel_version RunningVersion()
{
    kernel_version version;
    // For example, a release of "6.8.0-31-generic" gives major 6 and minor 8.
    const std::string release = zvwinapi::KernelRelease();
    unsigned major = 0;
    unsigned minor = 0;
    // A release with only a major part keeps minor at 0. A release with no leading number, or an
    // empty one from a failed uname, leaves 0.0.
    if (std::sscanf(release.c_str(), "%u.%u", &major, &minor) >= 1)
    {
        version.major = major;
        version.minor = minor;
    }
    return version;
}

bool Compare(DWORDLONG running, DWORDLONG wanted, BYTE condition)
{
    switch (condition)
    {
    case VER_EQUAL:
        return running == wanted;
    case VER_GREATER:
        return running > wanted;
    case VER_GREATER_EQUAL:
        return running >= wanted;
    case VER_LESS:
        return running < wanted;
    case VER_LESS_EQUAL:
        return running <= wanted;
    default:
        // An unknown or zero condition makes the test fail.
        return false;
    }
}

// Three condition bits per tested field, at the field's bit position times three.
BYTE Condition(DWORDLONG mask, DWORD type)
{
    int bit = 0;
    // The lowest set bit of type picks the slot. For a field at bit n, the condition is read from
    // bits 3n to 3n + 2 of the mask, which is the layout VerSetConditionMask writes.
    while (bit < 32 && !(type & (1u << bit)))
        ++bit;
    return BYTE((mask >> (3 * bit)) & 7);
}
}  // namespace

namespace zvwinapi_x11
{
bool PrimaryScreenSize(int& width, int& height)
{
    // Returns false only when no X display can be reached. In every other case it returns true,
    // with the whole-screen size as the fallback.
    Display* display = SharedDisplay();
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    resources_holder resources;
    if (!Resources(display, resources))
        return true;
    const int primary = PrimaryOutput(display, resources.resources);
    if (primary < 0)
        return true;
    output_holder output;
    output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[primary]);
    if (!output.info || !output.info->crtc)
        return true;
    crtc_holder crtc;
    crtc.info = XRRGetCrtcInfo(display, resources.resources, output.info->crtc);
    // The size is replaced only when the primary output's CRTC is lit with a non-empty mode. On a
    // multi-monitor desktop this gives the primary monitor's size, not the combined screen.
    if (crtc.info && crtc.info->mode && crtc.info->width > 0 && crtc.info->height > 0)
    {
        width = int(crtc.info->width);
        height = int(crtc.info->height);
    }
    return true;
}

// Rate in hertz of the mode on the primary output's CRTC. It gives 0 when there is no display or
// RandR, no primary output, no CRTC, or when the mode is unknown or has an unusable timing.
int CurrentRefreshRate()
{
    Display* display = SharedDisplay();
    if (!display)
        return 0;
    resources_holder resources;
    if (!Resources(display, resources))
        return 0;
    const int primary = PrimaryOutput(display, resources.resources);
    if (primary < 0)
        return 0;
    output_holder output;
    output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[primary]);
    if (!output.info || !output.info->crtc)
        return 0;
    crtc_holder crtc;
    crtc.info = XRRGetCrtcInfo(display, resources.resources, output.info->crtc);
    if (!crtc.info)
        return 0;
    // FindMode returns null for mode id 0, so a CRTC that is off gives 0.
    const XRRModeInfo* mode = FindMode(resources.resources, crtc.info->mode);
    return mode ? RefreshRate(*mode) : 0;
}
}  // namespace zvwinapi_x11

// Reads this thread's value from last_error, which SetLastError and the SetupDi and version
// functions below write.
DWORD GetLastError() { return last_error; }

void SetLastError(DWORD error) { last_error = error; }

// device null means the primary output, and otherwise a "\\.\DISPLAYn" name. mode_index counts
// that output's RandR modes from 0; the first index past the end returns FALSE, which ends a
// caller's enumeration.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode_index, DEVMODEA* mode)
{
    Display* display = SharedDisplay();
    if (!display || !mode)
        return FALSE;
    const int screen = DefaultScreen(display);
    const DWORD bits = DWORD(ScreenBits(display));
    resources_holder resources;
    if (!Resources(display, resources))
    {
        // The current screen is the only mode.
        if (device && AdapterIndex(device) != 0)
            return FALSE;
        if (mode_index != 0 && mode_index != ENUM_CURRENT_SETTINGS && mode_index != ENUM_REGISTRY_SETTINGS)
            return FALSE;
        // The device name is fixed as "screen" and the refresh rate is left at 0.
        FillMode(mode, "screen", DWORD(DisplayWidth(display, screen)), DWORD(DisplayHeight(display, screen)), bits, 0);
        return TRUE;
    }
    // An unparseable name gives -1, and so does an index past the outputs. Both return FALSE
    // below.
    const int index = device ? AdapterIndex(device) : PrimaryOutput(display, resources.resources);
    if (index < 0 || index >= resources.resources->noutput)
        return FALSE;
    output_holder output;
    output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[index]);
    if (!output.info)
        return FALSE;
    const std::string name(output.info->name, size_t(output.info->nameLen));

    RRMode id = 0;
    if (mode_index == ENUM_CURRENT_SETTINGS || mode_index == ENUM_REGISTRY_SETTINGS)
    {
        {
            // The lock is held only while desktop is read, not during the X requests that follow.
            const std::lock_guard lock(settings_mutex);
            // After a change, the registry setting reports the saved mode from before the change.
            // Without a saved change it falls through to the live CRTC mode, like
            // ENUM_CURRENT_SETTINGS.
            if (mode_index == ENUM_REGISTRY_SETTINGS && desktop.saved)
                id = desktop.mode;
        }
        // An output with no CRTC has no current mode, so the function returns FALSE for it.
        if (!id && output.info->crtc)
        {
            crtc_holder crtc;
            crtc.info = XRRGetCrtcInfo(display, resources.resources, output.info->crtc);
            if (crtc.info)
                id = crtc.info->mode;
        }
    }
    else if (mode_index < DWORD(output.info->nmode))
    {
        // RandR modes come in the output's own order, so mode_index 0 is its first listed mode.
        id = output.info->modes[mode_index];
    }
    const XRRModeInfo* info = id ? FindMode(resources.resources, id) : nullptr;
    if (!info)
        return FALSE;
    // The bit depth is always the screen's depth, since X shows one depth for every mode.
    FillMode(mode, name, info->width, info->height, bits, DWORD(RefreshRate(*info)));
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    Display* display = SharedDisplay();
    if (!display)
        return DISP_CHANGE_FAILED;
    // Held for the whole call, so two changes cannot both see desktop.saved as false, and
    // EnumDisplaySettingsA never reads half-saved values.
    const std::lock_guard lock(settings_mutex);
    resources_holder resources;
    const bool randr = Resources(display, resources);
    // A null mode restores the saved desktop. With nothing saved, or without RandR, there is
    // nothing to undo, and it reports success.
    if (!mode)
    {
        if (!randr || !desktop.saved)
            return DISP_CHANGE_SUCCESSFUL;
        const XRRModeInfo* info = FindMode(resources.resources, desktop.mode);
        // If the saved mode is gone from the current resources, the saved screen size is used as
        // the CRTC size instead.
        const int width = info ? int(info->width) : desktop.width;
        const int height = info ? int(info->height) : desktop.height;
        const bool restored = ApplyCrtc(display, resources.resources, desktop.crtc, desktop.mode, desktop.x, desktop.y,
                                        desktop.rotation, desktop.outputs.data(), int(desktop.outputs.size()), width,
                                        height);
        // Cleared whether or not the restore worked, so the next change saves the configuration it
        // finds then.
        desktop.saved = false;
        return restored ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
    }

    const int screen = DefaultScreen(display);
    const DWORD bits = DWORD(ScreenBits(display));
    // A depth other than the screen's is refused, because X cannot change depth per mode.
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != bits)
        return DISP_CHANGE_BADMODE;
    if (!randr)
    {
        // Without RandR, only a request for the present size, or one that names no size, succeeds,
        // and nothing is changed.
        const bool same = (!(mode->dmFields & DM_PELSWIDTH) || int(mode->dmPelsWidth) == DisplayWidth(display, screen)) &&
                          (!(mode->dmFields & DM_PELSHEIGHT) || int(mode->dmPelsHeight) == DisplayHeight(display, screen));
        return same ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
    }
    const int index = PrimaryOutput(display, resources.resources);
    if (index < 0)
        return DISP_CHANGE_FAILED;
    output_holder output;
    output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[index]);
    if (!output.info)
        return DISP_CHANGE_FAILED;
    crtc_holder crtc;
    if (output.info->crtc)
        crtc.info = XRRGetCrtcInfo(display, resources.resources, output.info->crtc);
    const XRRModeInfo* current = crtc.info ? FindMode(resources.resources, crtc.info->mode) : nullptr;

    // A size field that is not set keeps the current mode's size. With no current mode it becomes
    // 0, which no mode matches.
    const DWORD width = (mode->dmFields & DM_PELSWIDTH) ? mode->dmPelsWidth : (current ? current->width : 0);
    const DWORD height = (mode->dmFields & DM_PELSHEIGHT) ? mode->dmPelsHeight : (current ? current->height : 0);
    // 0 and 1 stand for the hardware's default rate.
    const int refresh = (mode->dmFields & DM_DISPLAYFREQUENCY) && mode->dmDisplayFrequency > 1
                            ? int(mode->dmDisplayFrequency)
                            : 0;
    const XRRModeInfo* chosen = nullptr;
    // Takes the first of the output's modes, in RandR order, with the exact size and, if a rate
    // was asked for, the same rounded rate. 1920x1080 at 60 takes the first listed mode that
    // RefreshRate rounds to 60.
    for (int i = 0; i < output.info->nmode && !chosen; ++i)
    {
        const XRRModeInfo* candidate = FindMode(resources.resources, output.info->modes[i]);
        if (candidate && candidate->width == width && candidate->height == height &&
            (refresh == 0 || RefreshRate(*candidate) == refresh))
            chosen = candidate;
    }
    if (!chosen)
        return DISP_CHANGE_BADMODE;
    // Of the flags, only CDS_TEST is read. It checks that the mode exists and changes nothing, not
    // even the saved desktop.
    if (flags & CDS_TEST)
        return DISP_CHANGE_SUCCESSFUL;
    // An output that is off cannot be changed, because there is no CRTC to reprogram.
    if (!crtc.info)
        return DISP_CHANGE_FAILED;
    // Only the first change saves, so after several changes a restore still goes back to the
    // desktop from before any of them.
    if (!desktop.saved)
    {
        desktop.saved = true;
        desktop.crtc = output.info->crtc;
        desktop.mode = crtc.info->mode;
        desktop.x = crtc.info->x;
        desktop.y = crtc.info->y;
        desktop.rotation = crtc.info->rotation;
        desktop.outputs.assign(crtc.info->outputs, crtc.info->outputs + crtc.info->noutput);
        desktop.width = DisplayWidth(display, screen);
        desktop.height = DisplayHeight(display, screen);
        desktop.width_mm = DisplayWidthMM(display, screen);
        desktop.height_mm = DisplayHeightMM(display, screen);
    }
    // Keeps the CRTC's position, rotation and outputs, and changes only the mode and the screen
    // size around it.
    const bool applied = ApplyCrtc(display, resources.resources, output.info->crtc, chosen->id, crtc.info->x,
                                   crtc.info->y, crtc.info->rotation, crtc.info->outputs, crtc.info->noutput,
                                   int(chosen->width), int(chosen->height));
    return applied ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

namespace
{
struct monitor_record
{
    // Right and bottom are exclusive: x + width and y + height.
    RECT rect;
    bool primary;
    // Index into the screen resources' outputs, used by GetMonitorInfoA to build the adapter name.
    int output_index;
};

std::vector<monitor_record> Monitors(Display* display)
{
    std::vector<monitor_record> monitors;
    int minor = 0;
    // Monitors need RandR 1.5. The 99 reported for later majors also passes this test.
    if (HasRandr(display, &minor) && minor >= 5)
    {
        resources_holder resources;
        // Resources may fail, and then output_index stays 0 for every monitor.
        Resources(display, resources);
        int count = 0;
        // True asks for active monitors only.
        XRRMonitorInfo* list = XRRGetMonitors(display, Root(display), True, &count);
        for (int i = 0; i < count; ++i)
        {
            monitor_record record;
            record.rect = {list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height};
            record.primary = list[i].primary != 0;
            record.output_index = 0;
            // Maps the monitor's first output to its index in the resources. A monitor whose
            // output is not found keeps index 0.
            if (resources.resources && list[i].noutput > 0)
                for (int k = 0; k < resources.resources->noutput; ++k)
                    if (resources.resources->outputs[k] == list[i].outputs[0])
                        record.output_index = k;
            monitors.push_back(record);
        }
        if (list)
            XRRFreeMonitors(list);
        // Without a primary named by the server, the first monitor is the primary one.
        if (!monitors.empty() && std::none_of(monitors.begin(), monitors.end(), [](const monitor_record& m) { return m.primary; }))
            monitors.front().primary = true;
    }
    // With no monitor list, or an empty one, the whole screen becomes a single primary monitor, so
    // callers always get at least one monitor.
    if (monitors.empty())
    {
        const int screen = DefaultScreen(display);
        monitors.push_back({{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}, true, 0});
    }
    return monitors;
}
}  // namespace

// The HDC and clip rectangle are ignored, and every monitor is reported with a null HDC. The
// handles are one-based positions in the current monitor list.
BOOL EnumDisplayMonitors(HDC, LPRECT, MONITORENUMPROC callback, LPARAM data)
{
    Display* display = SharedDisplay();
    if (!display || !callback)
        return FALSE;
    std::vector<monitor_record> monitors = Monitors(display);
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        RECT rect = monitors[i].rect;
        // For example, the second monitor gets handle 2. A callback that returns FALSE stops the
        // enumeration, but the function still returns TRUE.
        if (!callback(reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(i + 1)), nullptr, &rect, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    Display* display = SharedDisplay();
    if (!display || !info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    // The list is built again on each call, so a handle only refers to the same monitor while the
    // monitor layout stays the same.
    const std::vector<monitor_record> monitors = Monitors(display);
    const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(monitor);
    if (index < 1 || index > monitors.size())
        return FALSE;
    const monitor_record& record = monitors[index - 1];
    info->rcMonitor = record.rect;
    // The work area is reported equal to the whole monitor.
    info->rcWork = record.rect;
    info->dwFlags = record.primary ? MONITORINFOF_PRIMARY : 0;
    // The device name is written only when cbSize covers MONITORINFOEXA, and it is cut to
    // CCHDEVICENAME.
    if (info->cbSize >= sizeof(MONITORINFOEXA))
        CopyText(static_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, AdapterName(record.output_index));
    return TRUE;
}

// A null device lists adapters, one per RandR output or a single "screen". An adapter name lists
// its one monitor at index 0. The flags argument is ignored.
BOOL EnumDisplayDevicesA(LPCSTR device, DWORD index, DISPLAY_DEVICEA* display_device, DWORD)
{
    Display* display = SharedDisplay();
    if (!display || !display_device || display_device->cb < sizeof(DISPLAY_DEVICEA))
        return FALSE;
    const DWORD size = display_device->cb;
    // Everything but cb is zeroed, so fields not set below read as empty.
    std::memset(display_device, 0, sizeof(DISPLAY_DEVICEA));
    display_device->cb = size;
    resources_holder resources;
    const bool randr = Resources(display, resources);
    const int outputs = randr ? resources.resources->noutput : 1;

    if (!device)
    {
        // Indexes run over all RandR outputs, connected or not, so adapter numbers match
        // AdapterName.
        if (index >= DWORD(outputs))
            return FALSE;
        std::string name = "screen";
        DWORD state = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
        if (randr)
        {
            output_holder output;
            output.info = XRRGetOutputInfo(display, resources.resources, resources.resources->outputs[index]);
            if (!output.info)
                return FALSE;
            name.assign(output.info->name, size_t(output.info->nameLen));
            // An output counts as attached only when it has a CRTC, and it is primary when
            // PrimaryOutput picks it.
            state = output.info->crtc ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP : 0;
            if (int(index) == PrimaryOutput(display, resources.resources))
                state |= DISPLAY_DEVICE_PRIMARY_DEVICE;
        }
        CopyText(display_device->DeviceName, sizeof(display_device->DeviceName), AdapterName(int(index)));
        CopyText(display_device->DeviceString, sizeof(display_device->DeviceString), name);
        CopyText(display_device->DeviceID, sizeof(display_device->DeviceID), "XRANDR\\" + name);
        display_device->StateFlags = state;
        return TRUE;
    }

    const int adapter = AdapterIndex(device);
    // Each adapter has at most one monitor, so any index other than 0 ends the enumeration.
    if (adapter < 0 || adapter >= outputs || index != 0)
        return FALSE;
    std::string hardware_id = "Default_Monitor";
    // Without RandR the single screen is assumed to have a monitor with the default id.
    bool found = !randr;
    // If more than one device had this output index, the last one's id would be kept.
    for (const monitor_device& monitor : MonitorDevices(display))
        if (monitor.output_index == adapter)
        {
            hardware_id = monitor.hardware_id;
            found = true;
        }
    if (!found)
        return FALSE;  // nothing connected to this output
    char number[16];
    // The same zero-padded number as the instance id, so adapter 2 ends in "0002".
    std::snprintf(number, sizeof(number), "%04d", adapter);
    CopyText(display_device->DeviceName, sizeof(display_device->DeviceName), AdapterName(adapter) + "\\Monitor0");
    CopyText(display_device->DeviceString, sizeof(display_device->DeviceString), "Generic PnP Monitor");
    CopyText(display_device->DeviceID, sizeof(display_device->DeviceID),
             "MONITOR\\" + hardware_id + "\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\" + number);
    display_device->StateFlags = DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED;
    return TRUE;
}

void OutputDebugStringA(LPCSTR)
{
    // No debugger listens.
}

// Null arguments compare as empty strings, and the result is always -1, 0 or 1.
int lstrcmpA(LPCSTR a, LPCSTR b)
{
    const int result = std::strcmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

HDEVINFO SetupDiGetClassDevsExA(const GUID* class_guid, PCSTR, HWND, DWORD, HDEVINFO, PCSTR machine, PVOID)
{
    // Only the local machine is served. Any non-empty machine name fails.
    if (machine && *machine)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The caller owns the set and must release it with SetupDiDestroyDeviceInfoList. A class other
    // than monitors gives a valid but empty set.
    auto* set = new device_set;
    if (class_guid && *class_guid == GUID_DEVCLASS_MONITOR)
        for (monitor_device& device : MonitorDevices(SharedDisplay()))
        {
            set->instance_ids.push_back(device.instance_id);
            auto key = std::make_unique<device_key>();
            key->edid = std::move(device.edid);
            set->keys.push_back(std::move(key));
        }
    SetLastError(ERROR_SUCCESS);
    return set;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO device_set_handle, DWORD index, SP_DEVINFO_DATA* device)
{
    const device_set* set = SetObject(device_set_handle);
    // cbSize must equal sizeof(SP_DEVINFO_DATA) exactly.
    if (!set || !device || device->cbSize != sizeof(SP_DEVINFO_DATA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (index >= set->instance_ids.size())
    {
        // Callers enumerate from index 0 until this error.
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    device->ClassGuid = GUID_DEVCLASS_MONITOR;
    // Stored one-based, so that DevInst 0 can mean unfilled in DeviceIndex.
    device->DevInst = index + 1;
    device->Reserved = 0;
    return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdA(HDEVINFO device_set_handle, SP_DEVINFO_DATA* device, PSTR id, DWORD id_size,
                                 PDWORD required_size)
{
    const device_set* set = SetObject(device_set_handle);
    const int index = DeviceIndex(set, device);
    if (index < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string& text = set->instance_ids[size_t(index)];
    // The required size counts the terminator: "DISPLAY\AAA1234\0000" is 20 characters, so 21.
    // Calling with a null id only fills in the size.
    if (required_size)
        *required_size = DWORD(text.size() + 1);
    if (!id || id_size < text.size() + 1)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(id, text.c_str(), text.size() + 1);
    return TRUE;
}

HKEY SetupDiOpenDevRegKey(HDEVINFO device_set_handle, SP_DEVINFO_DATA* device, DWORD, DWORD, DWORD key_type, REGSAM)
{
    const device_set* set = SetObject(device_set_handle);
    const int index = DeviceIndex(set, device);
    // Only the device key type is served. The scope, profile and access arguments are ignored.
    if (index < 0 || key_type != DIREG_DEV)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    }
    // The key lives as long as its device set; RegCloseKey leaves it alone.
    return reinterpret_cast<HKEY>(set->keys[size_t(index)].get());
}

// Frees the set and all its keys, so HKEYs obtained through SetupDiOpenDevRegKey must not be used
// after this call.
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO device_set_handle)
{
    device_set* set = SetObject(device_set_handle);
    if (!set)
        return FALSE;
    // The magics are cleared before deletion, so the objects no longer carry a valid mark.
    set->magic = 0;
    for (auto& key : set->keys)
        key->magic = 0;
    delete set;
    return TRUE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size)
{
    // Only keys from SetupDiOpenDevRegKey are served. Null, HKEY_LOCAL_MACHINE and
    // INVALID_HANDLE_VALUE are turned away before anything is read through the pointer.
    if (!key || key == HKEY_LOCAL_MACHINE || static_cast<HANDLE>(key) == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    const auto* object = reinterpret_cast<const device_key*>(key);
    if (object->magic != kDeviceKeyMagic)
        return ERROR_INVALID_HANDLE;
    // The value name is compared case-insensitively. An empty EDID is reported as a missing value.
    if (!value_name || strcasecmp(value_name, "EDID") != 0 || object->edid.empty())
        return ERROR_FILE_NOT_FOUND;
    const DWORD needed = DWORD(object->edid.size());
    if (type)
        *type = REG_BINARY;
    // Called with null data, it reports the size only: 128 for a single-block EDID.
    if (!data)
    {
        if (data_size)
            *data_size = needed;
        return ERROR_SUCCESS;
    }
    if (!data_size)
        return ERROR_INVALID_PARAMETER;
    // A buffer that is too small receives no data, only the size it needs.
    if (*data_size < needed)
    {
        *data_size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, object->edid.data(), needed);
    *data_size = needed;
    return ERROR_SUCCESS;
}

ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition)
{
    // Only the low eight type bits have slots. Each set bit replaces its three bits with the
    // condition's low three bits, so a later call for the same field overrides an earlier one.
    for (int bit = 0; bit < 8; ++bit)
        if (type_mask & (1u << bit))
        {
            condition_mask &= ~(ULONGLONG(7) << (3 * bit));
            condition_mask |= ULONGLONG(condition & 7) << (3 * bit);
        }
    return condition_mask;
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* version, DWORD type_mask, DWORDLONG condition_mask)
{
    // A null version or an empty type mask fails with ERROR_INVALID_PARAMETER.
    if (!version || type_mask == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const kernel_version running = RunningVersion();
    bool passed = true;
    // Major, minor and service pack are compared as one number, most significant first.
    const DWORD version_fields = type_mask & (VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR);
    if (version_fields)
    {
        // The condition for the combined number is read from the most significant field present.
        const DWORD first = (version_fields & VER_MAJORVERSION)   ? VER_MAJORVERSION
                            : (version_fields & VER_MINORVERSION) ? VER_MINORVERSION
                                                                  : VER_SERVICEPACKMAJOR;
        DWORDLONG have = 0;
        DWORDLONG want = 0;
        if (version_fields & VER_MAJORVERSION)
        {
            have = running.major;
            want = version->dwMajorVersion;
        }
        if (version_fields & VER_MINORVERSION)
        {
            // Minor takes 20 bits. For example, a running 6.8 gives (6 << 20) | 8. Checked with
            // GREATER_EQUAL against a wanted 6.1, it passes.
            have = (have << 20) | running.minor;
            want = (want << 20) | (version->dwMinorVersion & 0xFFFFF);
        }
        if (version_fields & VER_SERVICEPACKMAJOR)
        {
            // The running service pack is always 0, so a wanted service pack above 0 fails a
            // GREATER_EQUAL test.
            have = (have << 16) | 0;
            want = (want << 16) | version->wServicePackMajor;
        }
        passed = Compare(have, want, Condition(condition_mask, first));
    }
    if (passed && (type_mask & VER_PRODUCT_TYPE))
        passed = Compare(VER_NT_WORKSTATION, version->wProductType, Condition(condition_mask, VER_PRODUCT_TYPE));
    // ERROR_OLD_WIN_VERSION is set only on a failed comparison. A success leaves the last error as
    // it was.
    if (!passed)
        SetLastError(ERROR_OLD_WIN_VERSION);
    return passed ? TRUE : FALSE;
}

namespace zvwinapi
{
std::string KernelRelease()
{
    utsname name;
    // Empty when uname fails, and RunningVersion then reports 0.0.
    if (uname(&name) != 0)
        return std::string();
    return name.release;
}

std::string OperatingSystemName()
{
    // A missing file gives no lines, so the result falls through to the uname name.
    std::ifstream file("/etc/os-release");
    std::string pretty;
    std::string plain;
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // A value wrapped in matching single or double quotes loses them. A backslash takes the
        // next character literally, so "A \"B\"" becomes A "B". A backslash just before the
        // closing quote is kept.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        {
            std::string unquoted;
            for (std::size_t i = 1; i + 1 < value.size(); ++i)
            {
                if (value[i] == '\\' && i + 2 < value.size())
                    ++i;
                unquoted += value[i];
            }
            value = unquoted;
        }
        // Later lines with the same key overwrite earlier ones.
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            plain = value;
    }
    // PRETTY_NAME is preferred, then NAME, then the kernel's system name, and finally an empty
    // string.
    if (!pretty.empty())
        return pretty;
    if (!plain.empty())
        return plain;
    utsname name;
    return uname(&name) == 0 ? std::string(name.sysname) : std::string();
}
}  // namespace zvwinapi
