// Keyboard translation: X keysyms and key positions to virtual keys, the per-keycode map, the
// characters of keys, and the keyboard queries of the API.
#include "shared/system/winapi/zvwinapi_window_state.h"

#include "foundation/zvlog.h"
#include "foundation/zvstring.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

namespace zvwinapi_window
{
// Letters of either case give the uppercase letter as the virtual key, so XK_b gives 'A' + 1 =
// 'B'. Digit, function-key and keypad-digit keysyms map by offset from the first of their run,
// which relies on each run being contiguous. The keypad navigation keysyms share the virtual keys
// of the dedicated navigation block. Any keysym not listed gives 0, meaning no virtual key.
UINT VkFromKeysym(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return UINT('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return UINT('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return UINT('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return UINT(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return UINT(VK_NUMPAD0 + (keysym - XK_KP_0));
    switch (keysym)
    {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift: return VK_MENU;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_KP_Prior: return VK_PRIOR;
    case XK_KP_Next: return VK_NEXT;
    case XK_KP_End: return VK_END;
    case XK_KP_Home: return VK_HOME;
    case XK_KP_Left: return VK_LEFT;
    case XK_KP_Up: return VK_UP;
    case XK_KP_Right: return VK_RIGHT;
    case XK_KP_Down: return VK_DOWN;
    case XK_KP_Insert: return VK_INSERT;
    case XK_KP_Delete: return VK_DELETE;
    case XK_KP_Begin: return VK_CLEAR;
    case XK_KP_Enter: return VK_RETURN;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Separator: return VK_SEPARATOR;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: return VK_OEM_1;
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    case XK_less: return VK_OEM_102;
    default: return 0;
    }
}

// Keys whose first symbol is not a Latin letter or known punctuation (other layouts) take the
// virtual key of their position on a US keyboard, as Windows layouts do (evdev key codes).
UINT VkFromPosition(unsigned keycode)
{
    // The numbers are evdev key codes of the US positions. For example, keycode 12 gives '1' + 2 =
    // '3', and keycode 26 gives kTopRow[2] = 'E'. The bracket keys (34, 35) between the top and
    // home rows are handled in the switch. Any other code gives 0.
    static const char kTopRow[] = "QWERTYUIOP";
    static const char kHomeRow[] = "ASDFGHJKL";
    static const char kBottomRow[] = "ZXCVBNM";
    if (keycode >= 10 && keycode <= 18)
        return UINT('1' + (keycode - 10));
    if (keycode == 19)
        return '0';
    if (keycode >= 24 && keycode <= 33)
        return UINT(kTopRow[keycode - 24]);
    if (keycode >= 38 && keycode <= 46)
        return UINT(kHomeRow[keycode - 38]);
    if (keycode >= 52 && keycode <= 58)
        return UINT(kBottomRow[keycode - 52]);
    switch (keycode)
    {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
    }
}

// These are the keypad keysyms that only appear on the shifted level, so they mark a key whose Num
// Lock meaning differs from its base meaning.
bool IsKeypadValue(KeySym keysym)
{
    return (keysym >= XK_KP_0 && keysym <= XK_KP_9) || keysym == XK_KP_Decimal || keysym == XK_KP_Separator;
}

// This reads levels 0 and 1 of group 0. With Num Lock on, a keypad key whose level 1 is a digit or
// decimal takes that meaning, so keypad 7 gives VK_NUMPAD7 rather than VK_HOME. Otherwise the base
// keysym decides. A key whose symbol has no virtual key, such as a Cyrillic letter, falls back to
// its US position. A key with no symbol at all gives 0.
UINT VkOfKeycode(Display* display, unsigned keycode, bool numlock)
{
    const KeySym base = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    const KeySym shifted = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 1);
    if (numlock && IsKeypadValue(shifted))
        return VkFromKeysym(shifted);
    const UINT vk = VkFromKeysym(base);
    return vk ? vk : (base != NoSymbol ? VkFromPosition(keycode) : 0);
}

// Caller holds the mutex.
void BuildKeyMapLocked(Display* display)
{
    layer_state& s = State();
    // These defaults keep the loop bounded if the query leaves them unset.
    int min_keycode = 8;
    int max_keycode = 255;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    s.numlock_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    // Both tables are cleared first, so a rebuild drops entries for keys that no longer map.
    std::memset(s.vk_by_keycode, 0, sizeof(s.vk_by_keycode));
    std::memset(s.keycode_by_vk, 0, sizeof(s.keycode_by_vk));
    // The range is clamped to 8..255 to stay within the tables. Each keycode is recorded twice:
    // column 0 with Num Lock off and column 1 with it on.
    for (int keycode = std::max(min_keycode, 8); keycode <= std::min(max_keycode, 255); ++keycode)
        for (int numlock = 0; numlock < 2; ++numlock)
        {
            const UINT vk = VkOfKeycode(display, unsigned(keycode), numlock != 0);
            s.vk_by_keycode[keycode][numlock] = vk;
            // The lowest keycode wins the reverse lookup. Both Shift keys give VK_SHIFT, but
            // keycode_by_vk keeps the lower one.
            if (vk && vk < 256 && !s.keycode_by_vk[vk])
                s.keycode_by_vk[vk] = static_cast<unsigned char>(keycode);
        }
    // Bit 0 (toggled) of Caps Lock and Num Lock is set from the server's locked modifiers, while
    // bit 0x80 (held) is kept.
    XkbStateRec xkb;
    if (XkbGetState(display, XkbUseCoreKbd, &xkb) == Success)
    {
        s.key_state[VK_CAPITAL] = BYTE((s.key_state[VK_CAPITAL] & 0x80) | ((xkb.locked_mods & LockMask) ? 1 : 0));
        s.key_state[VK_NUMLOCK] =
            BYTE((s.key_state[VK_NUMLOCK] & 0x80) | ((xkb.locked_mods & s.numlock_mask) ? 1 : 0));
    }
}

// The connection with the keyboard map built; null without a display.
Display* InputConnection()
{
    // The first call with a display does the one-time setup under the mutex, which is what
    // BuildKeyMapLocked requires. Later calls only check input_ready. Every keyboard query below
    // goes through here, so the tables are filled before they are read.
    Display* display = SharedDisplay();
    if (!display)
        return nullptr;
    layer_state& s = State();
    const std::lock_guard lock(s.mutex);
    if (!s.input_ready)
    {
        // Held keys repeat as presses alone, as on Windows, instead of release-press pairs.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
        s.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        s.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
        s.wm_state = XInternAtom(display, "WM_STATE", False);
        s.net_frame_extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        s.net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
        s.net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
        s.net_wm_state_fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        s.net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
        s.motif_wm_hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        s.utf8_string = XInternAtom(display, "UTF8_STRING", False);
        s.wake = XInternAtom(display, "_ZV_WAKE", False);
        BuildKeyMapLocked(display);
        s.input_ready = true;
    }
    return display;
}

// The result is one UTF-16 unit, or 0 for no character. Latin-1 keysyms equal their code points.
char16_t KeysymToUnit(KeySym keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return char16_t(keysym);
    // Unicode keysyms carry the code point in the low 24 bits, so 0x010020AC gives 0x20AC. Code
    // points above the BMP and surrogate values give 0, because one char16_t cannot hold them.
    if ((keysym & 0xFF000000) == 0x01000000)
    {
        const unsigned long code = keysym & 0x00FFFFFF;
        return code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF) ? char16_t(code) : 0;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return char16_t(u'0' + (keysym - XK_KP_0));
    switch (keysym)
    {
    case XK_BackSpace: return 8;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return 9;
    case XK_Return:
    case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case XK_KP_Space: return u' ';
    case XK_KP_Equal: return u'=';
    case XK_KP_Multiply: return u'*';
    case XK_KP_Add: return u'+';
    case XK_KP_Separator: return u',';
    case XK_KP_Subtract: return u'-';
    case XK_KP_Decimal: return u'.';
    case XK_KP_Divide: return u'/';
    default: return 0;
    }
}

// This is the virtual-key side of IsKeypadValue. The callers use it to read level 1 for these
// keys.
bool IsNumpadVk(UINT vk) { return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL || vk == VK_SEPARATOR; }

// Scan codes: evdev key codes are the PC set-1 codes of the same keys.
UINT ScanCode(unsigned keycode) { return keycode >= 8 ? keycode - 8 : 0; }

// This returns true for the keysyms treated as extended keys. The keypad navigation keysyms are
// absent, which tells them apart from the dedicated block that shares their virtual keys.
bool IsExtended(KeySym keysym)
{
    switch (keysym)
    {
    case XK_Left:
    case XK_Up:
    case XK_Right:
    case XK_Down:
    case XK_Prior:
    case XK_Next:
    case XK_Home:
    case XK_End:
    case XK_Insert:
    case XK_Delete:
    case XK_Control_R:
    case XK_Alt_R:
    case XK_ISO_Level3_Shift:
    case XK_KP_Enter:
    case XK_KP_Divide:
    case XK_Num_Lock:
    case XK_Print:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Menu: return true;
    default: return false;
    }
}

// Only the three buttons, Shift and Control are carried over. Alt and the other modifiers are
// dropped.
WPARAM KeyFlags(unsigned state)
{
    WPARAM flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    return flags;
}
}  // namespace zvwinapi_window

using namespace zvwinapi_window;

// The thread argument is ignored, and the same fixed handle comes back for every caller.
HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x04090409)); }

