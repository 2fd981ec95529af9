/*
 * Builds and refreshes the GPS MONITOR and IRS INIT pages. For GPS MONITOR the constructor lays
 * out eight fields per receiver, the second receiver six rows below the first, and each HasChanged
 * reads a receiver's ten inputs through Inputs, copies them into its fields and marks all of them
 * set or not from availability and mode; DrawContents then draws the label rows and the fields.
 * The twenty inputs are registered with the type under the names of their members. IRS INIT draws
 * its two labels and, while a coordinate is selected, an arrow pair that HasChanged moves to the
 * latitude or longitude column.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_gps_irs.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvpropertyinfo.h"


namespace
{
using gps_page = mcdu_a320_page_gps_monitor;

// Ground speed arrives in metres per second and is scaled by this into knots, so 10 m/s shows as
// about 19 kt.
constexpr float64 kMetresPerSecondToKnots = 1.9438444924406046;
// Altitude arrives in metres and is scaled into feet, so 1000 m shows as about 3281 ft.
constexpr float64 kMetresToFeet = 3.280839895013123;
constexpr int32 kLabelStyle = 1;
// The receivers' halves lie six rows apart.
constexpr int32 kReceiverRows = 6;
// Character codes drawn as the arrows; the IRS INIT constructor puts the down arrow first in the
// pair.
constexpr char16_t kArrowUp = 12;
constexpr char16_t kArrowDown = 13;
// The two columns of the arrow pair on row 7; HasChanged switches between them by Selection.
constexpr int32 kLatitudeArrowsX = 3;
constexpr int32 kLongitudeArrowsX = 18;

// The second three rows repeat the first three six rows lower, matching kReceiverRows and the
// field rows the constructor computes.
constexpr control_display_text_row kGpsLabelRows[] = {
    {1, 0, false, kLabelStyle, "GPS1 POSITION"},
    {3, 0, false, kLabelStyle, "TTRK     UTC          GS"},
    {5, 0, false, kLabelStyle, "MERIT  GPS ALT  MODE/SAT"},
    {7, 0, false, kLabelStyle, "GPS2 POSITION"},
    {9, 0, false, kLabelStyle, "TTRK     UTC          GS"},
    {11, 0, false, kLabelStyle, "MERIT  GPS ALT  MODE/SAT"},
};
constexpr control_display_text_row kIrsLabelRows[] = {
    {7, 0, false, kLabelStyle, "LAT"},
    {7, 24, true, kLabelStyle, "LONG"},
};

// Every GPS field: large, read-only, dashes until its receiver is valid; the left-justified ones and
// those filled in front.
constexpr control_display_field_preset kGpsLeft = kFieldLargeDashes;
constexpr control_display_field_preset kGpsRight = {.large = true, .dashes = true, .right_justified = true};

// Inputs carry flags as float64; anything above one half counts as on, so 1.0 is on while 0.0 and
// 0.4 are off.
bool IsOn(float64 flag) { return flag > 0.5; }

void RegisterGpsMonitor(zvtypeinfo& type)
{
    // Each name matches the member it is bound to; the GPS2 entries mirror the GPS1 ones.
    zvproperties<gps_page>(type)
        .Variable("InputGPS1Longitude", &gps_page::InputGPS1Longitude)
        .Variable("InputGPS1Latitude", &gps_page::InputGPS1Latitude)
        .Variable("InputGPS1Available", &gps_page::InputGPS1Available)
        .Variable("InputGPS1TrueTrack", &gps_page::InputGPS1TrueTrack)
        .Variable("InputGPS1Time", &gps_page::InputGPS1Time)
        .Variable("InputGPS1GroundSpeed", &gps_page::InputGPS1GroundSpeed)
        .Variable("InputGPS1Merit", &gps_page::InputGPS1Merit)
        .Variable("InputGPS1Altitude", &gps_page::InputGPS1Altitude)
        .Variable("InputGPS1Mode", &gps_page::InputGPS1Mode)
        .Variable("InputGPS1Satellite", &gps_page::InputGPS1Satellite)
        .Variable("InputGPS2Longitude", &gps_page::InputGPS2Longitude)
        .Variable("InputGPS2Latitude", &gps_page::InputGPS2Latitude)
        .Variable("InputGPS2Available", &gps_page::InputGPS2Available)
        .Variable("InputGPS2TrueTrack", &gps_page::InputGPS2TrueTrack)
        .Variable("InputGPS2Time", &gps_page::InputGPS2Time)
        .Variable("InputGPS2GroundSpeed", &gps_page::InputGPS2GroundSpeed)
        .Variable("InputGPS2Merit", &gps_page::InputGPS2Merit)
        .Variable("InputGPS2Altitude", &gps_page::InputGPS2Altitude)
        .Variable("InputGPS2Mode", &gps_page::InputGPS2Mode)
        .Variable("InputGPS2Satellite", &gps_page::InputGPS2Satellite);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_gps_monitor, control_display_page, RegisterGpsMonitor)
ZV_REGISTER_TYPE(mcdu_a320_page_irs_init, control_display_page, zv_no_properties)

// ---- GPS MONITOR ----

// One receiver's ten inputs.
struct mcdu_a320_page_gps_monitor::receiver_inputs
{
    // References, not copies: the struct binds to the page's own inputs, so it must not outlive
    // the page Inputs was called on.
    zvgetinput<float64>& longitude;
    zvgetinput<float64>& latitude;
    zvgetinput<float64>& available;
    zvgetinput<float64>& true_track;
    zvgetinput<float64>& time;
    zvgetinput<float64>& ground_speed;
    zvgetinput<float64>& merit;
    zvgetinput<float64>& altitude;
    zvgetinput<float64>& mode;
    zvgetinput<float64>& satellites;
};

// Receiver 0 maps to the GPS1 inputs; any other index yields GPS2.
mcdu_a320_page_gps_monitor::receiver_inputs mcdu_a320_page_gps_monitor::Inputs(int32 receiver)
{
    if (receiver == 0)
        return {InputGPS1Longitude, InputGPS1Latitude, InputGPS1Available, InputGPS1TrueTrack, InputGPS1Time,
                InputGPS1GroundSpeed, InputGPS1Merit, InputGPS1Altitude, InputGPS1Mode, InputGPS1Satellite};
    return {InputGPS2Longitude, InputGPS2Latitude, InputGPS2Available, InputGPS2TrueTrack, InputGPS2Time,
            InputGPS2GroundSpeed, InputGPS2Merit, InputGPS2Altitude, InputGPS2Mode, InputGPS2Satellite};
}

mcdu_a320_page_gps_monitor::mcdu_a320_page_gps_monitor()
{
    Identifier = zvstring(mcdu_a320_page_id::gps_monitor);
    HeaderText = zvstring("       GPS MONITOR");
    // Both halves share one layout; receiver r's rows are offset by r times kReceiverRows, so
    // GPS2's position sits on row 8 against GPS1's row 2.
    for (int32 r = 0; r < kReceivers; ++r)
    {
        const int32 top = r * kReceiverRows;
        receiver_fields& f = Receivers[r];
        control_display_place_field(f.Position, {top + 2, 0, false, kGpsLeft});
        // Three leading digits with FillZeros pad a short track with zeros, for example 5 to 005,
        // before its one decimal.
        control_display_place_field(f.Track, {top + 4, 0, false, kGpsRight});
        f.Track.Leading = 3;
        f.Track.FillZeros = true;
        f.Track.Decimals = 1;
        // Hours, minutes and seconds with colons, eight characters wide under the UTC label.
        control_display_place_field(f.Time, {top + 4, 7, false, kGpsRight});
        f.Time.Leading = 8;
        f.Time.ShowColon = true;
        f.Time.ShowHours = true;
        f.Time.ShowSeconds = true;
        control_display_place_field(f.GroundSpeed, {top + 4, 24, true, kGpsRight});
        f.GroundSpeed.Leading = 4;
        f.GroundSpeed.Scaling = kMetresPerSecondToKnots;
        control_display_place_field(f.Merit, {top + 6, 0, false, kGpsLeft});
        f.Merit.Leading = 5;
        control_display_place_field(f.Altitude, {top + 6, 13, true, kGpsRight});
        f.Altitude.Leading = 6;
        f.Altitude.Scaling = kMetresToFeet;
        // Mode ends at column 20 and Satellites starts there behind its slash, under the MODE/SAT
        // label.
        control_display_place_field(f.Mode, {top + 6, 20, true, kGpsRight});
        f.Mode.Leading = 6;
        control_display_place_field(f.Satellites, {top + 6, 20, false, kGpsLeft});
        f.Satellites.Leading = 3;
        f.Satellites.SlashPosition = 1;
    }
}

mcdu_a320_page_gps_monitor::~mcdu_a320_page_gps_monitor() = default;

// Labels first, then each receiver's eight fields in Items order; the redraw flag is ignored and
// everything is drawn each time.
void mcdu_a320_page_gps_monitor::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kGpsLabelRows);
    for (receiver_fields& f : Receivers)
        for (display_menu_element_value* item : f.Items())
            control_display_draw_element(screen, *item);
}

bool mcdu_a320_page_gps_monitor::HasChanged()
{
    for (int32 r = 0; r < kReceivers; ++r)
        RefreshReceiver(r);
    return true;
}

void mcdu_a320_page_gps_monitor::RefreshReceiver(int32 receiver)
{
    const receiver_inputs in = Inputs(receiver);
    // Mode serves as both validity and text: at or above 1.5 it reads ATT, from above 0.5 to below
    // 1.5 NAV, and at 0.5 or less the receiver is not valid and its fields show dashes.
    const float64 mode = in.mode.Get();
    // Without a mode the receiver has no fix, whatever its availability says.
    const bool valid = IsOn(in.available.Get()) && mode > 0.5;
    receiver_fields& f = Receivers[receiver];
    // Copied even while not valid: the dashes hide them.
    f.Position.Position = {in.longitude.Get(), in.latitude.Get()};
    f.Track.Value = in.true_track.Get();
    f.Time.Value = in.time.Get();
    f.GroundSpeed.Value = in.ground_speed.Get();
    f.Merit.Value = in.merit.Get();
    f.Altitude.Value = in.altitude.Get();
    f.Mode.Value = zvstring(mode >= 1.5 ? "ATT" : "NAV");
    f.Satellites.Value = in.satellites.Get();
    // One flag for all eight fields: a receiver is shown whole or as dashes throughout.
    for (display_menu_element_value* field : f.Items())
        field->IsSet = valid;
    // The unit letter would trail the dashes otherwise.
    f.Merit.AppendedText = valid ? zvstring("M") : zvstring();
}

// ---- IRS INIT ----

mcdu_a320_page_irs_init::mcdu_a320_page_irs_init()
{
    Identifier = zvstring(mcdu_a320_page_id::irs_init);
    HeaderText = zvstring("      IRS INIT");
    // The pair reads down arrow, then up arrow, and starts beside the latitude label on the
    // LAT/LONG row.
    zvstring arrows(kArrowDown);
    arrows += kArrowUp;
    control_display_place_text(Arrows, 7, kLatitudeArrowsX, false, kLabelStyle, arrows);
}

mcdu_a320_page_irs_init::~mcdu_a320_page_irs_init() = default;

void mcdu_a320_page_irs_init::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kIrsLabelRows);
    // Only while a coordinate is selected; kSelectNone hides the pair.
    if (Selection != kSelectNone)
        control_display_draw_element(screen, Arrows);
}

bool mcdu_a320_page_irs_init::HasChanged()
{
    // Any other Selection, kSelectNone among them, leaves the arrows where they were last put.
    if (Selection == kSelectLatitude)
        Arrows.X = kLatitudeArrowsX;
    else if (Selection == kSelectLongitude)
        Arrows.X = kLongitudeArrowsX;
    return true;
}
