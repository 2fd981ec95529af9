// The property kinds of the aero elements in a loaded model: typed links to bodies and airfoils,
// float64 arrays and lists, and float64 outputs; and the start-up registration of the aero types.
#include "simulation/aerodynamics/aero_types.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/rotorhead.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Carries one of each kind, as a wing or a propeller does; its airfoil link starts at the class's
// own default airfoil.
class aero_link_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(aero_link_probe)
public:
    // Read by these tests only through AddLift's output and the links set from model text.
    aero_link_probe() : zvuniverse(0, 0, 0) {}
    // A function-local static, so every probe's airfoil link starts at the same object, built on
    // first call. The tests compare Airfoil against its address to tell an airfoil that was never
    // linked, or failed to link, from one that was.
    static airfoil& DefaultAirfoil()
    {
        static airfoil section;
        return section;
    }
    // Registered below as the action "Send", so sim.call("x.Send", v) pushes v through AddLift to
    // whatever action it links to, and does nothing when AddLift is unconnected.
    void Send(float64 value) { AddLift.Set(value); }

    rigidbody* Body = nullptr;
    // Starts at the shared default rather than null. A name that is unknown or of the wrong type
    // leaves this default in place.
    airfoil* Airfoil = &DefaultAirfoil();
    rotorhead* RotorHead = nullptr;
    // Three entries. A description with four values fills only these three and drops the fourth.
    float64 HalfAxis[3] = {1, 2, 3};
    // Preset to distinct values so a shorter description shows which entries it overwrote. For
    // example, "0.5 0.6" changes only entries 0 and 1.
    float64 CWs[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    // Growable list. Text and binary input replace its contents rather than append to them.
    zvslist<float64> StationY;
    // Either links to another element's action or stays unconnected, as the output test checks.
    zvsetoutput<float64> AddLift;
};

namespace
{
// Adds the probe's properties in the order below. Each link form uses one of the aero link
// helpers, so the tests exercise those helpers through this type.
void RegisterAeroLinkProbe(zvtypeinfo& type)
{
    // zvoffset_of gives the field's place inside the probe, so one registered property can read
    // and write that field on any probe, including ones built directly in a test.
    type.AddLinkRigidbody("Body", zvoffset_of(&aero_link_probe::Body), 0x10000);
    type.AddLinkAirfoil("Airfoil", zvoffset_of(&aero_link_probe::Airfoil), 0);
    rotorhead::AddLink(type, "RotorHead", zvoffset_of(&aero_link_probe::RotorHead), 0);
    // The arrays are bound as fixed-size members. The tests show that input never writes past
    // their length.
    zvproperties<aero_link_probe>(type)
        .Float64Array("HalfAxis", &aero_link_probe::HalfAxis)
        .Float64Array("CWs", &aero_link_probe::CWs)
        .List("StationY", &aero_link_probe::StationY)
        .Variable("AddLift", &aero_link_probe::AddLift)
        .Action<&aero_link_probe::Send>("Send");
}
}  // namespace

// Registers the probe as a zvuniverse subtype, so model text can create it by the name
// aero_link_probe and StaticTypeInfo can find its properties.
ZV_REGISTER_TYPE(aero_link_probe, zvuniverse, RegisterAeroLinkProbe)

