/*
 * Draws the flight mode annunciator from the shared display state in a fixed order: the speed
 * message, the column separators, the autothrust column, the lever reminder, the vertical and
 * lateral modes, then the engagement status. Each published mode name is looked up in a small
 * static table by Shown; a name with no row is drawn as received, and a row with an empty text
 * suppresses the mode. When the active vertical mode is one of the common landing modes, a single
 * text spans the vertical and lateral columns, and the lateral column and its separator are not
 * drawn. Every primitive takes the colour set most recently, so each step sets its own colour
 * before drawing, and every PushTranslate is matched by a Pop.
 */
#pragma once
// The primary flight display's flight mode annunciator across the top: the modes the autopilot and
// autothrust publish as short names, turned into the crew's texts and laid out in five columns
// with their boxes, the approach category, the decision height and the engagement status.
// Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <cmath>

namespace a380_pfd_fma
{
// Text size used for every annunciator string; kFirst, kSecond and kThird are the y positions of
// the three rows, each 25 apart.
inline constexpr float32 kSize = 26.1f;
inline constexpr float32 kFirst = 710;
inline constexpr float32 kSecond = 685;
inline constexpr float32 kThird = 660;

// A row of a mode table: the published name and the text shown; an empty text shows nothing.
struct mode_row
{
    zvstring name;
    zvstring shown;
};

// The text a table shows for a mode: the first row of that exact name, else the mode as received.
// Null when the row shows nothing.
template <uint64 N>
const zvstring* Shown(const zvstring& mode, const mode_row (&table)[N])
{
    // A linear search where the first match wins, so a later row with the same name could never be
    // reached. For example, "HOLD" gives "ALT", a name with no row such as "ALT" passes through
    // unchanged, and an armed "FLARE" gives null.
    for (const mode_row& row : table)
        if (row.name == mode)
            return row.shown.IsEmpty() ? nullptr : &row.shown;
    // The pointer refers to the caller's string and is valid only while that string lives; every
    // caller here draws it at once.
    return &mode;
}
}  // namespace a380_pfd_fma

template <typename P>
void display_a380::DrawPFDModeAnnunciator(P& paint)
{
    using namespace a380_pfd_fma;
    const display_a380_state& s = state;
    // These static strings are built on the first call and reused on every later frame.
    static const zvstring decelerate("DECELERATE");
    static const zvstring more_drag("MORE DRAG");

    // 1: speed message.
    display_draw::SetColour(paint, a380_white);
    // Worked out before drawing because step 6 needs it: with a message on the third row, the
    // vertical–lateral separator starts at 685 instead of 664 so that it stays clear of the text.
    const bool message = s.RouteTopOfDescentWarning || s.MoreDragMessage;
    // Both messages share one position; the top-of-descent warning takes precedence when both are
    // set.
    if (s.RouteTopOfDescentWarning)
        paint.Text(238, kThird, decelerate, kSize, 1);
    else if (s.MoreDragMessage)
        paint.Text(238, kThird, more_drag, kSize, 1);

    // 2: column separators.
    display_draw::SetColour(paint, a380_grey);
    // Three fixed separators; the one between the vertical and lateral columns at x 238 is drawn
    // only in step 6.
    for (float32 x : {132.0f, 356.0f, 457.0f})
        paint.Line(x, 664, x, 733, 3);

    // The autothrust column is drawn whether or not a common mode spans the other columns.
    DrawPFDAutoThrustMode(paint);

    // 4: lever climb reminder.
    if (s.LeverClimbWarning && s.Flasher)
    {
        // The condition includes Flasher, so the reminder blinks in step with that flag.
        static const zvstring lever_climb("LVR CLB");
        display_draw::SetColour(paint, a380_white);
        paint.Text(66, kThird, lever_climb, kSize, 1);
    }

    // 5: the common modes span the vertical and lateral columns.
    static const zvstring final_ap("FINAL_AP");
    static const zvstring final_app("FINAL APP");
    static const zvstring land("LAND");
    static const zvstring flare("FLARE");
    static const zvstring rollout("ROLLOUT");
    const zvstring& vertical = s.AutopilotActiveVerticalMode;
    // FINAL_AP is renamed to FINAL APP, while the other three names are drawn as received, centred
    // at 238 across both columns.
    if (vertical == final_ap || vertical == land || vertical == flare || vertical == rollout)
    {
        display_draw::SetColour(paint, a380_green);
        paint.Text(238, kFirst, vertical == final_ap ? final_app : vertical, kSize, 1);
        if (s.AutopilotModeReversionVertical || s.AutopilotModeChangeVertical)
        {
            display_draw::SetColour(paint, a380_white);
            // This box is 159 wide so that it frames the spanning text across both columns.
            paint.Rect(158.5f, kFirst, 159, 25, 2);
        }
    }
    else
    {
        // 6: separator of the vertical and lateral columns, below a message only from the second row.
        display_draw::SetColour(paint, a380_grey);
        // Drawn only when no common mode spans the columns.
        paint.Line(238, message ? 685.0f : 664.0f, 238, 733, 3);
        DrawPFDVerticalModes(paint);
        DrawPFDLateralModes(paint);
    }

    // The engagement columns are drawn in every case.
    DrawPFDEngagementStatus(paint);
}

