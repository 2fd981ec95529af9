/*
 * RenderRadioControl first walks kRadioInputs into state, then paints the fixed grid, hands the
 * page to one page painter and ends with the bottom row. The canvas's y grows upward: the bottom
 * row lies in 0 to 95.5, and the top cells are placed at 382 with their standby line below. Page
 * painters build their cells from shared helpers: the active/standby field, the option pair,
 * toggle and two- and three-line selectors, the volume bar and the vertical label. Each helper
 * sets its colour before it draws and pops every translate it pushes. A highlight is always a
 * filled box (green, cyan or white) with the text over it in the background colour.
 */
#pragma once
// Screen 4, the audio and radio control display: a grid of eight cells, one of ten pages chosen by
// Page, then the bottom row (interphone, microphone, transponder). Frequencies arrive in hertz;
// their texts are worked out in 32-bit floats, as the panel computes them (a 350.5 kHz ADF reads
// "351" at 0 decimals only because the float product lies just above the half). Included by
// display_q400.h after the class.
#include "foundation/zvstring.h"

namespace q400_radio
{
using state = display_q400_state;
using entry = state::entry;

// Every input the radio screen reads, with its reading mode. The two squawk codes arrive as floats
// and are rounded only when turned into text. The NAV, DME and ADF names shared with screen 1 are
// walked into the same state members.
inline constexpr entry kRadioInputs[] = {
    entry::Int("Page", &state::Page),
    entry::Int("Cursor", &state::Cursor),
    entry::Int("Mode", &state::Mode),
    entry::Flag("Flasher", &state::Flasher),
    entry::Int("MicrophoneSelector", &state::MicrophoneSelector),
    entry::Float("VHF1Frequency", &state::VHF1Frequency),
    entry::Float("VHF1FrequencyStandby", &state::VHF1FrequencyStandby),
    entry::Flag("VHF1SquelchOpen", &state::VHF1SquelchOpen),
    entry::Flag("VHF1AudioOn", &state::VHF1AudioOn),
    entry::Float("VHF1Volume", &state::VHF1Volume),
    entry::Float("VHF2Frequency", &state::VHF2Frequency),
    entry::Float("VHF2FrequencyStandby", &state::VHF2FrequencyStandby),
    entry::Flag("VHF2SquelchOpen", &state::VHF2SquelchOpen),
    entry::Flag("VHF2AudioOn", &state::VHF2AudioOn),
    entry::Float("VHF2Volume", &state::VHF2Volume),
    entry::Float("HFFrequency", &state::HFFrequency),
    entry::Float("HFFrequencyStandby", &state::HFFrequencyStandby),
    entry::Flag("HFSquelchOpen", &state::HFSquelchOpen),
    entry::Flag("HFAudioOn", &state::HFAudioOn),
    entry::Float("HFVolume", &state::HFVolume),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV1FrequencyStandby", &state::NAV1FrequencyStandby),
    entry::Float("NAV1LocalizerSignalStrength", &state::NAV1LocalizerSignalStrength),
    entry::Float("NAV1GlideSlopeSignalStrength", &state::NAV1GlideSlopeSignalStrength),
    entry::Flag("NAV1AutoTuning", &state::NAV1AutoTuning),
    entry::Flag("NAV1AudioOn", &state::NAV1AudioOn),
    entry::Float("NAV1Volume", &state::NAV1Volume),
    entry::Float("DME1Strength", &state::DME1Strength),
    entry::Flag("DME1AudioOn", &state::DME1AudioOn),
    entry::Float("DME1Volume", &state::DME1Volume),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV2FrequencyStandby", &state::NAV2FrequencyStandby),
    entry::Float("NAV2LocalizerSignalStrength", &state::NAV2LocalizerSignalStrength),
    entry::Float("NAV2GlideSlopeSignalStrength", &state::NAV2GlideSlopeSignalStrength),
    entry::Flag("NAV2AutoTuning", &state::NAV2AutoTuning),
    entry::Flag("NAV2AudioOn", &state::NAV2AudioOn),
    entry::Float("NAV2Volume", &state::NAV2Volume),
    entry::Float("DME2Strength", &state::DME2Strength),
    entry::Flag("DME2AudioOn", &state::DME2AudioOn),
    entry::Float("DME2Volume", &state::DME2Volume),
    entry::Float("ADF1Frequency", &state::ADF1Frequency),
    entry::Float("ADF1FrequencyStandby", &state::ADF1FrequencyStandby),
    entry::Float("ADF1SignalStrength", &state::ADF1SignalStrength),
    entry::Flag("ADF1Test", &state::ADF1Test),
    entry::Flag("ADF1ANT", &state::ADF1ANT),
    entry::Flag("ADF1BFO", &state::ADF1BFO),
    entry::Flag("ADF11KHZ", &state::ADF11KHZ),
    entry::Flag("ADF1AudioOn", &state::ADF1AudioOn),
    entry::Float("ADF1Volume", &state::ADF1Volume),
    entry::Float("ADF2Frequency", &state::ADF2Frequency),
    entry::Float("ADF2FrequencyStandby", &state::ADF2FrequencyStandby),
    entry::Float("ADF2SignalStrength", &state::ADF2SignalStrength),
    entry::Flag("ADF2Test", &state::ADF2Test),
    entry::Flag("ADF2ANT", &state::ADF2ANT),
    entry::Flag("ADF2BFO", &state::ADF2BFO),
    entry::Flag("ADF21KHZ", &state::ADF21KHZ),
    entry::Flag("ADF2AudioOn", &state::ADF2AudioOn),
    entry::Float("ADF2Volume", &state::ADF2Volume),
    entry::Flag("MarkerTest", &state::MarkerTest),
    entry::Flag("MarkerAudioOn", &state::MarkerAudioOn),
    entry::Float("MarkerVolume", &state::MarkerVolume),
    entry::Float("SquawkCode", &state::SquawkCode),
    entry::Float("SquawkCodeStandby", &state::SquawkCodeStandby),
    entry::Flag("ATCSystem", &state::ATCSystem),
    entry::Int("ATCMode", &state::ATCMode),
    entry::Int("ATCAltitudeReportingSystem", &state::ATCAltitudeReportingSystem),
    entry::Flag("TCASSystemTest", &state::TCASSystemTest),
    entry::Flag("TCASAbsoluteAltitude", &state::TCASAbsoluteAltitude),
    entry::Int("TCASAltitudeBand", &state::TCASAltitudeBand),
    entry::Int("TCASTrafficAdvisory", &state::TCASTrafficAdvisory),
    entry::Flag("InterphoneAudioOn", &state::InterphoneAudioOn),
    entry::Float("InterphoneVolume", &state::InterphoneVolume),
    entry::Flag("SpeakerAudioOn", &state::SpeakerAudioOn),
    entry::Float("SpeakerVolume", &state::SpeakerVolume),
};

// Built on the first call and returned on every later one, like the screen 1 and head-up readers.
inline const display_q400::reader& RadioReader()
{
    static const display_q400::reader walk(kRadioInputs);
    return walk;
}

// The grid divides the canvas into two 202-wide columns and four 95.5-high rows.
inline constexpr float32 kCanvasWidth = 404;
inline constexpr float32 kCanvasHeight = 382;
inline constexpr float32 kLabelSize = 29;
// Distance between the stacked characters of a vertical label. A four-character name spans 3 ×
// 22.33 = 66.99 below its first baseline, inside the 95-high reversed block.
inline constexpr float32 kLabelStep = 22.33f;
inline constexpr float32 kActiveSize = 40.6f;
inline constexpr float32 kStandbySize = 34.8f;
inline constexpr float32 kOptionSize = 37.7f;
inline constexpr float32 kRowSize = 34.8f;
// kRowStep equals kRowBoxHeight, and kUpperRow is twice it. A selector's rows therefore sit at y,
// y + 29.58 and y + 59.16, and their highlight boxes meet edge to edge.
inline constexpr float32 kRowStep = 29.58f;
inline constexpr float32 kUpperRow = 59.16f;
inline constexpr float32 kRowBoxHeight = 29.58f;
// Raises each selector highlight box 2.61 above its row's text baseline.
inline constexpr float32 kRowBoxRaise = 2.61f;
inline constexpr float32 kSmallSize = 26.1f;
// Full height of a volume bar's outline. The fill is volume × 55, so a volume of 0.5 fills 27.5.
inline constexpr float32 kBarHeight = 55;

// Frequency texts, computed in 32-bit floats.
inline zvstring MegahertzText(float32 hertz) { return q400_text::Decimals(hertz * 1e-6f, 3); }
// decimals is 0 or 1, taken from an ADF 1 KHZ flag on the main page and always 1 on the ADF page.
// 350000 Hz gives 350 before formatting.
inline zvstring KilohertzText(float32 hertz, uint32 decimals)
{
    return q400_text::Decimals(hertz * 0.001f, decimals);
}

inline bool IsILS(float32 hertz)
{
    const float32 m = hertz * 1e-6f;
    // Only 108.1 to 111.95 MHz can be ILS. The lower bound sits just under 108.1, so a float
    // product a hair below 108.1 still passes. A NaN fails both comparisons and returns false.
    if (!(m >= 108.0999f && m <= 111.95f))
        return false;
    // Inside the band, an odd count of tenths means ILS: 109.3 MHz gives 1093, an ILS label, and
    // 109.2 gives 1092, a VOR label.
    return display_frame::ToInt(m * 10.0f) % 2 != 0;
}

// "12  00" for code 1200; a code that is not finite or beyond the int32 range shows nothing, as
// the frequencies do.
inline zvstring TransponderText(float32 code)
{
    // Adding 0.5 in float64 and then truncating rounds half up for positive codes, so 1199.6
    // becomes 1200. Readout then yields the int32 only when that is possible.
    const std::optional<int32> n = display_frame::Readout(std::trunc(float64(code) + 0.5));
    if (!n)
        return zvstring();
    // The first half holds the hundreds and the second half the remainder, each written with two
    // digits, so code 7 shows as "00  07".
    zvstring text = zvstring::FromInt64(*n / 100, 2, 10);
    text += zvstring("  ");
    text += zvstring::FromInt64(*n % 100, 2, 10);
    return text;
}

inline bool NAVReceived(float32 localizer, float32 glide_slope, float32 dme)
{
    // Any one strength above 0.01 is enough. If all three are at or below it, or NaN, the active
    // frequency stays white.
    return localizer > 0.01f || glide_slope > 0.01f || dme > 0.01f;
}

// The VHF and ADF fields: mode 2, or modes 1 and 3 on this display's side.
inline bool Tunable(int32 mode, bool own_side) { return mode == 2 || ((mode == 1 || mode == 3) && own_side); }
// The NAV fields: the FMS tunes them under mode 3.
inline bool NAVTunable(int32 mode, bool own_side) { return mode == 2 || (mode == 1 && own_side); }

inline const char* MicrophoneName(int32 selector)
{
    static constexpr const char* kNames[] = {"VHF1", "VHF2", "HF", "AUX1", "AUX2", "SERV/INT", "PA"};
    // Selectors 0 to 6 map to the seven names. Any other value gives nullptr, and the bottom row
    // then draws no microphone name.
    return selector >= 0 && selector < 7 ? kNames[selector] : nullptr;
}

// Places a box of the text's measured size by the alignment, then the text on it in the
// background colour; without the box the text is in white.
template <typename P>
void TextOnBox(P& paint, float32 x, float32 y, const zvstring& text, float32 size, int32 alignment, bool boxed)
{
    // The box is measured on the text and placed with the same anchor and alignment code as the
    // text, so the two cover the same extent.
    if (boxed)
    {
        float32 w = 0, h = 0;
        paint.TextSize(text, size, w, h);
        display_draw::SetColour(paint, q400_green);
        display_draw::FillRectAligned(paint, x, y, w, h, alignment);
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_white);
    paint.Text(x, y, text, size, alignment);
}
}  // namespace q400_radio