namespace aero_links_test
{
// Builds one element block of model text: a header of type, name and 0, then the body lines, then
// a closing line. For example, Element("airfoil", "root") gives "    <[airfoil][root][0]\n
// >\n".
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One property line, indented inside a block. For example, Value("pointer", "Body", "hull") gives
// "        <[pointer][Body][hull]>\n".
std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// One target of each kind the probe can point at: a rigidbody, an airfoil, and a variable whose
// Set action AddLift can push to.
const std::string kParts = Element("rigidbody", "hull") + Element("airfoil", "root") + Element("variable", "lift");

// The result is dereferenced without a check, so every name passed here must be a registered probe
// property.
zv2propertyinfo* ProbeProperty(const char* name)
{
    return aero_link_probe::StaticTypeInfo()->FindProperty(zvstring(name));
}

// Copies n values starting at first, so a fixed array can be compared with EXPECT_EQ against a
// vector.
std::vector<float64> Values(const float64* first, int n) { return std::vector<float64>(first, first + n); }

TEST(AeroLinks, LinksFindElementsOfTheirTargetType)
{
    // linked names real targets, unknown names missing ones, and bare sets nothing and keeps its
    // defaults.
    simtest::simulation sim(
        kParts +
        Element("aero_link_probe", "linked",
                Value("pointer", "Body", "hull") + Value("pointer", "Airfoil", "root")) +
        Element("aero_link_probe", "unknown", Value("pointer", "Airfoil", "nothing") + Value("pointer", "Body", "ghost")) +
        Element("aero_link_probe", "bare"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The model reports the names it does not know; no link step fails.
    EXPECT_NE(sim.log().find("object 'nothing' not found"), std::string::npos) << sim.log();
    // Only an element of the wrong type produces "cannot link"; that case is tested below.
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    const aero_link_probe* linked = sim.element<aero_link_probe>("linked");
    EXPECT_EQ(linked->Body, sim.element<rigidbody>("hull"));
    EXPECT_EQ(linked->Airfoil, sim.element<airfoil>("root"));
    const aero_link_probe* unknown = sim.element<aero_link_probe>("unknown");
    // A name that is not found leaves the airfoil at the shared default and the body at null.
    EXPECT_EQ(unknown->Airfoil, &aero_link_probe::DefaultAirfoil());
    EXPECT_EQ(unknown->Body, nullptr);
    EXPECT_EQ(zvtest::Narrow(aero_link_probe::DefaultAirfoil().Name), "Default");

    // Written back: an airfoil link by name, "0" for none, the other links by the default text.
    const struct
    {
        const char* element;
        const char* property;
        const char* text;
    } written[] = {
        {"linked", "Airfoil", "root"},
        {"unknown", "Airfoil", "Default"},
        {"linked", "Body", "no conversion defined"},
        {"bare", "RotorHead", "no conversion defined"},
    };
    // WriteText renders the property's current value on that element: the airfoil link gives its
    // target's name, and the other link kinds give the fixed text "no conversion defined".
    for (const auto& w : written)
    {
        zvstring text;
        ProbeProperty(w.property)->WriteText(text, sim.find(w.element));
        EXPECT_EQ(zvtest::Narrow(text), w.text) << w.element << "." << w.property;
    }
    // A probe built outside any model, with its airfoil cleared, shows that a null airfoil link
    // writes as "0".
    aero_link_probe none;
    none.Airfoil = nullptr;
    zvstring text;
    ProbeProperty("Airfoil")->WriteText(text, &none);
    EXPECT_EQ(zvtest::Narrow(text), "0");
    // All three links report the same type name, the one used for them in model text, and all
    // count as links.
    for (const char* name : {"Body", "Airfoil", "RotorHead"})
    {
        EXPECT_EQ(zvtest::Narrow(ProbeProperty(name)->GetTypeName()), "pointer") << name;
        EXPECT_TRUE(ProbeProperty(name)->IsLink()) << name;
    }
    // The value type is what tells the link targets apart.
    EXPECT_EQ(ProbeProperty("Airfoil")->GetValueType(), zvpointer_typeinfo<airfoil>());
    EXPECT_EQ(ProbeProperty("RotorHead")->GetValueType(), zvpointer_typeinfo<rotorhead>());
}

TEST(AeroLinks, ALinkToAnElementOfAnotherTypeFailsWithTheErrorFlag)
{
    const struct
    {
        const char* property;
        const char* target;
    } cases[] = {{"Airfoil", "hull"}, {"Body", "root"}, {"RotorHead", "hull"}};
    // Each case names an element of the wrong type. The model still loads, the error flag becomes
    // 1, the log names the target, and every link keeps its initial value.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + " naming " + c.target);
        simtest::simulation sim(kParts + Element("aero_link_probe", "p", Value("pointer", c.property, c.target)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, 1);
        EXPECT_NE(sim.log().find(std::string("cannot link '") + c.target + "'"), std::string::npos) << sim.log();
        const aero_link_probe* p = sim.element<aero_link_probe>("p");
        EXPECT_EQ(p->Airfoil, &aero_link_probe::DefaultAirfoil());
        EXPECT_EQ(p->Body, nullptr);
        EXPECT_EQ(p->RotorHead, nullptr);
    }
}

TEST(AeroLinks, ArraysAndListsFromTheDescription)
{
    // CWs receives two of its six values, HalfAxis four of its three, and StationY three into an
    // empty list.
    simtest::simulation sim(kParts + Element("aero_link_probe", "p",
                                             Value("array_float64", "CWs", "0.5 0.6") +
                                                 Value("array_float64", "HalfAxis", "4 5 6 7") +
                                                 Value("list_float64", "StationY", "0 1.5 3")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aero_link_probe* p = sim.element<aero_link_probe>("p");
    // Only the first two entries change; entries 2 to 5 keep their preset 0.3 to 0.6.
    EXPECT_EQ(Values(p->CWs, 6), (std::vector<float64>{0.5, 0.6, 0.3, 0.4, 0.5, 0.6}));
    // The fourth value, 7, is dropped.
    EXPECT_EQ(Values(p->HalfAxis, 3), (std::vector<float64>{4, 5, 6}));
    EXPECT_EQ(std::vector<float64>(p->StationY.begin(), p->StationY.end()), (std::vector<float64>{0, 1.5, 3}));
    EXPECT_EQ(zvtest::Narrow(ProbeProperty("CWs")->GetTypeName()), "array_float64");
    EXPECT_EQ(zvtest::Narrow(ProbeProperty("StationY")->GetTypeName()), "list_float64");
}

TEST(AeroLinks, BinaryRecordsGiveWholeValuesOnly)
{
    // The record is these three values laid out as 24 bytes.
    const float64 values[3] = {-1, -2, -3};
    uint8 record[24];
    std::memcpy(record, values, sizeof record);
    // Only whole 8-byte values are read. With 20 bytes, two values fill 16 bytes and the last 4
    // are ignored, so HalfAxis becomes -1, -2 with its third entry still 3. With 7 or 0 bytes
    // nothing is read: HalfAxis stays 1, 2, 3 and the list ends up empty.
    const struct
    {
        uint64 size;
        std::vector<float64> half_axis;
        std::vector<float64> station_y;
    } cases[] = {
        {20, {-1, -2, 3}, {-1, -2}},
        {24, {-1, -2, -3}, {-1, -2, -3}},
        {7, {1, 2, 3}, {}},
        {0, {1, 2, 3}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        aero_link_probe p;
        // A value placed before reading shows the list is replaced. The 9 is gone in every case,
        // even when no whole value is read.
        p.StationY.Append(9.0);
        ProbeProperty("HalfAxis")->ReadBinary(record, 0, c.size, &p);
        ProbeProperty("StationY")->ReadBinary(record, 0, c.size, &p);
        EXPECT_EQ(Values(p.HalfAxis, 3), c.half_axis);
        EXPECT_EQ(std::vector<float64>(p.StationY.begin(), p.StationY.end()), c.station_y);
    }
}

TEST(AeroLinks, AFloat64OutputLinksToAnActionOrStaysUnlinked)
{
    // numeric gives a number where an action is expected, pushing names lift's Set action, and
    // nowhere names an element that does not exist. None of these counts as a link failure.
    simtest::simulation sim(kParts + Element("aero_link_probe", "numeric", Value("zvsetoutput<double>", "AddLift", "12")) +
                            Element("aero_link_probe", "pushing", Value("zvsetoutput<double>", "AddLift", "lift.Set")) +
                            Element("aero_link_probe", "nowhere", Value("zvsetoutput<double>", "AddLift", "ghost.Set")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    // Both a number and an unknown name leave the output unconnected.
    EXPECT_TRUE(sim.element<aero_link_probe>("numeric")->AddLift.IsUnconnected());
    EXPECT_TRUE(sim.element<aero_link_probe>("nowhere")->AddLift.IsUnconnected());
    // Sending through an unconnected output changes nothing, so lift keeps 0.
    sim.call("numeric.Send", 3.0);
    EXPECT_EQ(sim.value("lift.Value"), 0.0);
    sim.call("pushing.Send", 3.0);
    EXPECT_EQ(sim.value("lift.Value"), 3.0);
    // The linked output carries the hash of its own property name.
    EXPECT_EQ(sim.element<aero_link_probe>("pushing")->AddLift.name_hash, zvstring_literal("AddLift").hash);
    EXPECT_EQ(ProbeProperty("AddLift")->flags, 0x4000000u);
}

TEST(AeroTypes, RegisteredAtStartInTheirOrderWithTheirProperties)
{
    struct type_row
    {
        const char* type;
        int32 flag;
        int32 ny;
        int32 nz;
        std::vector<const char*> properties;
    };
    const std::vector<type_row> rows = {
        {"aeropropeller", 0, 2, 1,
         {"R0", "X0", "Y0", "Z0", "Radius", "Pitch", "Twist", "CutOut", "Inertia", "LateralDragCoefficient", "Body",
          "Airfoil", "EngineRotationSpeed", "AddTorque", "AddInertia", "PitchControl", "PitchChange", "NumberBlades",
          "AspectRatio", "Damage", "LateralForceCoefficient", "Folding", "TorqueReduction", "LinearTwist", "GetWash",
          "GetPosition", "GetRadius", "DamageOnCrash", "SideThrust", "DownThrust", "RotationSpeedStall"}},
        {"airfoil", 1, 0, 0,
         {"Cl0", "Cd0", "Cm0", "ClAlpha", "CdAlpha", "CmAlpha", "ClFlap", "CdFlap", "CmFlap", "Cd0Base",
          "ClAlphaBase", "CdAlphaBase", "CmAlphaBase", "ClFlapBase", "AttachedCenter", "AttachedRange", "StallRange",
          "AttachedCenterFlap"}},
    };
    // The other types' rows are checked beside their own tests.
    const std::vector<std::string> order = {"aerodrag",         "aerofuselage",     "aeropropeller", "aerowing",
                                            "airbrake",         "airfoil",          "bladeforce",    "bodyaerodynamics",
                                            "aerodynamic_drag", "indicator_string", "yawstring",     "paddleforce",
                                            "propeller",        "sail",             "wing"};
    // The count must match exactly, so a new aero type has to be added to order at its
    // registration position.
    const zvslist<zvtypeinfo*>& types = aero_element_types();
    ASSERT_EQ(types.count, int64(order.size()));
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(zvtest::Narrow(zvstring(types[int64(k)]->name)), order[k]);
    for (const type_row& row : rows)
    {
        SCOPED_TRACE(row.type);
        // Creates each type by name through the zvuniverse registry, as loading a model does, and
        // takes ownership so the object is deleted at the end of the iteration.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(zvtest::Narrow(zvstring(element->GetTypeInfo()->name)), row.type);
        // airfoil has flag 1 and no states. aeropropeller has two continuous states (the inflow
        // and the angle in the propeller tests) and one discrete state (its damage).
        EXPECT_EQ(element->flag, row.flag);
        EXPECT_EQ(element->ny, row.ny);
        EXPECT_EQ(element->nz, row.nz);
        const zvslist<zv2propertyinfo*>& list = element->GetTypeInfo()->properties;
        // The properties must appear in exactly this order and number.
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i]);
    }
}
}  // namespace aero_links_test