// 3: the autothrust column.
template <typename P>
void display_a380::DrawPFDAutoThrustMode(P& paint)
{
    using namespace a380_pfd_fma;
    const display_a380_state& s = state;
    const zvstring& mode = s.AutopilotActiveAutoThrustMode;  // T
    // With no autothrust mode the column stays blank, and step 14 likewise omits A/THR.
    if (mode.IsEmpty())
        return;
    static const zvstring arm("ARM");
    static const zvstring toga_lk("TOGA_LK");
    static const zvstring afloor("AFLOOR");
    static const zvstring toga_lk_shown("TOGA LK");
    static const zvstring afloor_shown("A. FLOOR");
    static const zvstring idle("IDLE");
    static const zvstring retard("RETARD");
    static const zvstring flare("FLARE");
    static const zvstring rollout("ROLLOUT");
    if (mode == arm)
    {
        static const zvstring man("MAN");
        static const zvstring lever_texts[] = {zvstring("THR"), zvstring("MCT"), zvstring("TOGA")};
        // Clamping keeps the index within the three texts; a position of 5 shows TOGA and -1 shows
        // THR. Only THR, at index 0, gets an amber box; the other detents get a white one.
        const int32 lever = std::clamp(s.ThrustLeverPosition, 0, 2);
        display_draw::SetColour(paint, a380_white);
        paint.Text(66, kFirst, man, kSize, 1);
        paint.Text(66, kSecond, lever_texts[lever], kSize, 1);
        display_draw::SetColour(paint, lever == 0 ? a380_amber : a380_white);
        paint.Rect(30, kSecond, 72, 50, 2);
        return;
    }
    if (mode == toga_lk || mode == afloor)
    {
        display_draw::SetColour(paint, a380_green);
        paint.Text(66, kFirst, mode == toga_lk ? toga_lk_shown : afloor_shown, kSize, 1);
        // The amber box is shown only while Flasher is set, so it blinks.
        if (s.Flasher)
        {
            display_draw::SetColour(paint, a380_amber);
            paint.Rect(10, kFirst, 112, 25, 2);
        }
        return;
    }
    // DES and IDLE both show THR IDLE; this table has no empty text, so Shown never returns null
    // for it.
    static const mode_row table[] = {
        {zvstring("SPD"), zvstring("SPEED")},     {zvstring("MACH"), zvstring("MACH")},
        {zvstring("DES"), zvstring("THR IDLE")},  {zvstring("IDLE"), zvstring("THR IDLE")},
        {zvstring("THR_LVR"), zvstring("THR LVR")}, {zvstring("CLB"), zvstring("THR CLB")},
    };
    const zvstring& vertical = s.AutopilotActiveVerticalMode;
    // IDLE shows RETARD instead of THR IDLE only while the autopilot is active in FLARE or
    // ROLLOUT.
    const bool retarding = mode == idle && s.AutopilotActive && (vertical == flare || vertical == rollout);
    display_draw::SetColour(paint, a380_green);
    paint.Text(66, kFirst, retarding ? retard : *Shown(mode, table), kSize, 1);
    if (s.AutopilotModeChangeSpeed)
    {
        display_draw::SetColour(paint, a380_white);
        paint.Rect(23, kFirst, 86, 25, 2);
    }
}

