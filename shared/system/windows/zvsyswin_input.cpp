// The main window's procedure: input events for the render thread, the held keys, the minimum size
// while sizing and the move/size handshake with the render thread.
#include "shared/system/windows/zvsyswin.h"

#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"

// Messages arrive here on the main thread and leave as zvsyswin_input_event records appended to
// the writer list under queue_mutex. Key messages go through TranslateKey, which maps virtual keys
// with EngineKey, updates the modifier bytes kept in zvsyswin_inputstate and records each down key
// in held_keys so that losing the focus can send the missing releases. Mouse coordinates are
// flipped so y counts upwards from the client area's bottom, using the client size read from
// zvsysplatform::program, and deltas are taken against last_x and last_y. Resize events are
// collapsed to the newest one. WM_ENTERSIZEMOVE makes the main thread wait until the render thread
// has left its current frame.
zvslist<zvsyswin_input_event> zvsyswin_inputstate::writer;
zvslist<zvsyswin_input_event> zvsyswin_inputstate::reader;
std::mutex zvsyswin_inputstate::queue_mutex;
zvslist<zvsyswin_held_key> zvsyswin_inputstate::held_keys;
std::mutex zvsyswin_inputstate::held_keys_mutex;
uint8 zvsyswin_inputstate::control = 0;
uint8 zvsyswin_inputstate::shift = 0;
uint8 zvsyswin_inputstate::alt = 0;
uint8 zvsyswin_inputstate::left_button_down = 0;
int16 zvsyswin_inputstate::last_message_x = 0;
int16 zvsyswin_inputstate::last_message_y = 0;
int32 zvsyswin_inputstate::last_x = 0;
int32 zvsyswin_inputstate::last_y = 0;

namespace
{
using state = zvsyswin_inputstate;


// F1 to F12 and numpad 0 to 9 map by offset from the first key, e.g. VK_F1 + 2 (F3) gives kKeyF1 +
// 2 = 273; named keys go through the switch, and VK_OEM_COMMA and VK_SEPARATOR both give
// kKeyComma. Any other key, letters and digits included, returns its virtual-key code unchanged.
int32 EngineKey(uint32 virtual_key)
{
    using w = zvsyswin;
    if (virtual_key >= VK_F1 && virtual_key <= VK_F12)
        return int32(w::kKeyF1 + (virtual_key - VK_F1));
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9)
        return int32(w::kKeyNumpad0 + (virtual_key - VK_NUMPAD0));
    switch (virtual_key)
    {
    case VK_UP: return w::kKeyUp;
    case VK_DOWN: return w::kKeyDown;
    case VK_LEFT: return w::kKeyLeft;
    case VK_RIGHT: return w::kKeyRight;
    case VK_ESCAPE: return w::kKeyEscape;
    case VK_PRIOR: return w::kKeyPageUp;
    case VK_NEXT: return w::kKeyPageDown;
    case VK_TAB: return w::kKeyTab;
    case VK_BACK: return w::kKeyBackspace;
    case VK_INSERT: return w::kKeyInsert;
    case VK_DELETE: return w::kKeyDelete;
    case VK_HOME: return w::kKeyHome;
    case VK_END: return w::kKeyEnd;
    case VK_RETURN: return w::kKeyReturn;
    case VK_ADD: return w::kKeyAdd;
    case VK_SUBTRACT: return w::kKeySubtract;
    case VK_MULTIPLY: return w::kKeyMultiply;
    case VK_DIVIDE: return w::kKeyDivide;
    case VK_DECIMAL: return w::kKeyDecimal;
    case VK_OEM_PLUS: return w::kKeyPlus;
    case VK_OEM_MINUS: return w::kKeyMinus;
    case VK_SPACE: return w::kKeySpace;
    case VK_OEM_1: return w::kKeySemicolon;
    case VK_OEM_COMMA:
    case VK_SEPARATOR: return w::kKeyComma;
    case VK_OEM_PERIOD: return w::kKeyPeriod;
    case VK_OEM_2: return w::kKeySlash;
    case VK_OEM_3: return w::kKeyGrave;
    case VK_OEM_4: return w::kKeyBracketLeft;
    case VK_OEM_6: return w::kKeyBracketRight;
    case VK_OEM_5: return w::kKeyBackslash;
    case VK_OEM_7: return w::kKeyQuote;
    case VK_SHIFT: return w::kKeyShift;
    case VK_CONTROL: return w::kKeyControl;
    case VK_MENU: return w::kKeyAlt;
    default: return int32(virtual_key);
    }
}

