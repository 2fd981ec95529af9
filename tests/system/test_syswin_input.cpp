// The window procedure fed with messages directly: key translation and held keys, mouse events,
// the wheel, sizing limits, device changes, the close message and the move/size handshake.
#include "syswin_support.h"

#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace
{
using namespace syswin_test;

// No members of its own; the tests use the fixture's Send, Events, ClearEvents, HeldKeys and
// program.
class SysWinInput : public program_fixture
{
};

// MAKELPARAM packs x into the low and y into the high 16 bits; negative coordinates such as -5 or
// -50 are stored as 16-bit two's complement, and the tests expect them read back as signed values.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A Windows virtual key and the engine code its key events must carry.
struct key_case
{
    UINT virtual_key;
    int32 engine_code;
};

// Special keys map to 256 and up while letters and digits keep their character codes; F1 to F12
// run from 271 to 282 and the numeric pad from 283 to 292; VK_OEM_COMMA and VK_SEPARATOR share
// 305, and VK_CAPITAL and VK_OEM_102 pass through unchanged.
const key_case kKeyTable[] = {
    {VK_UP, 256},        {VK_DOWN, 257},     {VK_LEFT, 258},      {VK_RIGHT, 259},      {VK_ESCAPE, 260},
    {VK_PRIOR, 261},     {VK_NEXT, 262},     {VK_TAB, 263},       {VK_BACK, 264},       {VK_INSERT, 265},
    {VK_DELETE, 266},    {VK_HOME, 267},     {VK_END, 268},       {VK_RETURN, 269},     {VK_F1, 271},
    {VK_F10, 280},       {VK_F12, 282},      {VK_NUMPAD0, 283},   {VK_NUMPAD9, 292},    {VK_ADD, 293},
    {VK_SUBTRACT, 294},  {VK_MULTIPLY, 295}, {VK_DIVIDE, 296},    {VK_DECIMAL, 297},    {VK_OEM_PLUS, 301},
    {VK_OEM_MINUS, 302}, {VK_SPACE, 303},    {VK_OEM_1, 304},     {VK_OEM_COMMA, 305},  {VK_SEPARATOR, 305},
    {VK_OEM_PERIOD, 306}, {VK_OEM_2, 307},   {VK_OEM_3, 308},     {VK_OEM_4, 309},      {VK_OEM_6, 310},
    {VK_OEM_5, 311},     {VK_OEM_7, 312},    {'A', 65},           {'Z', 90},            {'0', 48},
    {'9', 57},           {VK_F11, 281},      {VK_CAPITAL, VK_CAPITAL}, {VK_OEM_102, VK_OEM_102},
};

TEST_F(SysWinInput, VirtualKeysBecomeEngineCodes)
{
    for (const key_case& c : kKeyTable)
    {
        SCOPED_TRACE(testing::Message() << "virtual key " << c.virtual_key);
        // Cleared for each key, so the pair is always at indices 0 and 1.
        ClearEvents();
        Send(WM_KEYDOWN, c.virtual_key, 0);
        Send(WM_KEYUP, c.virtual_key, 0);
        const auto events = Events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].field[0], zvsyswin::kEventKeyDown);
        EXPECT_EQ(events[1].field[0], zvsyswin::kEventKeyUp);
        EXPECT_EQ(events[0].field[1], c.engine_code);
        EXPECT_EQ(events[1].field[1], c.engine_code);
        // Fields 3 to 7 stay zero for a key pressed without modifiers.
        for (int f = 3; f <= 7; ++f)
            EXPECT_EQ(events[0].field[f], 0) << "field " << f;
        // A key-up removes the held entry its key-down made.
        EXPECT_TRUE(HeldKeys().empty());
    }
}

