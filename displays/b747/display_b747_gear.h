/*
 * Draws the gear synoptic from the display_b747_state members that ReadGearPageInputs fills.
 * RenderGearPage reads the inputs, clears the canvas and calls DrawGearPage. DrawGearPage walks
 * kTrucks, resolves each truck's member pointers against the state and hands the values to
 * DrawGearTruck. DrawGearTruck places four DrawWheel calls and one DrawGearDoor under its own
 * translation. The nose gear and the cyan section labels are then drawn in page coordinates. Each
 * Draw helper pairs its PushTranslate with a Pop, so coordinates inside a helper are relative to
 * the point its caller passed.
 */
#pragma once
// Screen 11 of display_b747, the gear synoptic: the five gears seen from above with each wheel's
// brake temperature and tyre pressure and the state of every gear door. Included at the end of
// display_b747.h.
#include "displays/b747/display_b747.h"
#include "displays/b747/display_b747_air_conditioning.h"

#include <cmath>

namespace b747_gear
{
// kSize is used for the wheel readouts and the CLOSED text, and kLabelSize for the three section
// headings.
inline constexpr float32 kSize = 20.3f;
inline constexpr float32 kLabelSize = 29;
// The gear door inputs count as closed above this, not at the usual half.
inline constexpr float32 kDoorClosed = 0.1f;

// Brake temperature in thousands of degrees C, toward zero: 999 C is 0, 1000 C is 1, -999 C is 0.
inline float64 BrakeThousands(float32 kelvin)
{
    // The subtraction and the 0.001 scaling happen in float32, and only the result is widened
    // before truncation. For example, a kelvin value 1500 above kZeroCelsius gives 1.5, which
    // shows as 1.
    return std::trunc(float64((kelvin - b747_engine_status::kZeroCelsius) * 0.001f));
}

// The four wheels of a main gear and its doors.
struct truck
{
    // Truck centre in page coordinates, used as the translation in DrawGearTruck.
    float32 x, y;
    float32 display_b747_state::*pressure[4];     // front-left, front-right, aft-left, aft-right
    float32 display_b747_state::*temperature[4];  // the same order
    // Flag filled through ZV_DOOR, so it is true only above kDoorClosed.
    bool display_b747_state::*doors_closed;
};
using s = display_b747_state;
// The wing gears sit at y 380 and x 131 and 531; the centre gears sit at y 140 and x 211 and 451.
// Each pair is mirrored about x 331, the nose gear's and the labels' centre line. DrawGearPage
// unpacks the pointer arrays by index, so each array must keep the front-left, front-right,
// aft-left, aft-right order.
inline constexpr truck kTrucks[4] = {
    {131,
     380,
     {&s::LeftWingGearTireFrontLeftPressure, &s::LeftWingGearTireFrontRightPressure,
      &s::LeftWingGearTireAftLeftPressure, &s::LeftWingGearTireAftRightPressure},
     {&s::LeftWingGearTireFrontLeftTemperature, &s::LeftWingGearTireFrontRightTemperature,
      &s::LeftWingGearTireAftLeftTemperature, &s::LeftWingGearTireAftRightTemperature},
     &s::LeftWingGearDoorsClosed},
    {531,
     380,
     {&s::RightWingGearTireFrontLeftPressure, &s::RightWingGearTireFrontRightPressure,
      &s::RightWingGearTireAftLeftPressure, &s::RightWingGearTireAftRightPressure},
     {&s::RightWingGearTireFrontLeftTemperature, &s::RightWingGearTireFrontRightTemperature,
      &s::RightWingGearTireAftLeftTemperature, &s::RightWingGearTireAftRightTemperature},
     &s::RightWingGearDoorsClosed},
    {211,
     140,
     {&s::LeftCenterGearTireFrontLeftPressure, &s::LeftCenterGearTireFrontRightPressure,
      &s::LeftCenterGearTireAftLeftPressure, &s::LeftCenterGearTireAftRightPressure},
     {&s::LeftCenterGearTireFrontLeftTemperature, &s::LeftCenterGearTireFrontRightTemperature,
      &s::LeftCenterGearTireAftLeftTemperature, &s::LeftCenterGearTireAftRightTemperature},
     &s::LeftCenterGearDoorsClosed},
    {451,
     140,
     {&s::RightCenterGearTireFrontLeftPressure, &s::RightCenterGearTireFrontRightPressure,
      &s::RightCenterGearTireAftLeftPressure, &s::RightCenterGearTireAftRightPressure},
     {&s::RightCenterGearTireFrontLeftTemperature, &s::RightCenterGearTireFrontRightTemperature,
      &s::RightCenterGearTireAftLeftTemperature, &s::RightCenterGearTireAftRightTemperature},
     &s::RightCenterGearDoorsClosed},
};
}  // namespace b747_gear