template <typename P>
void display_q400::RenderRadioControl(P& paint)
{
    using namespace q400_radio;
    // The walk comes first so that every painter below sees this frame's inputs.
    q400_walk::Walk(RadioReader(), Inputs, state);
    display_frame::BeginScreen(paint, q400_radio::kCanvasWidth, q400_radio::kCanvasHeight, q400_background);
    display_draw::SetColour(paint, q400_white);
    // Lines at 286.5, 191 and 95.5, with the centre line at 202, cut the canvas into eight 202 ×
    // 95.5 cells. No page redraws them.
    paint.Line(0, 286.5f, 404, 286.5f, 2);
    paint.Line(0, 191, 404, 191, 2);
    paint.Line(0, 95.5f, 404, 95.5f, 2);
    paint.Line(202, 0, 202, 382, 2);
    // Page 0 is the main page and page 1 the audio page. Pages 2 to 4 become COM radios 1 to 3 by
    // subtracting 1, pages 5 and 6 become NAV receivers 1 and 2 by subtracting 4, and pages 7 and
    // 8 become ADF receivers 1 and 2 by subtracting 6. Any other Page draws the empty grid only.
    switch (state.Page)
    {
    case 0:
        DrawRadioMainPage(paint);
        break;
    case 1:
        DrawAudioPage(paint);
        break;
    case 2:
    case 3:
    case 4:
        DrawComPage(paint, state.Page - 1);
        break;
    case 5:
    case 6:
        DrawNAVPage(paint, state.Page - 4);
        break;
    case 7:
    case 8:
        DrawADFPage(paint, state.Page - 6);
        break;
    case 9:
        DrawTCASPage(paint);
        break;
    default:
        break;
    }
    // The bottom row is drawn on every page, including an unknown one.
    DrawRadioBottomRow(paint);
}

