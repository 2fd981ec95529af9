/*
 * Formats each kind of value item into screen text and registers the items' members by name with
 * the type registry. Each item gives four texts: the value, a pattern of boxes, one of brackets
 * and one of dashes. The subclasses of the int field reuse its Scaling, Offset, Leading and
 * FillZeros and pad through FilledNumber. Numbers are rounded to int64, halves away from zero,
 * before they are printed. Courses turn a math angle back into a compass heading, the inverse of
 * the course entry.
 */
#include "avionics/flight_management/cdu/control_display_field.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kRadiansToDegrees = 57.29577951308232;
constexpr float64 kMetresToFeet = 3.280839895013123;
constexpr float64 kMetresToFlightLevel = 0.03280839895013123;
constexpr char16_t kDegreeSign = 0xB0;
// Digits past the ninth carry nothing of a display value, and values up to 10^8 still fit an int64
// when scaled by 10^10.
constexpr int32 kMaxDecimals = 9;

// Halves away from zero; NaN gives 0 and values past the int64 range saturate.
int64 RoundToInt64(float64 v) { return zvmath::TruncateInt64(std::round(v)); }

// An exponent of 0 or less gives 1; the shown callers keep it at most kMaxDecimals, so 10^9 is the
// largest result.
int64 PowerOfTen(int32 exponent)
{
    int64 p = 1;
    for (int32 i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// Negates in unsigned arithmetic, so even the most negative int64 yields its magnitude without
// overflow.
uint64 Magnitude(int64 v) { return v < 0 ? uint64(0) - uint64(v) : uint64(v); }

zvstring Whole(int64 v, int64 min_width = -1) { return zvstring::FromInt64(v, min_width, 10); }

// "dd°mm.m" (or "ddd°mm.m"): whole degrees without sign and minutes with one decimal. Minutes
// that print as 60.0 carry into the degrees, so 47.99999 reads 48°00.0 and not 47°60.0.
zvstring DegreesMinutes(float64 degrees, int64 degree_digits)
{
    const float64 magnitude = std::fabs(degrees);
    int64 whole = zvmath::TruncateInt64(magnitude);
    // The fraction of a degree in minutes, printed with one decimal, so the carry below is decided
    // on the rounded text.
    zvstring minutes = zvstring::FromFloat64Decimals((magnitude - float64(whole)) * 60.0, 1);
    if (minutes == zvstring("60.0"))
    {
        ++whole;
        minutes = zvstring("0.0");
    }
    // The degrees are printed at least degree_digits wide without a sign; the caller adds the
    // hemisphere letter.
    zvstring text = Whole(whole, degree_digits);
    text += kDegreeSign;
    // Decided on the printed minutes: 9.96 prints as 10.0 and takes no leading zero.
    if (minutes.Length() < 4)
        text += u'0';
    text += minutes;
    return text;
}

// Location placeholders: "##°##.##/###°##.##" with the given character in place of each digit.
zvstring LocationPattern(char16_t digit)
{
    zvstring text;
    for (const char c : {'2', 'o', '2', '.', '2', '/', '3', 'o', '2', '.', '2'})
    {
        if (c == 'o')
            text += kDegreeSign;
        else if (c == '.' || c == '/')
            text += c;
        else
            text += control_display_repeat_char(digit, c - '0');
    }
    return text;
}

// Boxes or dashes of a decimal field: the whole places, then "." and the decimals when there are any.
zvstring DecimalPattern(zvstring (*places)(int64), int32 leading, int32 decimals)
{
    // Without decimals no point is shown, so the pattern stays Leading places wide.
    if (decimals <= 0)
        return places(leading);
    return places(leading) + zvstring(".") + places(decimals);
}

// Exposes Leading under this name through the type registry, and the other register functions do
// the same for the members they list.
void RegisterText(zvtypeinfo& type)
{
    zvproperties<control_display_field_text>(type).Variable("Leading", &control_display_field_text::Leading);
}

void RegisterInt(zvtypeinfo& type)
{
    using field = control_display_field_int;
    zvproperties<field>(type)
        .Variable("Scaling", &field::Scaling)
        .Variable("Offset", &field::Offset)
        .Variable("Leading", &field::Leading)
        .Variable("FillZeros", &field::FillZeros);
}

void RegisterIntRounded(zvtypeinfo& type)
{
    using field = control_display_field_int_rounded;
    zvproperties<field>(type).Variable("RoundDigits", &field::RoundDigits).Variable("ForceSign", &field::ForceSign);
}

void RegisterDecimal(zvtypeinfo& type)
{
    using field = control_display_field_zvfloatq;
    zvproperties<field>(type).Variable("Decimals", &field::Decimals).Variable("ForceSign", &field::ForceSign);
}
}  // namespace

// Each type is registered with its base and a property function, and a subclass lists only the
// members it adds.
ZV_REGISTER_TYPE(control_display_field_text, display_menu_element_value, RegisterText)
ZV_REGISTER_TYPE(control_display_field_location, display_menu_element_value, zv_no_properties)
ZV_REGISTER_TYPE(control_display_field_int, display_menu_element_value, RegisterInt)
ZV_REGISTER_TYPE(control_display_field_crs, control_display_field_int, zv_no_properties)
ZV_REGISTER_TYPE(control_display_field_flight_level, control_display_field_int, zv_no_properties)
ZV_REGISTER_TYPE(control_display_field_time, control_display_field_int, zv_no_properties)
ZV_REGISTER_TYPE(control_display_field_int_rounded, control_display_field_int, RegisterIntRounded)
ZV_REGISTER_TYPE(control_display_field_zvfloatq, control_display_field_int, RegisterDecimal)
ZV_REGISTER_TYPE(control_display_field_trim, control_display_field_zvfloatq, zv_no_properties)

// ---- text ----

zvstring control_display_field_text::GetValueText() const { return Filled(Value, Leading, u' '); }
zvstring control_display_field_text::GetImportantText() const { return display_menu_boxes(Leading); }
zvstring control_display_field_text::GetEntryText() const { return display_menu_brackets(Leading); }
zvstring control_display_field_text::GetDashesText() const { return display_menu_dashes(Leading); }

// ---- location ----

zvstring control_display_field_location::GetValueText() const
{
    // MapToLonLat gives radians, x as longitude and y as latitude, and both are turned into
    // degrees here.
    const zvvector2d lon_lat = zvgeo::MapToLonLat(Position);
    const float64 longitude = lon_lat.x * kRadiansToDegrees;
    const float64 latitude = lon_lat.y * kRadiansToDegrees;
    zvstring text = DegreesMinutes(latitude, 2);
    // Only values above 0 count as north or east, so a latitude of exactly 0 takes S and a
    // longitude of exactly 0 takes W.
    text += latitude > 0.0 ? u'N' : u'S';
    text += u'/';
    text += DegreesMinutes(longitude, 3);
    text += longitude > 0.0 ? u'E' : u'W';
    return text;
}

// The pattern is 18 characters, as long as a value such as 48°07.4N/011°31.2E, and the entry
// brackets ask for the same 18 places.
zvstring control_display_field_location::GetImportantText() const { return LocationPattern(kBox); }
zvstring control_display_field_location::GetEntryText() const { return display_menu_brackets(18); }
zvstring control_display_field_location::GetDashesText() const { return LocationPattern(u'-'); }

// ---- int ----

zvstring control_display_field_int::FilledNumber(const zvstring& text, int64 width) const
{
    return Filled(text, width, FillZeros ? u'0' : u' ');
}

zvstring control_display_field_int::GetValueText() const
{
    // Example: with Scaling 1 and Offset 0, Value 12.5 shows 13 and Value -12.5 shows -13.
    return FilledNumber(Whole(RoundToInt64(Scaling * Value + Offset)), Leading);
}

zvstring control_display_field_int::GetImportantText() const { return display_menu_boxes(Leading); }
zvstring control_display_field_int::GetEntryText() const { return display_menu_brackets(Leading); }
zvstring control_display_field_int::GetDashesText() const { return display_menu_dashes(Leading); }

// ---- course ----

control_display_field_crs::control_display_field_crs()
{
    // Headings default to zero fill with the fill placed before the digits.
    FillZeros = true;
    LeftJustified = false;
}

zvstring control_display_field_crs::GetValueText() const
{
    // This inverts the course entry: Value 0 (east) gives 90 and pi/2 gives 0, and the wrap keeps
    // the heading between 0 and 360.
    const float64 degrees = zvmath::Wrap(zvmath::kPi / 2.0 - Value, 0.0, zvmath::kTwoPi) * kRadiansToDegrees;
    if (Decimals <= 0)
        return FilledNumber(Whole(RoundToInt64(degrees)), Leading);
    const int32 decimals = std::min(Decimals, kMaxDecimals);
    const int64 scale = PowerOfTen(decimals);
    // Rounded once at the last shown place and then split: Decimals 1 and 45.25 degrees give
    // 452.5, rounded to 453, shown as 45 and 3.
    const int64 scaled = RoundToInt64(degrees * float64(scale));
    zvstring text = FilledNumber(Whole(scaled / scale), Leading);
    text += u'.';
    // The remainder goes through Magnitude so that no minus can appear after the point.
    text += zvstring::FromUint64(Magnitude(scaled % scale), decimals, 10);
    return text;
}

// ---- flight level ----

control_display_field_flight_level::control_display_field_flight_level()
{
    // Feet are right-justified in five places by default.
    Leading = 5;
    LeftJustified = false;
}

zvstring control_display_field_flight_level::GetValueText() const
{
    if (ShowFlightLevel)
        return zvstring("FL") + Whole(RoundToInt64(Value * kMetresToFlightLevel), 3);
    return FilledNumber(Whole(RoundToInt64(Value * kMetresToFeet)), Leading);
}

// ---- time ----

control_display_field_time::control_display_field_time()
{
    Leading = 4;
    FillZeros = true;
    LeftJustified = false;
}

zvstring control_display_field_time::GetValueText() const
{
    // Rounded to whole seconds, halves away from zero, before the split into fields.
    const int64 s = RoundToInt64(Value);
    const zvstring separator = ShowColon ? zvstring(":") : zvstring();
    zvstring text;
    // Hours wrap at 60, not 24: 90000 s reads 25 hours.
    if (ShowHours)
        text += Whole((s / 3600) % 60, 2) + separator;
    // Minutes always show; 3725 s gives hours 1, minutes 2 and seconds 5.
    text += Whole((s / 60) % 60, 2);
    if (ShowSeconds)
        text += separator + Whole(s % 60, 2);
    return text;
}

// ---- rounded ----

zvstring control_display_field_int_rounded::GetValueText() const
{
    // The rounding step is never below 1: RoundDigits 2 gives 100, and a negative count gives 1.
    const float64 step = std::trunc(std::max(std::pow(10.0, float64(RoundDigits)), 1.0));
    // Example: RoundDigits 2, Scaling 1 and Value 1234 give 12.34 steps, rounded to 12, so 1200;
    // Offset 5 then makes it 1205.
    const float64 steps = std::round(Scaling * Value / step);
    // Offset comes after the rounding to the step.
    const int64 v = RoundToInt64(steps * step + Offset);
    // Zero counts as non-negative and takes the plus too.
    zvstring text = ForceSign && v >= 0 ? zvstring("+") : zvstring();
    text += Whole(v);
    return FilledNumber(text, Leading);
}

// ---- decimal ----

control_display_field_zvfloatq::control_display_field_zvfloatq() { FillZeros = true; }

int64 control_display_field_zvfloatq::FullWidth() const
{
    return Decimals > 0 ? int64(Leading) + Decimals + 1 : int64(Leading);
}

zvstring control_display_field_zvfloatq::GetValueText() const
{
    // Without decimals the divisor is 1: a negative count would make it 0.
    const int32 decimals = std::clamp(Decimals, 0, kMaxDecimals);
    const int64 d = PowerOfTen(decimals);
    const float64 b = Scaling * Value + Offset;
    // Rounded at the place after the last shown one, then cut.
    const int64 g = RoundToInt64(b * float64(d) * 10.0) / 10;
    zvstring text;
    if (Leading > 0)
    {
        // For values between -1 and 0 the whole part g / d is 0 and carries no sign, so the minus
        // is added here: -0.5 with one decimal gives g -5 and the text "-0.5".
        if (g < 0 && g / d == 0)
            text += u'-';
        text += Whole(g / d);
    }
    // With Leading 0 there is no whole part, and the plus stands straight before the point.
    if (g >= 0 && ForceSign)
        text = zvstring("+") + text;
    if (decimals > 0)
    {
        text += u'.';
        // Magnitude keeps the fraction unsigned, so g -5 gives 5.
        text += zvstring::FromUint64(Magnitude(g) % uint64(d), decimals, 10);
    }
    // The text is filled to the full width, with the point and decimals counted in.
    return FilledNumber(text, FullWidth());
}

zvstring control_display_field_zvfloatq::GetImportantText() const
{
    return DecimalPattern(display_menu_boxes, Leading, Decimals);
}

zvstring control_display_field_zvfloatq::GetEntryText() const
{
    if (Decimals <= 0)
        return display_menu_brackets(Leading);
    zvstring text("[");
    // The brackets take the first whole place and the last decimal place: Leading 3 and Decimals 2
    // ask for blanks of 2 and 1 around the point.
    text += display_menu_blanks(int64(Leading) - 1);
    text += u'.';
    text += display_menu_blanks(int64(Decimals) - 1);
    text += u']';
    return text;
}

zvstring control_display_field_zvfloatq::GetDashesText() const
{
    return DecimalPattern(display_menu_dashes, Leading, Decimals);
}

// ---- trim ----

control_display_field_trim::control_display_field_trim()
{
    // Value is radians of trim, shown in degrees through Scaling, with one decimal and no zero
    // fill.
    Scaling = kRadiansToDegrees;
    FillZeros = false;
    Decimals = 1;
}

zvstring control_display_field_trim::GetValueText() const
{
    // The direction comes from Value alone, and anything above -0.00001, zero included, reads UP.
    // The number is the magnitude of the scaled value plus Offset, so -0.01 rad reads DN with
    // 0.573 degrees printed to one decimal.
    zvstring text(Value > -0.00001 ? "UP" : "DN");
    text += zvstring::FromFloat64Decimals(std::fabs(Scaling * Value + Offset), uint32(std::max(Decimals, 0)));
    return FilledNumber(text, FullWidth());
}

// With the default Leading 3 and one decimal, the brackets span 5 places, the same width the value
// text is filled to.
zvstring control_display_field_trim::GetEntryText() const { return display_menu_brackets(FullWidth()); }