// Shift, control and alt are keys 512, 1024 and 2048; their own down and up events carry no flags,
// but a letter pressed between them carries 1 in the flag field.
TEST_F(SysWinInput, ModifierKeysCarryNoModifierFieldsButSetTheFlags)
{
    struct modifier_case
    {
        UINT virtual_key;
        int32 engine_code;
        int field;  // of the following letter's event: 3 control, 4 shift, 5 alt
    };
    for (const modifier_case& c : {modifier_case{VK_SHIFT, 512, 4}, modifier_case{VK_CONTROL, 1024, 3},
                                   modifier_case{VK_MENU, 2048, 5}})
    {
        SCOPED_TRACE(testing::Message() << "modifier " << c.engine_code);
        ClearEvents();
        Send(WM_KEYDOWN, c.virtual_key, 0);
        Send(WM_KEYDOWN, 'K', 0);
        Send(WM_KEYUP, 'K', 0);
        Send(WM_KEYUP, c.virtual_key, 0);
        const auto events = Events();
        ASSERT_EQ(events.size(), 4u);
        // The modifier's own down and up events, not the letter's.
        for (const auto& e : {events[0], events[3]})
        {
            EXPECT_EQ(e.field[1], c.engine_code);
            EXPECT_EQ(e.field[3], 0);
            EXPECT_EQ(e.field[4], 0);
            EXPECT_EQ(e.field[5], 0);
        }
        EXPECT_EQ(events[1].field[1], 'K');
        for (int f = 3; f <= 5; ++f)
            EXPECT_EQ(events[1].field[f], f == c.field ? 1 : 0) << "field " << f;
        // Every flag is back to zero once the modifier is released.
        EXPECT_EQ(zvsyswin_inputstate::shift, 0);
        EXPECT_EQ(zvsyswin_inputstate::control, 0);
        EXPECT_EQ(zvsyswin_inputstate::alt, 0);
    }
}

TEST_F(SysWinInput, RepeatedKeyDownQueuesEveryRepeatButHoldsOneEntry)
{
    Send(WM_KEYDOWN, 'A', 0);
    // Bit 30 of lParam marks a key that was already down, as in auto-repeat.
    Send(WM_KEYDOWN, 'A', LPARAM(1) << 30);
    Send(WM_KEYDOWN, 'A', LPARAM(1) << 30);
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events)
    {
        EXPECT_EQ(e.field[0], zvsyswin::kEventKeyDown);
        EXPECT_EQ(e.field[1], 65);
    }
    // Each repeat is queued as an event, but the held list keeps the single entry of the first
    // press, with that press's character.
    ASSERT_EQ(HeldKeys().size(), 1u);
    EXPECT_EQ(HeldKeys()[0].key, 65);
    EXPECT_EQ(HeldKeys()[0].character, events[0].field[2]);

    // Events are not cleared, so the key-up is the fourth event.
    Send(WM_KEYUP, 'A', 0);
    events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].field[0], zvsyswin::kEventKeyUp);
    EXPECT_TRUE(HeldKeys().empty());
}

// Losing focus releases only the keys still held, in the order they were pressed, each with the
// flags from its press.
TEST_F(SysWinInput, FocusLossReleasesHeldKeysInPressOrderWithTheirFlags)
{
    Send(WM_KEYDOWN, VK_CONTROL, 0);
    Send(WM_KEYDOWN, 'A', 0);
    Send(WM_KEYDOWN, VK_UP, 0);
    Send(WM_KEYUP, VK_CONTROL, 0);
    Send(WM_KEYDOWN, 'C', 0);
    const auto pressed = Events();
    // Control down, A, Up, control up, then C: control was released by its own key-up, so it is
    // not held.
    ASSERT_EQ(pressed.size(), 5u);
    ClearEvents();

    Send(WM_ACTIVATEAPP, FALSE, 0);
    const auto released = Events();
    ASSERT_EQ(released.size(), 3u);
    const int32 keys[] = {65, 256, 67};
    // A and Up were pressed while control was down, C after it was released, so their releases
    // carry control 1, 1 and 0.
    const int32 controls[] = {1, 1, 0};
    // A release repeats the character its press carried.
    const int32 characters[] = {pressed[1].field[2], pressed[2].field[2], pressed[4].field[2]};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(released[size_t(i)].field[0], zvsyswin::kEventKeyUp);
        EXPECT_EQ(released[size_t(i)].field[1], keys[i]);
        EXPECT_EQ(released[size_t(i)].field[2], characters[i]);
        EXPECT_EQ(released[size_t(i)].field[3], controls[i]);
        EXPECT_EQ(released[size_t(i)].field[4], 0);
        EXPECT_EQ(released[size_t(i)].field[5], 0);
    }
    EXPECT_TRUE(HeldKeys().empty());
}