template <typename P>
void display_q400::DrawVerticalLabel(P& paint, float32 x, float32 y, bool reversed, const zvstring& name)
{
    using namespace q400_radio;
    // A reversed label is a white block one "A" wide plus 5 on each side and 95 tall, running from
    // y down to y − 95. The letters are then drawn over it in the background colour. One letter's
    // width suffices because each character is drawn on its own line.
    if (reversed)
    {
        float32 w = 0, h = 0;
        paint.TextSize(zvstring("A"), kLabelSize, w, h);
        display_draw::SetColour(paint, q400_white);
        paint.FillRect(x - 5, y - 95, w + 10, 95);
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_white);
    // One character per line, stepping 22.33 down from y. In " HF " and "MKR " the spaces take
    // stacked places like letters.
    for (int64 i = 0; i < name.Length(); ++i)
        paint.Text(x + 7, y - kLabelStep * float32(i), zvstring(name[i]), kLabelSize, 33);
}

template <typename P>
void display_q400::DrawVolumeBar(P& paint, float32 x, float32 y, bool audio_on, float32 volume, float32 width)
{
    using namespace q400_radio;
    // Green when that audio is on, white otherwise. The same colour fills the bar and draws its
    // outline.
    display_draw::SetColour(paint, audio_on ? q400_green : q400_white);
    // Not limited: a volume above 1 stands out of its outline. One that is not finite has no bar.
    if (std::isfinite(volume * kBarHeight))
        paint.FillRect(x, y, width, volume * kBarHeight);
    // The outline is always full height, so the share that is filled shows the volume: 0.4 fills
    // 22 of 55.
    paint.Rect(x, y, width, kBarHeight, 1.4f);
}

