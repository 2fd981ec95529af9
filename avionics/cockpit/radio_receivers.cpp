/*
 * Three radio blocks read the aircraft's navaid queries on a tuned frequency and hold the results
 * for their output functions. The ADF and the NAV receiver share one station query that returns a
 * bearing in x and a signal level in y. The NAV receiver falls back to a localizer query when no
 * station is received. The DME keeps two continuous states that the integrator advances through
 * GetDerivatives, so its speed and time outputs trail its distance. Registration binds each
 * block's inputs and outputs by name so descriptions can wire them.
 */
#include "avionics/cockpit/radio_receivers.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"

#include <cmath>

namespace
{
// Splits the wrapped course difference into the three deviation cases of nav_receiver::Update.
constexpr float64 kHalfPi = 0.5 * zvmath::kPi;
// A query flag counts as a received station above this.
constexpr float64 kReceived = 0.1;

// An enable above 0.5 counts as fully on for the ADF and NAV updates, while the DME and NAV
// outputs multiply by the raw enable value.
bool Powered(const zvgetinput<float64>& enable) { return enable.Get() > 0.5; }

void RegisterAdfReceiver(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&adf_receiver::Body), 0x10000);
    // Variable entries are inputs that descriptions link; Function entries are read as outputs.
    zvproperties<adf_receiver>(type)
        .Variable("InputEnable", &adf_receiver::InputEnable)
        .Variable("InputFrequency", &adf_receiver::InputFrequency)
        .Function<&adf_receiver::OutputBearing>("OutputBearing")
        .Function<&adf_receiver::OutputIdentifier>("OutputIdentifier");
}

void RegisterDmeTransceiver(zvtypeinfo& type)
{
    zvproperties<dme_transceiver>(type)
        .Variable("InputEnable", &dme_transceiver::InputEnable)
        .Variable("InputFrequency", &dme_transceiver::InputFrequency)
        .Function<&dme_transceiver::OutputStrength>("OutputStrength")
        .Function<&dme_transceiver::OutputDistance>("OutputDistance")
        .Function<&dme_transceiver::OutputSpeed>("OutputSpeed")
        .Function<&dme_transceiver::OutputTime>("OutputTime");
}

void RegisterNavReceiver(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&nav_receiver::Body), 0x10000);
    zvproperties<nav_receiver>(type)
        .Variable("InputEnable", &nav_receiver::InputEnable)
        .Variable("InputFrequency", &nav_receiver::InputFrequency)
        .Variable("InputBearing", &nav_receiver::InputBearing)
        .Function<&nav_receiver::OutputDeviation>("OutputDeviation")
        .Function<&nav_receiver::OutputToFrom>("OutputToFrom")
        .Function<&nav_receiver::OutputStrength>("OutputStrength")
        .Function<&nav_receiver::OutputRadial>("OutputRadial")
        .Function<&nav_receiver::OutputGlideSlopeDeviation>("OutputGlideSlopeDeviation")
        .Function<&nav_receiver::OutputGlideSlopeStrength>("OutputGlideSlopeStrength")
        .Function<&nav_receiver::OutputIdentifier>("OutputIdentifier");
}
}  // namespace

ZV_REGISTER_TYPE(adf_receiver, zvuniverse, RegisterAdfReceiver)
ZV_REGISTER_TYPE(dme_transceiver, zvuniverse, RegisterDmeTransceiver)
ZV_REGISTER_TYPE(nav_receiver, zvuniverse, RegisterNavReceiver)

// ---- adf_receiver ----

adf_receiver::adf_receiver() : zvuniverse(1, 0, 0) {}

// Only a powered, linked receiver takes new readings; the frequency is read once so both queries
// refer to the same station.
void adf_receiver::Update(float64)
{
    // Unpowered, the needle and the identifier stay where they were.
    if (!Powered(InputEnable) || !aircraft_link)
        return;
    const float64 frequency = InputFrequency.Get();
    const zvvector2d station = aircraft_link->GetStationBearing(frequency);
    Bearing = station.x;
    // The identifier is fetched only above kReceived; a weaker station clears it on the next
    // powered update.
    Identifier = station.y > kReceived ? aircraft_link->GetStationIdentifier(frequency) : zvstring();
}

// Switched off, the output reads empty, but the stored identifier is kept for when power returns.
zvstring adf_receiver::OutputIdentifier() const { return Powered(InputEnable) ? Identifier : zvstring(); }

// ---- dme_transceiver ----

dme_transceiver::dme_transceiver() : zvuniverse(1, 2, 0) {}

// The order y[0] = DistanceLag2, y[1] = DistanceLag1 must match GetContinuousState,
// SetContinuousState and GetDerivatives.
int32 dme_transceiver::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void dme_transceiver::GetContinuousState(float64* y)
{
    y[0] = DistanceLag2;
    y[1] = DistanceLag1;
}

