// Message boxes: the text goes to stderr and the log, then a modal box on the display waits for the
// user. It runs on a connection of its own, so it neither takes events meant for the main window
// nor depends on the thread that reads them; it may be called from the render thread too. Without
// a display the box answers as a user who pressed the default button.
#include "shared/system/winapi/zvwinapi.h"

#include "shared/system/winapi/zvwinapi_x11.h"

#include "foundation/zvlog.h"
#include "foundation/zvstring.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Button sets in left-to-right order. MessageBoxW picks one by the low four bits of the type, and
// the default-button index counts into these arrays, so MB_DEFBUTTON2 on a Yes/No box focuses No.
const int kButtonsOk[] = {IDOK};
const int kButtonsOkCancel[] = {IDOK, IDCANCEL};
const int kButtonsAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
const int kButtonsYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
const int kButtonsYesNo[] = {IDYES, IDNO};
const int kButtonsRetryCancel[] = {IDRETRY, IDCANCEL};
const int kButtonsCancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};

// English labels drawn on the buttons and stored as the button windows' names; only the ids in the
// arrays above are passed in.
const char* Label(int id)
{
    switch (id)
    {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

// The code points of a UTF-16 text; unpaired surrogates become '?'.
std::u32string CodePoints(LPCWSTR text)
{
    std::u32string points;
    // Stops at the first zero unit, and at once on a null text, which gives an empty string.
    for (std::size_t i = 0; text && text[i]; ++i)
    {
        const char32_t unit = text[i];
        // A high surrogate pairs only with a following low surrogate. At the end of the text the
        // next unit is the terminating zero, which is no low surrogate. Example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Steps over the low surrogate just combined.
            ++i;
        }
        else if (unit >= 0xD800 && unit < 0xE000)
            points.push_back(U'?');
        else
            points.push_back(unit);
    }
    return points;
}

// One byte per code point, for one-byte fonts and for the plain window name; anything from U+0100
// up becomes '?'.
std::string Latin1(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        out.push_back(c < 256 ? char(c) : '?');
    return out;
}

// A core font and how to draw code points with it: two-byte fonts (ISO 10646) take the Basic
// Multilingual Plane, one-byte fonts Latin-1; anything else shows as '?'.
class box_font
{
public:
    box_font(Display* display_) : display(display_)
    {
        // Tried in order: the ISO 10646 fonts come first so that text beyond Latin-1 can show,
        // then the Latin-1 font and the common aliases. The first one that loads is kept.
        static const char* const kNames[] = {
            "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
            "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1",
            "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1",
            "fixed",
            "6x13",
        };
        for (const char* name : kNames)
            if ((font = XLoadQueryFont(display, name)) != nullptr)
                break;
        // A font with a nonzero first-byte range indexes its glyphs by two bytes, so its text is
        // measured and drawn with the 16-bit calls.
        if (font)
            wide = font->min_byte1 != 0 || font->max_byte1 != 0;
    }
    ~box_font()
    {
        if (font)
            XFreeFont(display, font);
    }
    box_font(const box_font&) = delete;
    box_font& operator=(const box_font&) = delete;

    bool Loaded() const { return font != nullptr; }
    // Id, Ascent and LineHeight read the font without a check, so they are for a loaded font only;
    // ShowBox tests Loaded before it builds a box.
    Font Id() const { return font->fid; }
    int Ascent() const { return font->ascent; }
    // Adds two pixels between lines to the font's ascent and descent; Wrap, the layout and the
    // drawing all use this one height.
    int LineHeight() const { return font->ascent + font->descent + 2; }

    // Measures with the same encoding Draw uses, so wrapping and centring match what appears on
    // screen.
    int Width(const std::u32string& text) const
    {
        if (wide)
        {
            const std::vector<XChar2b> chars = Wide(text);
            return XTextWidth16(font, chars.data(), int(chars.size()));
        }
        const std::string chars = Latin1(text);
        return XTextWidth(font, chars.data(), int(chars.size()));
    }

    void Draw(Drawable drawable, GC gc, int x, int y, const std::u32string& text) const
    {
        if (wide)
        {
            const std::vector<XChar2b> chars = Wide(text);
            XDrawString16(display, drawable, gc, x, y, chars.data(), int(chars.size()));
        }
        else
        {
            const std::string chars = Latin1(text);
            XDrawString(display, drawable, gc, x, y, chars.data(), int(chars.size()));
        }
    }

private:
    // Splits each code point into a high and a low byte, for example U+00E9 into 0x00 and 0xE9.
    // Code points above the Basic Multilingual Plane become '?'.
    static std::vector<XChar2b> Wide(const std::u32string& text)
    {
        std::vector<XChar2b> chars;
        for (char32_t c : text)
        {
            if (c > 0xFFFF)
                c = U'?';
            chars.push_back(XChar2b{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)});
        }
        return chars;
    }

    Display* display;
    XFontStruct* font = nullptr;
    bool wide = false;
};