// The caller's buffer must hold 256 bytes. The copy is made under the mutex, so it cannot
// interleave with a rebuild of the lock bits.
BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    const std::lock_guard lock(State().mutex);
    std::memcpy(state, State().key_state, 256);
    return TRUE;
}

// The layout handle is ignored. For example, with VK 'A' on keycode 38, MAPVK_VK_TO_VSC gives 38 -
// 8 = 30, and MAPVK_VSC_TO_VK with 30 reads keycode 38 from the Num Lock off column.
UINT MapVirtualKeyExW(UINT code, UINT map_type, HKL)
{
    Display* display = InputConnection();
    if (!display)
        return 0;
    const layer_state& s = State();
    const std::lock_guard lock(State().mutex);
    switch (map_type)
    {
    case MAPVK_VK_TO_VSC:
        return code < 256 && s.keycode_by_vk[code] ? ScanCode(s.keycode_by_vk[code]) : 0;
    case MAPVK_VSC_TO_VK:
        return code + 8 < 256 ? s.vk_by_keycode[code + 8][0] : 0;
    case MAPVK_VK_TO_CHAR:
    {
        if (code >= 256 || !s.keycode_by_vk[code])
            return 0;
        const KeyCode keycode = s.keycode_by_vk[code];
        // Numpad virtual keys read level 1, so VK_NUMPAD5 yields '5'. Lowercase letters are then
        // uppercased to match the unshifted key cap.
        const KeySym keysym = XkbKeycodeToKeysym(display, keycode, 0, IsNumpadVk(code) ? 1 : 0);
        char16_t unit = KeysymToUnit(keysym);
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - 32);
        return unit;
    }
    default:
        return 0;
    }
}

