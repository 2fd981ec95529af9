#pragma once
// The element behind a cockpit control display unit: its pages, the 14 x 24 screen with its style
// grid, the scratchpad and its message, the keys, the answers of the pages to them, and the 28
// line strings that a text display reads. It draws nothing itself.
#include "avionics/flight_management/cdu/control_display_page.h"

struct control_display_scratchpad
{
    int32 MaxLength = 24;
    zvstring Text;
    zvstring Message;  // shown in place of Text while not empty
    int32 text_style = 0;
    int32 message_style = 0;
};

class control_display_unit : public zvuniverse
{
    ZV_DECLARE_TYPE(control_display_unit)
public:
    static constexpr char16_t kDeleteMark = 8;
    static constexpr char16_t kClearMark = 127;

    control_display_unit();
    ~control_display_unit() override;

    // The screen refresh (RefreshScreen) and the choice of the first page.
    void DetectEvents() override;
    void Initialise() override;

    // What row 13 shows for the clear mark and for the delete mark.
    virtual zvstring GetClearText() const;
    virtual zvstring GetDeleteText() const;

    // Keys; the argument of all but AppendKey is ignored.
    void AppendKey(float64 code);
    void Backspace(float64);
    void ClearText(float64);
    template <int Line>
    void LineSelectLeft(float64);
    template <int Line>
    void LineSelectRight(float64);
    // Registered by units that have slew keys.
    void SlewLeft(float64);
    void SlewRight(float64);
    void SlewUp(float64);
    void SlewDown(float64);

    void SelectPage(const zvstring& identifier);
    void ApplyKeyResult(const control_display_key_result& result);
    void ShowMessage(const zvstring& text);
    void RefreshScreen();

    // Rows 0 to 12 as last drawn (empty before the first redraw); row 13 is the scratchpad.
    template <int Row>
    zvstring OutputTextLine() const;
    template <int Row>
    zvstring OutputStyleLine() const;

    // The page that gets line-select and slew keys: the current page's overlay, else the page.
    control_display_page* ReceivingPage();
    // CurrentPage, or BlankPage before Initialise chose one.
    control_display_page* ShownPage();

    zvslist<control_display_page*> Pages;  // owned by the model
    control_display_page* CurrentPage = nullptr;
    control_display_page BlankPage;
    bool Dirty = true;
    zvstring PreviousPageIdentifier;
    control_display_screen screen;
    zvstring text_lines[control_display_screen::kRows];
    zvstring style_lines[control_display_screen::kRows];
    zvgetinput<float64> InputEnable{1.0};  // kept; nothing here depends on it
    control_display_scratchpad scratchpad;

protected:
    using key_operation = control_display_key_result (control_display_page::*)(zvstring);
    void DispatchKey(key_operation operation);

private:
    zvstring ScratchpadRow() const;
    zvstring ScratchpadStyle() const;
};

template <int Line>
void control_display_unit::LineSelectLeft(float64)
{
    static constexpr key_operation kOperations[] = {
        &control_display_page::OnLineSelect0Left, &control_display_page::OnLineSelect1Left,
        &control_display_page::OnLineSelect2Left, &control_display_page::OnLineSelect3Left,
        &control_display_page::OnLineSelect4Left, &control_display_page::OnLineSelect5Left,
    };
    DispatchKey(kOperations[Line]);
}

template <int Line>
void control_display_unit::LineSelectRight(float64)
{
    static constexpr key_operation kOperations[] = {
        &control_display_page::OnLineSelect0Right, &control_display_page::OnLineSelect1Right,
        &control_display_page::OnLineSelect2Right, &control_display_page::OnLineSelect3Right,
        &control_display_page::OnLineSelect4Right, &control_display_page::OnLineSelect5Right,
    };
    DispatchKey(kOperations[Line]);
}

template <int Row>
zvstring control_display_unit::OutputTextLine() const
{
    if constexpr (Row == control_display_screen::kRows - 1)
        return ScratchpadRow();
    else
        return text_lines[Row];
}

template <int Row>
zvstring control_display_unit::OutputStyleLine() const
{
    if constexpr (Row == control_display_screen::kRows - 1)
        return ScratchpadStyle();
    else
        return style_lines[Row];
}