template <typename P>
void display_q400::DrawRadioField(P& paint, float32 x, float32 y, const zvstring& name, bool selected, bool received,
                                  bool tunable, const zvstring& active, const zvstring& standby, int32 a)
{
    using namespace q400_radio;
    // a = 1 anchors both values at 101, the middle of a 202-wide cell, as the ADF and transponder
    // fields use. Any other a anchors them at 187. a also takes part in the alignment codes passed
    // to Text.
    const float32 vx = a == 1 ? 101 : 187;
    paint.PushTranslate(x, y);
    // The label is reversed only when the cursor is on a field this side cannot tune, and only on
    // frames where Flasher is set, which makes it flash.
    DrawVerticalLabel(paint, 0, 0, selected && !tunable && state.Flasher, name);
    // The active value is bright green when received. VHF, HF and the transponder always pass
    // received as true.
    display_draw::SetColour(paint, received ? q400_bright_green : q400_white);
    paint.Text(vx, 0, active, kActiveSize, 32 + a);
    // When the field is selected and tunable, the standby gets a cyan box with background-coloured
    // text, 89.2 below the active line. When it is selected but not tunable, the standby stays
    // plain cyan and the label flashes instead.
    if (selected && tunable)
    {
        float32 w = 0, h = 0;
        paint.TextSize(standby, kStandbySize, w, h);
        display_draw::SetColour(paint, q400_cyan_c);
        display_draw::FillRectAligned(paint, vx, -89.2f, w, h, a);
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_cyan_c);
    paint.Text(vx, -89.2f, standby, kStandbySize, a);
    // Pop undoes the PushTranslate, leaving the caller's position unchanged.
    paint.Pop();
}

template <typename P>
void display_q400::DrawRadioFieldDetail(P& paint, float32 x, float32 y, const zvstring& name, bool selected,
                                        bool received, const zvstring& active, const zvstring& standby, int32 a)
{
    using namespace q400_radio;
    const float32 vx = a == 1 ? 101 : 187;
    paint.PushTranslate(x, y);
    // Detail pages always reverse the label, with no flashing. They box the standby whenever the
    // cursor is on it, with no tuning test, and place it 95 below instead of 89.2.
    DrawVerticalLabel(paint, 0, 0, true, name);
    display_draw::SetColour(paint, received ? q400_bright_green : q400_white);
    paint.Text(vx, 0, active, kActiveSize, 32 + a);
    if (selected)
    {
        float32 w = 0, h = 0;
        paint.TextSize(standby, kStandbySize, w, h);
        display_draw::SetColour(paint, q400_cyan_c);
        display_draw::FillRectAligned(paint, vx, -95, w, h, a);
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_cyan_c);
    paint.Text(vx, -95, standby, kStandbySize, a);
    paint.Pop();
}

template <typename P>
void display_q400::DrawOptionPair(P& paint, float32 x, float32 y, bool left_chosen, const zvstring& title,
                                  const zvstring& left, const zvstring& right)
{
    using namespace q400_radio;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    // The title is centred at x + 101. The two choices sit 95 below at x + 20 and x + 182 with
    // alignments 0 and 2, and exactly one of them is boxed.
    paint.Text(101, 0, title, kOptionSize, 33);
    TextOnBox(paint, 20, -95, left, kOptionSize, 0, left_chosen);
    TextOnBox(paint, 182, -95, right, kOptionSize, 2, !left_chosen);
    paint.Pop();
}

template <typename P>
void display_q400::DrawOptionToggle(P& paint, float32 x, float32 y, bool on, const zvstring& text, int32 alignment)
{
    // A single word, boxed in green when on and plain white when off.
    q400_radio::TextOnBox(paint, x, y, text, q400_radio::kOptionSize, alignment, on);
}

