#pragma once
// Screen 1, the primary flight display: the walk, then the canvas, the background and the nine
// element painters. Each element balances the state stack; the current colour is not part of the
// stack and carries from one element to the next (the mode annunciator's separators rely on it).
// Included by display_q400.h after the class.
#include <cstring>

namespace q400_pfd
{
// Mode and phase identifiers compare by length and every character, case-sensitive.
inline bool Is(const zvstring& text, const char* literal)
{
    const int64 length = int64(std::strlen(literal));
    if (text.Length() != length)
        return false;
    for (int64 i = 0; i < length; ++i)
        if (text[i] != char16_t(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

inline constexpr float32 kFeetPerMetre = 3.28084f;
inline constexpr float64 kFeetPerMinutePerMetrePerSecond = 196.8504;
inline constexpr float64 kKnotsPerMetrePerSecond = 1.943844;
inline constexpr float64 kNauticalMilesPerMetre = 0.00053996;
}  // namespace q400_pfd

template <typename P>
void display_q400::RenderPrimaryFlightDisplay(P& paint)
{
    q400_walk::Walk(PrimaryFlightReader(), Inputs, state);
    ComposePrimaryFlightDisplay(paint, PrimaryFlightElements<P>());
}

template <typename P>
auto display_q400::PrimaryFlightElements() -> const element_painter<P> (&)[kPrimaryFlightElementCount]
{
    static constexpr element_painter<P> elements[kPrimaryFlightElementCount] = {
        [](display_q400& d, P& p) { d.DrawAttitudeScreen1(p); },
        [](display_q400& d, P& p) { d.DrawAirspeedTapeScreen1(p); },
        [](display_q400& d, P& p) { d.DrawAltitudeTapeScreen1(p); },
        [](display_q400& d, P& p) { d.DrawHorizontalSituationScreen1(p); },
        [](display_q400& d, P& p) { d.DrawVerticalDeviationScreen1(p); },
        [](display_q400& d, P& p) { d.DrawVerticalSpeedScale(p); },
        [](display_q400& d, P& p) { d.DrawPressureSettingScreen1(p); },
        [](display_q400& d, P& p) { d.DrawDMEReadoutsScreen1(p); },
        [](display_q400& d, P& p) { d.DrawModeAnnunciatorScreen1(p); },
    };
    return elements;
}

template <typename P>
void display_q400::ComposePrimaryFlightDisplay(P& paint,
                                               const element_painter<P> (&elements)[kPrimaryFlightElementCount])
{
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    for (element_painter<P> element : elements)
        element(*this, paint);
}
