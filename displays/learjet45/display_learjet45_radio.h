/*
 * Draws one side's radio tuning unit from the display state in a fixed order: the yellow cursor
 * frame, the green field rules, the pale-yellow labels numbered by side, the active and standby
 * frequencies, transponder code, TCAS mode and ADF. It then draws either the dim-display overlay,
 * when Cursor is 8, or the TCAS range and altitude band. RenderRadio reads the inputs first, so
 * DrawRadioPage always sees this frame's values. All text passes through the shared readout_text
 * and readout_digits buffers, which hold the last text drawn after a call.
 */
#pragma once
// Screen 2, the radio tuning unit of one side: COM and NAV frequencies, transponder, TCAS mode and
// range, ADF, the cursor frame of the field being tuned and the dim-display overlay.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_radio
{
// Text size for labels; the width lambda also measures labels at this size to place the gaps in
// the rules. kValueSize is the size of the frequency and code readouts.
constexpr float32 kLabelSize = 14.5f;
constexpr float32 kValueSize = 26.1f;
}  // namespace learjet45_radio

// P is the painter type; it must provide the Text, TextSize, Line, Rect and FillRect calls used
// below.
template <typename P>
void display_learjet45::RenderRadio(P& paint)
{
    ReadRadioInputs();
    display_frame::BeginScreen(paint, kRadioWidth, kRadioHeight, learjet45_background);
    // Page is zero-based and sides are one-based: page 0, also the value when Page is missing,
    // draws side 1, and page 1 draws side 2.
    DrawRadioPage(paint, state.Page + 1);
}