template <typename P>
void display_q400::DrawOptionTwoLines(P& paint, float32 x, float32 y, float32 w, bool lower_chosen,
                                      const zvstring& upper, const zvstring& lower, int32 alignment)
{
    using namespace q400_radio;
    // Two rows only: the upper at y + 59.16 and the lower at y. The middle place at y + 29.58
    // stays empty.
    const float32 rows[2] = {y + kUpperRow, y};
    const zvstring* texts[2] = {&upper, &lower};
    for (int32 row = 0; row < 2; ++row)
    {
        // Row 1 is boxed when lower_chosen is set and row 0 otherwise, so exactly one row is
        // always highlighted.
        if ((row == 1) == lower_chosen)
        {
            display_draw::SetColour(paint, q400_green);
            display_draw::FillRectAligned(paint, x, rows[row] + kRowBoxRaise, w, kRowBoxHeight, alignment);
            display_draw::SetColour(paint, q400_background);
        }
        else
            display_draw::SetColour(paint, q400_white);
        paint.Text(x, rows[row], *texts[row], kRowSize, alignment);
    }
}

template <typename P>
void display_q400::DrawOptionThreeLines(P& paint, float32 x, float32 y, float32 w, int32 index, const zvstring& upper,
                                        const zvstring& middle, const zvstring& lower)
{
    using namespace q400_radio;
    const float32 rows[3] = {y + kUpperRow, y + kRowStep, y};
    const zvstring* texts[3] = {&upper, &middle, &lower};
    for (int32 row = 0; row < 3; ++row)
    {
        // Index 0 boxes the upper row, 1 the middle and 2 the lower. Any other index boxes
        // nothing, and all three rows draw in white.
        if (row == index)
        {
            display_draw::SetColour(paint, q400_green);
            // Box and text always use alignment 0 here, unlike the two-line selector, which takes
            // an alignment parameter.
            display_draw::FillRectAligned(paint, x, rows[row] + kRowBoxRaise, w, kRowBoxHeight, 0);
            display_draw::SetColour(paint, q400_background);
        }
        else
            display_draw::SetColour(paint, q400_white);
        paint.Text(x, rows[row], *texts[row], kRowSize, 0);
    }
}

template <typename P>
void display_q400::DrawRadioMainPage(P& paint)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    // On the pilot's display the number 1 radios count as this side, and on the other display the
    // number 2 radios do. This is what Tunable and NAVTunable test for modes 1 and 3.
    const bool side1 = IsPilot;
    const bool side2 = !IsPilot;
    // Cursor values 1 to 6 select VHF1, VHF2, NAV1, NAV2, ADF1 and ADF2, row by row. The left
    // column is at x 7 and the right at 209, with rows at 382, 286.5 and 191. VHF fields always
    // show as received.
    DrawRadioField(paint, 7, 382, zvstring("VHF1"), s.Cursor == 1, true, Tunable(s.Mode, side1),
                   MegahertzText(s.VHF1Frequency), MegahertzText(s.VHF1FrequencyStandby), 2);
    // Each volume bar sits 90 below its field's top (382 − 292), inside the same cell.
    DrawVolumeBar(paint, 32, 292, s.VHF1AudioOn, s.VHF1Volume, 15);
    DrawRadioField(paint, 209, 382, zvstring("VHF2"), s.Cursor == 2, true, Tunable(s.Mode, side2),
                   MegahertzText(s.VHF2Frequency), MegahertzText(s.VHF2FrequencyStandby), 2);
    DrawVolumeBar(paint, 234, 292, s.VHF2AudioOn, s.VHF2Volume, 15);
    // The label follows the active frequency: ILS1 for an odd tenths value within 108.1 to 111.95
    // MHz, VOR1 otherwise.
    DrawRadioField(paint, 7, 286.5f, zvstring(IsILS(s.NAV1Frequency) ? "ILS1" : "VOR1"), s.Cursor == 3,
                   NAVReceived(s.NAV1LocalizerSignalStrength, s.NAV1GlideSlopeSignalStrength, s.DME1Strength),
                   NAVTunable(s.Mode, side1), MegahertzText(s.NAV1Frequency), MegahertzText(s.NAV1FrequencyStandby),
                   2);
    DrawVolumeBar(paint, 32, 196.5f, s.NAV1AudioOn, s.NAV1Volume, 15);
    DrawRadioField(paint, 209, 286.5f, zvstring(IsILS(s.NAV2Frequency) ? "ILS2" : "VOR2"), s.Cursor == 4,
                   NAVReceived(s.NAV2LocalizerSignalStrength, s.NAV2GlideSlopeSignalStrength, s.DME2Strength),
                   NAVTunable(s.Mode, side2), MegahertzText(s.NAV2Frequency), MegahertzText(s.NAV2FrequencyStandby),
                   2);
    DrawVolumeBar(paint, 234, 196.5f, s.NAV2AudioOn, s.NAV2Volume, 15);
    // Each receiver's 1 KHZ flag drops the decimal on both its active and its standby text: 350000
    // Hz reads 350 with the flag set and 350.0 without it.
    const uint32 adf1_decimals = s.ADF11KHZ ? 0 : 1;
    const uint32 adf2_decimals = s.ADF21KHZ ? 0 : 1;
    // An ADF counts as received above 0.001, a lower threshold than the NAV fields' 0.01.
    DrawRadioField(paint, 7, 191, zvstring("ADF1"), s.Cursor == 5, s.ADF1SignalStrength > 0.001f,
                   Tunable(s.Mode, side1), KilohertzText(s.ADF1Frequency, adf1_decimals),
                   KilohertzText(s.ADF1FrequencyStandby, adf1_decimals), 1);
    DrawVolumeBar(paint, 32, 101, s.ADF1AudioOn, s.ADF1Volume, 15);
    DrawRadioField(paint, 209, 191, zvstring("ADF2"), s.Cursor == 6, s.ADF2SignalStrength > 0.001f,
                   Tunable(s.Mode, side2), KilohertzText(s.ADF2Frequency, adf2_decimals),
                   KilohertzText(s.ADF2FrequencyStandby, adf2_decimals), 1);
    DrawVolumeBar(paint, 234, 101, s.ADF2AudioOn, s.ADF2Volume, 15);
}

