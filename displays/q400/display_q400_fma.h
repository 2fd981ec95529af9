#pragma once
// The flight-mode annunciators of screens 1 and 8: the autopilot's mode identifiers in the crew's
// wording, the VS or IAS target, the disengage cautions and, on screen 1, the coupling block.
// Included by display_q400.h after the class.

namespace q400_fma
{
// An identifier and its text; a null text shows the identifier unchanged, an empty one nothing.
struct mode_text
{
    const char* identifier;
    const char* text;
};

// The lateral tables differ between the screens; each keeps its own.
inline constexpr mode_text kActiveLateralScreen1[] = {
    {"NAV_FMC", "LNAV"},  {"LNAV_HDG", "LNAV HDGSEL"}, {"HDG", "HDG SEL"}, {"HOLD", "HDG HOLD"},
    {"LVL", "WING LVL"},  {"ATT", "ROLL HOLD"},        {"LOC_CAPT", "LOC*"}, {"BC_CAPT", "BC*"},
    {"NAV_VOR", "VOR"},
};
inline constexpr mode_text kActiveLateralScreen8[] = {
    {"NAV_FMC", "LNAV"},  {"LNAV_HDG", "LNAV HDGSEL"}, {"HDG", "HDG SEL"}, {"HOLD", "HDG HOLD"},
    {"LVL", "WING LVL"},  {"ATT", "ROLL HOLD"},        {"LOC_CAPT", "LOC*"}, {"NAV_VOR", "VOR"},
    {"LOC_BC", "LOC BC"},
};
inline constexpr mode_text kArmedLateralScreen1[] = {
    {"ATT", "ROL"},      {"LOC_CAPT", "LOC"}, {"BANK", "BNK"}, {"NAV_VOR", "VOR"},
    {"NAV_FMC", "LNAV"}, {"BC_CAPT", "BC"},
};
inline constexpr mode_text kArmedLateralScreen8[] = {
    {"ATT", "ROL"},      {"LOC_CAPT", "LOC"}, {"BANK", "BNK"}, {"NAV_VOR", "VOR"},
    {"NAV_FMC", "LNAV"}, {"LOC_BC", "LOC BC"},
};
inline constexpr mode_text kActiveVertical[] = {
    {"ATT", "PITCH HOLD"},   {"SPD", "IAS"},         {"ATT_GA", "GA"},         {"SPD_FMC", "VNAV FLC"},
    {"CLB_FMC", "VNAV FLC"}, {"DES_FMC", "VNAV FLC"}, {"PATH_FMC", "VNAV PATH"}, {"ALT_CST", "VNAV ALT"},
    {"ALT_CSTC", "VNAV ALT*"}, {"ALT_CAPT", "ALT*"},  {"GS_CAPT", "GS*"},
};
inline constexpr mode_text kArmedVertical[] = {{"ALT", "ALT SEL"}, {"PATH_FMC", "VNAV"}, {"GS_CAPT", "GS"}};
inline constexpr mode_text kArmedApproach[] = {{"PATH_FMC", "VNAV"}, {"GS_CAPT", "GS"}, {"FLARE", ""}};

// The table's name for the identifier (built in named), else the identifier itself, which is not
// copied: a long one would cost an allocation every frame.
template <size_t N>
const zvstring& Text(const mode_text (&table)[N], const zvstring& identifier, zvstring& named)
{
    for (const mode_text& entry : table)
        if (q400_pfd::Is(identifier, entry.identifier))
        {
            named = zvstring(entry.text);
            return named;
        }
    return identifier;
}

// The target beside "VS" or "IAS": the selected vertical speed in ft/min, signed when climbing,
// for the identifier VS, else the selected speed in knots.
inline bool Target(const display_q400_state& s, const zvstring& vertical_text, zvstring& target)
{
    if (!q400_pfd::Is(vertical_text, "VS") && !q400_pfd::Is(vertical_text, "IAS"))
        return false;
    if (q400_pfd::Is(s.AutopilotActiveVerticalMode, "VS"))
    {
        target = zvstring(s.SelectedVerticalSpeed > 0 ? "+" : "");
        target += q400_text::Decimals(
            float64(s.SelectedVerticalSpeed) * q400_pfd::kFeetPerMinutePerMetrePerSecond + 0.001, 0);
    }
    else
        target = q400_text::Decimals(float64(s.SelectedSpeed) * q400_pfd::kKnotsPerMetrePerSecond, 0);
    return true;
}

// The three disengage cautions; null when neither flag is set.
inline const char* Caution(const display_q400_state& s, const char* both, const char* autopilot, const char* yaw)
{
    if (s.AutopilotDisengaged && s.YawDamperDisengaged)
        return both;
    if (s.AutopilotDisengaged)
        return autopilot;
    if (s.YawDamperDisengaged)
        return yaw;
    return nullptr;
}

inline constexpr float32 kSize1 = 26.1f;
inline constexpr float32 kRow1[4] = {775, 752.815f, 720.63f, 698.445f};
inline constexpr float32 kLarge8 = 34.8f;
inline constexpr float32 kSmall8 = 29;
inline constexpr float32 kRow8[4] = {713, 683.42f, 653.84f, 624.26f};

// A text on screen 1, on a green box in the background colour while its mode has just changed.
template <typename P>
void Highlighted(P& paint, float32 box_x, float32 x, float32 y, const zvstring& text, int32 alignment, bool changed)
{
    if (changed)
    {
        float32 w = 0, h = 0;
        paint.TextSize(text, kSize1, w, h);
        display_draw::SetColour(paint, q400_green);
        display_draw::FillRectAligned(paint, box_x, y, w + 10, kSize1, alignment);
        display_draw::SetColour(paint, q400_background);
    }
    else
        display_draw::SetColour(paint, q400_green);
    paint.Text(x, y, text, kSize1, alignment);
}
}  // namespace q400_fma