void dme_transceiver::SetContinuousState(float64, const float64* y)
{
    DistanceLag2 = y[0];
    DistanceLag1 = y[1];
}

// Keeps tracking while switched off: only the outputs are gated.
void dme_transceiver::Update(float64)
{
    if (!aircraft_link)
        return;
    // Distance and Valid jump to the query result; only the lags move smoothly, through the
    // integrator.
    const zvvector2d found = aircraft_link->GetDmeDistance(InputFrequency.Get());
    Distance = found.x;
    Valid = found.y;
}

void dme_transceiver::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    // The 0.5 gives DistanceLag2 a 2 s time constant, DistanceLag1 1 s. For a distance falling 100
    // per second the lags trail by 200 and 100, so OutputSpeed settles at -100.
    derivatives[0] = (Distance - y[0]) * 0.5;
    derivatives[1] = Distance - y[1];
}

void dme_transceiver::Initialise()
{
    // Starting both lags at 0 means that, right after start-up, OutputSpeed reads a large positive
    // value while they climb to the station distance.
    DistanceLag2 = 0.0;
    DistanceLag1 = 0.0;
}

float64 dme_transceiver::OutputTime() const
{
    // Example: Distance 10000 with lags 100 apart gives 100. The sign is dropped, so a receding
    // station also yields a time.
    const float64 closure = std::fabs(DistanceLag1 - DistanceLag2);
    // Too slow a closure gives no useful time (and would divide by nearly nothing).
    if (!(closure > 0.1))
        return 0.0;
    return InputEnable.Get() * Distance / closure;
}

// ---- nav_receiver ----

// One state is declared for the bookkeeping of the simulation; none is read or written.
nav_receiver::nav_receiver() : zvuniverse(1, 1, 0) {}

float64 nav_receiver::ClampDeviation(float64 x)
{
    if (std::isnan(x) || x < -2.0)
        return -2.0;
    return x > 2.0 ? 2.0 : x;
}

void nav_receiver::Update(float64)
{
    if (!Powered(InputEnable) || !aircraft_link)
        return;
    const float64 frequency = InputFrequency.Get();
    // The VOR query is tried first; its signal level becomes Strength even when too weak to use.
    const zvvector2d station = aircraft_link->GetStationBearing(frequency);
    Radial = station.x;
    Strength = station.y;
    if (station.y > kReceived)
    {
        // Radial minus selected bearing, wrapped into [-pi, pi]; two steps each way cover
        // differences up to 5 pi. Example: radial 350 degrees, bearing 10 gives 340, wrapped to
        // -20.
        float64 g = Radial - InputBearing.Get();
        if (g > zvmath::kPi)
            g -= zvmath::kTwoPi;
        if (g > zvmath::kPi)
            g -= zvmath::kTwoPi;
        if (g < -zvmath::kPi)
            g += zvmath::kTwoPi;
        if (g < -zvmath::kPi)
            g += zvmath::kTwoPi;
        // Beyond 90 degrees either side the needle reads against the reciprocal course and ToFrom
        // is 1; within 90 it is -1. In degrees, g = 170 gives (170 - 180) * kVorScale = -1.0 and g
        // = 10 gives -1.0.
        if (g > kHalfPi)
        {
            Deviation = ClampDeviation((g - zvmath::kPi) * kVorScale);
            ToFrom = 1.0;
        }
        else if (g >= -kHalfPi)
        {
            Deviation = ClampDeviation(-g * kVorScale);
            ToFrom = -1.0;
        }
        else
        {
            // Example: g = -170 degrees gives -17.0 + 18.0 = 1.0.
            Deviation = ClampDeviation(g * kVorScale + 18.0);
            ToFrom = 1.0;
        }
        // A VOR station carries no glide slope here, so both glide-slope values are zeroed.
        GlideSlopeDeviation = 0.0;
        GlideSlopeStrength = 0.0;
    }
    else
    {
        // Localizer query as read below: x is course deviation, y signal level, z glide-slope
        // deviation; a received localizer reports full strength.
        const zvvector4d localizer = aircraft_link->GetLocalizer(frequency);
        if (localizer.y > kReceived)
        {
            Deviation = ClampDeviation(localizer.x * kLocalizerScale);
            Strength = 1.0;
            ToFrom = 1.0;
            GlideSlopeDeviation = ClampDeviation(localizer.z * kGlideSlopeScale);
            GlideSlopeStrength = 1.0;
        }
        else
        {
            // ToFrom keeps its value; with Strength 0 its output reads 0 all the same.
            Deviation = 0.0;
            GlideSlopeDeviation = 0.0;
            GlideSlopeStrength = 0.0;
        }
    }
    // Strength is the VOR level, or 1.0 from a localizer, so the identifier follows whichever
    // signal was taken.
    Identifier = Strength > kReceived ? aircraft_link->GetStationIdentifier(frequency) : zvstring();
}

zvstring nav_receiver::OutputIdentifier() const { return Powered(InputEnable) ? Identifier : zvstring(); }