// Activation clears the shift flag without queuing anything, and shift and Q stay held.
TEST_F(SysWinInput, ActivationAndQuittingClearFlagsButKeepHeldKeys)
{
    Send(WM_KEYDOWN, VK_SHIFT, 0);
    Send(WM_KEYDOWN, 'Q', 0);
    ClearEvents();

    Send(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(zvsyswin_inputstate::shift, 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(HeldKeys().size(), 2u);

    // Run state 2 is the value WM_CLOSE sets; with it, losing focus releases nothing and leaves
    // both keys held.
    program->run_state.store(2);
    Send(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(HeldKeys().size(), 2u);
}

// A system key sets alt before its key-down, so the event and its held entry carry alt 1, and
// clears it with its key-up.
TEST_F(SysWinInput, SystemKeysSetAndClearAltAroundTheirEvents)
{
    Send(WM_SYSKEYDOWN, 'X', 0);
    EXPECT_EQ(zvsyswin_inputstate::alt, 1);
    ASSERT_EQ(HeldKeys().size(), 1u);
    EXPECT_EQ(HeldKeys()[0].alt, 1);
    Send(WM_SYSKEYUP, 'X', 0);
    EXPECT_EQ(zvsyswin_inputstate::alt, 0);
    EXPECT_TRUE(HeldKeys().empty());
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].field[0], zvsyswin::kEventKeyDown);
    EXPECT_EQ(events[0].field[1], 'X');
    EXPECT_EQ(events[0].field[5], 1);
    EXPECT_EQ(events[1].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(events[1].field[5], 0);
}

// F10 and alt arrive as system keys: both return 0 and queue plain down and up events, with no
// character and no alt flag, and leave nothing held.
TEST_F(SysWinInput, F10AndAltAsSystemKeysQueueDirectlyWithoutHeldEntries)
{
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_F10, 0), 0);
    EXPECT_EQ(Send(WM_SYSKEYUP, VK_F10, 0), 0);
    Send(WM_SYSKEYDOWN, VK_MENU, 0);
    Send(WM_SYSKEYUP, VK_MENU, 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    // 0 and 1 are the down and up types; 280 is F10 and 2048 is alt.
    const int32 types[] = {0, 1, 0, 1};
    const int32 keys[] = {280, 280, 2048, 2048};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(events[i].field[0], types[i]);
        EXPECT_EQ(events[i].field[1], keys[i]);
        for (int f = 2; f <= 7; ++f)
            EXPECT_EQ(events[i].field[f], 0);
    }
    EXPECT_TRUE(HeldKeys().empty());
    EXPECT_EQ(zvsyswin_inputstate::alt, 0);
}

// XBUTTON1 is key 298 and XBUTTON2 key 299; one down message with both bits presses both, and a
// button down or up returns 1.
TEST_F(SysWinInput, MouseXButtonsAreKeys298And299)
{
    EXPECT_EQ(Send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1 | XBUTTON2), At(5, 5)), 1);
    ASSERT_EQ(HeldKeys().size(), 2u);
    EXPECT_EQ(Send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), At(5, 5)), 1);
    ASSERT_EQ(HeldKeys().size(), 1u);
    EXPECT_EQ(HeldKeys()[0].key, 299);
    // A double-click returns 0 and queues nothing, so the three events are the two presses and the
    // release of 298, whose character is 0.
    EXPECT_EQ(Send(WM_XBUTTONDBLCLK, MAKEWPARAM(0, XBUTTON2), At(5, 5)), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].field[1], 298);
    EXPECT_EQ(events[1].field[1], 299);
    EXPECT_EQ(events[2].field[0], zvsyswin::kEventKeyUp);
    EXPECT_EQ(events[2].field[1], 298);
    EXPECT_EQ(events[2].field[2], 0);
}

// The sub-code is 3, 2, 1 for left down, up and double-click, then 6 to 4 for right and 9 to 7 for
// middle; y is turned upwards against the 600-pixel client height, and movement is taken from the
// previous event's position.
TEST_F(SysWinInput, ButtonsCountYUpwardsWithMovementSinceTheLastEvent)
{
    struct button_case
    {
        UINT message;
        int32 sub_code;
        int x;
        int y;
    };
    const button_case cases[] = {
        {WM_LBUTTONDOWN, 3, 10, 20},  {WM_LBUTTONUP, 2, 15, 25},   {WM_LBUTTONDBLCLK, 1, 15, 25},
        {WM_RBUTTONDOWN, 6, 700, 0},  {WM_RBUTTONUP, 5, 700, 599}, {WM_RBUTTONDBLCLK, 4, 1, 1},
        {WM_MBUTTONDOWN, 9, 400, 300}, {WM_MBUTTONUP, 8, 401, 301}, {WM_MBUTTONDBLCLK, 7, -5, 700},
    };
    // Starts at 0, so the first event's movement equals its position: 10, 20 gives y 580 and
    // movement 10, 580.
    int32 last_x = 0;
    int32 last_y = 0;
    for (const button_case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ClearEvents();
        Send(c.message, 0, At(c.x, c.y));
        const auto events = Events();
        ASSERT_EQ(events.size(), 1u);
        const int32 y = 600 - c.y;
        EXPECT_EQ(events[0].field[0], zvsyswin::kEventMouse);
        EXPECT_EQ(events[0].field[8], c.sub_code);
        EXPECT_EQ(events[0].field[1], c.x);
        // -5, 700 gives y -100: button events are not clamped to the window.
        EXPECT_EQ(events[0].field[2], y);  // no clamping for buttons
        EXPECT_EQ(events[0].field[3], c.x - last_x);
        EXPECT_EQ(events[0].field[4], y - last_y);
        EXPECT_EQ(events[0].field[5], 0);
        last_x = c.x;
        last_y = y;
    }
    // The left button was released by the WM_LBUTTONUP case, so the flag is back at 0.
    EXPECT_EQ(zvsyswin_inputstate::left_button_down, 0);
}