// 7 to 9: the active vertical mode with its target, the armed vertical and approach modes.
template <typename P>
void display_a380::DrawPFDVerticalModes(P& paint)
{
    using namespace a380_pfd_fma;
    const display_a380_state& s = state;
    const zvstring& vertical = s.AutopilotActiveVerticalMode;  // V
    static const zvstring vs("VS");
    static const zvstring fpa("FPA");
    if (!vertical.IsEmpty())
    {
        // Texts in this block are placed relative to x 185 on the first row until the Pop below,
        // so the mode name sits at -15 and its target at +20.
        paint.PushTranslate(185, kFirst);
        display_draw::SetColour(paint, a380_green);
        if (vertical == vs || vertical == fpa)
        {
            paint.Text(-15, 0, vertical, kSize, 2);
            // A target with no value is not written; the mode stays.
            const float64 target_value = vertical == vs
                                             ? float64(s.SelectedVerticalSpeed) * 196.85039
                                             : float64(s.SelectedFlightPathAngle * a380_pfd::kDegreesPerRadian);
            zvstring target;
            // Vertical speed is written with no decimals; flight path angle is written with one
            // decimal and, below, a degree sign.
            if (display_frame::AssignDecimals(target, target_value, vertical == vs ? 0 : 1))
            {
                if (vertical == fpa)
                    target += char16_t(0xB0);
                display_draw::SetColour(paint, a380_cyan);
                paint.Text(20, 0, target, kSize, 1);
            }
        }
        else
        {
            // FMC modes drop their suffix, and PATH_FMC and VS_FMC also show DES; capture modes
            // are drawn with a leading space and a trailing asterisk.
            static const mode_row table[] = {
                {zvstring("CLB"), zvstring("OP CLB")},       {zvstring("DES"), zvstring("OP DES")},
                {zvstring("HOLD"), zvstring("ALT")},         {zvstring("ALT_CRZ"), zvstring("ALT CRZ")},
                {zvstring("CLB_FMC"), zvstring("CLB")},      {zvstring("DES_FMC"), zvstring("DES")},
                {zvstring("PATH_FMC"), zvstring("DES")},     {zvstring("VS_FMC"), zvstring("DES")},
                {zvstring("CLB_EXP"), zvstring("EXP CLB")},  {zvstring("DES_EXP"), zvstring("EXP DES")},
                {zvstring("ALT_CST"), zvstring("ALT CST")},  {zvstring("ALT_CAPT"), zvstring(" ALT*")},
                {zvstring("ALT_CSTC"), zvstring(" ALT CST*")}, {zvstring("GS_CAPT"), zvstring(" GS*")},
                {zvstring("TAKEOFF"), zvstring("SRS")},
            };
            paint.Text(0, 0, *Shown(vertical, table), kSize, 1);
        }
        paint.Pop();
        // The box is drawn in absolute coordinates, after the Pop.
        if (s.AutopilotModeReversionVertical || s.AutopilotModeChangeVertical)
        {
            display_draw::SetColour(paint, a380_white);
            paint.Rect(142, kFirst, 86, 25, 2);
        }
    }

    // Cyan is set once and covers both armed texts.
    display_draw::SetColour(paint, a380_cyan);
    if (!s.AutopilotArmedVerticalMode.IsEmpty())
    {
        // An armed FLARE maps to an empty text, so nothing is drawn for it.
        static const mode_row table[] = {
            {zvstring("DES_FMC"), zvstring("DES")},  {zvstring("CLB_FMC"), zvstring("CLB")},
            {zvstring("PATH_FMC"), zvstring("DES")}, {zvstring("ALT_CAPT"), zvstring("ALT")},
            {zvstring("ALT_CAPTC"), zvstring("ALT CST")}, {zvstring("FLARE"), zvstring()},
        };
        if (const zvstring* shown = Shown(s.AutopilotArmedVerticalMode, table))
            paint.Text(140, kSecond, *shown, kSize, 0);
    }
    if (!s.AutopilotArmedApproachMode.IsEmpty())
    {
        static const mode_row table[] = {{zvstring("GS_CAPT"), zvstring("GS")}};
        // The single row has a text, so the dereference of Shown's result cannot meet null here.
        paint.Text(230, kSecond, *Shown(s.AutopilotArmedApproachMode, table), kSize, 2);
    }
}

