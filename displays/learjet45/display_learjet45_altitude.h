#pragma once
// The PFD's altitude tape (x 505 to 615, y 360 to 700, reference line y 530): marks and brackets,
// the radio altitude ground band, the 6-second trend, the selected altitude marker and readout,
// the minimums, and the readout box with its rolling digits; and the pressure setting below it.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_altitude
{
constexpr float32 kFeetPerMetre = 3.28084f;
// 340 units show 1100 ft.
constexpr float32 kUnitsPerFoot = 0.30909091f;
constexpr float32 kUnitsPerMetre = 1.0140778f;
// The altitude 6 seconds ahead, in tape units.
constexpr float32 kTrendUnitsPerMetrePerSecond = 6.084467f;
constexpr float32 kDrumStep = 23.2f;     // 0.8 x 29, the twenty-foot drum
constexpr float32 kDigitHeight = 37.7f;  // 1.3 x 29, hundreds and thousands

// The readout box holds two thousands digits: a farther altitude shows as its end.
constexpr float32 kMostFeet = 99999;

inline float32 Clamp(float32 v, float32 low, float32 high) { return float32(zvmath::ClampNaNToLow(v, low, high)); }

// The drum values of an altitude in feet: sign, rounded feet, thousands, hundreds digit,
// twenty-foot step and the fraction of the current twenty-foot step.
struct drum
{
    int32 sign = 1;
    int32 rounded = 0;
    int32 thousands = 0;
    int32 hundreds = 0;
    int32 step = 0;
    float32 fraction = 0;
};

inline int32 Abs(int32 v) { return v < 0 ? -v : v; }

inline drum DrumOf(float32 feet)
{
    drum d;
    d.sign = feet >= 0 ? 1 : -1;
    // Halves away from zero.
    d.rounded = d.sign * display_frame::ToInt(std::floor(std::fabs(float64(feet)) + 0.5));
    d.thousands = Abs(d.rounded / 1000);
    d.hundreds = Abs((d.rounded / 100) % 10);
    d.step = Abs((d.rounded / 20) % 5);
    d.fraction = std::fabs(feet * 0.05f - std::trunc(float32(d.rounded) * 0.05f));
    return d;
}
}  // namespace learjet45_altitude

template <typename P>
void display_learjet45::DrawAltitudeTape(P& paint)
{
    using namespace learjet45_altitude;
    const display_learjet45_state& s = state;
    // Without a finite altitude the scale, the markers placed on it and the digits are not drawn.
    const bool altitude_known = std::isfinite(s.Altitude);
    const float32 a = Clamp(s.Altitude * kFeetPerMetre, -kMostFeet, kMostFeet);

    display_draw::SetColour(paint, learjet45_dark_grey);
    paint.FillRect(505, 360, 110, 340);
    display_draw::SetColour(paint, learjet45_white);
    paint.Line(504, 360, 504, 700, 2);

    if (altitude_known)
        DrawAltitudeMarks(paint, a);

    // The ground band's top marks the ground; it enters the tape below 550 ft. Above the tape's
    // top it fills the whole tape.
    paint.PushTranslate(505, 360);
    const float32 v = std::min(170 - s.RadarAltitude * kUnitsPerMetre, 342.0f);
    if (v >= -2 && std::isfinite(s.RadarAltitude))
    {
        paint.PushClipRect(0, 0, 110, 340);
        display_draw::SetColour(paint, learjet45_ground_brown);
        paint.FillRect(0, 0, 110, v);
        display_draw::SetColour(paint, learjet45_white);
        paint.Line(0, v, 110, v, 2);
        paint.Pop();
    }
    paint.Pop();

    paint.PushTranslate(505, 530);
    display_draw::SetColour(paint, learjet45_magenta);
    if (std::isfinite(s.AltitudeTrend))
        paint.Line(-8.4f, 0, -8.4f, Clamp(s.AltitudeTrend * kTrendUnitsPerMetrePerSecond, -170, 170), 6);
    display_draw::SetColour(paint, learjet45_white);
    paint.Line(0, 0, -12, 0, 2);
    paint.Pop();

    // The selected altitude marker parks at the tape's ends; the minimums keep its magenta.
    display_draw::SetColour(paint, learjet45_magenta);
    const float32 selected = (s.SelectedAltitude - s.Altitude) * kUnitsPerMetre;
    if (std::isfinite(selected))
    {
        paint.PushClipRect(499, 360, 110, 340);
        paint.PushTranslate(500, 530 + Clamp(selected, -170, 170));
        static constexpr float32 kMarker[] = {0, 17.5f, 0, -17.5f, 15, -17.5f, 15, -10, 5, 0, 15, 10, 15, 17.5f};
        paint.Polygon(kMarker, 7, 3);
        paint.Pop();
        paint.Pop();
    }

    if (!s.Declutter)
        DrawAltitudeMinimums(paint);
    DrawSelectedAltitude(paint);
    // Beyond the int32 range in feet the drums show no digits; the marks stay held at their end.
    DrawAltitudeReadout(paint, a, display_frame::Showable(float64(s.Altitude) * kFeetPerMetre));
}