template <typename P>
void display_q400::DrawAudioPage(P& paint)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    // HF is always tunable here, so with the cursor on it the standby is boxed and the label never
    // flashes.
    DrawRadioField(paint, 7, 382, zvstring(" HF "), s.Cursor == 1, true, true, MegahertzText(s.HFFrequency),
                   MegahertzText(s.HFFrequencyStandby), 2);
    DrawVolumeBar(paint, 32, 292, s.HFAudioOn, s.HFVolume, 15);
    // Ten audio sources across the third row. Labels are 39.9 apart starting at x 7, so the last
    // one sits at 7 + 9 × 39.9 = 366.1.
    const struct
    {
        const char* name;
        bool on;
        float32 volume;
    } sources[] = {
        {"VHF1", s.VHF1AudioOn, s.VHF1Volume},
        {"VHF2", s.VHF2AudioOn, s.VHF2Volume},
        {IsILS(s.NAV1Frequency) ? "ILS1" : "VOR1", s.NAV1AudioOn, s.NAV1Volume},
        {IsILS(s.NAV2Frequency) ? "ILS2" : "VOR2", s.NAV2AudioOn, s.NAV2Volume},
        {"DME1", s.DME1AudioOn, s.DME1Volume},
        {"DME2", s.DME2AudioOn, s.DME2Volume},
        {"ADF1", s.ADF1AudioOn, s.ADF1Volume},
        {"ADF2", s.ADF2AudioOn, s.ADF2Volume},
        {"MKR ", s.MarkerAudioOn, s.MarkerVolume},
        {"SPKR", s.SpeakerAudioOn, s.SpeakerVolume},
    };
    // The bound of 10 must match the length of sources.
    for (int32 k = 0; k < 10; ++k)
    {
        const float32 step = 39.9f * float32(k);
        DrawVerticalLabel(paint, 7 + step, 191, false, zvstring(sources[k].name));
        // Each narrow bar is 8 wide and sits 20 to the right of its label, 90 below the row's top.
        DrawVolumeBar(paint, 27 + step, 101, sources[k].on, sources[k].volume, 8);
    }
}

template <typename P>
void display_q400::DrawComPage(P& paint, int32 radio)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    // radio 1 and 2 pick the VHFs. Any other value, including page 4's 3, picks HF.
    const char* name = radio == 1 ? "VHF1" : (radio == 2 ? "VHF2" : " HF ");
    const float32 active = radio == 1 ? s.VHF1Frequency : (radio == 2 ? s.VHF2Frequency : s.HFFrequency);
    const float32 standby =
        radio == 1 ? s.VHF1FrequencyStandby : (radio == 2 ? s.VHF2FrequencyStandby : s.HFFrequencyStandby);
    const bool audio = radio == 1 ? s.VHF1AudioOn : (radio == 2 ? s.VHF2AudioOn : s.HFAudioOn);
    const float32 volume = radio == 1 ? s.VHF1Volume : (radio == 2 ? s.VHF2Volume : s.HFVolume);
    const bool squelch = radio == 1 ? s.VHF1SquelchOpen : (radio == 2 ? s.VHF2SquelchOpen : s.HFSquelchOpen);
    DrawRadioFieldDetail(paint, 7, 382, zvstring(name), s.Cursor == 1, true, MegahertzText(active),
                         MegahertzText(standby), 2);
    DrawVolumeBar(paint, 32, 292, audio, volume, 15);
    // An open squelch boxes ON and a closed one boxes OFF, in the top-right cell.
    DrawOptionPair(paint, 209, 286.5f, squelch, zvstring("SQUELCH"), zvstring("ON"), zvstring("OFF"));
    display_draw::SetColour(paint, q400_white);
    // 143.25 is the middle of the 95.5 to 191 row, and 101 the middle of the left column.
    paint.Text(101, 143.25f, zvstring("CHANNELS"), kOptionSize, 17);
}

