// Message boxes: without a display they answer the default button; on a display they are modal
// windows that a user answers with the keyboard, the mouse or the window's close button.
#include "syswin_support.h"
#include "x11_box_support.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace syswin_test;
using namespace box_test;

// Unsets DISPLAY for its lifetime, so that no X connection can be opened.
class no_display
{
public:
    // The value is copied into a string before unsetenv, which may invalidate the pointer getenv
    // returned.
    no_display()
    {
        if (const char* value = std::getenv("DISPLAY"))
        {
            had = true;
            saved = value;
        }
        unsetenv("DISPLAY");
    }
    ~no_display()
    {
        // Restores only a variable that existed, overwriting whatever the test body set; one that
        // was unset stays unset.
        if (had)
            setenv("DISPLAY", saved.c_str(), 1);
    }
    no_display(const no_display&) = delete;
    no_display& operator=(const no_display&) = delete;

private:
    bool had = false;
    std::string saved;
};

// Without a display the default button is the answer: MB_DEFBUTTON2 on MB_YESNO gives IDNO, and
// MB_DEFBUTTON4 on MB_OKCANCEL, which has no fourth button, falls back to the first, IDOK.
TEST(MessageBox, WithoutADisplayAnswersWithTheDefaultButton)
{
    struct box_case
    {
        UINT type;
        int answer;
    };
    const box_case cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},          {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}, {MB_OKCANCEL | MB_DEFBUTTON4, IDOK},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE}, {MB_RETRYCANCEL, IDRETRY},
    };
    // One guard covers every case, so no case can reach a server.
    const no_display none;
    for (const box_case& c : cases)
    {
        // A fresh log capture and stderr capture per case, so each case's output is checked on its
        // own.
        zvtest::log_capture log("message_box");
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxW(nullptr, u"Driver \u00e9rror", u"Zephane", c.type), c.answer) << c.type;
        const std::string err = testing::internal::GetCapturedStderr();
        // Stderr gets "caption: text" with the non-ASCII character in UTF-8.
        EXPECT_EQ(err, "Zephane: Driver \xc3\xa9rror\n");
        // The log line replaces the non-ASCII character with '?'.
        EXPECT_NE(log.Text().find("message box 'Zephane': Driver ?rror\n"), std::string::npos) << log.Text();
    }
}

enum class input
{
    enter,       // Return
    escape,      // Escape
    close,       // the window manager's close request
    click,       // a click on the button labelled `label`
    tab,         // Tab, then Return
    back_tab,    // Shift+Tab, then Return
    arrow_left,  // Left, then Return
    arrow_right, // Right, then Return
};

struct box_case
{
    const char* name;
    UINT type;
    std::vector<std::string> labels;  // the buttons, in order
    input action;
    const char* label;  // for clicks
    int answer;
    bool ignored;  // the action does not answer this box: Return then gives the default
};

// The focus is set first because XTest's fake key events go to the focused window; the trap keeps
// an X error from the focus request, as for a window not yet viewable, from ending the program.
// Shift is pressed before the key and released after it, and XSync sends all four events before
// returning.
void PressWithShift(Display* display, Window window, KeySym key)
{
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    {
        zvwinapi_x11::error_trap trap(display);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
}

// Keeps a failed test from waiting forever for a box nobody answers: answers it, else gives up
// the test program.
class answer_guard
{
public:
    // Holds a reference: the future must be declared before the guard so that it is destroyed
    // after it.
    answer_guard(Display* display_, std::future<int>& answer_, std::string title_)
        : display(display_), answer(answer_), title(std::move(title_))
    {
    }
    ~answer_guard()
    {
        // Up to 30 rounds of a one-second wait; each round that finds the box tries close, Escape
        // and Return, since yes/no and abort/retry/ignore boxes ignore the first two. A future
        // already read by get() is no longer valid, so a case that got its answer leaves at once.
        for (int attempt = 0; attempt < 30 && answer.valid() &&
                              answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready;
             ++attempt)
            if (const Window box = WaitForBox(display, title, 1))
            {
                SendClose(display, box);
                PressKey(display, box, XK_Escape);
                PressKey(display, box, XK_Return);
            }
        // A future from std::async blocks in its destructor until the thread ends, so a box still
        // open here would hang the test program; aborting ends it instead.
        if (answer.valid() && answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        {
            std::fprintf(stderr, "a message box could not be answered\n");
            std::abort();
        }
    }
    answer_guard(const answer_guard&) = delete;
    answer_guard& operator=(const answer_guard&) = delete;

private:
    Display* display;
    std::future<int>& answer;
    std::string title;
};

class MessageBoxOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        // Taken before the connection opens and held for the whole test, since the fake keys and
        // clicks reach whatever window is on top.
        lock = std::make_unique<display_lock>();  // keys and clicks go to whatever is on top
        display = Open();
        ASSERT_NE(display, nullptr) << CannotConnect();
    }
    void TearDown() override
    {
        // Closes only the test's own connection; the lock member is released after this.
        if (display)
            XCloseDisplay(display);
    }

    std::unique_ptr<display_lock> lock;
    Display* display = nullptr;
};

