#pragma once
// The value items that format one kind of value: free text, positions, whole numbers, courses,
// flight levels, times, rounded numbers, decimals and trim settings. Pages write Value (or
// Position) and the flags, then draw.
#include "avionics/flight_management/cdu/display_menu_element.h"

class control_display_field_text : public display_menu_element_value
{
    ZV_DECLARE_TYPE(control_display_field_text)
public:
    zvstring GetValueText() const override;
    zvstring GetImportantText() const override;
    zvstring GetEntryText() const override;
    zvstring GetDashesText() const override;

    int32 Leading = 3;  // width
    zvstring Value;
};

// A position in the 16-bit map coordinates that every position source gives (aircraft,
// navigation records, satellite navigation), shown as degrees and minutes: 48°07.4N/011°31.2E.
class control_display_field_location : public display_menu_element_value
{
    ZV_DECLARE_TYPE(control_display_field_location)
public:
    zvstring GetValueText() const override;
    zvstring GetImportantText() const override;
    zvstring GetEntryText() const override;
    zvstring GetDashesText() const override;

    zvvector2d Position;  // map x, y
};

class control_display_field_int : public display_menu_element_value
{
    ZV_DECLARE_TYPE(control_display_field_int)
public:
    zvstring GetValueText() const override;
    zvstring GetImportantText() const override;
    zvstring GetEntryText() const override;
    zvstring GetDashesText() const override;

    float64 Scaling = 1.0;
    float64 Offset = 0.0;
    int32 Leading = 3;  // character places (for decimals: before the point)
    bool FillZeros = false;
    float64 Value = 0.0;

protected:
    zvstring FilledNumber(const zvstring& text, int64 width) const;
};

// Value: a math angle in radians (0 east, counter-clockwise), shown as a heading in degrees.
class control_display_field_crs : public control_display_field_int
{
    ZV_DECLARE_TYPE(control_display_field_crs)
public:
    control_display_field_crs();
    zvstring GetValueText() const override;

    int32 Decimals = 0;
};

// Value: metres, shown in feet or as "FL" and hundreds of feet.
class control_display_field_flight_level : public control_display_field_int
{
    ZV_DECLARE_TYPE(control_display_field_flight_level)
public:
    control_display_field_flight_level();
    zvstring GetValueText() const override;

    bool ShowFlightLevel = false;
};

// Value: seconds; hours, minutes and seconds of two digits each, never filled.
class control_display_field_time : public control_display_field_int
{
    ZV_DECLARE_TYPE(control_display_field_time)
public:
    control_display_field_time();
    zvstring GetValueText() const override;

    bool ShowColon = false;
    bool ShowHours = true;
    bool ShowSeconds = false;
};

// A whole number rounded to 10 to the power RoundDigits before Offset is added.
class control_display_field_int_rounded : public control_display_field_int
{
    ZV_DECLARE_TYPE(control_display_field_int_rounded)
public:
    zvstring GetValueText() const override;

    int32 RoundDigits = 0;
    bool ForceSign = false;
};

// A decimal number, cut (after a rounding at the next place) to Decimals places.
class control_display_field_zvfloatq : public control_display_field_int
{
    ZV_DECLARE_TYPE(control_display_field_zvfloatq)
public:
    control_display_field_zvfloatq();
    zvstring GetValueText() const override;
    zvstring GetImportantText() const override;
    zvstring GetEntryText() const override;
    zvstring GetDashesText() const override;

    int32 Decimals = 2;
    bool ForceSign = false;

protected:
    // Leading, or Leading + Decimals + 1 with decimals.
    int64 FullWidth() const;
};

// Value: radians of trim, shown as "UP" or "DN" and degrees.
class control_display_field_trim : public control_display_field_zvfloatq
{
    ZV_DECLARE_TYPE(control_display_field_trim)
public:
    control_display_field_trim();
    zvstring GetValueText() const override;
    zvstring GetEntryText() const override;
};