// Breaks the text into lines no wider than width: its own line breaks are kept, long lines break
// at blanks, and a word wider than a line is cut.
std::vector<std::u32string> Wrap(const std::u32string& text, const box_font& font, int width)
{
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (;;)
    {
        // Each pass takes one paragraph up to the next newline. When no newline is left, the rest
        // of the text is the last paragraph and the loop ends after it.
        std::size_t end = text.find(U'\n', start);
        std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Carriage returns from CRLF text are dropped and tabs become blanks, so below this point
        // only blanks separate words.
        paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), U'\r'), paragraph.end());
        std::replace(paragraph.begin(), paragraph.end(), U'\t', U' ');
        std::u32string line;
        std::size_t at = 0;
        // A word joins the current line while the joined width fits; otherwise the line is closed
        // and the word starts a new one.
        while (at < paragraph.size())
        {
            std::size_t word_end = paragraph.find(U' ', at);
            if (word_end == std::u32string::npos)
                word_end = paragraph.size();
            const std::u32string word = paragraph.substr(at, word_end - at);
            const std::u32string joined = line.empty() ? word : line + U' ' + word;
            if (font.Width(joined) <= width)
                line = joined;
            else
            {
                if (!line.empty())
                    lines.push_back(line);
                line = word;
                // A word that is still too wide is cut into the longest prefixes that fit, with at
                // least one code point each, so the loop always advances. A single code point
                // wider than the line stays as it is.
                while (line.size() > 1 && font.Width(line) > width)
                {
                    std::size_t fits = 1;
                    while (fits < line.size() && font.Width(line.substr(0, fits + 1)) <= width)
                        ++fits;
                    lines.push_back(line.substr(0, fits));
                    line.erase(0, fits);
                }
            }
            // Steps past the blank that ended the word.
            at = word_end + 1;
        }
        // The last line of each paragraph is kept even when it is empty. Blank lines in the text
        // stay blank lines, and an empty text yields one empty line.
        lines.push_back(line);
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Returns the fallback pixel when the name cannot be parsed or no colour cell can be allocated, as
// on a full colormap.
unsigned long Color(Display* display, const char* name, unsigned long fallback)
{
    const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    XColor color;
    if (XParseColor(display, colormap, name, &color) && XAllocColor(display, colormap, &color))
        return color.pixel;
    return fallback;
}