// Client size from the program object: the render thread changes it, so it is read atomically.
int32 ClientWidth()
{
    const zvsysprogram* program = zvsysplatform::program;
    return program ? program->client_width.load(std::memory_order_relaxed) : 0;
}

// Returns 0 while no program object exists, so the y flip then measures from 0; MouseMove,
// ButtonEvent and the clamping all depend on this height.
int32 ClientHeight()
{
    const zvsysprogram* program = zvsysplatform::program;
    return program ? program->client_height.load(std::memory_order_relaxed) : 0;
}

// 0 while no program object exists; WM_CLOSE sets 2, and QueueResize only queues while the state
// is 0.
int32 RunState()
{
    const zvsysprogram* program = zvsysplatform::program;
    return program ? program->run_state.load() : 0;
}

// The lock keeps this append from overlapping the render thread's swap of writer and reader.
void Append(const zvsyswin_input_event& event)
{
    const std::lock_guard lock(state::queue_mutex);
    state::writer.Append(event);
}

// Removes the first held entry of the key and character; later entries keep their order.
void ReleaseHeld(int32 key, int32 character)
{
    // Each later entry moves down one place, so held keys keep the order in which they went down;
    // a key and character that are not held leave the list as it was.
    const std::lock_guard lock(state::held_keys_mutex);
    zvslist<zvsyswin_held_key>& held = state::held_keys;
    for (int64 i = 0; i < held.count; ++i)
        if (held[i].key == key && held[i].character == character)
        {
            for (int64 k = i + 1; k < held.count; ++k)
                held[k - 1] = held[k];
            --held.count;
            return;
        }
}

// For example, with a client height of 600 a message y of 100 gives y 500. Unlike MouseMove these
// positions are not clamped to the client area.
void ButtonEvent(int32 sub_code, LPARAM lparam)
{
    const int32 x = GET_X_LPARAM(lparam);
    const int32 y = ClientHeight() - GET_Y_LPARAM(lparam);
    zvsyswin::PushMouseEvent(sub_code, x, y, x - state::last_x, y - state::last_y, 0);
    state::last_x = x;
    state::last_y = y;
}

void MouseMove(LPARAM lparam)
{
    // Narrowed to int16 so they compare with last_message_x and last_message_y; a repeat of the
    // same raw position queues nothing.
    const int16 raw_x = int16(GET_X_LPARAM(lparam));
    const int16 raw_y = int16(GET_Y_LPARAM(lparam));
    if (raw_x == state::last_message_x && raw_y == state::last_message_y)
        return;
    state::last_message_x = raw_x;
    state::last_message_y = raw_y;
    const int32 width = ClientWidth();
    const int32 height = ClientHeight();
    const int32 x = raw_x;
    int32 y = height - raw_y;
    // Deltas use the unclamped position, e.g. with width 800 and last_x 799, a captured pointer at
    // 850 gives dx 51 while the event's x stays 799.
    const int32 dx = x - state::last_x;
    const int32 dy = y - state::last_y;
    state::last_x = x;
    state::last_y = y;
    // A captured pointer may leave the window; positions stay inside, movements do not.
    if (state::last_x < 0)
        state::last_x = 0;
    else if (state::last_x >= width)
        state::last_x = width - 1;
    if (y < 0)
        y = 0;
    else if (y >= height)
        y = height - 1;
    state::last_y = y;
    zvsyswin::PushMouseEvent(zvsyswin::kMouseMove, state::last_x, y, dx, dy, 0);
}

void QueueResize(HWND window)
{
    // Nothing is queued once the run state is not 0, while the window is minimised or while the
    // left button is held.
    if (RunState() != 0 || IsIconic(window) || state::left_button_down)
        return;
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    RECT& last = zvsyswin_windowstate::last_window_rect;
    // An unchanged window rectangle, as when WM_MOVE and WM_SIZE both report one change, queues
    // nothing.
    if (rect.left == last.left && rect.top == last.top && rect.right == last.right && rect.bottom == last.bottom)
        return;
    last = rect;
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // The client rectangle starts at 0, 0, so its right and bottom are the client width and
    // height.
    zvsyswin_input_event event = {{zvsyswin::kEventResize, zvsyswin_windowstate::fullscreen.load() ? 1 : 0,
                                   rect.left, rect.top, rect.right, rect.bottom, client.right, client.bottom, 0}};
    // Only the newest resize reaches the render thread.
    const std::lock_guard lock(state::queue_mutex);
    zvslist<zvsyswin_input_event>& writer = state::writer;
    // Earlier resize events are removed in place; the other events keep their order ahead of the
    // new one.
    int64 kept = 0;
    for (int64 i = 0; i < writer.count; ++i)
        if (writer[i].field[0] != zvsyswin::kEventResize)
            writer[kept++] = writer[i];
    writer.count = kept;
    writer.Append(event);
}

