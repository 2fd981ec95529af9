#pragma once
// The items a control display page puts on its screen: fixed texts and value items. A value item
// knows its place, whether it holds a value, may be entered or is required, and which style id
// each of these states takes; it turns its value (or a placeholder) into text with one style
// character per text character. The pages parse crew entries themselves.
#include "avionics/flight_management/cdu/control_display_entry.h"
#include "foundation/zvtypeinfo.h"

class display_menu_element
{
    ZV_DECLARE_TYPE(display_menu_element)
public:
    virtual zvstring GetText() const;
    // As long as GetText's result; value items first store the id of their state in StyleID.
    virtual zvstring GetStyle();
    virtual ~display_menu_element();

    int32 X = 0;  // first column, or for AlignRight the column just after the last character
    int32 Y = 0;
    bool AlignRight = false;
    int32 StyleID = 0;
};

class display_menu_element_constant_text : public display_menu_element
{
    ZV_DECLARE_TYPE(display_menu_element_constant_text)
public:
    zvstring GetText() const override;

    zvstring Value;
};

class display_menu_element_value : public display_menu_element
{
    ZV_DECLARE_TYPE(display_menu_element_value)
public:
    static constexpr char16_t kBox = 5;

    zvstring GetText() const override;
    zvstring GetStyle() override;
    ~display_menu_element_value() override;

    // What each field kind supplies; the base item gives empty texts.
    virtual zvstring GetValueText() const;
    virtual zvstring GetImportantText() const;
    virtual zvstring GetEntryText() const;
    virtual zvstring GetDashesText() const;
    virtual zvstring GetEmptyText() const;
    virtual int32 GetStyleId() const;

    // The style ids of the A320 MCDU pages, and those of the flight plan page.
    void SetStandardStyles();
    void SetFlightPlanStyles();

    int32 StyleIDNotSetImportant = 0;
    int32 StyleIDNotSet = 0;
    int32 StyleIDNotSetNotEditable = 0;
    int32 StyleIDSetEditable = 0;
    int32 StyleIDSetEditableLarge = 0;
    int32 StyleIDSetNotEditable = 0;
    int32 StyleIDSetNotEditableLarge = 0;
    int32 StyleIDSetAlternate = 0;
    int32 StyleIDSetAlternateLarge = 0;
    int32 StyleIDAppendedText = -1;  // -1: the item's own style
    int32 StyleIDLeadingText = -1;   // -1: the item's own style
    bool LeftJustified = true;       // fill after the text (true) or before it
    bool IsSet = false;
    bool IsLarge = false;
    bool IsEditable = false;
    bool IsAlternate = false;
    bool DashesWhenNotSet = false;
    bool IsImportant = false;
    zvstring AppendedText;
    zvstring LeadingText;
    int32 SlashPosition = 0;  // 0 none, 1 a "/" before everything, 2 after everything

protected:
    // Fill characters up to the width (at most 1024), after the text when LeftJustified; longer
    // texts stay whole.
    zvstring Filled(const zvstring& text, int64 width, char16_t fill) const;
};

// Placeholders of a width: boxes, "[" blanks "]" ("[]" below width 2), dashes, blanks. Widths are taken
// in [0, 1024].
zvstring display_menu_boxes(int64 width);
zvstring display_menu_brackets(int64 width);
zvstring display_menu_dashes(int64 width);
zvstring display_menu_blanks(int64 width);