template <typename P>
void display_q400::DrawNAVPage(P& paint, int32 receiver)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    // receiver 1 is NAV1. Any other value, including page 6's 2, is NAV2.
    const bool first = receiver == 1;
    const float32 active = first ? s.NAV1Frequency : s.NAV2Frequency;
    const bool received = first ? NAVReceived(s.NAV1LocalizerSignalStrength, s.NAV1GlideSlopeSignalStrength,
                                              s.DME1Strength)
                                : NAVReceived(s.NAV2LocalizerSignalStrength, s.NAV2GlideSlopeSignalStrength,
                                              s.DME2Strength);
    const char* name = IsILS(active) ? (first ? "ILS1" : "ILS2") : (first ? "VOR1" : "VOR2");
    DrawRadioFieldDetail(paint, 7, 382, zvstring(name), s.Cursor == 1, received, MegahertzText(active),
                         MegahertzText(first ? s.NAV1FrequencyStandby : s.NAV2FrequencyStandby), 2);
    DrawVolumeBar(paint, 32, 292, first ? s.NAV1AudioOn : s.NAV2AudioOn, first ? s.NAV1Volume : s.NAV2Volume, 15);

    const bool auto_tuning = first ? s.NAV1AutoTuning : s.NAV2AutoTuning;
    // FMS and AUTO TUNE stack in the second-row left cell and are boxed together while auto tuning
    // is on.
    paint.PushTranslate(101, 286.5f);
    TextOnBox(paint, 0, -10, zvstring("FMS"), kOptionSize, 33, auto_tuning);
    TextOnBox(paint, 0, -47.7f, zvstring("AUTO TUNE"), kOptionSize, 33, auto_tuning);
    paint.Pop();

    // MKR TEST is centred in the second-row right cell: 303 is 202 + 101, and 238.75 lies midway
    // between 191 and 286.5. Both NAV pages read the same MarkerTest flag.
    const zvstring marker("MKR TEST");
    if (s.MarkerTest)
    {
        float32 w = 0, h = 0;
        paint.TextSize(marker, kOptionSize, w, h);
        display_draw::SetColour(paint, q400_green);
        display_draw::FillRectAligned(paint, 303, 238.75f, w, 32.045f, 17);  // 0.85 of the text size
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_white);
    paint.Text(303, 238.75f, marker, kOptionSize, 17);
    // Reset to white, because the marker text may have left the background colour current.
    display_draw::SetColour(paint, q400_white);
    paint.Text(101, 143.25f, zvstring("CHANNELS"), kOptionSize, 17);
}

template <typename P>
void display_q400::DrawADFPage(P& paint, int32 receiver)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    const bool first = receiver == 1;
    // This page always shows one decimal, whatever the 1 KHZ flag says, unlike the main page.
    DrawRadioFieldDetail(paint, 7, 382, zvstring(first ? "ADF1" : "ADF2"), s.Cursor == 1,
                         (first ? s.ADF1SignalStrength : s.ADF2SignalStrength) > 0.001f,
                         KilohertzText(first ? s.ADF1Frequency : s.ADF2Frequency, 1),
                         KilohertzText(first ? s.ADF1FrequencyStandby : s.ADF2FrequencyStandby, 1), 1);
    DrawVolumeBar(paint, 32, 292, first ? s.ADF1AudioOn : s.ADF2AudioOn, first ? s.ADF1Volume : s.ADF2Volume, 15);
    // ANT is boxed when the ANT flag is set, ADF otherwise.
    DrawOptionTwoLines(paint, 303, 286.5f, 90, first ? s.ADF1ANT : s.ADF2ANT, zvstring("ADF"), zvstring("ANT"), 0);
    // 1 KHZ is boxed when the 1 KHZ flag is set, 0.5 KHZ otherwise.
    DrawOptionTwoLines(paint, 162, 191, 122, first ? s.ADF11KHZ : s.ADF21KHZ, zvstring("0.5 KHZ"), zvstring("1 KHZ"),
                       2);
    DrawOptionToggle(paint, 303, 238.75f, first ? s.ADF1Test : s.ADF2Test, zvstring("TEST"), 16);
    // The flag is inverted because BFO ON is the upper row: a set BFO flag boxes BFO ON.
    DrawOptionTwoLines(paint, 242, 95.5f, 122, !(first ? s.ADF1BFO : s.ADF2BFO), zvstring("BFO ON"),
                       zvstring("BFO OFF"), 0);
    // Reset after the selectors, which may leave the background colour current.
    display_draw::SetColour(paint, q400_white);
    paint.Text(101, 143.25f, zvstring("CHANNELS"), kOptionSize, 17);
}