void KeepMinimumSize(WPARAM edge, RECT* rect)
{
    if (!rect)
        return;
    // The frame size is measured by growing a 16 by 16 client rectangle for the window style: if
    // the style adds 8 pixels on each side, the result is 32 wide and frame_width is 16.
    RECT frame = {16, 16, 32, 32};
    AdjustWindowRect(&frame, zvsyswin_windowstate::style, FALSE);
    const int32 frame_width = (frame.right - frame.left) - 16;
    const int32 frame_height = (frame.bottom - frame.top) - 16;
    int32 width = rect->right - rect->left;
    // The minimum applies to the client area; the window may be any size whose client area meets
    // it.
    if (width - frame_width < zvsyswin_windowstate::minimum_width)
        width = zvsyswin_windowstate::minimum_width + frame_width;
    int32 height = rect->bottom - rect->top;
    if (height - frame_height < zvsyswin_windowstate::minimum_height)
        height = zvsyswin_windowstate::minimum_height + frame_height;
    // Only the edge being dragged moves and the opposite edge stays put; an unknown edge value
    // leaves the rectangle as Windows proposed it.
    switch (edge)
    {
    case WMSZ_LEFT: rect->left = rect->right - width; break;
    case WMSZ_RIGHT: rect->right = rect->left + width; break;
    case WMSZ_TOP: rect->top = rect->bottom - height; break;
    case WMSZ_BOTTOM: rect->bottom = rect->top + height; break;
    case WMSZ_TOPLEFT:
        rect->left = rect->right - width;
        rect->top = rect->bottom - height;
        break;
    case WMSZ_TOPRIGHT:
        rect->right = rect->left + width;
        rect->top = rect->bottom - height;
        break;
    case WMSZ_BOTTOMLEFT:
        rect->bottom = rect->top + height;
        rect->left = rect->right - width;
        break;
    case WMSZ_BOTTOMRIGHT:
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        break;
    default: break;
    }
}

void DeviceChange(WPARAM change, LPARAM data)
{
    // Only arrivals and completed removals of HID or audio device interfaces count; the event
    // carries no details of the device.
    if (change != DBT_DEVICEARRIVAL && change != DBT_DEVICEREMOVECOMPLETE)
        return;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return;
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(header);
    if (!(device->dbcc_classguid == GUID_DEVINTERFACE_HID) && !(device->dbcc_classguid == KSCATEGORY_AUDIO))
        return;
    Append({{zvsyswin::kEventDeviceChange, 0, 0, 0, 0, 0, 0, 0, 0}});
}
}  // namespace

void zvsyswin::PushKeyEvent(int32 type, int32 key, int32 character, int32 control, int32 shift, int32 alt)
{
    Append({{type, key, character, control, shift, alt, 0, 0, 0}});
}

// The sub-code goes in the last field, after the unused sixth and seventh.
void zvsyswin::PushMouseEvent(int32 sub_code, int32 x, int32 y, int32 dx, int32 dy, int32 wheel)
{
    Append({{kEventMouse, x, y, dx, dy, wheel, 0, 0, sub_code}});
}