// 10: the active and armed lateral modes.
template <typename P>
void display_a380::DrawPFDLateralModes(P& paint)
{
    using namespace a380_pfd_fma;
    const display_a380_state& s = state;
    if (!s.AutopilotActiveLateralMode.IsEmpty())
    {
        // An active LOC_CAPT is drawn as " LOC*", while an armed one is drawn as plain LOC.
        static const mode_row table[] = {
            {zvstring("NAV_FMC"), zvstring("NAV")},       {zvstring("NAV_APP"), zvstring("APP NAV")},
            {zvstring("LOC_CAPT"), zvstring(" LOC*")},    {zvstring("TRK"), zvstring("TRACK")},
            {zvstring("GA_TRK"), zvstring("GA TRK")},     {zvstring("RUNWAY"), zvstring("RWY")},
        };
        display_draw::SetColour(paint, a380_green);
        paint.Text(297, kFirst, *Shown(s.AutopilotActiveLateralMode, table), kSize, 1);
        if (s.AutopilotModeReversionLateral || s.AutopilotModeChangeLateral)
        {
            display_draw::SetColour(paint, a380_white);
            paint.Rect(248, kFirst, 98, 25, 2);
        }
    }
    if (!s.AutopilotArmedLateralMode.IsEmpty())
    {
        // An armed ROLLOUT maps to an empty text and is suppressed, which is why the result is
        // checked before drawing.
        static const mode_row table[] = {
            {zvstring("NAV_FMC"), zvstring("NAV")},
            {zvstring("NAV_APP"), zvstring("APP NAV")},
            {zvstring("LOC_CAPT"), zvstring("LOC")},
            {zvstring("ROLLOUT"), zvstring()},
        };
        if (const zvstring* shown = Shown(s.AutopilotArmedLateralMode, table))
        {
            display_draw::SetColour(paint, a380_cyan);
            paint.Text(297, kSecond, *shown, kSize, 1);
        }
    }
}