// The character comes from the caller's key_state, not the live keyboard state. Shift and Control
// use the held bit, and Caps Lock uses the toggle bit. The result is 1 with one unit written, or
// 0.
int ToAsciiEx(UINT virtual_key, UINT, const BYTE* key_state, LPWORD character, UINT, HKL)
{
    Display* display = InputConnection();
    if (!display || !key_state || !character || virtual_key >= 256)
        return 0;
    const layer_state& s = State();
    KeyCode keycode;
    {
        const std::lock_guard lock(State().mutex);
        // Only the table lookup holds the mutex. The X calls after it run unlocked.
        keycode = s.keycode_by_vk[virtual_key];
    }
    if (!keycode)
        return 0;
    const bool shift = key_state[VK_SHIFT] & 0x80;
    const bool caps = key_state[VK_CAPITAL] & 1;
    const bool control = key_state[VK_CONTROL] & 0x80;
    const bool alt = key_state[VK_MENU] & 0x80;
    KeySym keysym;
    if (IsNumpadVk(virtual_key))
    {
        keysym = XkbKeycodeToKeysym(display, keycode, 0, 1);
    }
    else
    {
        // Caps Lock flips the level only for keysyms that have a case. So Caps plus Shift on the A
        // key reads level 0 and gives 'a', while Caps plus Shift on '1' still gives the shifted
        // symbol.
        int level = shift ? 1 : 0;
        keysym = XkbKeycodeToKeysym(display, keycode, 0, level);
        KeySym lower = 0;
        KeySym upper = 0;
        XConvertCase(keysym, &lower, &upper);
        if (caps && lower != upper)
            keysym = XkbKeycodeToKeysym(display, keycode, 0, level ^ 1);
    }
    char16_t unit = KeysymToUnit(keysym);
    // Alt together with Control skips the mapping, so that combination keeps its plain character.
    // For example, Ctrl+A gives 1, '[' (0x5B) gives 0x1B, Enter gives 10 and Backspace gives 127.
    // Space and Escape pass unchanged, and everything else gives no character.
    if (control && !alt)
    {
        // Control with a letter or a bracket gives the control character.
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))
            unit = char16_t(unit & 0x1F);
        else if (unit == u'[' || unit == u'\\' || unit == u']')
            unit = char16_t(unit - 0x40);
        else if (unit == 13)
            unit = 10;
        else if (unit == 8)
            unit = 127;
        else if (unit != u' ' && unit != 27)
            unit = 0;
    }
    if (!unit)
        return 0;
    *character = WORD(unit);
    return 1;
}