// A move outside the 800 by 600 client area is clamped to 0 to 799 and 0 to 599, while the
// movement runs from the last reported, clamped point to the unclamped new one.
TEST_F(SysWinInput, MovesOutsideTheWindowAreClampedWhileMovementStaysFull)
{
    Send(WM_MOUSEMOVE, 0, At(100, 100));
    Send(WM_LBUTTONDOWN, 0, At(100, 100));
    EXPECT_EQ(zvsyswin_inputstate::left_button_down, 1);
    Send(WM_MOUSEMOVE, 0, At(900, -50));   // captured, right of and above the window
    Send(WM_MOUSEMOVE, 0, At(900, -50));   // same position: nothing
    Send(WM_MOUSEMOVE, 0, At(-20, 700));   // left of and below
    Send(WM_MOUSEMOVE, 0, At(300, 200));
    const auto events = Events();
    // Six messages give five events: the button-down is event 1, and the repeated position queues
    // nothing.
    ASSERT_EQ(events.size(), 5u);
    struct expected_move
    {
        size_t index;
        int32 x, y, dx, dy;
    };
    // 900, -50 gives unclamped y 650 and movement 800, 150 from 100, 500, then it is clamped to
    // 799, 599; -20, 700 gives y -100, movement -819, -699, and a clamp to 0, 0.
    const expected_move moves[] = {
        {0, 100, 500, 100, 500},
        {2, 799, 599, 800, 150},    // unclamped 900, 650 from 100, 500
        {3, 0, 0, -819, -699},      // unclamped -20, -100 from the clamped 799, 599
        {4, 300, 400, 300, 400},
    };
    for (const expected_move& m : moves)
    {
        SCOPED_TRACE(m.index);
        const auto& e = events[m.index];
        EXPECT_EQ(e.field[0], zvsyswin::kEventMouse);
        EXPECT_EQ(e.field[8], zvsyswin::kMouseMove);
        EXPECT_EQ(e.field[1], m.x);
        EXPECT_EQ(e.field[2], m.y);
        EXPECT_EQ(e.field[3], m.dx);
        EXPECT_EQ(e.field[4], m.dy);
        EXPECT_EQ(e.field[5], 0);
    }
    // The last position kept is the clamped, upward one.
    EXPECT_EQ(zvsyswin_inputstate::last_x, 300);
    EXPECT_EQ(zvsyswin_inputstate::last_y, 400);
}

// Each notch of 120 counts 20, the division cutting toward zero: 119 gives 19, 30 gives 5, 240
// gives 40.
TEST_F(SysWinInput, WheelGivesTwentyPerNotchAtTheLastPosition)
{
    Send(WM_LBUTTONDOWN, 0, At(40, 100));
    Send(WM_LBUTTONUP, 0, At(40, 100));
    ClearEvents();
    const int deltas[] = {120, -120, 30, -30, 119, 240};
    const int32 wheels[] = {20, -20, 5, -5, 19, 40};
    for (size_t i = 0; i < 6; ++i)
        Send(WM_MOUSEWHEEL, MAKEWPARAM(0, deltas[i]), At(1000, 1000));
    const auto events = Events();
    ASSERT_EQ(events.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(events[i].field[8], zvsyswin::kMouseWheel);
        EXPECT_EQ(events[i].field[1], 40);
        // The wheel uses the last event's position, 40 and 600 - 100, not the lParam point, and
        // carries no movement.
        EXPECT_EQ(events[i].field[2], 500);
        EXPECT_EQ(events[i].field[3], 0);
        EXPECT_EQ(events[i].field[4], 0);
        EXPECT_EQ(events[i].field[5], wheels[i]) << deltas[i];
    }
}

