// The wing element: its registration, how its station table becomes strips with their own
// geometry and sections, its set-up slots, the forces of a step with ground effect, slipstream,
// flaps, spoilers and sideslip, its downwash and attachment lags, the wings that are skipped, and
// the wings of the trainer and the airliner.
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aerowing.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A vector for the wing's vector inputs, which counts how often it is read.
class aerowing_vector_source : public zvuniverse
{
    ZV_DECLARE_TYPE(aerowing_vector_source)
public:
    aerowing_vector_source() : zvuniverse(1, 0, 0) {}
    zvvector3d Output() const
    {
        ++reads;
        return Value;
    }
    zvvector3d Value;
    mutable int32 reads = 0;
};

namespace
{
void RegisterVectorSource(zvtypeinfo& type)
{
    zvproperties<aerowing_vector_source>(type)
        .Variable("Value", &aerowing_vector_source::Value)
        .Function<&aerowing_vector_source::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(aerowing_vector_source, zvuniverse, RegisterVectorSource)

namespace aerowing_test
{
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Text(float64 value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

std::string Number(const std::string& name, float64 value) { return Value("float64", name, Text(value)); }
std::string List(const std::string& name, const std::string& values) { return Value("list_float64", name, values); }
std::string Flags(const std::string& values) { return Value("list_uint32", "StationFlap", values); }
// A vector input linked to a source element of its own, named after the input.
std::string Vector(const std::string& name)
{
    return Value("zvgetinput<zvvector3d>", name, name + "_source.Output");
}
std::string Source(const std::string& name, const std::string& value)
{
    return "    <[aerowing_vector_source][" + name + "_source][0]\n" + Value("vector3_float64", "Value", value) + "    >\n";
}
// The sources first, then a wing with the inputs linked to them.
std::string WithVectors(const std::vector<std::pair<std::string, std::string>>& inputs, std::string& links)
{
    std::string sources;
    for (const auto& [name, value] : inputs)
    {
        sources += Source(name, value);
        links += Vector(name);
    }
    return sources;
}
std::string Input(const std::string& name, const std::string& value) { return Value("zvgetinput<double>", name, value); }

// Stations along y at z 0, each with the leading and trailing edge given.
std::string Stations(const std::string& y, const std::string& le, const std::string& te, const std::string& z)
{
    return List("StationY", y) + List("StationLE", le) + List("StationTE", te) + List("StationZ", z);
}

// A free body at the model's origin and the telemetry that names it.
std::string Hull(const std::string& settings = "")
{
    return Element("rigidbody", "hull",
                   Number("Mass", 1000) + Value("vector3_float64", "InertiaLength", "4 6 2") + settings) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
}

std::string Wing(const std::string& settings, const std::string& name = "w")
{
    return Element("aerowing", name, Value("pointer", "Body", "hull") + settings);
}

// A straight wing of chord 1 from y 1 to y 5, quarter chord on the y axis, listed towards +y.
std::string Straight(const std::string& more = "")
{
    return Stations("1 5", "0.25 0.25", "-0.75 -0.75", "0 0") + more;
}

// One evaluation as a run makes it: every element takes its state (bodies reset their sums), then
// every element updates. The bodies keep the sums of this evaluation.
void Evaluate(simtest::simulation& sim, float64 time = 0.0)
{
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        offsets.push_back(int64(y.size()));
        y.resize(y.size() + size_t(element->ny > 0 ? element->ny : 0));
        if (element->ny > 0)
            element->GetContinuousState(y.data() + offsets.back());
    }
    for (int64 i = 0; i < elements.count; ++i)
        elements[i]->SetContinuousState(time, y.data() + offsets[size_t(i)]);
    for (zvuniverse* element : elements)
        element->Update(time);
}

const rigidbody& Body(const simtest::simulation& sim) { return *sim.element<rigidbody>("hull"); }
zvvector3d Force(const simtest::simulation& sim) { return zvvec3::Subtract(Body(sim).force_sum, Body(sim).Weight()); }
zvvector3d Moment(const simtest::simulation& sim) { return Body(sim).moment_sum; }
zvvector3d World(const simtest::simulation& sim, const zvvector3d& v) { return aero_frame::ToWorld(Body(sim), v); }

// Gives the body a velocity given in its own axes.
void Fly(simtest::simulation& sim, const zvvector3d& body_velocity)
{
    rigidbody* body = sim.element<rigidbody>("hull");
    body->velocity = aero_frame::ToWorld(*body, body_velocity);
}

void ExpectVector(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

void ExpectSame(const zvvector3d& got, const zvvector3d& expected)
{
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
}

std::vector<float64> Values(const zvslist<float64>& list) { return std::vector<float64>(list.begin(), list.end()); }

simtest::options Flight(float64 speed, float64 altitude = 300.0)
{
    simtest::options settings;
    settings.speed = speed;
    settings.altitude = altitude;
    return settings;
}

// ---- registration ------------------------------------------------------------------------------

TEST(AeroWing, RegisteredWithItsPropertiesInOrder)
{
    using element_types::kInput;
    element_types::ExpectTypes({
        {"aerowing", 1, 64, 0,
         {{"Body", 0x10000},
          {"Span", 0},
          {"Area", 0},
          {"AreaFlap", 0},
          {"Incidence", 0},
          {"Propeller", 0},
          {"PropwashPercentage", 0},
          {"PropwashOmega", 0},
          {"PropwashRotation", 0},
          {"PropwashInput", kInput},
          {"PropellerSwirl", kInput},
          {"DownWashInput", kInput},
          {"DownWashMean", 0},
          {"DownWashPercentage", 0},
          {"AirfoilRoot", 0},
          {"AirfoilTip", 0},
          {"StationY", 0},
          {"StationLE", 0},
          {"StationTE", 0},
          {"StationZ", 0},
          {"StationIncidence", 0},
          {"StationFlap", 0},
          {"StationFlapFraction", 0},
          {"AspectRatioMultiplier", 0},
          {"Flap0Control", kInput},
          {"Flap1Control", kInput},
          {"BrakeControl", kInput},
          {"Flap0Area", 0},
          {"Flap1Area", 0},
          {"RotationalChordFraction", 0},
          {"NoSplash", 0},
          {"GroundEffectFactor", 0},
          {"GroundEffectScale", 0},
          {"BetaSlope", 0},
          {"BetaMax", 0}}},
    });

    const zvtypeinfo* type = aerowing::StaticTypeInfo();
    const struct
    {
        const char* property;
        const char* type_name;
    } kinds[] = {{"Body", "pointer"},           {"Propeller", "pointer"},        {"AirfoilRoot", "pointer"},
                 {"StationY", "list_float64"},  {"StationFlap", "list_uint32"},  {"NoSplash", "bool"},
                 {"BetaMax", "float64"}};
    for (const auto& k : kinds)
        EXPECT_EQ(zvtest::Narrow(type->FindProperty(zvstring(k.property))->GetTypeName()), k.type_name) << k.property;
    EXPECT_EQ(type->FindProperty(zvstring("Propeller"))->GetValueType(), zvpointer_typeinfo<aeropropeller>());
    EXPECT_EQ(type->FindProperty(zvstring("AirfoilTip"))->GetValueType(), zvpointer_typeinfo<airfoil>());
}

TEST(AeroWing, StartsWithItsDefaultsAndOwnSections)
{
    aerowing w;
    const struct
    {
        const char* name;
        float64 got, expected;
    } settings[] = {
        {"Span", w.Span, 0},
        {"Area", w.Area, 0},
        {"AreaFlap", w.AreaFlap, 0},
        {"Incidence", w.Incidence, 0},
        {"PropwashPercentage", w.PropwashPercentage, 1.0},
        {"PropwashOmega", w.PropwashOmega, 4.0},
        {"PropwashRotation", w.PropwashRotation, 0},
        {"DownWashPercentage", w.DownWashPercentage, 1.0},
        {"AspectRatioMultiplier", w.AspectRatioMultiplier, 1.0},
        {"Flap0Area", w.Flap0Area, 0},
        {"Flap1Area", w.Flap1Area, 0},
        {"RotationalChordFraction", w.RotationalChordFraction, 0.1},
        {"GroundEffectFactor", w.GroundEffectFactor, 0},
        {"GroundEffectScale", w.GroundEffectScale, 1.0},
        {"BetaSlope", w.BetaSlope, 10.0},
        {"BetaMax", w.BetaMax, 2.0},
        {"aspect ratio", w.aspect_ratio, 7.2},
        {"station span", w.station_span, 1.0},
        {"mean chord", w.mean_chord, 1.0},
        {"leading edge", w.leading_edge_max, -1000.0},
    };
    for (const auto& s : settings)
        EXPECT_EQ(s.got, s.expected) << s.name;
    EXPECT_FALSE(w.NoSplash);
    EXPECT_EQ(w.Body, nullptr);
    EXPECT_EQ(w.Propeller, nullptr);
    EXPECT_EQ(w.AirfoilRoot, &aerowing::DefaultAirfoil());
    EXPECT_EQ(w.AirfoilTip, &aerowing::DefaultAirfoil());
    EXPECT_EQ(aerowing::DefaultAirfoil().Cd0, 0.01);
    EXPECT_EQ(zvtest::Narrow(aerowing::DefaultAirfoil().Name), "Default");
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        ASSERT_NE(w.sections[k], nullptr);
        EXPECT_EQ(w.sections[k]->ClAlpha, 6.28);
        EXPECT_EQ(w.attachment[k], 1.0);
    }
    EXPECT_NE(w.sections[0].get(), w.sections[1].get());

    std::vector<uint32> words(64, 9);
    EXPECT_EQ(w.GetStateDescriptors(words.data()), 64);
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(words[i], i < 48 ? 0x30000u : 0x20000u) << i;
}

// ---- stations and strips -----------------------------------------------------------------------

struct strip_case
{
    const char* what;
    std::string stations;
    int32 station_count;
    std::vector<int32> per_segment;  // strips of each segment
};

std::vector<int32> Ones(int n) { return std::vector<int32>(size_t(n), 1); }

std::string Series(int n, float64 step, float64 value = -1e300)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += Text(value == -1e300 ? i * step : value) + " ";
    return text;
}

TEST(AeroWing, StationTablesAreCutIntoStrips)
{
    const strip_case cases[] = {
        {"three stations of equal chord share the extra strips", Stations("0 2 4", "1 1 1", "0 0 0", "0 0 0"), 3, {4, 4}},
        {"two stations give eight", Stations("0 4", "1 1", "0 0", "0 0"), 2, {8}},
        {"the wider segment for its chord takes more", Stations("0 1 4", "1 1 1", "0 0 0", "0 0 0"), 3, {2, 6}},
        {"sixteen stations give fifteen", Stations(Series(16, 0.5), Series(16, 0, 1), Series(16, 0, 0), Series(16, 0, 0)),
         16, Ones(15)},
        {"seventeen are cut to sixteen",
         Stations(Series(17, 0.5), Series(17, 0, 1), Series(17, 0, 0), Series(17, 0, 0)), 16, Ones(15)},
        {"a short leading-edge list sets the count", Stations("0 2 4 6 8", "1 1 1", "0 0 0 0 0", "0 0 0 0 0"), 3, {4, 4}},
        {"nine stations need no extra strips",
         Stations(Series(9, 0.5), Series(9, 0, 1), Series(9, 0, 0), Series(9, 0, 0)), 9, Ones(8)},
    };
    for (const strip_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + Wing(c.stations));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aerowing* w = sim.element<aerowing>("w");
        EXPECT_EQ(w->station_count, c.station_count);
        int32 total = 0;
        for (int32 n : c.per_segment)
            total += n;
        ASSERT_EQ(w->strip_count, total);
        // Every strip at the centre of its share of its segment, on the quarter-chord line.
        int32 j = 0;
        for (size_t k = 0; k < c.per_segment.size(); ++k)
            for (int32 l = 0; l < c.per_segment[k]; ++l, ++j)
            {
                const float64 o = (2 * l + 1) * 0.5 / c.per_segment[k];
                const float64 y = o * w->StationY[int64(k) + 1] + (1.0 - o) * w->StationY[int64(k)];
                EXPECT_EQ(w->strips[j].position.y, y) << j;
                EXPECT_NEAR(w->strips[j].position.x, 0.75, 1e-15) << j;
                EXPECT_NEAR(w->strips[j].chord, 1.0, 1e-15) << j;
            }
        // The lists without entries are padded to the station count and read as zeros.
        EXPECT_GE(w->StationFlap.count, c.station_count);
        EXPECT_GE(w->StationFlapFraction.count, c.station_count);
        EXPECT_GE(w->StationIncidence.count, c.station_count);
        for (int32 s = 0; s < w->strip_count; ++s)
        {
            EXPECT_EQ(w->strips[s].flags, 0u);
            EXPECT_EQ(w->strips[s].half_flap_fraction, 0.0);
        }
    }
}

TEST(AeroWing, SectionsAreBlendedFromTheRootStationOutwards)
{
    const std::string sections = Element("airfoil", "root", Number("Cl0", 0)) + Element("airfoil", "tip", Number("Cl0", 1));
    const std::string links = Value("pointer", "AirfoilRoot", "root") + Value("pointer", "AirfoilTip", "tip");
    const struct
    {
        const char* what;
        const char* y;
        bool root_first;
    } cases[] = {
        {"the first station nearer the axis is the root", "0 4", true},
        {"a tip nearer the axis than the first station is the root", "4 0", false},
        {"equally far: the first station", "-2 2", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + sections + Wing(Stations(c.y, "1 1", "0 0", "0 0") + links));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aerowing* w = sim.element<aerowing>("w");
        ASSERT_EQ(w->strip_count, 8);
        for (int32 j = 0; j < 8; ++j)
        {
            const float64 from_first = (2 * j + 1) / 16.0;
            EXPECT_EQ(w->sections[j]->Cl0, c.root_first ? from_first : 1.0 - from_first) << j;
            // The other coefficients are the same at root and tip.
            EXPECT_EQ(w->sections[j]->ClAlpha, 6.28);
            EXPECT_EQ(zvtest::Narrow(w->sections[j]->Name), "Default");
        }
    }

    // Farther from the root point than the span (a wing that turns back) the blend stops at the tip.
    simtest::simulation bent(Hull() + sections + Wing(Stations("0 3 1", "1 1 1", "0 0 0", "0 0 0") + links));
    ASSERT_TRUE(bent.loaded()) << bent.log();
    const aerowing* w = bent.element<aerowing>("w");
    EXPECT_EQ(w->Span, 1.0);
    ASSERT_EQ(w->strip_count, 8);
    int32 at_tip = 0;
    for (int32 j = 0; j < w->strip_count; ++j)
    {
        EXPECT_EQ(w->sections[j]->Cl0, std::min(w->strips[j].position.y, 1.0)) << j;
        at_tip += w->strips[j].position.y > 1.0 ? 1 : 0;
    }
    EXPECT_GT(at_tip, 0);
}

TEST(AeroWing, TheStationOrderFixesTheLiftingSide)
{
    const struct
    {
        const char* what;
        std::string stations;
        zvvector3d normal;
    } cases[] = {
        {"towards +y", Stations("1 5", "1 1", "0 0", "0 0"), {0, 0, 1}},
        {"towards -y", Stations("-1 -5", "1 1", "0 0", "0 0"), {0, 0, -1}},
        {"upwards, a fin", Stations("0 0", "1 1", "0 0", "1 3"), {0, -1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + Wing(c.stations));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aerowing* w = sim.element<aerowing>("w");
        for (int32 j = 0; j < w->strip_count; ++j)
        {
            ExpectSame(w->strips[j].normal, c.normal);
            ExpectSame(w->strips[j].chord_axis, {1, 0, 0});
        }
    }

    // An incidence turns the chord axis up and the normal back; the body frame turns both.
    const std::string turned = Element("rigidbody", "hull",
                                       Number("Mass", 1000) + Value("vector3_float64", "R0", "1 2 3") +
                                           Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1")) +
                               Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
    simtest::simulation sim(turned + Wing(Stations("1 5", "1 1", "0 0", "0 0") + List("StationIncidence", "0.1 0.1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aerowing* w = sim.element<aerowing>("w");
    const zvvector3d a = zvmath::Normalize3({1, 0, 0.1});
    const zvvector3d n = zvmath::Normalize3(zvvec3::Cross(a, {0, 4, 0}));
    for (int32 j = 0; j < w->strip_count; ++j)
    {
        SCOPED_TRACE(j);
        // Model x is body -y, model y is body x.
        ExpectVector(w->strips[j].chord_axis, {a.y, -a.x, a.z}, 1e-15);
        ExpectVector(w->strips[j].normal, {n.y, -n.x, n.z}, 1e-15);
        const float64 y = 1.0 + 4.0 * (2 * j + 1) / 16.0;
        ExpectVector(w->strips[j].position, {y - 2.0, 1.0 - 0.75, -3.0}, 1e-15);
    }
}

TEST(AeroWing, InitialiseTakesSpanAreaAndIncidenceFromTheStations)
{
    // A tapered wing rising at 4 in 3: span 5, area 5 (2 + 0.5) / 2.
    const std::string stations = Stations("0 3", "2 1", "0 0.5", "0 4") + List("StationIncidence", "0.02 0.06") +
                                 Number("Span", 99) + Number("Area", 99) + Number("Incidence", 99);
    simtest::simulation sim(Hull() + Wing(stations) +
                            Wing(Stations("0 -3", "1.5 3", "0 0", "0 0"), "second"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aerowing* w = sim.element<aerowing>("w");
    EXPECT_EQ(w->Span, 5.0);
    EXPECT_EQ(w->station_span, 5.0);
    EXPECT_NEAR(w->Area, 6.25, 1e-13);
    float64 sum = 0.0;
    for (int32 j = 0; j < w->strip_count; ++j)
        sum += w->strips[j].area;
    EXPECT_EQ(w->Area, sum);
    EXPECT_EQ(w->Incidence, (0.02 + 0.06) / 2);
    EXPECT_EQ(w->aspect_ratio, 25.0 / w->Area);
    EXPECT_EQ(w->mean_chord, w->Area / 5.0);
    EXPECT_EQ(w->area_scale, 1.0);
    // The last station's leading edge takes no part in the forward-most one.
    EXPECT_EQ(w->leading_edge_max, 2.0);
    EXPECT_EQ(sim.element<aerowing>("second")->leading_edge_max, 1.5);
    EXPECT_EQ(sim.model().information.span_maximum, 2.0);
    zvmodel_summary summary;
    summary.span_maximum = 2.5;
    sim.find("w")->CollectModelInfo(summary);
    EXPECT_EQ(summary.span_maximum, 2.5);
    summary.span_maximum = -1000.0;
    sim.find("second")->CollectModelInfo(summary);
    EXPECT_EQ(summary.span_maximum, 1.5);
    // All attachment states start attached, with no target yet.
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        EXPECT_EQ(w->attachment[k], 1.0);
        EXPECT_EQ(w->attachment_target[k], 0.0);
    }
}

TEST(AeroWing, PostInitialiseAdaptsTheStationsToChangedSettings)
{
    const std::string stations =
        Stations("1 3 6", "2 1.5 1", "0 0.25 0.5", "0 0.5 1") + List("StationIncidence", "0.02 0.04 0.09");
    simtest::simulation sim(Hull() + Wing(stations));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    aerowing* w = sim.element<aerowing>("w");
    const std::vector<float64> y = Values(w->StationY), z = Values(w->StationZ), le = Values(w->StationLE),
                               te = Values(w->StationTE), incidence = Values(w->StationIncidence);
    const float64 span = w->station_span;

    // Right after initialisation nothing changes.
    w->PostInitialise();
    EXPECT_EQ(Values(w->StationY), y);
    EXPECT_EQ(Values(w->StationZ), z);
    EXPECT_EQ(Values(w->StationLE), le);
    EXPECT_EQ(Values(w->StationTE), te);
    EXPECT_EQ(Values(w->StationIncidence), incidence);
    EXPECT_EQ(w->station_span, span);

    // Twice the span spreads the stations about their centre; the same area halves the chords;
    // a new incidence shifts every station by the difference.
    const aerowing::strip first = w->strips[0];
    w->Span = 2.0 * w->Span;
    w->Incidence += 0.1;
    w->PostInitialise();
    EXPECT_EQ(w->station_span, 2.0 * span);
    const float64 cy = (1.0 + 6.0) / 2, cz = (0.0 + 1.0) / 2;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->StationY[int64(i)], (y[i] - cy) * 2.0 + cy);
        EXPECT_EQ(w->StationZ[int64(i)], (z[i] - cz) * 2.0 + cz);
        const float64 m = 0.25 * te[i] + 0.75 * le[i];
        EXPECT_NEAR(w->StationLE[int64(i)], (le[i] - m) * 0.5 + m, 1e-15);
        EXPECT_NEAR(w->StationTE[int64(i)], (te[i] - m) * 0.5 + m, 1e-15);
        EXPECT_NEAR(w->StationIncidence[int64(i)], incidence[i] + 0.1, 1e-15);
    }
    // The strips stay as they were built.
    ExpectSame(w->strips[0].position, first.position);
    EXPECT_EQ(w->strips[0].area, first.area);
}

TEST(AeroWing, ScalingGrowsStationsSpanAndAreas)
{
    aerowing w;
    for (const float64 v : {1.0, 3.0, 6.0})
        w.StationY.Append(v);
    for (const float64 v : {2.0, 1.5})
        w.StationLE.Append(v);
    for (const float64 v : {0.0, 0.25, 0.5})
        w.StationTE.Append(v);
    for (const float64 v : {0.0, 0.5, 1.0})
        w.StationZ.Append(v);
    w.Area = 3.0;
    w.AreaFlap = 0.75;
    w.Span = 5.0;
    w.Scale(2.0, 1.0);
    EXPECT_EQ(w.station_count, 2);
    EXPECT_EQ(Values(w.StationY), (std::vector<float64>{2, 6, 6}));  // beyond N untouched
    EXPECT_EQ(Values(w.StationLE), (std::vector<float64>{4, 3}));
    EXPECT_EQ(Values(w.StationTE), (std::vector<float64>{0, 0.5, 0.5}));
    EXPECT_EQ(Values(w.StationZ), (std::vector<float64>{0, 1, 1}));
    EXPECT_EQ(w.Area, 12.0);
    EXPECT_EQ(w.AreaFlap, 3.0);
    EXPECT_EQ(w.Span, 10.0);
    EXPECT_EQ(w.StationIncidence.count, 2);

    // In a scaled model: the stations doubled before initialisation measures them.
    simtest::options scaled;
    scaled.length_scale = 2.0;
    simtest::simulation sim(Hull() + Wing(Stations("0 3", "2 1", "0 0.5", "0 4") + Number("AreaFlap", 0.5)), scaled);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aerowing* s = sim.element<aerowing>("w");
    EXPECT_EQ(Values(s->StationY), (std::vector<float64>{0, 6}));
    EXPECT_EQ(Values(s->StationZ), (std::vector<float64>{0, 8}));
    EXPECT_EQ(Values(s->StationLE), (std::vector<float64>{4, 2}));
    EXPECT_EQ(Values(s->StationTE), (std::vector<float64>{0, 1}));
    EXPECT_EQ(s->Span, 10.0);
    EXPECT_NEAR(s->Area, 25.0, 1e-12);
    EXPECT_EQ(s->AreaFlap, 2.0);
}

// ---- the step ----------------------------------------------------------------------------------

TEST(AeroWing, StillAirGivesNoForceAndNoDownwash)
{
    simtest::simulation sim(Hull() + Wing(Straight(List("StationIncidence", "0.1 0.1"))), Flight(0.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Evaluate(sim);
    ExpectSame(Force(sim), {0, 0, 0});
    ExpectSame(Moment(sim), {0, 0, 0});
    const aerowing* w = sim.element<aerowing>("w");
    for (int32 k = 0; k < aerowing::kSlots; ++k)
        ExpectSame(w->downwash_target[k], {0, 0, 0});
}

TEST(AeroWing, ForwardFlightLiftsAndTheLagsAimAtTheirTargets)
{
    simtest::simulation sim(Hull() + Wing(Straight(List("StationIncidence", "0.05 0.05"))), Flight(30.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Evaluate(sim);
    const aerowing* w = sim.element<aerowing>("w");
    const zvvector3d up = World(sim, {0, 0, 1});
    const zvvector3d forward = World(sim, {1, 0, 0});
    const zvvector3d F = Force(sim);
    EXPECT_GT(zvvec3::Dot(F, up), 0.0);
    EXPECT_LT(zvvec3::Dot(F, forward), 0.0);

    // The induced velocity: each strip's target times its share of the lifting-line relation is
    // the strip's force over -pi, so the shares add up to the wing's force.
    const float64 rho = sim.world().GetDensityAt(Body(sim).position);
    zvvector3d shares;
    for (int32 j = 0; j < w->strip_count; ++j)
        shares = zvvec3::Add(shares, zvvec3::Scale(w->downwash_target[j], (30.0 + 0.001) * 0.5 * rho *
                                                                              w->strips[j].area * w->aspect_ratio));
    ExpectVector(shares, zvvec3::Scale(F, -1.0 / M_PI), 1e-12 * zvvec3::Length(F));
    EXPECT_LT(zvvec3::Dot(w->downwash_target[0], up), 0.0);

    // The lags: 400 per second for the downwash, 2.27 for the attachment.
    std::vector<float64> d(64, kNaN);
    sim.find("w")->GetDerivatives(0.0, nullptr, d.data());
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(d[size_t(3 * k)], (w->downwash_target[k].x - w->downwash[k].x) * 400.0);
        EXPECT_EQ(d[size_t(3 * k + 1)], (w->downwash_target[k].y - w->downwash[k].y) * 400.0);
        EXPECT_EQ(d[size_t(3 * k + 2)], (w->downwash_target[k].z - w->downwash[k].z) * 400.0);
        EXPECT_EQ(d[size_t(48 + k)], (w->attachment_target[k] - w->attachment[k]) * 2.27);
        // Attached flow on the strips in use; the free slots aim at 0.
        EXPECT_EQ(w->attachment_target[k], k < w->strip_count ? 1.0 : 0.0);
    }

    // A larger aspect-ratio multiplier lowers the induced velocity in proportion.
    simtest::simulation halved(
        Hull() + Wing(Straight(List("StationIncidence", "0.05 0.05") + Number("AspectRatioMultiplier", 2))),
        Flight(30.0));
    Evaluate(halved);
    ExpectVector(halved.element<aerowing>("w")->downwash_target[3], zvvec3::Scale(w->downwash_target[3], 0.5),
                 1e-13 * zvvec3::Length(w->downwash_target[3]));
}

TEST(AeroWing, GroundEffectScalesTheDownwashAndTheVerticalSlipstream)
{
    // G1 = 1 - GEF / (1 + max(h / (0.5 Span GES), 0)) on the downwash, G2 = 1 - GEF / (1 + (h/2)^4)
    // on the vertical slipstream: the same wing without ground effect and with both inputs scaled
    // by them feels the same air.
    const struct
    {
        float64 height;
        float64 g1, g2;
    } cases[] = {
        {0.0, 0.5, 0.5},
        {3.0, 1.0 - 0.5 / (1.0 + 3.0 / (0.5 * 4.0 * 1.5)), 1.0 - 0.5 / (1.0 + 1.5 * 1.5 * (1.5 * 1.5))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        const auto force = [&c](float64 factor, float64 downwash_scale, float64 vertical_scale) {
            simtest::options settings = Flight(25.0, c.height);
            std::string links;
            const std::string sources = WithVectors({{"DownWashInput", "0 0 " + Text(3.0 * downwash_scale)},
                                                     {"PropwashInput", Text(4.0 * vertical_scale) + " 0 0"}},
                                                    links);
            const std::string settings_text =
                Number("GroundEffectFactor", factor) + Number("GroundEffectScale", 1.5) + links;
            simtest::simulation sim(Hull() + sources + Wing(Straight(settings_text)), settings);
            EXPECT_EQ(sim.world().GetHeightAboveGroundAt(Body(sim).position), c.height);
            Evaluate(sim);
            return Force(sim);
        };
        const zvvector3d near_ground = force(0.5, 1.0, 1.0);
        const zvvector3d scaled = force(0.0, c.g1, c.g2);
        ExpectVector(near_ground, scaled, 1e-12 * zvvec3::Length(scaled));
        EXPECT_GT(zvvec3::Length(zvvec3::Subtract(near_ground, force(0.0, 1.0, 1.0))),
                  1e-6 * zvvec3::Length(scaled));
    }
}

TEST(AeroWing, ALinkedPropellerWashesTheWingAndTheInputIsNotRead)
{
    const std::string propeller =
        Element("aeropropeller", "prop", Value("pointer", "Body", "hull") + Value("vector3_float64", "R0", "2 0 0"));
    const std::string counter = Source("PropwashInput", "2 0 20");
    const std::string wash = Vector("PropwashInput");
    const struct
    {
        const char* what;
        bool linked;
        float64 vi;
        int32 reads;
        float64 wash_speed;  // along the propeller's axis
    } cases[] = {
        {"a linked propeller's slipstream", true, 5.0, 0, 10.0},
        {"a propeller that draws no slipstream", true, -5.0, 0, 0.0},
        {"the input without a propeller", false, 0.0, 1, kNaN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string link = c.linked ? Value("pointer", "Propeller", "prop") : std::string();
        simtest::simulation sim(Hull() + propeller + counter + Wing(Straight(wash + link)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("prop", 0, c.vi);
        // The load reads every linked input once, looking for links that come back to themselves.
        const int32 loaded_reads = sim.element<aerowing_vector_source>("PropwashInput_source")->reads;
        Evaluate(sim);
        EXPECT_EQ(sim.element<aerowing_vector_source>("PropwashInput_source")->reads - loaded_reads, c.reads);
        if (!c.linked)
        {
            EXPECT_GT(zvvec3::Length(Force(sim)), 1.0);
            continue;
        }
        if (c.wash_speed == 0.0)
        {
            ExpectSame(Force(sim), {0, 0, 0});
            continue;
        }
        // At rest, the slipstream is all the air the wing feels: as flying at its speed.
        const zvvector3d washed = Force(sim);
        simtest::simulation flying(Hull() + Wing(Straight()), Flight(c.wash_speed, 0.0));
        Evaluate(flying);
        ExpectVector(washed, Force(flying), 1e-12 * zvvec3::Length(washed));
        EXPECT_GT(zvvec3::Length(washed), 1.0);
    }

    // The slipstream is halved at the rotation rate PropwashOmega and scaled by the percentage.
    const auto drag = [&](float64 percentage, float64 rate) {
        simtest::simulation sim(Hull() + propeller +
                                Wing(Straight(Value("pointer", "Propeller", "prop") +
                                              Number("PropwashPercentage", percentage) + Number("PropwashOmega", 2))));
        sim.set_state("prop", 0, 5.0);
        sim.element<rigidbody>("hull")->SetVelocity({0, 0, 0}, World(sim, {0, 0, rate}));
        Evaluate(sim);
        return Force(sim);
    };
    simtest::simulation slow(Hull() + Wing(Straight()), Flight(5.0, 0.0));
    slow.element<rigidbody>("hull")->SetVelocity(Body(slow).velocity, World(slow, {0, 0, 2}));
    Evaluate(slow);
    const zvvector3d spun = drag(1.0, 2.0);
    ExpectVector(spun, Force(slow), 1e-9 * zvvec3::Length(spun));
    simtest::simulation still(Hull() + Wing(Straight()), Flight(5.0, 0.0));
    Evaluate(still);
    ExpectVector(drag(0.5, 0.0), Force(still), 1e-9 * zvvec3::Length(spun));
}

TEST(AeroWing, TheInputSlipstreamSwirlsAboutTheMainBody)
{
    // A wash along the body's x axis turned by PropwashRotation about the line through the main
    // body: strips on either side see opposite vertical flow, and the swirl rolls the body.
    const auto moment = [](float64 rotation) {
        simtest::simulation sim(
            Hull() + Source("PropwashInput", "0 0 20") +
            Wing(Stations("-4 4", "0.25 0.25", "-0.75 -0.75", "0 0") + Number("PropwashRotation", rotation) +
                 Vector("PropwashInput")));
        Evaluate(sim);
        return zvvec3::Dot(Moment(sim), World(sim, {1, 0, 0}));
    };
    EXPECT_NEAR(moment(0.0), 0.0, 1e-9);
    EXPECT_GT(std::fabs(moment(0.1)), 1.0);
    EXPECT_NEAR(moment(0.1), -moment(-0.1), 1e-9 * std::fabs(moment(0.1)));

    // The line is the main body's (the telemetry's), not the one of the body the wing is on: a wing
    // on a pod 4 m to the side, centred on the pod, swirls all one way about the hull.
    const auto lift_change = [](const char* main_body) {
        const auto lift = [main_body](float64 rotation) {
            simtest::simulation sim(
                Element("rigidbody", "hull", Number("Mass", 1000)) +
                Element("rigidbody", "pod", Number("Mass", 100) + Value("vector3_float64", "R0", "0 4 0")) +
                Element("telemetry", "telemetry", Value("pointer", "Body", main_body)) +
                Source("PropwashInput", "0 0 20") +
                Element("aerowing", "w",
                        Value("pointer", "Body", "pod") + Stations("0 8", "0.25 0.25", "-0.75 -0.75", "0 0") +
                            Number("PropwashRotation", rotation) + Vector("PropwashInput")));
            Evaluate(sim);
            const rigidbody& pod = *sim.element<rigidbody>("pod");
            return zvvec3::Dot(zvvec3::Subtract(pod.force_sum, pod.Weight()), sim.world().GetUpVector());
        };
        return lift(0.1) - lift(0.0);
    };
    EXPECT_GT(std::fabs(lift_change("hull")), 10.0);
    EXPECT_NEAR(lift_change("pod"), 0.0, 1e-9 * std::fabs(lift_change("hull")));
}

TEST(AeroWing, BrakeControlTakesLiftAndMomentFromSpoilerStrips)
{
    // Spoilers on the inner segment only; a section with a pitching moment.
    const std::string section = Element("airfoil", "section", Number("Cm0", -0.05));
    const auto evaluate = [&](float64 brake, const std::string& flags) {
        simtest::simulation sim(Hull() + section +
                                    Wing(Stations("1 3 5", "0.25 0.25 0.25", "-0.75 -0.75 -0.75", "0 0 0") +
                                         List("StationIncidence", "0.05 0.05 0.05") + Flags(flags) +
                                         Value("pointer", "AirfoilRoot", "section") +
                                         Value("pointer", "AirfoilTip", "section")),
                                Flight(30.0));
        sim.element<aerowing>("w")->BrakeControl.SetConstant(brake);
        Evaluate(sim);
        const zvvector3d pitch_axis = World(sim, {0, 1, 0});
        const zvvector3d along = World(sim, {1, 0, 0});
        struct result
        {
            zvvector3d force;
            float64 pitch, drag;
            zvvector3d across;
        } r{Force(sim), zvvec3::Dot(Moment(sim), pitch_axis), zvvec3::Dot(Force(sim), along), {}};
        r.across = zvvec3::Subtract(r.force, zvvec3::Scale(along, r.drag));
        return r;
    };
    const auto open = evaluate(0, "8 0 0");
    const auto full = evaluate(1, "8 0 0");
    const auto none = evaluate(0, "0 0 0");
    const auto spoilers_only = evaluate(1, "8 8 0");
    EXPECT_LT(zvvec3::Length(full.across), 0.9 * zvvec3::Length(open.across));
    EXPECT_NEAR(spoilers_only.pitch, 0.0, 1e-9 * std::fabs(open.pitch));
    EXPECT_NEAR(zvvec3::Length(spoilers_only.across), 0.0, 1e-9 * zvvec3::Length(open.across));
    // The drag stays.
    EXPECT_NEAR(spoilers_only.drag, open.drag, 1e-12 * std::fabs(open.drag));
    ExpectSame(none.force, open.force);

    const struct
    {
        float64 brake;
        float64 counts_as;
    } cases[] = {{2, 1}, {-1, 0}, {kNaN, 0}, {1e300, 1}, {-0.0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.brake);
        const auto got = evaluate(c.brake, "8 8 0");
        const auto expected = evaluate(c.counts_as, "8 8 0");
        ExpectSame(got.force, expected.force);
        EXPECT_EQ(got.pitch, expected.pitch);
    }
    // Half the brake: half of the spoilers' lift.
    const auto half = evaluate(0.5, "8 8 0");
    const auto zero = evaluate(0, "8 8 0");
    ExpectVector(half.across, zvvec3::Scale(zvvec3::Add(zero.across, spoilers_only.across), 0.5),
                 1e-12 * zvvec3::Length(zero.across));
}

TEST(AeroWing, FlapGroupsTakeTheirInputAndArea)
{
    const auto evaluate = [](uint32 flag, float64 flap0, float64 flap1, float64 fraction = 0.3) {
        const std::string settings = Flags(std::to_string(flag) + " 0") + List("StationFlapFraction", Text(fraction)) +
                                     Input("Flap0Control", Text(flap0)) + Input("Flap1Control", Text(flap1)) +
                                     Number("Flap0Area", 0.4) + Number("Flap1Area", 0.4);
        simtest::simulation sim(Hull() + Wing(Straight(settings)), Flight(30.0));
        Evaluate(sim);
        return Force(sim);
    };
    const zvvector3d clean = evaluate(0, 0, 0);
    // Groups 0 and 3 ignore both inputs; other bits of the word change nothing.
    for (const uint32 flag : {0u, 3u, 4u, 16u, 0x80000000u})
    {
        SCOPED_TRACE(flag);
        ExpectSame(evaluate(flag, 0.2, 0.3), clean);
    }
    // Group 1 follows Flap0Control and group 2 Flap1Control, each with its area growth.
    const zvvector3d first = evaluate(1, 0.2, 0.3);
    ExpectSame(first, evaluate(2, 0.3, 0.2));
    ExpectSame(first, evaluate(5, 0.2, 0.0));
    EXPECT_GT(zvvec3::Length(zvvec3::Subtract(first, clean)), 1.0);

    // A flap over the whole chord turns the normal by half its deflection and passes the other half
    // to the section; with no fraction it only adds area and passes all of it.
    const zvvector3d no_fraction = evaluate(1, 0.2, 0, 0.0);
    simtest::simulation plain(Hull() + Wing(Straight(Input("Flap0Control", "0.2") + Flags("1 0") +
                                                     Number("Flap0Area", 0.4))),
                              Flight(30.0));
    Evaluate(plain);
    ExpectSame(no_fraction, Force(plain));
    // The strips' force with the area grown by 0.2 x 0.4 is 1.08 times the one without growth.
    simtest::simulation ungrown(Hull() + Wing(Straight(Input("Flap0Control", "0.2") + Flags("1 0"))), Flight(30.0));
    Evaluate(ungrown);
    ExpectVector(no_fraction, zvvec3::Scale(Force(ungrown), 1.08), 1e-12 * zvvec3::Length(no_fraction));
}

TEST(AeroWing, SideslipChangesTheLiftOnlyInForwardFlow)
{
    // A flat wing flying with sideslip and a little sink: all strips share one normal and span axis.
    const struct
    {
        const char* what;
        const char* y;
        float64 forward;
        bool leads;
        bool changed;
    } cases[] = {
        {"the wing on the side the air comes from", "1 5", 30.0, true, true},
        {"the wing on the other side", "-5 -1", 30.0, false, true},
        {"reverse flow", "1 5", -30.0, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const zvvector3d body_velocity{c.forward, 3.0, -2.0};
        const auto evaluate = [&](float64 slope) {
            simtest::simulation sim(
                Hull() + Wing(Stations(c.y, "0.25 0.25", "-0.75 -0.75", "0 0") + Number("BetaSlope", slope)));
            Fly(sim, body_velocity);
            Evaluate(sim);
            return Force(sim);
        };
        const zvvector3d with = evaluate(10.0);
        const zvvector3d without = evaluate(0.0);
        if (!c.changed)
        {
            ExpectSame(with, without);
            continue;
        }
        // The lift is the part of the force across the flow.
        const zvvector3d u = zvmath::Normalize3(body_velocity);
        const float64 ys = u.y;
        const float64 an = u.z;
        const float64 z = c.leads ? std::fabs(an) * 10.0 * std::fabs(ys) / 2.0 : 10.0 * std::fabs(ys) / 2.0;
        const float64 factor =
            c.leads ? 1.0 + 2.0 * 2.0 * z * z / (1.0 + 2.0 * z * z) : 1.0 - 0.4 * 2.0 * z * z / (1.0 + 2.0 * z * z);
        simtest::simulation frame(Hull());
        const zvvector3d uw = World(frame, u);
        const auto across = [&uw](const zvvector3d& f) {
            return zvvec3::Subtract(f, zvvec3::Scale(uw, zvvec3::Dot(f, uw)));
        };
        ExpectVector(across(with), zvvec3::Scale(across(without), factor), 1e-11 * zvvec3::Length(across(without)));
        EXPECT_NEAR(zvvec3::Dot(with, uw), zvvec3::Dot(without, uw), 1e-11 * zvvec3::Length(without));
    }
}

TEST(AeroWing, SwirlAndPitchDampingActOnTheBody)
{
    // 0.7 of the connected swirl torque is taken off the body.
    const auto moment = [](const std::string& extra, const zvvector3d& rates) {
        simtest::simulation sim(Hull() + Source("PropellerSwirl", "10 -20 30") + Wing(Straight(extra)), Flight(20.0));
        sim.element<rigidbody>("hull")->SetVelocity(Body(sim).velocity, World(sim, rates));
        Evaluate(sim);
        return Moment(sim);
    };
    const zvvector3d plain = moment("", {0, 0, 0});
    ExpectVector(zvvec3::Subtract(moment(Vector("PropellerSwirl"), {0, 0, 0}), plain), {-7, 14, -21},
                 1e-9);

    // Pitch damping: -0.5 rho |vq| vq c^2 RotationalChordFraction span about the body's y axis,
    // vq = 0.5 c q; the strips' own share does not depend on the fraction.
    simtest::simulation sim(Hull() + Wing(Straight()), Flight(20.0));
    const aerowing* w = sim.element<aerowing>("w");
    const float64 rho = sim.world().GetDensityAt(Body(sim).position);
    const float64 c = w->mean_chord;
    const float64 vq = 0.5 * c * 0.5;
    const float64 expected = -0.5 * rho * std::fabs(vq) * vq * c * c * 0.25 * w->station_span;
    const zvvector3d damped = moment(Number("RotationalChordFraction", 0.25), {0, 0.5, 0});
    const zvvector3d undamped = moment(Number("RotationalChordFraction", 0), {0, 0.5, 0});
    ExpectVector(zvvec3::Subtract(damped, undamped), World(sim, {0, expected, 0}), 1e-12);
    EXPECT_LT(expected, 0.0);
}

TEST(AeroWing, TheMeanDownwashIsTheSumOfAllSlotsOverSixteen)
{
    // Another wing behind reads it through its downwash input.
    simtest::simulation sim(Hull() + Wing(Straight(List("StationIncidence", "0.08 0.08"))) +
                                Wing(Stations("1 3", "-2 -2", "-3 -3", "0.5 0.5") +
                                         Value("zvgetinput<zvvector3d>", "DownWashInput", "w.DownWashMean"),
                                     "tail"),
                            Flight(30.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.05);
    const aerowing* w = sim.element<aerowing>("w");
    ASSERT_EQ(w->strip_count, 8);
    zvvector3d sum;
    for (int32 k = 0; k < 8; ++k)
    {
        EXPECT_NE(w->downwash[k].x, 0.0) << k;
        sum = zvvec3::Add(sum, w->downwash[k]);
    }
    for (int32 k = 8; k < aerowing::kSlots; ++k)
        ExpectSame(w->downwash[k], {0, 0, 0});
    const zvvector3d mean = sim.vector("w.DownWashMean");
    ExpectSame(mean, {sum.x / 16, sum.y / 16, sum.z / 16});
    // The states read back in their order: 16 vectors, then 16 attachment values.
    std::vector<float64> y(64, kNaN);
    sim.find("w")->GetContinuousState(y.data());
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        EXPECT_EQ(y[size_t(3 * k + 2)], w->downwash[k].z);
        EXPECT_EQ(y[size_t(48 + k)], w->attachment[k]);
    }
    // Set back, any slot counts.
    y[47] = 16.0;
    sim.find("w")->SetContinuousState(0.0, y.data());
    EXPECT_EQ(sim.vector("w.DownWashMean").z, (sum.z + 16.0) / 16);

    // The downwash of the wing ahead, at its mean, lowers the tail's angle of attack.
    const zvvector3d up = World(sim, {0, 0, 1});
    EXPECT_LT(zvvec3::Dot(mean, up), 0.0);
}

TEST(AeroWing, StallSetsInAndRecoversWithTheAttachmentLag)
{
    // A body held in place in the air the input blows over it: 30 m/s along the body's x and a
    // vertical part that takes the strips far beyond the attached range, even once their own
    // downwash has turned the flow.
    const std::string held = Element("fixed_body", "hull", Number("Mass", 1000)) +
                             Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
    simtest::simulation sim(held + Source("PropwashInput", "-45 0 30") + Wing(Straight(Vector("PropwashInput"))));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    aerowing* w = sim.element<aerowing>("w");
    ASSERT_EQ(w->strip_count, 8);
    const auto lift = [&sim] {
        Evaluate(sim);
        return zvvec3::Dot(Force(sim), {1, 0, 0});
    };
    const float64 attached_lift = lift();
    const auto expect_stalled_targets = [w] {
        for (int32 k = 0; k < aerowing::kSlots; ++k)
            EXPECT_EQ(w->attachment_target[k], 0.0) << k;
    };
    expect_stalled_targets();

    // 0.3 s after the flow left the range the strips still hold more than half their attachment,
    // falling as e^(-2.27 t).
    sim.run(0.3);
    expect_stalled_targets();
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_GT(sim.state("w", 48 + k), 0.5);
        EXPECT_NEAR(sim.state("w", 48 + k), std::exp(-2.27 * sim.time()), 1e-9);
    }
    // They lift more than fully stalled strips in the same air, less than attached ones.
    const float64 lagging_lift = lift();
    std::vector<float64> held_states;
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        held_states.push_back(sim.state("w", 48 + k));
        sim.set_state("w", 48 + k, 0.0);
    }
    const float64 stalled_lift = lift();
    for (int32 k = 0; k < aerowing::kSlots; ++k)
        sim.set_state("w", 48 + k, held_states[size_t(k)]);
    EXPECT_GT(lagging_lift, 1.1 * stalled_lift);
    EXPECT_LT(lagging_lift, attached_lift);

    sim.run(0.5);
    expect_stalled_targets();
    const float64 stalled = sim.state("w", 48);
    EXPECT_LT(stalled, 0.5);
    EXPECT_NEAR(stalled, std::exp(-2.27 * sim.time()), 1e-9);

    // Back into the attached range, without the downwash of the stalled flow: the strips climb back
    // at the same rate, the free slots keep falling.
    sim.element<aerowing_vector_source>("PropwashInput_source")->Value = {0, 0, 30};
    for (int i = 0; i < 48; ++i)
        sim.set_state("w", i, 0.0);
    const float64 from = sim.time();
    sim.run(0.4);
    for (int32 k = 0; k < aerowing::kSlots; ++k)
    {
        SCOPED_TRACE(k);
        const float64 expected = k < w->strip_count ? 1.0 - (1.0 - stalled) * std::exp(-2.27 * (sim.time() - from))
                                                    : std::exp(-2.27 * sim.time());
        EXPECT_EQ(w->attachment_target[k], k < w->strip_count ? 1.0 : 0.0);
        EXPECT_NEAR(sim.state("w", 48 + k), expected, 1e-9);
    }
}

TEST(AeroWing, AWingWithoutBodyOrWithOneStationIsSkipped)
{
    const struct
    {
        const char* what;
        std::string wing;
    } cases[] = {
        {"one station", Wing(Stations("1", "1", "0", "0"))},
        {"no stations", Wing("")},
        {"two stations but only one leading edge", Wing(Stations("1 5", "1", "0 0", "0 0"))},
        {"no body", Element("aerowing", "w", Straight())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + c.wing, Flight(30.0));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, 0);
        int lines = 0;
        for (const zvtest::log_line& line : zvtest::ParseLog(sim.log()))
            if (line.text == "aerowing 'w' needs a body and two stations; skipped")
            {
                EXPECT_EQ(line.tag, "zvd_aero");
                ++lines;
            }
        EXPECT_EQ(lines, 1) << sim.log();
        EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
        const aerowing* w = sim.element<aerowing>("w");
        EXPECT_EQ(w->strip_count, 0);
        EXPECT_EQ(w->leading_edge_max, -1000.0);
        EXPECT_EQ(sim.model().information.span_maximum, -1000.0);
        sim.find("w")->PostInitialise();
        sim.step(5);
        Evaluate(sim);
        ExpectSame(Force(sim), {0, 0, 0});
        ExpectSame(Moment(sim), {0, 0, 0});
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(sim.state("w", i), i < 48 ? 0.0 : 1.0) << i;
            EXPECT_EQ(sim.derivative("w", i), 0.0) << i;
        }
    }
}

// ---- the samples' wings ------------------------------------------------------------------------

// The aerodynamic force of every wing of a sample after one evaluation: every element takes its
// state, then the wings alone update.
zvvector3d SampleWingForce(simtest::simulation& sim, const rigidbody& body, int& wings)
{
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        offsets.push_back(int64(y.size()));
        y.resize(y.size() + size_t(element->ny > 0 ? element->ny : 0));
        if (element->ny > 0)
            element->GetContinuousState(y.data() + offsets.back());
    }
    for (int64 i = 0; i < elements.count; ++i)
        elements[i]->SetContinuousState(0.0, y.data() + offsets[size_t(i)]);
    const zvvector3d before = body.force_sum;
    wings = 0;
    for (zvuniverse* element : elements)
        if (auto* wing = dynamic_cast<aerowing*>(element))
        {
            EXPECT_FALSE(wing->skipped) << zvtest::Narrow(wing->Name);
            EXPECT_EQ(wing->Body, &body) << zvtest::Narrow(wing->Name);
            wing->Update(0.0);
            ++wings;
        }
    return zvvec3::Subtract(body.force_sum, before);
}

TEST(AeroWing, TheSamplesFlyOnTheirWings)
{
    const struct
    {
        const char* sample;
        float64 speed;
        float64 mass;
        int wings;
    } cases[] = {{"trainer", 50.0, 650.0, 4}, {"airliner", 120.0, 60000.0, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(c.sample, Flight(c.speed));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        EXPECT_EQ(sim->log().find("zvd_aero"), std::string::npos) << sim->log();
        const rigidbody* body = sim->element<rigidbody>("airframe");
        if (!body)
            for (zvuniverse* absorbed : sim->model().absorbed_objects)
                if (zvtest::Narrow(absorbed->Name) == "airframe")
                    body = dynamic_cast<const rigidbody*>(absorbed);
        ASSERT_NE(body, nullptr);
        // A body held in a jointed system does not take the placement's speed: it is given here.
        const_cast<rigidbody*>(body)->SetVelocity(aero_frame::ToWorld(*body, {c.speed, 0, 0}), {0, 0, 0});
        int wings = 0;
        const zvvector3d force = SampleWingForce(*sim, *body, wings);
        EXPECT_EQ(wings, c.wings);
        const float64 lift = zvvec3::Dot(force, sim->world().GetUpVector());
        const float64 weight = c.mass * 9.81;
        std::printf("[ sample   ] %s at %.0f m/s: wing lift %.1f N, %.3f of its weight\n", c.sample, c.speed, lift,
                    lift / weight);
        EXPECT_GT(lift, 0.7 * weight);
        EXPECT_LT(lift, 1.3 * weight);
        EXPECT_GT(sim->model().information.span_maximum, -1000.0);
    }
}
}  // namespace aerowing_test
