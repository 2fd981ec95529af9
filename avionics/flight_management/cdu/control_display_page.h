#pragma once
// The base of every page a control display unit shows: its identifier and title, the overlay it
// may show over itself, and the operations through which the unit draws it, activates it, asks it
// for changes and hands it the line-select and slew keys with a copy of the scratchpad. A page may
// answer its line-select keys from one table of handlers instead of overriding them one by one.
#include "avionics/flight_management/cdu/control_display_entry.h"
#include "simulation/modelmanager/zvuniverse.h"

#include <type_traits>

class control_display_page : public zvuniverse
{
    ZV_DECLARE_TYPE(control_display_page)
public:
    control_display_page();
    ~control_display_page() override;

    // Page operations, after the element interface, in this order.
    virtual void DrawContents(control_display_screen& screen, bool redraw_only);
    virtual void OnActivate();
    // Where a page brings its items up to date; true asks for a redraw.
    virtual bool HasChanged();
    virtual control_display_key_result OnLineSelect0Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect1Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect2Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect3Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect4Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect5Left(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect0Right(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect1Right(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect2Right(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect3Right(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect4Right(zvstring scratchpad);
    virtual control_display_key_result OnLineSelect5Right(zvstring scratchpad);
    virtual control_display_key_result OnSlewLeft(zvstring scratchpad);
    virtual control_display_key_result OnSlewRight(zvstring scratchpad);
    virtual control_display_key_result OnSlewUp(zvstring scratchpad);
    virtual control_display_key_result OnSlewDown(zvstring scratchpad);

    // The line-select keys of a side, top down.
    static constexpr int32 kLineKeys = 6;
    using line_handler = control_display_key_result (control_display_page::*)(const zvstring& scratchpad);
    // A page's line-select handlers; an empty entry leaves its key doing nothing.
    struct line_handlers
    {
        line_handler left[kLineKeys];
        line_handler right[kLineKeys];
    };
    // A handler of a page as a table entry; the table serves that page (or one derived from it) only,
    // so every call through the entry reaches a Page.
    template <typename Page>
    static line_handler Handler(control_display_key_result (Page::*handler)(const zvstring&))
    {
        static_assert(std::is_base_of_v<control_display_page, Page>);
        return static_cast<line_handler>(handler);
    }
    // Where every OnLineSelect... lands unless a page overrides it: the key's handler from the table.
    control_display_key_result LineSelect(int32 line, bool right, const zvstring& scratchpad);

    // The title into row 0, then DrawContents.
    void Draw(control_display_screen& screen, bool redraw_only);

    // Shared answers: nothing happens (OnKey, IgnoreKey) and "NOT IMPLEMENTED".
    static control_display_key_result OnKey();
    static control_display_key_result IgnoreKey();
    static control_display_key_result NotImplementedKey();

    zvstring Identifier{"none"};
    zvstring HeaderText;
    int32 HeaderStyle = 0;
    control_display_page* OverlayPage = nullptr;  // drawn over this page and given its keys
    bool DrawBeneathOverlay = false;

protected:
    // Set once by a page that answers its keys from a table (a static one: it outlives the page).
    const line_handlers* LineHandlers = nullptr;
};