template <typename P>
void display_learjet45::DrawAltitudeMarks(P& paint, float32 a)
{
    using namespace learjet45_altitude;
    static const zvstring kHundreds("00");
    static constexpr float32 kInner[] = {55, 46.36f, 55, 34.36f, 14.24f, 0, 55, -34.36f, 55, -46.36f};
    static constexpr float32 kOuter[] = {55, 77.77f, 55, 46.36f, 0, 0, 55, -46.36f, 55, -77.77f};
    paint.PushTranslate(505, 530);
    paint.PushClipRect(-2, -170, 112, 340);
    const int32 u = display_frame::ToInt(float64(a) * 0.01);
    for (int32 k = u - 8; k <= u + 8; ++k)
    {
        paint.PushTranslate(0, (100 * float32(k) - a) * kUnitsPerFoot);
        if (k % 5 == 0)
        {
            zvstring::AssignInt64(readout_text, k, 0, 10);
            if (k % 10 == 0)
            {
                paint.Polyline(kInner, 5, 2);
                float32 w = 0, h = 0;
                paint.TextSize(readout_text, 29, w, h);
                if (w > 35)
                {
                    display_draw::SetColour(paint, learjet45_dark_grey);
                    paint.FillRect(0, -14.5f, 110, 29);
                    display_draw::SetColour(paint, learjet45_white);
                }
            }
            paint.Polyline(kOuter, 5, 2);
            paint.Text(76, 0, readout_text, 29, 0x12);
            paint.Text(76, 0, kHundreds, 29, 0x10);
        }
        else
            paint.Line(0, 0, 12, 0, 2);
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawAltitudeMinimums(P& paint)
{
    using namespace learjet45_altitude;
    const display_learjet45_state& s = state;
    static const zvstring kRadio(" RA");
    static const zvstring kBaro(" BARO");
    paint.PushTranslate(505, 360);
    if (s.BaroRadarSelection == 1 && std::isfinite(s.RadarMinimums))
    {
        learjet45_text::AssignDecimals(readout_text, float64(s.RadarMinimums * kFeetPerMetre), 0);
        readout_text += kRadio;
        paint.Text(-24, 0, readout_text, 29, 0x12);
    }
    else if (s.BaroRadarSelection == 2 && std::isfinite(s.BaroMinimums))
    {
        learjet45_text::AssignDecimals(readout_text, float64(s.BaroMinimums * kFeetPerMetre), 0);
        readout_text += kBaro;
        paint.Text(-24, 0, readout_text, 29, 0x12);
        // The marker stands on the scale; far off it is only kept finite, the clip hides it.
        const float32 y = (s.BaroMinimums - s.Altitude) * kUnitsPerMetre + 170;
        if (!std::isfinite(y))
        {
            paint.Pop();
            return;
        }
        paint.PushClipRect(-25, 0, 135, 340);
        paint.PushTranslate(-8, Clamp(y, -1000, 1340));
        paint.Line(-15, -17.5f, -15, 17.5f, 2);
        paint.Line(-15, -17.5f, -8, -17.5f, 2);
        paint.Line(-15, 17.5f, -8, 17.5f, 2);
        paint.Line(0, 9.5f, 0, -9.5f, 2);
        paint.ArcBand(-8, 9.5f, 8, 2, 0, zvmath::kPi32 / 2);
        paint.ArcBand(-8, -9.5f, 8, 2, 3 * zvmath::kPi32 / 2, zvmath::kTwoPi32);
        paint.Line(0, 0, 118, 0, 4);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawSelectedAltitude(P& paint)
{
    using namespace learjet45_altitude;
    const display_learjet45_state& s = state;
    static const zvstring kHundreds("00");
    paint.PushTranslate(505, 529);
    display_draw::SetColour(paint, s.AltitudeAlert ? learjet45_yellow : learjet45_magenta);
    // None for a selected altitude without a value or beyond the int32 range.
    if (const std::optional<int32> feet =
            display_frame::Readout(std::trunc(float64(s.SelectedAltitude * kFeetPerMetre) + 0.5)))
    {
        zvstring::AssignInt64(readout_text, *feet / 100, 2, 10);
        paint.Text(66, 183, readout_text, 34.8f, 2);
        paint.Text(66, 184.5f, kHundreds, 29, 0);
    }
    display_draw::SetColour(paint, s.AltitudeAlert ? learjet45_yellow : learjet45_cyan);
    paint.Line(0, 182, 110, 182, 2);
    paint.Line(0, 182, 0, 219.7f, 2);
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawAltitudeReadout(P& paint, float32 a, bool known)
{
    using namespace learjet45_altitude;
    paint.PushTranslate(615, 529);
    display_draw::SetColour(paint, learjet45_background);
    paint.FillRect(-35, -36, 35, 72);
    paint.FillRect(-85, -18, 50, 36);
    paint.FillTriangle(-110, 0, -85, -18, -85, 18);
    display_draw::SetColour(paint, learjet45_cyan);
    static constexpr float32 kOutline[][4] = {{0, -36, 0, 36},        {0, 36, -35, 36},       {0, -36, -35, -36},
                                              {-35, -36, -35, -18},   {-35, 36, -35, 18},     {-35, 18, -85, 18},
                                              {-35, -18, -85, -18},   {-85, -18, -110, 0},    {-85, 18, -110, 0}};
    for (const auto& l : kOutline)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    display_draw::SetColour(paint, learjet45_white);
    if (!known)
    {
        paint.Pop();
        return;
    }

    const drum d = DrumOf(a);
    const float32 D = float32(d.sign);
    const float32 S = d.fraction;

    // Twenty-foot drum: five two-digit values around the current one.
    paint.SetGradientLine(0, -36, 0, 36, FadeWhiteStyle);
    const int32 p = 20 * d.step;
    const float32 y0 = -D * S * kDrumStep;
    const struct
    {
        int32 add;
        float32 rows;
    } kDrum[] = {{0, 0}, {20, 1}, {40, 2}, {60, -2}, {80, -1}};
    for (const auto& row : kDrum)
    {
        zvstring::AssignInt64(readout_text, (p + row.add) % 100, 2, 10);
        paint.TextStyled(-4, y0 + row.rows * kDrumStep * D, readout_text, 29, 0x12, FadeWhiteStyle);
    }

    paint.SetGradientLine(0, -18, 0, 18, FadeWhiteStyle);
    const bool rolling = d.step == 4 && S > 0;
    static const zvstring kMinus("-");
    // Hundreds, with the sign when no thousands carry it.
    const auto hundreds = [&](int32 digit) {
        readout_text.SetLength(0);
        if (a < 0 && d.thousands == 0)
            readout_text += kMinus;
        zvstring::AssignInt64(readout_digits, digit, 0, 10);
        readout_text += readout_digits;
    };
    if (rolling)
    {
        hundreds((d.hundreds + 1) % 10);
        paint.TextStyled(-33, D * kDigitHeight * (1 - S), readout_text, kDigitHeight, 0x12, FadeWhiteStyle);
        hundreds(d.hundreds);
        paint.TextStyled(-33, -D * kDigitHeight * S, readout_text, kDigitHeight, 0x12, FadeWhiteStyle);
    }
    else
    {
        hundreds(d.hundreds);
        paint.TextStyled(-33, 0, readout_text, kDigitHeight, 0x12, FadeWhiteStyle);
    }

    const auto thousands = [&](int32 value, bool minus) {
        readout_text.SetLength(0);
        if (minus)
            readout_text += kMinus;
        zvstring::AssignInt64(readout_digits, value, 0, 10);
        readout_text += readout_digits;
    };
    if (d.hundreds == 9 && rolling && d.thousands != 0)
    {
        thousands(d.thousands + 1, a < -1000);
        paint.TextStyled(-52, D * kDigitHeight * (1 - S), readout_text, kDigitHeight, 0x12, FadeWhiteStyle);
        thousands(d.thousands, a < 0);
        paint.TextStyled(-52, -D * kDigitHeight * S, readout_text, kDigitHeight, 0x12, FadeWhiteStyle);
    }
    else if (d.thousands != 0)
    {
        thousands(d.thousands, a < 0);
        paint.Text(-52, 0, readout_text, kDigitHeight, 0x12);
    }

    // The ten-thousands place below 10000 ft: 0.4 x 37.7 wide, 0.75 x 37.7 high, as two triangles
    // of the ladder style.
    if (d.rounded >= 0 && d.rounded <= 9999)
    {
        constexpr float32 x = -86, y = -14.1375f, w = 15.08f, h = 28.275f;
        paint.FillTriangleStyled(x, y, x + w, y, x + w, y + h, FadeWhiteStyle);
        paint.FillTriangleStyled(x, y, x + w, y + h, x, y + h, FadeWhiteStyle);
    }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawPressureSetting(P& paint)
{
    static const zvstring kHpa(" HPA");
    static const zvstring kInches(" IN");
    display_draw::SetColour(paint, learjet45_cyan);
    if (!std::isfinite(state.PressureSetting))
        return;
    if (state.PressureSettingUnit)
    {
        learjet45_text::AssignDecimals(readout_text, float64(state.PressureSetting * 0.01f), 0);
        readout_text += kHpa;
    }
    else
    {
        learjet45_text::AssignDecimals(readout_text, float64(state.PressureSetting * 0.0002953f), 2);
        readout_text += kInches;
    }
    paint.Text(510, 330, readout_text, 29, 0);
}