template <typename P>
void display_learjet45::DrawRadioPage(P& paint, int32 side)
{
    using namespace learjet45_radio;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    // Side 1 shows the first receivers; any other side the second ones under its own number
    // (a page of 2 reads "COM3" over COM 2's frequencies).
    const bool first = side == 1;

    // 1: the cursor frame.
    if (s.Cursor != 8)
    {
        // The starting position stays for any cursor outside 0 to 7 (8 never gets here), framing
        // the right-hand field of the y 58 row. Cursors 0 and 1 both frame the COM active field.
        float32 x = 101.5f, y = 58;
        switch (s.Cursor)
        {
        case 0:
        case 1:
            x = 18, y = 176;
            break;
        case 2:
            x = 101.5f, y = 176;
            break;
        case 3:
            x = 18, y = 117;
            break;
        case 4:
            x = 18, y = 92;
            break;
        case 5:
            x = 101.5f, y = 117;
            break;
        case 6:
            x = 18, y = 58;
            break;
        case 7:
            x = 18, y = 27;
            break;
        default:
            break;
        }
        // The frame's size is the same at every position; only its corner moves.
        display_draw::RectFrameColour(paint, x, y, 75.5f, 19, 2, learjet45_yellow);
    }

    // 2: the field rules, the top and middle ones broken by the labels of side 1's width.
    static const zvstring kCom1("COM1"), kNav1("NAV1"), kAtc("ATC/TCAS"), kAdf("ADF"), kTcasDisplay("TCAS DSPY");
    // The rules start a few units past a label's right edge, so a wider label leaves a longer gap.
    const auto width = [&](const zvstring& text) {
        float32 w = 0, h = 0;
        paint.TextSize(text, kLabelSize, w, h);
        return w;
    };
    SetColour(paint, learjet45_green);
    paint.Line(97.5f, 239, 97.5f, 14, 2);
    paint.Line(14, 239, 14, 14, 2);
    paint.Line(181, 239, 181, 14, 2);
    paint.Line(14, 14, 181, 14, 2);
    paint.Line(14, 239, 17, 239, 2);
    // Example: with a COM1 label 40 wide, the top-left rule runs from x 60 to 100.5, crossing the
    // centre divider at x 97.5.
    paint.Line(width(kCom1) + 20, 239, 100.5f, 239, 2);
    paint.Line(width(kNav1) + 103.5f, 239, 181, 239, 2);
    paint.Line(14, 145, 17, 145, 2);
    paint.Line(width(kAtc) + 20, 145, 100.5f, 145, 2);
    paint.Line(width(kAdf) + 103.5f, 145, 181, 145, 2);
    paint.Line(14, 81, 17, 81, 2);
    paint.Line(width(kTcasDisplay) + 20, 81, 181, 81, 2);

    // 3: the labels.
    static const zvstring kCom("COM"), kNav("NAV");
    SetColour(paint, learjet45_pale_yellow);
    // Writes the side number in base 10. Both labels append it, so side 2 reads COM2 and NAV2.
    zvstring::AssignInt64(readout_digits, side, 0, 10);
    readout_text = kCom;
    readout_text += readout_digits;
    paint.Text(18.5f, 239, readout_text, kLabelSize, 16);
    readout_text = kNav;
    readout_text += readout_digits;
    paint.Text(102, 239, readout_text, kLabelSize, 16);
    paint.Text(18.5f, 145, kAtc, kLabelSize, 16);
    paint.Text(102, 145, kAdf, kLabelSize, 16);
    paint.Text(18.5f, 81, kTcasDisplay, kLabelSize, 16);

    // 4: the values of the side.
    const float32 com = first ? s.COM1Frequency : s.COM2Frequency;
    const float32 com_standby = first ? s.COM1StandbyFrequency : s.COM2StandbyFrequency;
    const float32 nav = first ? s.NAV1Frequency : s.NAV2Frequency;
    const float32 nav_standby = first ? s.NAV1StandbyFrequency : s.NAV2StandbyFrequency;
    const float32 adf = first ? s.ADF1Frequency : s.ADF2Frequency;
    // Frequencies are scaled by 1e-6: an input of 121500000 shows as 121.500 with three decimals.
    // NAV uses two decimals, so 110300000 shows as 110.30.
    learjet45_text::AssignDecimals(readout_text, float64(com) * 1e-6, 3);
    paint.Text(16, 201, readout_text, kValueSize, 0);
    // Standby values are drawn in cyan, active values in pale yellow.
    SetColour(paint, learjet45_cyan);
    learjet45_text::AssignDecimals(readout_text, float64(com_standby) * 1e-6, 3);
    paint.Text(16, 173, readout_text, kValueSize, 0);
    static const zvstring kTemp1("TEMP-10"), kTemp2("TEMP- 2");
    paint.Text(32, 158, first ? kTemp1 : kTemp2, kLabelSize, 0);
    SetColour(paint, learjet45_pale_yellow);
    learjet45_text::AssignDecimals(readout_text, float64(nav) * 1e-6, 2);
    paint.Text(107, 201, readout_text, kValueSize, 0);
    SetColour(paint, learjet45_cyan);
    learjet45_text::AssignDecimals(readout_text, float64(nav_standby) * 1e-6, 2);
    paint.Text(107, 173, readout_text, kValueSize, 0);
    // The transponder code is shown with no decimals. Side 1 draws it in pale yellow, every other
    // side in yellow.
    SetColour(paint, first ? learjet45_pale_yellow : learjet45_yellow);
    learjet45_text::AssignDecimals(readout_text, float64(s.TransponderCode), 0);
    paint.Text(32, 114, readout_text, kValueSize, 0);
    static const zvstring kTa("1 TA"), kTaRa("1 TA/RA"), kStandby("1 STANDBY");
    SetColour(paint, first ? learjet45_yellow : learjet45_green);
    // TCASMode 1 shows kTa and 2 shows kTaRa. Any other value, including the unconnected 0, shows
    // kStandby.
    paint.Text(28, 102, s.TCASMode == 1 ? kTa : (s.TCASMode == 2 ? kTaRa : kStandby), kLabelSize, 0);
    static const zvstring kDcmsc("DCMSC");
    SetColour(paint, learjet45_pale_yellow);
    paint.Text(41, 89, kDcmsc, kLabelSize, 0);
    // ADF is scaled by 0.001 with one decimal, so 350000 shows as 350.0.
    learjet45_text::AssignDecimals(readout_text, float64(adf) * 0.001, 1);
    paint.Text(119, 114, readout_text, kValueSize, 0);
    SetColour(paint, learjet45_green);
    paint.Text(129, 102, kAdf, kLabelSize, 0);

    // Cursor 8 draws no cursor frame (step 1) and replaces the TCAS range and band with the
    // overlay, so the function returns early.
    if (s.Cursor == 8)
    {
        // 5: the dim-display overlay over the lower fields.
        static const zvstring kTune("TUNE TO DIM DISPLAY"), kAnyKey("ANY KEY TO RETURN");
        SetColour(paint, learjet45_background);
        // The fill reaches 2 units past the magenta outline on each side, covering the green rules
        // at x 14 and 181 beneath it.
        paint.FillRect(12, 14, 171, 67);
        SetColour(paint, learjet45_magenta);
        paint.Rect(14, 14, 167, 67, 2);
        paint.Text(97.5f, 81, kTune, 17.4f, 33);
        SetColour(paint, learjet45_yellow);
        paint.Text(97.5f, 24, kAnyKey, kLabelSize, 17);
        // The bar's full width is 100.2, the same as its green frame: a brightness of 1 fills the
        // frame and 0.5 fills half of it.
        paint.FillRect(47.4f, 38.5f, s.DisplayBrightness * 100.2f, 19);
        SetColour(paint, learjet45_green);
        paint.Rect(47.4f, 38.5f, 100.2f, 19, 2);
        return;
    }

    // 6: TCAS range and altitude band.
    static const zvstring kRange("RANGE:"), kAbove("ABOVE"), kNormal("NORMAL"), kBelow("BELOW");
    SetColour(paint, learjet45_cyan);
    paint.Text(20, 55, kRange, kLabelSize, 0);
    SetColour(paint, first ? learjet45_yellow : learjet45_green);
    // The range is scaled by 0.00053996 and shown with no decimals; an input of 18520 scales to
    // about 10.
    learjet45_text::AssignDecimals(readout_text, float64(s.TCASRange * 0.00053996f), 0);
    paint.Text(67, 52, readout_text, kValueSize, 0);
    SetColour(paint, learjet45_cyan);
    const float32 band = s.TCASAltitudeBand;
    // A band above 0.5 shows kAbove, -0.5 to 0.5 shows kNormal, and anything lower shows kBelow. A
    // NaN fails both tests and also shows kBelow.
    paint.Text(24, 24, band > 0.5f ? kAbove : (band >= -0.5f ? kNormal : kBelow), 20.3f, 0);
}
