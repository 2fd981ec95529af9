#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_gps_irs.h"

#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvpropertyinfo.h"

#include <iterator>

namespace
{
using gps_page = mcdu_a320_page_gps_monitor;

constexpr float64 kMetresPerSecondToKnots = 1.9438444924406046;
constexpr float64 kMetresToFeet = 3.280839895013123;
constexpr int32 kLabelStyle = 1;
// The receivers' halves lie six rows apart.
constexpr int32 kReceiverRows = 6;
constexpr char16_t kArrowUp = 12;
constexpr char16_t kArrowDown = 13;
constexpr int32 kLatitudeArrowsX = 3;
constexpr int32 kLongitudeArrowsX = 18;

constexpr const char* kGpsLabels[] = {
    "GPS1 POSITION", "TTRK     UTC          GS", "MERIT  GPS ALT  MODE/SAT",
    "GPS2 POSITION", "TTRK     UTC          GS", "MERIT  GPS ALT  MODE/SAT",
};

bool IsOn(float64 flag) { return flag > 0.5; }

void SetLabel(display_menu_element_constant_text& item, const zvstring& value, int32 x, int32 y, bool align_right)
{
    item.Value = value;
    item.X = x;
    item.Y = y;
    item.AlignRight = align_right;
    item.StyleID = kLabelStyle;
}

// Every GPS field: large, read-only, dashes until its receiver is valid.
void SetGpsField(display_menu_element_value& field, int32 x, int32 y, bool align_right, bool left_justified)
{
    field.X = x;
    field.Y = y;
    field.AlignRight = align_right;
    field.LeftJustified = left_justified;
    field.IsLarge = true;
    field.DashesWhenNotSet = true;
    field.SetStandardStyles();
}

void RegisterGpsMonitor(zvtypeinfo& type)
{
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
    for (int32 i = 0; i < int32(std::size(kGpsLabels)); ++i)
        SetLabel(Labels[i], zvstring(kGpsLabels[i]), 0, 1 + 2 * i, false);
    for (int32 r = 0; r < kReceivers; ++r)
    {
        const int32 top = r * kReceiverRows;
        receiver_fields& f = Receivers[r];
        SetGpsField(f.Position, 0, top + 2, false, true);
        SetGpsField(f.Track, 0, top + 4, false, false);
        f.Track.Leading = 3;
        f.Track.FillZeros = true;
        f.Track.Decimals = 1;
        SetGpsField(f.Time, 7, top + 4, false, false);
        f.Time.Leading = 8;
        f.Time.ShowColon = true;
        f.Time.ShowHours = true;
        f.Time.ShowSeconds = true;
        SetGpsField(f.GroundSpeed, 24, top + 4, true, false);
        f.GroundSpeed.Leading = 4;
        f.GroundSpeed.Scaling = kMetresPerSecondToKnots;
        SetGpsField(f.Merit, 0, top + 6, false, true);
        f.Merit.Leading = 5;
        SetGpsField(f.Altitude, 13, top + 6, true, false);
        f.Altitude.Leading = 6;
        f.Altitude.Scaling = kMetresToFeet;
        SetGpsField(f.Mode, 20, top + 6, true, false);
        f.Mode.Leading = 6;
        SetGpsField(f.Satellites, 20, top + 6, false, true);
        f.Satellites.Leading = 3;
        f.Satellites.SlashPosition = 1;
    }
}

mcdu_a320_page_gps_monitor::~mcdu_a320_page_gps_monitor() = default;

void mcdu_a320_page_gps_monitor::DrawContents(control_display_screen& screen, bool)
{
    for (display_menu_element_constant_text& label : Labels)
        control_display_draw_element(screen, label);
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
    SetLabel(LatitudeLabel, zvstring("LAT"), 0, 7, false);
    SetLabel(LongitudeLabel, zvstring("LONG"), 24, 7, true);
    zvstring arrows(kArrowDown);
    arrows += kArrowUp;
    SetLabel(Arrows, arrows, kLatitudeArrowsX, 7, false);
}

mcdu_a320_page_irs_init::~mcdu_a320_page_irs_init() = default;

void mcdu_a320_page_irs_init::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_element(screen, LatitudeLabel);
    control_display_draw_element(screen, LongitudeLabel);
    if (Selection != kSelectNone)
        control_display_draw_element(screen, Arrows);
}

bool mcdu_a320_page_irs_init::HasChanged()
{
    if (Selection == kSelectLatitude)
        Arrows.X = kLatitudeArrowsX;
    else if (Selection == kSelectLongitude)
        Arrows.X = kLongitudeArrowsX;
    return true;
}
