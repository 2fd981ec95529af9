#pragma once
// The two read-only fuel pages of the A320 MCDU: INIT FUEL PREDICTION, the second INIT page before
// engine start, and FUEL PRED, the fuel page in flight. Both show the fuel plan of the flight
// management element as it stands at each refresh; no line-select key does anything on them.
//
// mcdu_a320_fuel_page is what they share and is not a reflected type: a list of fixed texts and
// value fields in drawing order, each field filled by a rule that names its query on the element
// and how its value and manual mark decide whether it is set, large and editable.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"

#include <memory>
#include <vector>

class flight_management_system;

// Which figure decides a field's flag.
enum class mcdu_a320_fuel_flag : int32
{
    never,
    always,
    positive,              // the value above 0
    positive_or_manual,    // the value above 0, or its manual mark
    calculated,            // the element has calculated the fuel plan
    calculated_or_manual,  // that, or the manual mark
    manual,                // the manual mark
    as_set,                // the field's own set flag
};

enum class mcdu_a320_fuel_field_kind : int32
{
    decimal,     // tenths, cut after a rounding at the hundredths
    time,        // hours and minutes
    whole,       // a whole number
    identifier,  // a text of the element, "NONE" when it is empty
    text,        // a fixed text
};

// Flags a field starts with.
enum mcdu_a320_fuel_field_option : uint32
{
    fuel_field_important = 1u << 0,
    fuel_field_large = 1u << 1,
    fuel_field_editable = 1u << 2,
    fuel_field_dashes = 1u << 3,
    fuel_field_set = 1u << 4,
    fuel_field_left_justified = 1u << 5,
    fuel_field_fill_zeros = 1u << 6,
    fuel_field_own_leading_style = 1u << 7,  // a leading text in the value's style
};

struct mcdu_a320_fuel_field
{
    using number_query = float64 (*)(const flight_management_system&);
    using text_query = zvstring (*)(const flight_management_system&);

    mcdu_a320_fuel_field_kind kind;
    int32 y;
    int32 x;
    bool align_right;
    int32 leading;
    float64 scaling;
    int32 slash_position;
    uint32 options;
    number_query value;   // null: never filled
    number_query manual;  // null: never manual
    text_query text;      // the identifier fields' query
    const char* fixed;    // the fixed text's value
    mcdu_a320_fuel_flag is_set;
    mcdu_a320_fuel_flag is_large;
    mcdu_a320_fuel_flag is_editable;
};

class mcdu_a320_fuel_page : public control_display_page
{
public:
    mcdu_a320_fuel_page();
    ~mcdu_a320_fuel_page() override;

    // The items in their order; a prompt is drawn only while ShowsPrompt holds.
    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Refills every field; always true.
    bool HasChanged() override;

    // Unlinked, the page shows every field of the element's figures as not set.
    flight_management_system* FlightManagementSystem = nullptr;

protected:
    void AddText(int32 y, int32 x, bool align_right, int32 style, const zvstring& value, bool prompt = false);
    display_menu_element_value& AddField(const mcdu_a320_fuel_field& rule);
    virtual bool ShowsPrompt() const { return false; }

private:
    struct item
    {
        std::unique_ptr<display_menu_element> element;
        const mcdu_a320_fuel_field* rule;  // null for a fixed text
        bool prompt;
    };
    void Fill(display_menu_element& element, const mcdu_a320_fuel_field& rule) const;

    std::vector<item> items;
};

class mcdu_a320_page_init_fuel_prediction : public mcdu_a320_fuel_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_init_fuel_prediction)
public:
    mcdu_a320_page_init_fuel_prediction();
    ~mcdu_a320_page_init_fuel_prediction() override;

    // The title first, from the BLOCK flag the last refresh left, then the fields.
    bool HasChanged() override;
    // Both go back to INIT.
    control_display_key_result OnSlewLeft(zvstring scratchpad) override;
    control_display_key_result OnSlewRight(zvstring scratchpad) override;

protected:
    // FUEL PLANNING stands over the BLOCK label and value while a zero-fuel mass has no block fuel.
    bool ShowsPrompt() const override;

private:
    const display_menu_element_value* zero_fuel_mass = nullptr;
    const display_menu_element_value* block_fuel = nullptr;
};

class mcdu_a320_page_fuel_prediction : public mcdu_a320_fuel_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_fuel_prediction)
public:
    mcdu_a320_page_fuel_prediction();
    ~mcdu_a320_page_fuel_prediction() override;
};