template <typename P>
void display_q400::DrawModeAnnunciatorScreen1(P& paint)
{
    using namespace q400_fma;
    const display_q400_state& s = state;
    // The separators take the colour the element before leaves (white after the DME readouts).
    paint.Line(182, 755, 182, 805, 2);
    paint.Line(468, 755, 468, 805, 2);

    zvstring lateral_named;
    const zvstring& lateral = Text(kActiveLateralScreen1, s.AutopilotActiveLateralMode, lateral_named);
    if (!lateral.IsEmpty())
        Highlighted(paint, 100, 100, kRow1[0], lateral, 1, s.AutopilotModeChangeLateral);
    zvstring armed_lateral_named;
    const zvstring& armed_lateral = Text(kArmedLateralScreen1, s.AutopilotArmedLateralMode, armed_lateral_named);
    if (!armed_lateral.IsEmpty())
    {
        display_draw::SetColour(paint, q400_white);
        paint.Text(100, kRow1[1], armed_lateral, kSize1, 1);
    }
    if (const char* caution = Caution(s, "AP/YD  DISENGAGED", "AP     DISENGAGED", "YD     DISENGAGED"))
    {
        display_draw::SetColour(paint, q400_yellow);
        paint.Text(25, kRow1[2], zvstring(caution), kSize1, 0);
    }

    zvstring vertical_named;
    const zvstring& vertical = Text(kActiveVertical, s.AutopilotActiveVerticalMode, vertical_named);
    zvstring target;
    if (!vertical.IsEmpty())
    {
        if (Target(s, vertical, target))
        {
            Highlighted(paint, 477, 482, kRow1[0], vertical, 0, s.AutopilotModeChangeVertical);
            Highlighted(paint, 545, 550, kRow1[0], target, 0, s.AutopilotModeChangeVertical);
        }
        else
            Highlighted(paint, 550, 550, kRow1[0], vertical, 1, s.AutopilotModeChangeVertical);
    }
    display_draw::SetColour(paint, q400_white);
    zvstring armed_vertical_named;
    const zvstring& armed_vertical = Text(kArmedVertical, s.AutopilotArmedVerticalMode, armed_vertical_named);
    if (!armed_vertical.IsEmpty())
        paint.Text(482, kRow1[1], armed_vertical, kSize1, 0);
    zvstring approach_named;
    const zvstring& approach = Text(kArmedApproach, s.AutopilotArmedApproachMode, approach_named);
    if (!approach.IsEmpty())
        paint.Text(650, kRow1[1], approach, kSize1, 2);

    const float32 y3 = kRow1[3];
    if (s.AutopilotActive)
    {
        display_draw::SetColour(paint, q400_green);
        paint.Text(170, y3, zvstring("AP"), kSize1, 2);
    }
    if (!s.FlightDirectorActive)
        return;
    // The coupling block: the first rule that holds.
    const float32* hsi = s.AutopilotCouplingCaution ? q400_yellow : q400_green;
    // The arrow's sizes follow the text size: half height 0.275 S, length 1.77 x that, centred S / 2 up.
    const float32 half = 0.275f * kSize1;
    const float32 middle = y3 + kSize1 / 2;
    if (s.AutopilotCoupledLeft && s.AutopilotCoupledRight)
    {
        display_draw::SetColour(paint, q400_green);
        paint.Text(454, y3, zvstring("DUAL FD"), kSize1, 2);
    }
    else if (s.AutopilotCat2Fail || s.AutopilotDualOff)
    {
        display_draw::SetColour(paint, q400_yellow);
        paint.Text(454, y3, zvstring(s.AutopilotCat2Fail ? "CAT2 FAIL" : "DUAL OFF"), kSize1, 2);
    }
    else if (s.AutopilotCoupledRight && IsPilot)
    {
        display_draw::SetColour(paint, hsi);
        paint.Text(444, y3, zvstring("HSI"), kSize1, 2);
        display_draw::Triangle(paint, 449, middle - half, 449, middle + half, 449 + 1.77f * half, middle, 2);
    }
    else if (s.AutopilotCoupledLeft && !IsPilot)
    {
        display_draw::SetColour(paint, hsi);
        paint.Text(454, y3, zvstring("HSI"), kSize1, 2);
        display_draw::Triangle(paint, 414, middle - half, 414, middle + half, 414 - 1.77f * half, middle, 2);
    }
}