void zvsyswin::TranslateKey(int32 direction, uint32 virtual_key, uint8& control, uint8& shift, uint8& alt,
                            int32 preset_code)
{
    // A preset code skips translation, the modifier updates and the character lookup, so such keys
    // carry character 0.
    int32 key = preset_code;
    int32 character = 0;
    if (preset_code == 0)
    {
        key = EngineKey(virtual_key);
        // The modifier bytes change before the event is built, so a held entry of a shift key
        // stores shift 1, which its release sent on focus loss also carries.
        if (virtual_key == VK_SHIFT)
            shift = direction ? 1 : 0;
        else if (virtual_key == VK_CONTROL)
            control = direction ? 1 : 0;
        else if (virtual_key == VK_MENU)
            alt = direction ? 1 : 0;
        const HKL layout = GetKeyboardLayout(0);
        const UINT mapped = MapVirtualKeyExW(virtual_key, MAPVK_VK_TO_CHAR, layout);
        BYTE key_state[256] = {};
        if (GetKeyboardState(key_state))
        {
            WORD unit = 0;
            // Only a result of exactly one character is taken, judged with the current keyboard
            // state and layout; any other result leaves character 0.
            if (ToAsciiEx(virtual_key, mapped, key_state, &unit, 0, layout) == 1)
                character = int32(unit);
        }
    }
    // The modifier keys' own events carry no modifier flags.
    const bool modifier = key == zvsyswin::kKeyShift || key == zvsyswin::kKeyControl || key == zvsyswin::kKeyAlt;
    const int32 event_control = modifier ? 0 : control;
    const int32 event_shift = modifier ? 0 : shift;
    const int32 event_alt = modifier ? 0 : alt;
    if (direction)
    {
        PushKeyEvent(kEventKeyDown, key, character, event_control, event_shift, event_alt);
        const std::lock_guard lock(state::held_keys_mutex);
        // Auto-repeated downs still push an event each time, but each key and character pair is
        // held only once.
        for (const zvsyswin_held_key& held : state::held_keys)
            if (held.key == key && held.character == character)
                return;
        state::held_keys.Append({key, control, shift, alt, character});
    }
    else
    {
        PushKeyEvent(kEventKeyUp, key, character, event_control, event_shift, event_alt);
        ReleaseHeld(key, character);
    }
}