// x and y are relative to the box window; window is the button's own child window, which receives
// the clicks on it.
struct box_button
{
    int id = 0;
    Window window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class message_box
{
public:
    // focus_ indexes ids; MessageBoxW keeps it below the number of buttons.
    message_box(Display* display_, const box_font& font_, const std::vector<int>& ids, std::size_t focus_)
        : display(display_), font(font_), focus(focus_)
    {
        for (const int id : ids)
            buttons.push_back(box_button{id});
    }
    // Destroying the box window also destroys the button windows below it. The flush makes the box
    // go away at once, before the connection is closed.
    ~message_box()
    {
        if (gc)
            XFreeGC(display, gc);
        if (window)
            XDestroyWindow(display, window);
        XFlush(display);
    }
    message_box(const message_box&) = delete;
    message_box& operator=(const message_box&) = delete;

    void Create(HWND owner, const std::u32string& text, const std::string& caption_utf8, const std::u32string& caption)
    {
        const int screen = DefaultScreen(display);
        const int screen_width = DisplayWidth(display, screen);
        const int screen_height = DisplayHeight(display, screen);
        const int margin = 12;
        const int gap = 8;
        // About sixty characters a line, as a reader takes them in; less on a small screen.
        const int wrap_width = std::max(100, std::min(font.Width(std::u32string(60, U'n')), screen_width - 4 * margin));
        // Example: with a font 6 pixels wide, sixty characters make 360 pixels. On a screen 320
        // pixels wide the limit is 320 - 48 = 272, and the width never goes below 100.
        lines = Wrap(text, font, wrap_width);
        // Lines that would push the buttons off the screen are dropped, and at least one line
        // stays. Example: a screen 768 pixels high with a line height of 15 gives (768 - 72 - 15)
        // / 15 = 45 lines.
        const int max_lines = std::max(1, (screen_height - 6 * margin - font.LineHeight()) / font.LineHeight());
        if (int(lines.size()) > max_lines)
            lines.resize(std::size_t(max_lines));
        int text_width = 0;
        for (const std::u32string& line : lines)
            text_width = std::max(text_width, font.Width(line));
        const int button_height = font.LineHeight() + 10;
        int buttons_width = 0;
        for (box_button& button : buttons)
        {
            // Each button is at least 75 pixels wide, with 12 pixels of padding on each side of
            // its label.
            button.width = std::max(75, font.Width(Utf32(Label(button.id))) + 24);
            button.height = button_height;
            // Gaps go only between buttons, so n buttons add n - 1 gaps.
            buttons_width += button.width + (buttons_width > 0 ? gap : 0);
        }
        // The box is as wide as the wider of the text and the button row, at least 160, plus a
        // margin on each side.
        width = std::max({text_width, buttons_width, 160}) + 2 * margin;
        text_top = margin;
        const int buttons_top = text_top + int(lines.size()) * font.LineHeight() + margin;
        height = buttons_top + button_height + margin;
        // Centres the button row in the box.
        int x = (width - buttons_width) / 2;
        for (box_button& button : buttons)
        {
            button.x = x;
            button.y = buttons_top;
            x += button.width + gap;
        }

        // The named colours need a cell in the default colormap; the fallbacks keep the box
        // readable when none can be had.
        background = Color(display, "#f0f0f0", WhitePixel(display, screen));
        foreground = BlackPixel(display, screen);
        accent = Color(display, "#3070c0", foreground);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = background;
        attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;
        const Window root = RootWindow(display, screen);
        // Centred across the screen and placed a third of the way down it.
        window = XCreateWindow(display, root, (screen_width - width) / 2, (screen_height - height) / 3, unsigned(width),
                               unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWEventMask, &attributes);
        // One GC, made on the box window, serves the box and every button; Draw sets its
        // foreground before each use.
        gc = XCreateGC(display, window, 0, nullptr);
        XSetFont(display, gc, font.Id());
        for (box_button& button : buttons)
        {
            XSetWindowAttributes button_attributes{};
            button_attributes.background_pixel = Color(display, "#fdfdfd", WhitePixel(display, screen));
            button_attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
            button.window = XCreateWindow(display, window, button.x, button.y, unsigned(button.width),
                                          unsigned(button.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                          CWBackPixel | CWEventMask, &button_attributes);
            // Named after their label, so that tools and tests can find them.
            XStoreName(display, button.window, Label(button.id));
        }
        // The buttons are mapped first so that they appear together with the box. The properties
        // are set before XMapRaised because a window manager reads them when the window is mapped.
        XMapSubwindows(display, window);
        SetProperties(owner, caption_utf8, caption);
        XMapRaised(display, window);
        // Sends the requests now, since Run blocks in XNextEvent.
        XFlush(display);
    }

    // Waits for the answer.
    int Run()
    {
        // Loops until a key, a click or a close request yields a nonzero answer; otherwise it
        // keeps waiting.
        for (;;)
        {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type)
            {
            case MapNotify:
                // Without a window manager nothing else gives the box the keyboard.
                if (event.xmap.window == window)
                {
                    zvwinapi_x11::error_trap trap(display);
                    XSetInputFocus(display, window, RevertToParent, CurrentTime);
                }
                break;
            case Expose:
                // Only the last Expose of a series redraws, so an exposure that spans several
                // rectangles draws once.
                if (event.xexpose.count == 0)
                    Draw(event.xexpose.window);
                break;
            case KeyPress:
            {
                const int answer = Key(event.xkey);
                if (answer != 0)
                    return answer;
                break;
            }
            case ButtonPress:
                // Pressing the left mouse button on a button marks it as pressed and moves the
                // focus to it; the answer comes only on release.
                if (event.xbutton.button == Button1)
                    for (std::size_t i = 0; i < buttons.size(); ++i)
                        if (buttons[i].window == event.xbutton.window)
                        {
                            pressed = int(i);
                            Focus(i);
                        }
                break;
            case ButtonRelease:
                // A press outside every button leaves pressed at -1, so its release is ignored.
                if (event.xbutton.button == Button1 && pressed >= 0)
                {
                    const box_button& button = buttons[std::size_t(pressed)];
                    // The coordinates are relative to the pressed button's window. The answer is
                    // given only when the release is over that same button, so dragging off it
                    // cancels the click.
                    const bool inside = event.xbutton.window == button.window && event.xbutton.x >= 0 &&
                                        event.xbutton.y >= 0 && event.xbutton.x < button.width &&
                                        event.xbutton.y < button.height;
                    pressed = -1;
                    // Redraws the button to remove the pressed frame.
                    Draw(button.window);
                    if (inside)
                        return button.id;
                }
                break;
            case ClientMessage:
                // The window manager's close request. Boxes with neither a Cancel button nor a
                // lone OK button ignore it, because EscapeAnswer returns 0 for them.
                if (event.xclient.message_type == protocols && Atom(event.xclient.data.l[0]) == delete_window)
                {
                    const int answer = EscapeAnswer();
                    if (answer != 0)
                        return answer;
                }
                break;
            default: break;
            }
        }
    }

private:
    // The labels are ASCII, so each byte is its own code point.
    static std::u32string Utf32(const char* text)
    {
        std::u32string out;
        while (*text)
            out.push_back(char32_t(static_cast<unsigned char>(*text++)));
        return out;
    }

    void SetProperties(HWND owner, const std::string& caption_utf8, const std::u32string& caption)
    {
        // WM_NAME holds Latin-1 text; _NET_WM_NAME carries the full caption as UTF-8.
        const std::string latin1 = Latin1(caption);
        XStoreName(display, window, latin1.c_str());
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(caption_utf8.data()), int(caption_utf8.size()));

        // XClassHint takes non-const char pointers, hence the writable array.
        char class_name[] = "zv_message_box";
        XClassHint class_hint{class_name, class_name};
        XSetClassHint(display, window, &class_hint);

        XWMHints wm_hints{};
        // An input hint of True asks the window manager to give the box the keyboard focus.
        wm_hints.flags = InputHint | StateHint;
        wm_hints.input = True;
        wm_hints.initial_state = NormalState;
        XSetWMHints(display, window, &wm_hints);

        // A fixed size: the layout does not follow resizing.
        XSizeHints size_hints{};
        // Equal minimum and maximum sizes ask the window manager not to let the box be resized.
        size_hints.flags = PMinSize | PMaxSize | PPosition | PSize;
        size_hints.min_width = size_hints.max_width = size_hints.width = width;
        size_hints.min_height = size_hints.max_height = size_hints.height = height;
        XSetWMNormalHints(display, window, &size_hints);

        // Kept for Run, which matches close requests against these two atoms.
        protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // With WM_DELETE_WINDOW registered, the window manager sends a ClientMessage on close
        // instead of ending the connection.
        XSetWMProtocols(display, window, &delete_window, 1);

        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        // Xlib passes format-32 property data as an array of long, hence long rather than pid_t.
        const long pid = long(getpid());
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        // Passing one byte less than the buffer keeps a terminating zero even if gethostname
        // truncates the name.
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) == 0)
        {
            XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
            XSetWMClientMachine(display, window, &machine);
        }
        // Over the owner, and modal for it, when there is one.
        if (const Window owner_window = zvwinapi::NativeWindow(owner))
        {
            // Transient for the owner keeps the box above it. Setting _NET_WM_STATE before mapping
            // gives the window manager the modal state from the start.
            XSetTransientForHint(display, window, owner_window);
            const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
        }
    }

    bool HasButton(int id) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [id](const box_button& b) { return b.id == id; });
    }

    // Escape and closing the box: Cancel when there is one, OK for a box with OK alone; other boxes
    // want a real answer (0).
    int EscapeAnswer() const
    {
        if (HasButton(IDCANCEL))
            return IDCANCEL;
        if (buttons.size() == 1 && buttons[0].id == IDOK)
            return IDOK;
        return 0;
    }

    int Key(XKeyEvent& event)
    {
        // Index 0 gives the unshifted keysym, so Shift is read from the event state instead.
        const KeySym key = XLookupKeysym(&event, 0);
        const bool shift = (event.state & ShiftMask) != 0;
        switch (key)
        {
        case XK_Return:
        case XK_KP_Enter:
        // Enter, keypad Enter and space answer with the focused button, which starts as the
        // default button.
        case XK_space: return buttons[focus].id;
        case XK_Escape: return EscapeAnswer();
        case XK_Tab:
            // Adding size - 1 and taking the remainder steps back one place without going below
            // zero. Example: with three buttons and focus 0, Shift+Tab gives (0 + 2) % 3 = 2.
            Focus((focus + (shift ? buttons.size() - 1 : 1)) % buttons.size());
            return 0;
        case XK_ISO_Left_Tab:
        case XK_Left:
        case XK_Up:
            Focus((focus + buttons.size() - 1) % buttons.size());
            return 0;
        case XK_Right:
        case XK_Down:
            Focus((focus + 1) % buttons.size());
            return 0;
        default: return 0;
        }
    }

    // Redraws both the old and the new focused button so that the focus frame moves; when they are
    // the same button, it is drawn twice.
    void Focus(std::size_t index)
    {
        const std::size_t old = focus;
        focus = index;
        Draw(buttons[old].window);
        Draw(buttons[focus].window);
    }

    void Draw(Window target)
    {
        // The server repaints the box window's background on exposure, so only the text is drawn
        // here.
        if (target == window)
        {
            XSetForeground(display, gc, foreground);
            int y = text_top + font.Ascent();
            for (const std::u32string& line : lines)
            {
                // The left edge matches the 12-pixel margin used in Create.
                font.Draw(window, gc, 12, y, line);
                y += font.LineHeight();
            }
        }
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            const box_button& button = buttons[i];
            if (button.window != target)
                continue;
            // Cleared first, because the focus and pressed frames change without an exposure.
            XClearWindow(display, button.window);
            const bool focused = i == focus;
            XSetForeground(display, gc, focused ? accent : foreground);
            // The outer frame is one pixel wide; focus adds a second frame inside it and pressing
            // a third.
            XDrawRectangle(display, button.window, gc, 0, 0, unsigned(button.width - 1), unsigned(button.height - 1));
            if (focused)
                XDrawRectangle(display, button.window, gc, 1, 1, unsigned(button.width - 3), unsigned(button.height - 3));
            if (int(i) == pressed)
                XDrawRectangle(display, button.window, gc, 2, 2, unsigned(button.width - 5), unsigned(button.height - 5));
            XSetForeground(display, gc, foreground);
            const std::u32string label = Utf32(Label(button.id));
            // Centres the label. The extra pixel moves the baseline into the two spare pixels of
            // the line height.
            font.Draw(button.window, gc, (button.width - font.Width(label)) / 2,
                      (button.height - font.LineHeight()) / 2 + font.Ascent() + 1, label);
        }
        XFlush(display);
    }

    // font is a reference; ShowBox destroys the box before the font.
    Display* display;
    const box_font& font;
    std::vector<box_button> buttons;
    // Index of the focused button in buttons.
    std::size_t focus;
    // Index of the button held down with the left mouse button, or -1 when none is.
    int pressed = -1;
    // Layout set by Create and read by Draw.
    std::vector<std::u32string> lines;
    int width = 0;
    int height = 0;
    int text_top = 0;
    Window window = 0;
    GC gc = nullptr;
    unsigned long background = 0;
    unsigned long foreground = 0;
    unsigned long accent = 0;
    // Set in SetProperties and compared in Run.
    Atom protocols = None;
    Atom delete_window = None;
};