TEST_F(SysWinInput, SizingKeepsTheDraggedEdgesAtTheMinimumClientSize)
{
    zvsyswin_windowstate::style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    RECT frame = {16, 16, 32, 32};
    // AdjustWindowRect grows a 16 by 16 client rectangle by the frame, so fw and fh are the
    // frame's total width and height, and w, h the outer size of an 800 by 600 client.
    AdjustWindowRect(&frame, zvsyswin_windowstate::style, FALSE);
    const LONG fw = (frame.right - frame.left) - 16;
    const LONG fh = (frame.bottom - frame.top) - 16;
    const LONG w = 800 + fw;
    const LONG h = 600 + fh;
    struct sizing_case
    {
        WPARAM edge;
        RECT expected;
    };
    // Proposed: 100, 100 .. 300, 200, far below 800 x 600.
    const sizing_case cases[] = {
        {WMSZ_LEFT, {300 - w, 100, 300, 200}},         {WMSZ_RIGHT, {100, 100, 100 + w, 200}},
        {WMSZ_TOP, {100, 200 - h, 300, 200}},          {WMSZ_BOTTOM, {100, 100, 300, 100 + h}},
        {WMSZ_TOPLEFT, {300 - w, 200 - h, 300, 200}},  {WMSZ_TOPRIGHT, {100, 200 - h, 100 + w, 200}},
        {WMSZ_BOTTOMLEFT, {300 - w, 100, 300, 100 + h}}, {WMSZ_BOTTOMRIGHT, {100, 100, 100 + w, 100 + h}},
    };
    // Only the dragged edges move, until the outer size reaches w by h; the opposite edge stays,
    // and a dimension not dragged keeps its proposed 100 to 200 or 100 to 300.
    for (const sizing_case& c : cases)
    {
        SCOPED_TRACE(c.edge);
        RECT proposed = {100, 100, 300, 200};
        EXPECT_EQ(Send(WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&proposed)), 0);
        EXPECT_EQ(proposed.left, c.expected.left);
        EXPECT_EQ(proposed.top, c.expected.top);
        EXPECT_EQ(proposed.right, c.expected.right);
        EXPECT_EQ(proposed.bottom, c.expected.bottom);
    }
    // A rectangle already larger than the minimum is left as it was.
    RECT large = {10, 20, 10 + w + 50, 20 + h + 40};
    const RECT before = large;
    Send(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&large));
    EXPECT_EQ(large.right, before.right);
    EXPECT_EQ(large.bottom, before.bottom);
}

// Arrival or removal of a HID or audio interface queues one event that carries only its type; any
// other interface class, device type, change code or a null lParam queues nothing, and every
// message returns 0.
TEST_F(SysWinInput, DeviceChangesOfInputAndAudioInterfacesQueueOneEvent)
{
    struct device_case
    {
        WPARAM change;
        DWORD device_type;
        GUID interface_class;
        size_t events;
    };
    const GUID other = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const device_case cases[] = {
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, GUID_DEVINTERFACE_HID, 1},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, GUID_DEVINTERFACE_HID, 1},
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, KSCATEGORY_AUDIO, 1},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, KSCATEGORY_AUDIO, 1},
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, other, 0},
        {DBT_DEVICEARRIVAL, 2, GUID_DEVINTERFACE_HID, 0},
        {0x8001, DBT_DEVTYP_DEVICEINTERFACE, GUID_DEVINTERFACE_HID, 0},
        {0x0007, DBT_DEVTYP_DEVICEINTERFACE, KSCATEGORY_AUDIO, 0},
    };
    for (const device_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.change << " " << c.interface_class.Data1);
        ClearEvents();
        // Zeroed, then the size field filled as Windows fills it.
        DEV_BROADCAST_DEVICEINTERFACE_A message{};
        message.dbcc_size = sizeof(message);
        message.dbcc_devicetype = c.device_type;
        message.dbcc_classguid = c.interface_class;
        EXPECT_EQ(Send(WM_DEVICECHANGE, c.change, reinterpret_cast<LPARAM>(&message)), 0);
        const auto events = Events();
        ASSERT_EQ(events.size(), c.events);
        if (c.events == 1)
        {
            for (int f = 0; f < 9; ++f)
                EXPECT_EQ(events[0].field[f], f == 0 ? zvsyswin::kEventDeviceChange : 0);
        }
    }
    ClearEvents();
    Send(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    EXPECT_TRUE(Events().empty());
}