LRESULT zvsyswin::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message)
    {
    case WM_CREATE:
        return 0;
    case WM_PAINT:
        // All drawing happens on the render thread; its next frame draws the whole window again.
        zvsysplatform::repaint.exchange(1);
        return 0;
    case WM_CLOSE:
        // The main loop destroys the window once the pump has ended.
        if (zvsysprogram* program = zvsysplatform::program)
            if (program->run_state.load() != 2)
                program->run_state.exchange(2);
        return 0;
    case WM_SIZE:
        if (wparam != SIZE_MINIMIZED)
            QueueResize(window);
        return 0;
    case WM_MOVE:
        QueueResize(window);
        return 0;
    case WM_ACTIVATEAPP:
        // The modifier bytes reset on every activation change, gained or lost, because their
        // releases may have gone to another window.
        state::control = 0;
        state::shift = 0;
        state::alt = 0;
        // Releases are sent only when the program loses the focus and is not closing (run state
        // 2); each carries the flags its key went down with.
        if (RunState() != 2 && LOWORD(wparam) == 0)
        {
            // Keys held while another program takes the focus never see their release.
            const std::lock_guard lock(state::held_keys_mutex);
            for (const zvsyswin_held_key& held : state::held_keys)
                PushKeyEvent(kEventKeyUp, held.key, held.character, held.control, held.shift, held.alt);
            state::held_keys.Clear();
        }
        return 0;
    case WM_NCMOUSEMOVE:
        return 0;
    case WM_KEYDOWN:
        TranslateKey(1, uint32(wparam), state::control, state::shift, state::alt, 0);
        return 0;
    case WM_KEYUP:
        TranslateKey(0, uint32(wparam), state::control, state::shift, state::alt, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Returning 0 without DefWindowProcA keeps F10 from opening the menu; this down event and
        // its release skip held_keys.
        if (wparam == VK_F10)
        {
            // Never the system menu.
            PushKeyEvent(kEventKeyDown, zvsyswin::kKeyF10, 0, state::control, state::shift, state::alt);
            return 0;
        }
        // Alt itself is queued without flags, without setting state::alt and without entering
        // held_keys, then still passed on to DefWindowProcA.
        if (wparam == VK_MENU)
        {
            PushKeyEvent(kEventKeyDown, zvsyswin::kKeyAlt, 0, 0, 0, 0);
            return DefWindowProcA(window, message, wparam, lparam);
        }
        // Another key pressed with Alt sets the flag first, so the event and the held entry carry
        // alt 1; on its release the flag is cleared first, so that event carries alt 0.
        state::alt = 1;
        TranslateKey(1, uint32(wparam), state::control, state::shift, state::alt, 0);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SYSKEYUP:
        if (wparam == VK_F10)
        {
            PushKeyEvent(kEventKeyUp, zvsyswin::kKeyF10, 0, state::control, state::shift, state::alt);
            return 0;
        }
        if (wparam == VK_MENU)
        {
            PushKeyEvent(kEventKeyUp, zvsyswin::kKeyAlt, 0, 0, 0, 0);
            return DefWindowProcA(window, message, wparam, lparam);
        }
        state::alt = 0;
        TranslateKey(0, uint32(wparam), state::control, state::shift, state::alt, 0);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before comparing; returning 0 refuses
        // the screen saver and turning the monitor off.
        if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_MOUSEMOVE:
        MouseMove(lparam);
        return 0;
    case WM_LBUTTONDOWN:
        // While this flag is set QueueResize queues nothing; the capture keeps movements outside
        // the window arriving.
        state::left_button_down = 1;
        SetCapture(window);
        ButtonEvent(kMouseLeftDown, lparam);
        return 0;
    case WM_LBUTTONUP:
        state::left_button_down = 0;
        ReleaseCapture();
        ButtonEvent(kMouseLeftUp, lparam);
        return 0;
    case WM_LBUTTONDBLCLK:
        ButtonEvent(kMouseLeftDouble, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        SetCapture(window);
        ButtonEvent(kMouseRightDown, lparam);
        return 0;
    case WM_RBUTTONUP:
        ReleaseCapture();
        ButtonEvent(kMouseRightUp, lparam);
        return 0;
    case WM_RBUTTONDBLCLK:
        ButtonEvent(kMouseRightDouble, lparam);
        return 0;
    case WM_MBUTTONDOWN:
        SetCapture(window);
        ButtonEvent(kMouseMiddleDown, lparam);
        return 0;
    case WM_MBUTTONUP:
        ReleaseCapture();
        ButtonEvent(kMouseMiddleUp, lparam);
        return 0;
    case WM_MBUTTONDBLCLK:
        ButtonEvent(kMouseMiddleDouble, lparam);
        return 0;
    case WM_MOUSEWHEEL:
        // 20 per notch of 120; finer wheels give proportionally less.
        PushMouseEvent(kMouseWheel, state::last_x, state::last_y, 0, 0,
                       int32(GET_WHEEL_DELTA_WPARAM(wparam)) * 20 / WHEEL_DELTA);
        return 0;
    case WM_XBUTTONDOWN:
    {
        const WORD buttons = GET_XBUTTON_WPARAM(wparam);
        // Both buttons can be reported in one message; each goes through TranslateKey as its own
        // down with a preset code, so flags are unchanged and the character is 0.
        if (buttons & XBUTTON1)
            TranslateKey(1, 0, state::control, state::shift, state::alt, zvsyswin::kKeyXButton1);
        if (buttons & XBUTTON2)
            TranslateKey(1, 0, state::control, state::shift, state::alt, zvsyswin::kKeyXButton2);
        return 1;
    }
    case WM_XBUTTONUP:
    {
        const WORD buttons = GET_XBUTTON_WPARAM(wparam);
        // Releases bypass TranslateKey; each pushes the current flags and removes the held entry
        // with character 0 that the down created.
        for (const int32 key : {zvsyswin::kKeyXButton1, zvsyswin::kKeyXButton2})
        {
            if (!(buttons & (key == zvsyswin::kKeyXButton1 ? XBUTTON1 : XBUTTON2)))
                continue;
            PushKeyEvent(kEventKeyUp, key, 0, state::control, state::shift, state::alt);
            ReleaseHeld(key, 0);
        }
        return 1;
    }
    case WM_XBUTTONDBLCLK:
        return 0;
    case WM_SIZING:
        // The lparam rectangle is the dragged window's and is corrected in place.
        KeepMinimumSize(wparam, reinterpret_cast<RECT*>(lparam));
        return 0;
    case WM_DEVICECHANGE:
        DeviceChange(wparam, lparam);
        return 0;
    case WM_ENTERSIZEMOVE:
        // A frame that has begun ends before the modal loop goes on; no new one starts meanwhile.
        zvsysplatform::moving_sizing.exchange(1);
        while (zvsysplatform::in_frame.load())
            Sleep(1);
        return 0;
    case WM_EXITSIZEMOVE:
        zvsysplatform::moving_sizing.exchange(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
