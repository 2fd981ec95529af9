#pragma once
// Screen 2, the integrated standby instrument (344 x 344): the airspeed tape on the left, the
// attitude in the middle, the altitude tape with its rolling readout on the right and the
// pressure setting in hectopascal above and in inches of mercury below.
#include "displays/q400/display_q400.h"

#include <cmath>

namespace q400_standby
{
constexpr float32 kCanvasSize = 344;
constexpr float32 kPi = zvmath::kPi32;
constexpr float32 kPitchUnitsPerRadian = 235.1791f;
constexpr float32 kPitchUnitsPerDegree = 4.104348f;
constexpr float32 kKnotsPerMetrePerSecond = 1.943844f;
constexpr float32 kSpeedUnitsPerKnot = 2.622222f;
constexpr float32 kFeetPerMetre = 3.28084f;
constexpr float32 kAltitudeUnitsPerFoot = 0.2145455f;
// The slip indicator's travel per m/s2 of lateral acceleration, opposite to the primary display's.
constexpr float32 kSlipPerAcceleration = -18.12f;
constexpr float32 kSlipLimit = 1.3734f;
// Digit rows of the rolling columns: centre, above and below.
constexpr float32 kCentreRow = -14.5f;
constexpr float32 kAboveRow = 8.7f;
constexpr float32 kBelowRow = -37.7f;
// The tapes' ranges: the speed column and the five altitude digits show no more.
constexpr float32 kMostKnots = 999;
constexpr float32 kMostFeet = 99999;

// A digit 0..9 of any integer, negative ones included.
inline int32 Digit(int64 n) { return int32(((n % 10) + 10) % 10); }

// How far a rolling column has turned: the fractional part of the quotient once the altitude
// reaches the column's step, else the quotient itself.
inline float32 RollFraction(float32 feet, float32 step)
{
    const float32 q = feet / step;
    return feet >= step ? q - std::floor(q) : q;
}
}  // namespace q400_standby

template <typename P>
void display_q400::RenderStandbyInstrument(P& paint)
{
    using namespace q400_standby;
    q400_walk::Walk(StandbyReader(), Inputs, state);
    display_frame::BeginScreen(paint, kCanvasSize, kCanvasSize, q400_background);
    DrawStandbyAttitude(paint);
    DrawStandbyAirspeed(paint);
    DrawStandbyAltimeter(paint);

    display_draw::SetColour(paint, q400_cyan_a);
    if (std::isfinite(state.PressureSetting))
    {
        q400_text::AssignDecimals(standby_text, float64(state.PressureSetting * 0.01f), 0);
        paint.Text(233, 306, standby_text, 29, 2);
        q400_text::AssignDecimals(standby_text, float64(state.PressureSetting * 0.0002953f), 2);
        paint.Text(233, 22, standby_text, 29, 2);
    }
    static const zvstring kHectopascal(" hPa"), kInches(" In");
    display_draw::SetColour(paint, q400_white);
    paint.Text(233, 306, kHectopascal, 29, 0);
    paint.Text(233, 22, kInches, 29, 0);
}