template <typename P>
void display_b747::RenderGearPage(P& paint)
{
    // Inputs are read before drawing, so each frame draws from the values read for that frame.
    ReadGearPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawGearPage(paint);
}

template <typename P>
void display_b747::DrawWheel(P& paint, float32 x, float32 y, float32 pressure, float32 temperature, bool mirrored)
{
    using namespace b747_gear;
    // All coordinates below are relative to the wheel centre; the 26 by 70 box spans -13 to 13 and
    // -35 to 35.
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    display_draw::RoundedRect(paint, -13, -35, 26, 70, 2, 10);
    zvstring text;
    display_draw::SetColour(paint, b747_white);
    // The brake temperature in thousands sits on the wheel centre, and the pressure goes beside it
    // in the same reused buffer.
    display_frame::AssignReadout(text, BrakeThousands(temperature));
    paint.Text(0, 0, text, kSize, 17);
    b747_air_conditioning::AssignPsi(text, pressure);
    // Left-hand wheels are drawn mirrored, so their pressure sits 20 units to the left and
    // right-hand ones 20 units to the right, each with its own anchor code.
    if (mirrored)
        paint.Text(-20, 0, text, kSize, 18);
    else
        paint.Text(20, 0, text, kSize, 16);
    paint.Pop();
}

template <typename P>
void display_b747::DrawGearDoor(P& paint, float32 x, float32 y, bool closed)
{
    static const zvstring closed_text("CLOSED");
    paint.PushTranslate(x, y);
    // When closed, the text is white and the colour then switches to dark grey, so the frame drawn
    // after the branch is grey. When open, the hatching and the frame are both amber.
    if (closed)
    {
        display_draw::SetColour(paint, b747_white);
        paint.Text(0, 0, closed_text, b747_gear::kSize, 17);
        display_draw::SetColour(paint, b747_dark_grey);
    }
    else
    {
        display_draw::SetColour(paint, b747_amber);
        // Five diagonals zigzag across the 85 by 34 frame from its left mid-edge (-42.5, 0) to its
        // right mid-edge (42.5, 0), touching the top and bottom edges at x steps of 21.25.
        static constexpr float32 kHatching[5][4] = {{-42.5f, 0, -31.875f, -17},
                                                    {-31.875f, 17, -10.625f, -17},
                                                    {-10.625f, 17, 10.625f, -17},
                                                    {10.625f, 17, 31.875f, -17},
                                                    {31.875f, 17, 42.5f, 0}};
        for (const auto& l : kHatching)
            paint.Line(l[0], l[1], l[2], l[3], 2);
    }
    paint.Rect(-42.5f, -17, 85, 34, 2);
    paint.Pop();
}