// 11 to 14: approach capability, decision height, autopilots, flight directors, autothrust.
template <typename P>
void display_a380::DrawPFDEngagementStatus(P& paint)
{
    using namespace a380_pfd_fma;
    const display_a380_state& s = state;
    display_draw::SetColour(paint, a380_white);
    // The category and decision height are placed relative to x 356 until the Pop below; the
    // autopilot, flight director and autothrust texts use absolute x.
    paint.PushTranslate(356, 0);
    // A capability of zero or less shows no category; a capability of 3 shows "CAT 3".
    if (s.AutopilotApproachCapability > 0)
    {
        static const zvstring dual("DUAL");
        static const zvstring single("SINGLE");
        zvstring number;
        zvstring::AssignInt64(number, s.AutopilotApproachCapability, 0, 10);
        zvstring category("CAT ");
        category += number;
        paint.Text(50.5f, kFirst, category, kSize, 1);
        const bool both = s.AutopilotActive0 && s.AutopilotActive1;
        // Both autopilots give DUAL, exactly one gives SINGLE, and with neither engaged the second
        // row stays empty.
        const bool one = s.AutopilotActive0 != s.AutopilotActive1;
        if (both || one)
            paint.Text(50.5f, kSecond, both ? dual : single, kSize, 1);
        if (s.AutopilotApproachCapabilityChanged)
        {
            // The box covers two rows when DUAL or SINGLE is shown, and only the category row
            // otherwise.
            if (both || one)
                paint.Rect(10, kSecond, 81, 50, 2);
            else
                paint.Rect(10, kFirst, 81, 25, 2);
        }
    }
    if (s.DecisionHeightEntered)
    {
        static const zvstring dh("DH");
        static const zvstring no("NO");
        paint.Text(10, kThird, dh, kSize, 0);
        // A height with no value, or none a readout shows, shows neither a number nor "NO".
        const float32 feet = s.DecisionHeight * a380_pfd::kFeetPerMetre;
        if (display_frame::Showable(float64(feet)))
        {
            zvstring value;
            // A positive height is rounded to whole feet; zero or below shows NO, so an entered
            // height of 0 m reads NO.
            if (feet > 0)
                zvstring::AssignFloat64Decimals(value, float64(feet), 0);
            else
                value = no;
            float32 w = 0, h = 0;
            paint.TextSize(value, kSize, w, h);
            display_draw::SetColour(paint, a380_cyan);
            paint.Text(15 + w, kThird, value, kSize, 0);
            // White is restored here because the autopilot and flight director texts after this
            // rely on it.
            display_draw::SetColour(paint, a380_white);
        }
    }
    paint.Pop();

    static const zvstring ap_both("AP 1+2");
    static const zvstring ap_two("AP 2");
    static const zvstring ap_one("AP 1");
    const bool ap0 = s.AutopilotActive0, ap1 = s.AutopilotActive1;
    if (ap0 || ap1)
    {
        // Both autopilots give "AP 1+2"; otherwise AutopilotActive1 gives "AP 2" and
        // AutopilotActive0 gives "AP 1".
        paint.Text(477, kFirst, ap0 && ap1 ? ap_both : (ap1 ? ap_two : ap_one), kSize, 0);
        if (s.AutopilotStateChanged)
            paint.Rect(467, kFirst, 84, 25, 2);
    }
    static const zvstring fd_both("1 FD 2");
    static const zvstring fd_two("- FD 2");
    static const zvstring fd_one("1 FD -");
    const bool fd0 = s.FlightDirectorActive0, fd1 = s.FlightDirectorActive1;
    if (fd0 || fd1)
    {
        // A dash stands for an off director, so only director 0 engaged reads "1 FD -".
        paint.Text(509, kSecond, fd0 && fd1 ? fd_both : (fd1 ? fd_two : fd_one), kSize, 1);
        if (s.FlightDirectorStateChanged)
            paint.Rect(467, kSecond, 84, 25, 2);
    }
    if (!s.AutopilotActiveAutoThrustMode.IsEmpty())
    {
        static const zvstring athr("A/THR");
        static const zvstring arm("ARM");
        // A/THR is cyan while the mode is ARM and white in every other mode; its change box is
        // always white.
        display_draw::SetColour(paint, s.AutopilotActiveAutoThrustMode == arm ? a380_cyan : a380_white);
        paint.Text(509, kThird, athr, kSize, 1);
        if (s.AutoThrustStateChange)
        {
            display_draw::SetColour(paint, a380_white);
            paint.Rect(467, kThird, 84, 25, 2);
        }
    }
}