TEST_F(MessageBoxOnDisplay, AnswersTheButtonTheUserChooses)
{
    const std::vector<std::string> ok = {"OK"};
    const std::vector<std::string> ok_cancel = {"OK", "Cancel"};
    const std::vector<std::string> yes_no = {"Yes", "No"};
    const std::vector<std::string> yes_no_cancel = {"Yes", "No", "Cancel"};
    const std::vector<std::string> abort_retry_ignore = {"Abort", "Retry", "Ignore"};
    const std::vector<std::string> retry_cancel = {"Retry", "Cancel"};
    const std::vector<std::string> cancel_try_continue = {"Cancel", "Try Again", "Continue"};
    // Escape and close answer Cancel where a Cancel button exists and OK on an OK box; elsewhere
    // they are ignored. Left from OK, the first button, wraps to Cancel, the last; Right from
    // Ignore, the third, wraps to Abort. Tab moves Yes to No, Shift+Tab moves No back to Yes.
    const box_case cases[] = {
        {"ok return", MB_OK | MB_ICONERROR, ok, input::enter, nullptr, IDOK, false},
        {"ok escape", MB_OK, ok, input::escape, nullptr, IDOK, false},
        {"ok close", MB_OK, ok, input::close, nullptr, IDOK, false},
        {"ok click", MB_OK, ok, input::click, "OK", IDOK, false},
        {"ok/cancel return", MB_OKCANCEL, ok_cancel, input::enter, nullptr, IDOK, false},
        {"ok/cancel default 2", MB_OKCANCEL | MB_ICONHAND | MB_DEFBUTTON2, ok_cancel, input::enter, nullptr, IDCANCEL,
         false},
        {"ok/cancel default 4 is the first", MB_OKCANCEL | MB_DEFBUTTON4, ok_cancel, input::enter, nullptr, IDOK, false},
        {"ok/cancel escape", MB_OKCANCEL, ok_cancel, input::escape, nullptr, IDCANCEL, false},
        {"ok/cancel close", MB_OKCANCEL, ok_cancel, input::close, nullptr, IDCANCEL, false},
        {"ok/cancel click cancel", MB_OKCANCEL, ok_cancel, input::click, "Cancel", IDCANCEL, false},
        {"ok/cancel left wraps", MB_OKCANCEL, ok_cancel, input::arrow_left, nullptr, IDCANCEL, false},
        {"yes/no default 2", MB_YESNO | MB_DEFBUTTON2, yes_no, input::enter, nullptr, IDNO, false},
        {"yes/no escape ignored", MB_YESNO, yes_no, input::escape, nullptr, IDYES, true},
        {"yes/no close ignored", MB_YESNO | MB_DEFBUTTON2, yes_no, input::close, nullptr, IDNO, true},
        {"yes/no click no", MB_YESNO, yes_no, input::click, "No", IDNO, false},
        {"yes/no/cancel default 3", MB_YESNOCANCEL | MB_DEFBUTTON3, yes_no_cancel, input::enter, nullptr, IDCANCEL,
         false},
        {"yes/no/cancel escape", MB_YESNOCANCEL, yes_no_cancel, input::escape, nullptr, IDCANCEL, false},
        {"yes/no/cancel tab", MB_YESNOCANCEL, yes_no_cancel, input::tab, nullptr, IDNO, false},
        {"yes/no/cancel shift tab", MB_YESNOCANCEL | MB_DEFBUTTON2, yes_no_cancel, input::back_tab, nullptr, IDYES,
         false},
        {"abort/retry/ignore default 2", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, abort_retry_ignore, input::enter, nullptr,
         IDRETRY, false},
        {"abort/retry/ignore escape ignored", MB_ABORTRETRYIGNORE, abort_retry_ignore, input::escape, nullptr, IDABORT,
         true},
        {"abort/retry/ignore click ignore", MB_ABORTRETRYIGNORE, abort_retry_ignore, input::click, "Ignore", IDIGNORE,
         false},
        {"abort/retry/ignore right", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, abort_retry_ignore, input::arrow_right, nullptr,
         IDABORT, false},
        {"retry/cancel return", MB_RETRYCANCEL, retry_cancel, input::enter, nullptr, IDRETRY, false},
        {"retry/cancel close", MB_RETRYCANCEL, retry_cancel, input::close, nullptr, IDCANCEL, false},
        {"cancel/try/continue default 3", MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, cancel_try_continue, input::enter,
         nullptr, IDCONTINUE, false},
        {"cancel/try/continue click try", MB_CANCELTRYCONTINUE, cancel_try_continue, input::click, "Try Again",
         IDTRYAGAIN, false},
        {"cancel/try/continue escape", MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, cancel_try_continue, input::escape,
         nullptr, IDCANCEL, false},
    };
    // The caption has one character inside Latin-1 and one outside it, so that both title
    // encodings can be told apart.
    const std::u16string caption = u"Z\u00e9phane \u2013 box";
    const std::string caption_utf8 = "Z\xc3\xa9phane \xe2\x80\x93 box";
    for (const box_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::log_capture log("message_box");
        testing::internal::CaptureStderr();
        // MessageBoxW blocks until the box is answered, so it runs on its own thread while this
        // one drives the box; the lambda refers to `c` and `caption`, which outlive the future's
        // wait.
        auto answer = std::async(std::launch::async, [&] {
            return MessageBoxW(nullptr, u"The driver is old.\nLine two says more.", caption.c_str(), c.type);
        });
        // Declared after `answer` so that it is destroyed first: a failed ASSERT below still
        // answers the box before the future's destructor waits on the thread.
        const answer_guard guard(display, answer, caption_utf8);
        const Window box = WaitForBox(display, caption_utf8);
        ASSERT_NE(box, Window(0)) << "no box on the display";
        // The window manager's view: a fixed-size dialog of this process, titled in both encodings.
        EXPECT_EQ(TextProperty(display, box, "WM_NAME", XA_STRING), "Z\xe9phane ? box");
        EXPECT_EQ(Cardinal(display, box, "_NET_WM_PID"), long(getpid()));
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display, box, &hints, &supplied));
        // Equal minimum and maximum sizes in the normal hints make the box fixed-size for the
        // window manager.
        EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
        EXPECT_EQ(hints.min_width, hints.max_width);
        EXPECT_EQ(hints.min_height, hints.max_height);
        std::vector<std::string> labels;
        Window clicked = 0;
        // Buttons gives the labels with their windows in their order; the window whose label
        // matches the case's becomes the click target.
        for (const auto& [label, window] : Buttons(display, box))
        {
            labels.push_back(label);
            if (c.label && label == c.label)
                clicked = window;
        }
        EXPECT_EQ(labels, c.labels);

        switch (c.action)
        {
        case input::enter: PressKey(display, box, XK_Return); break;
        case input::escape: PressKey(display, box, XK_Escape); break;
        case input::close: SendClose(display, box); break;
        case input::click:
            ASSERT_NE(clicked, Window(0));
            Click(display, clicked);
            break;
        case input::tab:
            PressKey(display, box, XK_Tab);
            PressKey(display, box, XK_Return);
            break;
        case input::back_tab:
            PressWithShift(display, box, XK_Tab);
            PressKey(display, box, XK_Return);
            break;
        case input::arrow_left:
            PressKey(display, box, XK_Left);
            PressKey(display, box, XK_Return);
            break;
        case input::arrow_right:
            PressKey(display, box, XK_Right);
            PressKey(display, box, XK_Return);
            break;
        }
        // The box must still be open after 300 ms; Return then takes the default, so an ignored
        // action that wrongly answered would show as a wrong answer below.
        if (c.ignored)
        {
            // The box stays for a real answer; a wrong answer here would show in the result below.
            EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
            PressKey(display, box, XK_Return);
        }
        // A generous wait; a real hang is left to the guard.
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "the box did not answer";
        EXPECT_EQ(answer.get(), c.answer);
        // The box window must leave the display once answered.
        EXPECT_TRUE(WaitUntilGone(display, box));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, caption_utf8 + ": The driver is old.\nLine two says more.\n");
        // Exactly one log line per box, with '?' for each non-ASCII character of the caption.
        EXPECT_EQ(log.Count("message box 'Z?phane ? box': The driver is old."), 1) << log.Text();
    }
}

