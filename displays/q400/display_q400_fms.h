#pragma once
// Screen 5, the FMS data index pages: the title and twenty text slots in four columns of five rows.
// Included by display_q400.h after the class.

namespace q400_fms
{
// Columns: x and alignment; the third column stays empty on every page.
inline constexpr float32 kColumnX[4] = {18, 157, 510, 303};
inline constexpr int32 kColumnAlignment[4] = {16, 16, 18, 18};
inline constexpr float32 kRowY[5] = {255, 200, 145, 90, 35};

struct page
{
    const char* number;
    bool bright;
    // Columns in drawing order: left, second, right, third; null slots are empty.
    const char* slots[4][5];
};

inline constexpr page kPages[] = {
    {"1 / 4",
     false,
     {{"<  NAV DATA", "<  PILOT DATA", "<  CO DATA", "<  TCAS FILTER", nullptr},
      {},
      {"CABIN DISP  >", "SERVICES  >", "UNILINK  >", "XFILL  >", "MAINT  "},
      {}}},
    {"2 / 4",
     true,
     {{"<  IRS1", "<  GPS1", "<  GPS2", nullptr, nullptr},
      {"NAV", "NAV", "D ", nullptr, nullptr},
      {"GPS/IRS", nullptr, "DME        0.0  ", "VOR        0.0  ", nullptr},
      {}}},
};
}  // namespace q400_fms

template <typename P>
void display_q400::DrawFMSDataPage(P& paint)
{
    using namespace q400_fms;
    const int32 number = state.MenuNumber;
    const page* shown = number >= 1 && number <= 2 ? &kPages[number - 1] : nullptr;
    zvstring title("DATA    ");
    if (shown)
        title += zvstring(shown->number);
    display_draw::SetColour(paint, q400_bright_green);
    paint.Text(157, 295, title, 37.7f, 16);
    if (!shown)
        return;
    display_draw::SetColour(paint, shown->bright ? q400_bright_green : q400_white);
    for (int32 column = 0; column < 4; ++column)
        for (int32 row = 0; row < 5; ++row)
            if (const char* text = shown->slots[column][row])
                paint.Text(kColumnX[column], kRowY[row], zvstring(text), 29, kColumnAlignment[column]);
}