template <typename P>
void display_b747::DrawGearTruck(P& paint, float32 x, float32 y, float32 front_left_pressure,
                                 float32 front_right_pressure, float32 aft_left_pressure, float32 aft_right_pressure,
                                 float32 front_left_temperature, float32 front_right_temperature,
                                 float32 aft_left_temperature, float32 aft_right_temperature, bool doors_closed)
{
    // The axle runs from -40 to 40 with a gap of 4 either side of the hub circle of radius 4.
    // Crossbars at y ±40 carry the wheels at x ±20.
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Line(0, 4, 0, 40, 2);
    paint.Line(0, -40, 0, -4, 2);
    paint.Line(-8, 40, 8, 40, 2);
    paint.Line(-8, -40, 8, -40, 2);
    paint.Circle(0, 0, 4, 2);
    // Left wheels are mirrored so that their pressure readouts point away from the axle.
    DrawWheel(paint, -20, 40, front_left_pressure, front_left_temperature, true);
    DrawWheel(paint, -20, -40, aft_left_pressure, aft_left_temperature, true);
    DrawWheel(paint, 20, 40, front_right_pressure, front_right_temperature, false);
    DrawWheel(paint, 20, -40, aft_right_pressure, aft_right_temperature, false);
    // The door box is 100 units along -y from the truck centre.
    DrawGearDoor(paint, 0, -100, doors_closed);
    paint.Pop();
}

template <typename P>
void display_b747::DrawGearPage(P& paint)
{
    using namespace b747_gear;
    const display_b747_state& st = state;
    // Indices 0 to 3 follow the front-left, front-right, aft-left, aft-right order of
    // DrawGearTruck's parameters.
    for (const truck& t : kTrucks)
        DrawGearTruck(paint, t.x, t.y, st.*(t.pressure[0]), st.*(t.pressure[1]), st.*(t.pressure[2]),
                      st.*(t.pressure[3]), st.*(t.temperature[0]), st.*(t.temperature[1]), st.*(t.temperature[2]),
                      st.*(t.temperature[3]), st.*(t.doors_closed));

    // Nose gear.
    display_draw::SetColour(paint, b747_dark_grey);
    // The nose gear is drawn in page coordinates. Its hub is at (331, 595), and its wheel boxes
    // start at 298 and 338, so their centres fall at 311 and 351, 20 either side of the hub.
    paint.Circle(331, 595, 4, 2);
    display_draw::RoundedRect(paint, 298, 560, 26, 70, 2, 10);
    display_draw::RoundedRect(paint, 338, 560, 26, 70, 2, 10);
    zvstring text;
    display_draw::SetColour(paint, b747_white);
    // The nose tyres show pressure only, with no brake temperature. The left readout sits 22 units
    // outside the left box and the right readout 9 units outside the right box.
    b747_air_conditioning::AssignPsi(text, st.FrontGearLeftTirePressure);
    paint.Text(289, 595, text, kSize, 18);
    b747_air_conditioning::AssignPsi(text, st.FrontGearRightTirePressure);
    paint.Text(373, 595, text, kSize, 16);
    DrawGearDoor(paint, 331, 535, st.FrontGearDoorClosed);

    static const zvstring brake("BRAKE TEMP"), tire("TIRE PRESS"), doors("GEAR DOORS");
    display_draw::SetColour(paint, b747_cyan);
    // The label brackets are symmetric about x 331: 156 and 506, and 187 and 475, each sum to 662.
    // Their horizontal runs stop at 251 and 411, 80 either side of the centre, which leaves room
    // for the text.
    paint.Text(331, 492, brake, kLabelSize, 17);
    paint.Line(156, 492, 251, 492, 2);
    paint.Line(506, 492, 411, 492, 2);
    paint.Line(156, 492, 156, 472, 2);
    paint.Line(506, 492, 506, 472, 2);
    paint.Text(331, 462, tire, kLabelSize, 17);
    paint.Line(187, 462, 251, 462, 2);
    paint.Line(475, 462, 411, 462, 2);
    paint.Line(187, 462, 187, 442, 2);
    paint.Line(475, 462, 475, 442, 2);
    // The doors heading has horizontal runs only, with no vertical drops.
    paint.Text(331, 277, doors, kLabelSize, 17);
    paint.Line(187, 277, 251, 277, 2);
    paint.Line(475, 277, 411, 277, 2);
}