TEST_F(MessageBoxOnDisplay, LongTextWrapsWithinTheScreen)
{
    std::u16string text;
    // 60 copies of the 14-character phrase give 840 characters before the long word, about 900 in
    // all, far wider than any screen as one line.
    for (int i = 0; i < 60; ++i)
        text += u"wrapped words ";
    // A single word with no spaces, which has to be broken or clipped rather than widen the box.
    text += u"\n\nA_single_word_far_longer_than_any_line_a_box_would_ever_hold_on_any_screen_"
            u"A_single_word_far_longer_than_any_line_a_box_would_ever_hold_on_any_screen";
    // No SCOPED_TRACE or captures here: only the box's size is checked.
    auto answer = std::async(std::launch::async, [&] { return MessageBoxW(nullptr, text.c_str(), u"Wrapping", MB_OK); });
    const answer_guard guard(display, answer, "Wrapping");
    const Window box = WaitForBox(display, "Wrapping");
    ASSERT_NE(box, Window(0));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, box, &attributes));
    const int screen_width = DisplayWidth(display, DefaultScreen(display));
    // Narrower than the screen and than 800 pixels means the text was wrapped; taller than 65
    // pixels means it spans several lines.
    EXPECT_LT(attributes.width, screen_width);
    EXPECT_LT(attributes.width, 800);  // wrapped, not one line of about 900 characters
    EXPECT_GT(attributes.height, 5 * 13);  // several lines
    PressKey(display, box, XK_Return);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_EQ(answer.get(), IDOK);
}
}  // namespace