// The box on the display; 0 when it cannot be shown.
int ShowBox(HWND owner, LPCWSTR text, LPCWSTR caption, const std::string& caption_utf8, const std::vector<int>& ids,
            std::size_t default_index)
{
    // The layer's connection first: it tells Xlib about threads and puts the error handler in place.
    if (!zvwinapi_x11::SharedDisplay())
        return 0;
    // A connection of its own, so this box's events are read here and never by the main window's
    // thread.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int answer = 0;
    {
        // The inner scope destroys the box and then the font before XCloseDisplay, since both free
        // resources on this connection.
        const box_font font(display);
        if (font.Loaded())
        {
            message_box box(display, font, ids, default_index);
            box.Create(owner, CodePoints(text), caption_utf8, CodePoints(caption));
            // Run returns only a nonzero button id, so answer stays 0 only when no font could be
            // loaded.
            answer = box.Run();
        }
    }
    XCloseDisplay(display);
    return answer;
}
}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The text is written out before any box appears, so it is recorded even when no display can
    // be opened.
    const std::string caption_text = zvwinapi::Utf16ToUtf8(caption);
    const std::string body = zvwinapi::Utf16ToUtf8(text);
    std::fprintf(stderr, "%s: %s\n", caption_text.c_str(), body.c_str());
    std::fflush(stderr);
    const zvstring log_caption = caption ? zvstring(caption) : zvstring();
    const zvstring log_text = text ? zvstring(text) : zvstring();
    // Logged as an error when the icon bits equal MB_ICONERROR.
    zvlog::Print((type & 0xF0) == MB_ICONERROR, "zvwinapi", "message box '%s': %s\n", log_caption, log_text);

    const int* buttons = kButtonsOk;
    std::size_t count = 1;
    // The low four bits choose the button set; any other value keeps OK alone.
    switch (type & 0xF)
    {
    case MB_OKCANCEL: buttons = kButtonsOkCancel; count = 2; break;
    case MB_ABORTRETRYIGNORE: buttons = kButtonsAbortRetryIgnore; count = 3; break;
    case MB_YESNOCANCEL: buttons = kButtonsYesNoCancel; count = 3; break;
    case MB_YESNO: buttons = kButtonsYesNo; count = 2; break;
    case MB_RETRYCANCEL: buttons = kButtonsRetryCancel; count = 2; break;
    case MB_CANCELTRYCONTINUE: buttons = kButtonsCancelTryContinue; count = 3; break;
    default: break;
    }
    // Bits 8 to 11 give the default button's index, and an index past the set falls back to the
    // first button. Example: MB_DEFBUTTON3 on an OK/Cancel box gives 2, which is out of range, so
    // OK becomes the default.
    std::size_t chosen = (type & 0xF00) >> 8;
    if (chosen >= count)
        chosen = 0;
    const int answer = ShowBox(owner, text, caption, caption_text, std::vector<int>(buttons, buttons + count), chosen);
    // Without a display or a font the result is the default button, as if the user had pressed
    // Enter.
    return answer != 0 ? answer : buttons[chosen];
}