// WM_CLOSE returns 0 and sets run state 2; a second close keeps it at 2.
TEST_F(SysWinInput, CloseSetsTheRunStateToQuit)
{
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(program->run_state.load(), 2);
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(program->run_state.load(), 2);
}

TEST_F(SysWinInput, PaintAsksTheNextFrameToDrawTheWindowAgain)
{
    // Cleared before, so the 1 read afterwards can only come from this WM_PAINT; the second
    // exchange resets it again.
    zvsysplatform::repaint.exchange(0);
    EXPECT_EQ(Send(WM_PAINT, 0, 0), 0);
    EXPECT_EQ(zvsysplatform::repaint.exchange(0), 1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SysWinInput, ScreenSaverAndMonitorPowerAreRefused)
{
    // Windows uses the low four bits of SC_ commands internally, so SC_MONITORPOWER with bit 2 set
    // is refused as well.
    for (const WPARAM command : {SC_SCREENSAVE, SC_MONITORPOWER, SC_MONITORPOWER | 2})
        EXPECT_EQ(Send(WM_SYSCOMMAND, command, 0), 0);
    EXPECT_EQ(program->run_state.load(), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SysWinInput, MovingOrSizingWaitsForTheFrameInProgress)
{
    // A frame in progress; the size-move message is sent on another thread because it must block
    // until in_frame drops to 0.
    zvsysplatform::in_frame.store(1);
    auto entered = std::async(std::launch::async, [] { return Send(WM_ENTERSIZEMOVE, 0, 0); });
    // The modal loop may not go on while a frame is drawn.
    EXPECT_EQ(entered.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // moving_sizing is already 1 while the call still waits.
    EXPECT_EQ(zvsysplatform::moving_sizing.load(), 1);
    zvsysplatform::in_frame.store(0);
    // get blocks until the waiting call returns, so the thread has ended before the next step.
    EXPECT_EQ(entered.get(), 0);
    EXPECT_EQ(zvsysplatform::moving_sizing.load(), 1);
    Send(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(zvsysplatform::moving_sizing.load(), 0);
}

TEST_F(SysWinInput, QueueAndHeldKeysGrowByTheirOwnSteps)
{
    std::vector<uint64> capacities;
    for (int i = 0; i < 11; ++i)
    {
        zvsyswin::PushMouseEvent(zvsyswin::kMouseMove, i, i, 0, 0, 0);
        // Read under the queue's own mutex, as PushMouseEvent may write it.
        const std::lock_guard lock(zvsyswin_inputstate::queue_mutex);
        capacities.push_back(zvsyswin_inputstate::writer.capacity);
    }
    // Capacities after 1, 5 and 11 pushes.
    EXPECT_EQ(capacities[0], 4u);
    EXPECT_EQ(capacities[4], 10u);
    EXPECT_EQ(capacities[10], 19u);

    std::vector<uint64> held_capacities;
    for (UINT key = 'A'; key < 'A' + 6; ++key)
    {
        Send(WM_KEYDOWN, key, 0);
        const std::lock_guard lock(zvsyswin_inputstate::held_keys_mutex);
        held_capacities.push_back(zvsyswin_inputstate::held_keys.capacity);
    }
    // The held-key list grows by steps of its own: 5 after one key, 12 after six.
    EXPECT_EQ(held_capacities[0], 5u);
    EXPECT_EQ(held_capacities[5], 12u);
}

TEST_F(SysWinInput, PushedEventsCarryTheirFieldsAndZeroedRest)
{
    // The key event's arguments land in fields 0 to 5.
    zvsyswin::PushKeyEvent(1, 300, 0x41, 1, 0, 1);
    zvsyswin::PushMouseEvent(7, 10, 20, -3, 4, 5);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    const int32 key[9] = {1, 300, 0x41, 1, 0, 1, 0, 0, 0};
    // The mouse event is type 2 in field 0, with its coordinates, movement and wheel in fields 1
    // to 5.
    const int32 mouse[] = {2, 10, 20, -3, 4, 5};
    // Fields 6 and 7 of the key event are zero.
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(events[0].field[f], key[f]);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(events[1].field[f], mouse[f]);
    // The mouse event's first argument, its sub-code 7, goes to field 8.
    EXPECT_EQ(events[1].field[8], 7);
}
}  // namespace