template <typename P>
void display_q400::DrawModeAnnunciatorScreen8(P& paint)
{
    using namespace q400_fma;
    const display_q400_state& s = state;
    // A changed mode flashes: the background colour while Flasher is on.
    const auto flashing = [&](bool changed) {
        display_draw::SetColour(paint, changed && s.Flasher ? q400_background : q400_white);
    };

    zvstring lateral_named;
    const zvstring& lateral = Text(kActiveLateralScreen8, s.AutopilotActiveLateralMode, lateral_named);
    if (!lateral.IsEmpty())
    {
        flashing(s.AutopilotModeChangeLateral);
        paint.Text(266, kRow8[0], lateral, kLarge8, 0);
    }
    display_draw::SetColour(paint, q400_white);
    zvstring armed_lateral_named;
    const zvstring& armed_lateral = Text(kArmedLateralScreen8, s.AutopilotArmedLateralMode, armed_lateral_named);
    if (!armed_lateral.IsEmpty())
        paint.Text(266, kRow8[1], armed_lateral, kSmall8, 0);
    if (!s.AutopilotActive)
        if (const char* caution = Caution(s, "AP/YD DIS", "AP DIS", "YD DIS"))
            paint.Text(266, kRow8[2], zvstring(caution), kSmall8, 0);

    zvstring vertical_named;
    const zvstring& vertical = Text(kActiveVertical, s.AutopilotActiveVerticalMode, vertical_named);
    zvstring target;
    if (!vertical.IsEmpty())
    {
        flashing(s.AutopilotModeChangeVertical);
        if (Target(s, vertical, target))
        {
            paint.Text(563, kRow8[0], vertical, kLarge8, 0);
            paint.Text(630, kRow8[0], target, kLarge8, 0);
        }
        else
            paint.Text(563, kRow8[0], vertical, kLarge8, 1);
    }
    display_draw::SetColour(paint, q400_white);
    zvstring armed_vertical_named;
    const zvstring& armed_vertical = Text(kArmedVertical, s.AutopilotArmedVerticalMode, armed_vertical_named);
    if (!armed_vertical.IsEmpty())
        paint.Text(630, kRow8[1], armed_vertical, kSmall8, 0);
    // Placed here, as the active vertical column: left-aligned at x 563 on the armed row.
    zvstring approach_named;
    const zvstring& approach = Text(kArmedApproach, s.AutopilotArmedApproachMode, approach_named);
    if (!approach.IsEmpty())
        paint.Text(563, kRow8[1], approach, kSmall8, 0);
    if (s.AutopilotActive)
        paint.Text(266, kRow8[3], zvstring("AP"), kSmall8, 0);
}