template <typename P>
void display_q400::DrawTCASPage(P& paint)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    display_draw::SetColour(paint, q400_white);
    // A white bar 202 wide sits at the top edge centred on x 202, across the centre line, with the
    // title drawn over it in the background colour.
    display_draw::FillRectAligned(paint, 202, 384.61f, 202, 34.8f, 33);
    display_draw::SetColour(paint, q400_background);
    paint.Text(202, 382, zvstring("TCAS/ATC"), kOptionSize, 33);

    // REL and ABS are one kRowStep apart (316.08 − 286.5 = 29.58), not the 59.16 of
    // DrawOptionTwoLines. The box rule is the same: ABS is boxed when TCASAbsoluteAltitude is set,
    // REL otherwise.
    const float32 rows[2] = {316.08f, 286.5f};
    const char* names[2] = {"REL", "ABS"};
    for (int32 row = 0; row < 2; ++row)
    {
        if ((row == 1) == s.TCASAbsoluteAltitude)
        {
            display_draw::SetColour(paint, q400_green);
            display_draw::FillRectAligned(paint, 15, rows[row] + kRowBoxRaise, 70, kRowBoxHeight, 0);
            display_draw::SetColour(paint, q400_background);
        }
        else
            display_draw::SetColour(paint, q400_white);
        paint.Text(15, rows[row], zvstring(names[row]), kRowSize, 0);
    }
    // TCASAltitudeBand 0, 1 and 2 box ABOVE, NORM and BELOW, and TCASTrafficAdvisory boxes TA/RA,
    // TA ONLY and SBY the same way. Any other value boxes nothing.
    DrawOptionThreeLines(paint, 15, 191, 110, s.TCASAltitudeBand, zvstring("ABOVE"), zvstring("NORM"),
                         zvstring("BELOW"));
    DrawOptionThreeLines(paint, 15, 95.5f, 140, s.TCASTrafficAdvisory, zvstring("TA/RA"), zvstring("TA ONLY"),
                         zvstring("SBY"));
    DrawOptionToggle(paint, 303, 334.25f, s.TCASSystemTest, zvstring("TEST"), 16);
    // ATCAltitudeReportingSystem 0 boxes ALT1, 1 boxes OFF and 2 boxes ALT2. A set ATCSystem boxes
    // ATC2.
    DrawOptionThreeLines(paint, 303, 191, 110, s.ATCAltitudeReportingSystem, zvstring("ALT1"), zvstring("OFF "),
                         zvstring("ALT2"));
    DrawOptionTwoLines(paint, 303, 95.5f, 110, s.ATCSystem, zvstring("ATC1"), zvstring("ATC2"), 0);
}

template <typename P>
void display_q400::DrawRadioBottomRow(P& paint)
{
    using namespace q400_radio;
    const display_q400_state& s = state;
    DrawVerticalLabel(paint, 7, 83.9f, false, zvstring("INT"));
    DrawVolumeBar(paint, 32, 5.5f, s.InterphoneAudioOn, s.InterphoneVolume, 15);
    // Bright green stays current past the microphone name, so the speaker outline below is drawn
    // in it too, even when no name is drawn.
    display_draw::SetColour(paint, q400_bright_green);
    if (const char* microphone = MicrophoneName(s.MicrophoneSelector))
        paint.Text(55, 90.5f, zvstring(microphone), kSmallSize, 32);
    if (s.SpeakerAudioOn)
    {
        // Six x, y pairs relative to (194, 8). The extra line joins the vertices (−15, 8) and
        // (−15, 20).
        const float32 outline[12] = {0, 0, 0, 28, -15, 20, -23, 20, -23, 8, -15, 8};
        paint.PushTranslate(194, 8);
        paint.Polygon(outline, 6, 2);
        paint.Line(-15, 8, -15, 20, 2);
        paint.Pop();
    }
    // FMS TUNE shows under mode 3, the mode in which NAVTunable refuses both sides.
    if (s.Mode == 3)
    {
        display_draw::SetColour(paint, q400_green);
        paint.Text(55, 47.75f, zvstring("FMS TUNE"), kSmallSize, 16);
    }
    // The transponder fills the bottom-right cell on every page. It is selected at Cursor 8 and
    // always drawn as received and tunable, and its name follows ATCSystem.
    DrawRadioField(paint, 209, 95.5f, zvstring(s.ATCSystem ? "ATC2" : "ATC1"), s.Cursor == 8, true, true,
                   TransponderText(s.SquawkCode), TransponderText(s.SquawkCodeStandby), 1);
    display_draw::SetColour(paint, q400_green);
    // ATCMode 1 reads ON, 2 and above read ON with ALT, and 0 or below reads SBY.
    paint.Text(264, 47.75f, zvstring(s.ATCMode == 1 ? "ON" : (s.ATCMode >= 2 ? "ON    ALT" : "SBY")), kSmallSize, 16);
}
