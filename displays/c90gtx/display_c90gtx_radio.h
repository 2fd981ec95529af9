#pragma once
// Screen 3 of display_c90gtx, the radio tuning page: one COM and one NAV radio's active and
// standby frequencies, the transponder code, the registration and the ADF, with a frame around
// the field the tuning cursor selects. Included at the end of display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <limits>

namespace c90gtx_radio
{
// The aircraft's registration on the page.
inline constexpr const char* kRegistration = "Z-EPHA";

// A frequency in MHz or kHz with its decimals; the field of the cursor in a frame. A value
// without a number (an empty text) is not drawn, nor its frame.
template <typename P>
void Field(P& paint, float32 x, float32 y, const zvstring& text, int32 alignment, bool framed,
           const float32* colour)
{
    if (text.IsEmpty())
        return;
    if (framed)
        display_draw::TextInFrame(paint, x, y, text, 1, 0, 2, 31.9f, colour, c90gtx_white, alignment);
    else
    {
        display_draw::SetColour(paint, colour);
        paint.Text(x, y, text, 31.9f, alignment);
    }
}
}  // namespace c90gtx_radio

template <typename P>
void display_c90gtx::RenderRadioPage(P& paint)
{
    ReadRadioPageInputs();
    display_frame::BeginScreen(paint, kRadioPageSide, kRadioPageSide, c90gtx_background);
    DrawRadioPage(paint);
}

template <typename P>
void display_c90gtx::DrawRadioPage(P& paint)
{
    using namespace c90gtx_radio;
    const display_c90gtx_state& s = state;
    // Page 0 shows the first radios; any other page the second, under the title of its own
    // number: page 2 shows COM2 and NAV2 as "COM3" and "NAV3", as the page is laid out. A page
    // held to the integer range (an infinite one) has no number of its own: it is the second.
    const bool saturated = s.Page == std::numeric_limits<int32>::max() || s.Page == std::numeric_limits<int32>::min();
    const int32 page = saturated ? 1 : s.Page;
    const bool second = page != 0;
    const float32 com = second ? s.COM2Frequency : s.COM1Frequency;
    const float32 com_standby = second ? s.COM2StandbyFrequency : s.COM1StandbyFrequency;
    const float32 nav = second ? s.NAV2Frequency : s.NAV1Frequency;
    const float32 nav_standby = second ? s.NAV2StandbyFrequency : s.NAV1StandbyFrequency;

    display_draw::RectFrameColour(paint, 26, 276, 300, 60, 2, c90gtx_white);
    display_draw::RectFrameColour(paint, 26, 198, 300, 60, 2, c90gtx_white);
    display_draw::RectFrameColour(paint, 26, 102, 143, 78, 2, c90gtx_white);
    display_draw::RectFrameColour(paint, 184, 102, 143, 78, 2, c90gtx_white);

    static const zvstring com_title("COM"), nav_title("NAV"), atc("ATC"), adf("ADF"), scale("25 SCL"),
        registration(kRegistration), next("NEXT PAGE"), back("RETURN");
    zvstring number;
    display_frame::AssignReadout(number, float64(page) + 1);
    zvstring title(com_title);
    title += number;
    display_draw::TextOnBox(paint, 176, 338, title, 3, 1, 23.2f, c90gtx_white, c90gtx_background, 1);
    title = nav_title;
    title += number;
    display_draw::TextOnBox(paint, 176, 260, title, 3, 1, 23.2f, c90gtx_white, c90gtx_background, 1);
    display_draw::TextOnBox(paint, 97.5f, 182, atc, 3, 1, 23.2f, c90gtx_white, c90gtx_background, 1);
    display_draw::TextOnBox(paint, 255.5f, 182, adf, 3, 1, 23.2f, c90gtx_white, c90gtx_background, 1);

    zvstring text;
    display_frame::AssignDecimals(text, c90gtx::InUnit(com, c90gtx::kMegahertzPerHertz), 3);
    Field(paint, 37, 298, text, 0, false, c90gtx_bright_green);
    display_frame::AssignDecimals(text, c90gtx::InUnit(com_standby, c90gtx::kMegahertzPerHertz), 3);
    Field(paint, 319, 298, text, 2, s.Cursor == 1, c90gtx_white);
    display_draw::SetColour(paint, c90gtx_cyan);
    paint.Text(319, 276, scale, 20.3f, 2);

    display_frame::AssignDecimals(text, c90gtx::InUnit(nav, c90gtx::kMegahertzPerHertz), 2);
    Field(paint, 37, 222, text, 0, false, c90gtx_bright_green);
    display_frame::AssignDecimals(text, c90gtx::InUnit(nav_standby, c90gtx::kMegahertzPerHertz), 2);
    Field(paint, 319, 222, text, 2, s.Cursor == 2, c90gtx_white);

    display_frame::AssignReadout(text, s.SQUAWK1Code);
    Field(paint, 37, 144, text, 0, s.Cursor == 3, c90gtx_white);
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(97.5f, 102, registration, 20.3f, 1);

    display_frame::AssignDecimals(text, c90gtx::InUnit(s.ADF1Frequency, c90gtx::kKilohertzPerHertz), 1);
    Field(paint, 310, 144, text, 2, s.Cursor == 4, c90gtx_bright_green);

    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(26, 60, page == 0 ? next : back, 31.9f, 0);
}