// The speed tape: 2.622222 units per knot with the present speed (not below 30 kt) at y 179.
template <typename P>
void display_q400::DrawStandbyAirspeed(P& paint)
{
    using namespace q400_standby;
    // Without a finite airspeed the tape has no scale.
    if (!std::isfinite(state.IndicatedAirspeed))
        return;
    float32 a = std::min(state.IndicatedAirspeed * kKnotsPerMetrePerSecond, kMostKnots);
    if (!(a >= 30))
        a = 30;
    const int32 b = 10 * display_frame::ToInt(float64(a / 10));
    display_draw::SetColour(paint, q400_white);
    paint.PushClipRect(6, 61, 52, 236);
    for (int32 i = -5; i <= 5; ++i)
    {
        const int32 v = b + 10 * i;
        const float32 c = 179 - kSpeedUnitsPerKnot * (a - float32(v)) - 14.5f;
        if (v < 30 || c < 32 || c > 297)
            continue;
        paint.PushTranslate(58, c);
        if (v % 20 == 0)
        {
            zvstring::AssignInt64(standby_text, v, 0, 10);
            paint.Text(-12, 0, standby_text, 29, 2);
        }
        paint.PushTranslate(0, 14.5f);
        paint.Line(-10, 0, 0, 0, 2.5f);
        paint.Line(-5, 13.111111f, 0, 13.111111f, 1.5f);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawStandbyAttitude(P& paint)
{
    using namespace q400_standby;
    const display_q400_state& s = state;
    // The sphere is not drawn without a finite pitch and bank; a pitch past a half turn shows
    // as one.
    const float32 pitch = float32(zvmath::ClampPassingNaN(s.PitchAngle, -kPi, kPi));
    const float32 pitch_offset = -kPitchUnitsPerRadian * pitch;
    // The window's clip holds the sphere and the fixed aircraft symbol.
    paint.PushClipRect(58, 61, 229, 236);
    if (std::isfinite(s.PitchAngle) && std::isfinite(s.BankAngle))
        DrawStandbySphere(paint, pitch, pitch_offset);
    DrawStandbyAircraft(paint);
}

template <typename P>
void display_q400::DrawStandbySphere(P& paint, float32 pitch, float32 pitch_offset)
{
    using namespace q400_standby;
    const display_q400_state& s = state;
    zvpaint_style& ladder = PaintStyle[0];
    paint.PushTranslate(172.5f, 179);
    paint.PushRotate(s.BankAngle);
    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 229, .sky_height = 354, .ground_height = 472, .sky = q400_sky_blue, .ground = q400_brown,
        .line = q400_white_c, .line_end = 458, .line_width = 2};
    display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, pitch_offset, kSphere);
    paint.SetGradientLine(0, -106.2f, 0, 82.6f, ladder);

    // Shown at every bank.
    const float32 slip = float32(zvmath::ClampNaNToLow(s.AccelerationY, -kSlipLimit, kSlipLimit));
    paint.PushTranslate(kSlipPerAcceleration * slip, 100.7371f);
    static constexpr float32 kSlip[] = {7.08f, 0, 7.434f, -16.55494f, -7.434f, -16.55494f, -7.08f, 0};
    paint.Polygon(kSlip, 4, 2);
    paint.Pop();

    paint.PushTranslate(-1, 105.74f);
    display_draw::SetColour(paint, q400_background);
    paint.FillTriangle(0, 0, -8.26f, -14.30674f, 10.26f, -14.30674f);
    display_draw::TriangleColour(paint, 0, 0, -8.26f, -14.30674f, 10.26f, -14.30674f, 2, q400_white_c);
    paint.Pop();

    // Rungs every 10 degrees around the pitch, labelled from -90 to 90 except the horizon.
    paint.PushTranslate(0, pitch_offset);
    const int32 p = 10 * display_frame::ToInt(float64(5.73f * pitch));
    for (int32 v = p - 50; v <= p + 30; v += 10)
    {
        const float32 y = kPitchUnitsPerDegree * float32(v);
        paint.LineStyled(-30, y, 30, y, 2, ladder);
        paint.LineStyled(-14, y + 20.52174f, 14, y + 20.52174f, 1, ladder);
    }
    const int32 first = p - 50 > -90 ? p - 50 : -90;
    const int32 last = p + 40 < 100 ? p + 40 : 100;
    for (int32 v = first; v < last; v += 10)
    {
        if (v == 0)
            continue;
        const float32 y = kPitchUnitsPerDegree * float32(v) - 11.6f;
        zvstring::AssignInt64(standby_text, v < 0 ? -v : v, 0, 10);
        paint.TextStyled(-35, y, standby_text, 23.2f, 2, ladder);
        paint.TextStyled(33, y, standby_text, 23.2f, 0, ladder);
    }
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

// The fixed aircraft symbol and the roll scale.
template <typename P>
void display_q400::DrawStandbyAircraft(P& paint)
{
    using namespace q400_standby;
    // The fixed aircraft symbol.
    display_draw::SetColour(paint, q400_background);
    paint.FillRect(197.5f, 167, 30, 10);
    paint.FillRect(197.5f, 163, 10, 6);
    paint.FillRect(117.5f, 167, 30, 10);
    paint.FillRect(137.5f, 163, 10, 6);
    display_draw::SetColour(paint, q400_white_c);
    static constexpr float32 kRightWing[] = {0, 0, 30, 0, 30, -10, 10, -10, 10, -16, 0, -16};
    static constexpr float32 kLeftWing[] = {0, 0, -30, 0, -30, -10, -10, -10, -10, -16, 0, -16};
    paint.PushTranslate(197.5f, 178);
    paint.Polygon(kRightWing, 6, 2);
    paint.Pop();
    paint.PushTranslate(147.5f, 178);
    paint.Polygon(kLeftWing, 6, 2);
    paint.Pop();
    display_draw::FillRectBordered(paint, 167.5f, 167, 10, 10, 2, q400_white_c, q400_background);

    // The roll scale from -60 to 60 degrees.
    paint.PushTranslate(172.5f, 179);
    for (int32 degrees = -60; degrees <= 60; degrees += 5)
    {
        const int32 magnitude = degrees < 0 ? -degrees : degrees;
        if (magnitude != 0 && magnitude != 10 && magnitude != 20 && magnitude != 30 && magnitude != 45 &&
            magnitude != 60)
            continue;
        paint.PushRotate(float32(degrees) * kPi / 180);
        paint.PushTranslate(0, 105.74f);
        if (magnitude == 0)
        {
            paint.PushTranslate(-1, 0);
            display_draw::SetColour(paint, q400_background);
            paint.FillTriangle(0, 0, 6.9f, 11.2191f, -6.9f, 11.2191f);
            display_draw::TriangleColour(paint, 0, 0, 6.9f, 11.2191f, -4.9f, 11.2191f, 2, q400_white_c);
            paint.Pop();
        }
        else if (magnitude == 45)
        {
            display_draw::SetColour(paint, q400_background);
            paint.FillTriangle(0, 0, 7.552f, 9.44f, -7.552f, 9.44f);
            display_draw::TriangleColour(paint, 0, 0, 7.552f, 9.44f, -7.552f, 9.44f, 2, q400_white_c);
        }
        else
        {
            display_draw::SetColour(paint, q400_white_c);
            paint.Line(-1, 0, -1, magnitude <= 20 ? 7.08f : 11.8f, 2);
        }
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();

    // The speed pointer box, open toward the tape, pointing at its centre line; the triangle's
    // corners run counter-clockwise so that the painter keeps it.
    display_draw::SetColour(paint, q400_white_c);
    paint.Rect(59, 156.5f, 18, 47, 2);
    display_draw::SetColour(paint, q400_background);
    paint.FillRect(58, 157.5f, 18, 45);
    display_draw::SetColour(paint, q400_white_c);
    paint.FillTriangle(58, 179, 72, 164.9f, 72, 193.1f);
    paint.Pop();
}

template <typename P>
void display_q400::DrawStandbyAltimeter(P& paint)
{
    using namespace q400_standby;
    // Without a finite altitude the tape and the digits are not drawn, only the box.
    const bool known = std::isfinite(state.Altitude);
    const float32 feet = float32(zvmath::ClampNaNToLow(state.Altitude * kFeetPerMetre, -kMostFeet, kMostFeet));

    // The tape: labels in hundreds every 500 ft, nothing below 0.
    const int32 b = 100 * display_frame::ToInt(float64(feet / 100));
    display_draw::SetColour(paint, q400_white);
    paint.PushClipRect(286, 61, 50, 236);
    for (int32 i = -6; i <= 6 && known; ++i)
    {
        const int32 v = b + 100 * i;
        const float32 c = 164.5f - kAltitudeUnitsPerFoot * (feet - float32(v));
        if (v < 0 || c < 32 || c > 297)
            continue;
        paint.PushTranslate(336, c);
        if (v % 500 == 0)
        {
            zvstring::AssignInt64(standby_text, v / 100, 0, 10);
            paint.Text(0, 0, standby_text, 29, 2);
            paint.Line(-50, 14.5f, -42, 14.5f, 3);
        }
        else
            paint.Line(-50, 14.5f, -40, 14.5f, 2);
        paint.Pop();
    }
    paint.Pop();

    // The box, open toward the tape.
    paint.PushTranslate(335, 178);
    display_draw::SetColour(paint, q400_background);
    paint.FillRect(-45, -18, 45, 36);
    paint.FillRect(-85, -18, 40, 36);
    display_draw::SetColour(paint, q400_white_e);
    paint.Line(0, 18, -45, 18, 2);
    paint.Line(0, -18, -45, -18, 2);
    paint.Line(-45, 18, -85, 18, 2);
    paint.Line(-45, -18, -85, -18, 2);
    paint.Line(-85, 18, -85, -18, 2);
    // Beyond the int32 range in feet the drums show no digits; the tape stays held at its end.
    if (!display_frame::Showable(float64(state.Altitude) * kFeetPerMetre))
    {
        paint.Pop();
        return;
    }

    // The pair drum: the last two digits in 20-ft steps, moving with the feet inside the step.
    zvpaint_style& pair = PaintStyle[0];
    paint.SetGradientLine(0, -18, 0, 18, pair);
    const float32 whole = std::floor(feet);
    const int32 e = display_frame::ToInt(float64(std::fmod(whole - std::fmod(whole, 20.0f), 100.0f)));
    const float32 f = feet >= 20 ? std::fmod(feet, 20.0f) / 20 : feet / 20;
    const int32 hundreds = display_frame::ToInt(float64(feet / 100));
    paint.PushTranslate(-4, -23.2f * f);
    const struct
    {
        int32 value;
        float32 y;
        bool below;
    } rows[] = {{e, -14.5f, false}, {e + 20, 8.7f, false}, {e + 40, 31.9f, false}, {e - 20, -37.7f, true},
                {e - 40, -66.7f, true}};
    for (const auto& row : rows)
    {
        int32 value = row.value % 100;
        if (row.below)
        {
            if (value < 0)
                value += 100;
            if (!(value > 0 || (value == 0 && (hundreds != 0 || e > 0))))
                continue;
        }
        zvstring::AssignInt64(standby_text, value, 2, 10);
        paint.TextStyled(0, row.y, standby_text, 29, 2, pair);
    }
    paint.Pop();

    // The hundreds, thousands and ten-thousands columns, each rolling in the last 10 ft of its
    // period; a zero ten-thousands digit is a hatch.
    zvpaint_style& digits = PaintStyle[2];
    paint.SetGradientLine(0, -16, 0, 16, digits);
    const int64 h = display_frame::ToInt(float64(feet / 100));
    const struct
    {
        float32 x;
        float32 step;
        float32 threshold;
        float32 travel;
        int32 digit;
        bool centre;
    } columns[] = {
        {-35, 100, 0.9f, -232, Digit(h), feet > 100},
        {-50, 1000, 0.99f, -2320, Digit(h / 10), feet > 1000},
        {-65, 10000, 0.999f, -23200, Digit(h / 100), feet > 10000},
    };
    for (const auto& column : columns)
    {
        const float32 r = RollFraction(feet, column.step);
        paint.PushTranslate(0, r > column.threshold ? (r - column.threshold) * column.travel : 0);
        if (column.centre)
        {
            zvstring::AssignInt64(standby_text, column.digit, 0, 10);
            paint.TextStyled(column.x, kCentreRow, standby_text, 29, 2, digits);
        }
        else if (column.step == 10000)
        {
            paint.PushTranslate(-80, -14.5f);
            paint.PushClipRect(0, 5, 12, 20.3f);
            paint.PushTranslate(0, -19);
            for (int32 i = 0; i < 5; ++i)
                paint.LineStyled(0, 12 * float32(i), 25, 39 + 12 * float32(i), 3, digits);
            paint.Pop();
            paint.Pop();
            paint.Pop();
        }
        zvstring::AssignInt64(standby_text, (column.digit + 1) % 10, 0, 10);
        paint.TextStyled(column.x, kAboveRow, standby_text, 29, 2, digits);
        zvstring::AssignInt64(standby_text, (column.digit + 9) % 10, 0, 10);
        paint.TextStyled(column.x, kBelowRow, standby_text, 29, 2, digits);
        paint.Pop();
    }
    paint.Pop();
}
