// The fuel elements wired to stand-in lines of fixed pressure: single evaluations for the flow
// pairs and derivatives, the harness for how valves, pumps and lines settle, and the hydrostatic
// term of a pipe on a body.
#include "electrical_test_support.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/fuel_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Holds a fixed pressure and records the flow pairs pushed in the present evaluation.
class fuel_test_node : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_test_node)
public:
    // Clearing on each state set leaves in pairs only the flows pushed since the last one, which
    // the class comment calls the present evaluation; the state arguments themselves are ignored.
    void SetContinuousState(float64, const float64*) override { pairs.clear(); }
    // Elements linked to "name.Output" read this fixed pressure; nothing in the network changes
    // it, and tests move it only by setting Pressure.
    float64 Output() const { return Pressure; }
    // Each push is kept in order as (flow, conductance), x then y, which is how ExpectBranch and
    // the tank and leak checks read it back.
    void AddFlow(zvvector2d pair) { pairs.push_back(pair); }

    // One atmosphere by default, the same value the tests expect unlinked pressure inputs to take.
    float64 Pressure = 101325.0;
    std::vector<zvvector2d> pairs;
};

namespace
{
void RegisterFuelTestNode(zvtypeinfo& type)
{
    // Exposes the members under the names the block text uses: Pressure as a variable that Node
    // and sim.set write, Output as a readable function for Input links, and AddFlow as the action
    // that Pair links push into.
    zvproperties<fuel_test_node>(type)
        .Variable("Pressure", &fuel_test_node::Pressure)
        .Function<&fuel_test_node::Output>("Output")
        .Action<&fuel_test_node::AddFlow>("AddFlow");
}
}  // namespace

ZV_REGISTER_TYPE(fuel_test_node, zvuniverse, RegisterFuelTestNode)

namespace fuel_network_test
{
using electrical_test::Block;
using electrical_test::Derivatives;
using electrical_test::Evaluate;
using electrical_test::Input;
using electrical_test::Line;
using electrical_test::Number;
using electrical_test::Pair;

// Conductance per unit of maximum flow: an element at 0.0078 conducts 0.00111 * 0.0078 = 8.658e-6
// per pascal, the g of the pump and pipe tests.
constexpr float64 kCoefficient = 0.00111;

std::string Node(const std::string& name, float64 pressure)
{
    // Wiring elements to a fixed-pressure probe gives them exact, unchanging inputs, so each
    // pushed pair can be checked against a hand formula.
    return Block("fuel_test_node", name, Number("Pressure", pressure));
}

// A two-sided element between the nodes n0 and n1.
std::string Between(const std::string& type, const std::string& name, const std::string& more = "")
{
    // Both pressures are read from the probes and both pushes go back to them, so n0 and n1 must
    // exist in the same simulation; more carries any extra inputs such as command and enable
    // links.
    return Block(type, name,
                 Input("InputPressure0", "n0.Output") + Input("InputPressure1", "n1.Output") +
                     Pair("AddFlow0", "n0.AddFlow") + Pair("AddFlow1", "n1.AddFlow") + more);
}

std::vector<zvvector2d> Pairs(simtest::simulation& sim, const std::string& node)
{
    // The list is returned by copy; if the node is missing the failure is recorded and an empty
    // list comes back, so a following size assertion fails instead of a null dereference.
    const fuel_test_node* probe = sim.element<fuel_test_node>(node);
    EXPECT_NE(probe, nullptr) << node;
    return probe ? probe->pairs : std::vector<zvvector2d>{};
}

// The branch pushed (flow, g) into side 0 and (-flow, g) into side 1.
void ExpectBranch(simtest::simulation& sim, float64 flow, float64 conductance, const std::string& node0 = "n0",
                  const std::string& node1 = "n1")
{
    // Equal and opposite flows with one conductance on both sides mean the branch neither creates
    // nor loses fuel; the comparisons are exact, so expected values must be built with the
    // element's own arithmetic.
    const std::vector<zvvector2d> side0 = Pairs(sim, node0);
    const std::vector<zvvector2d> side1 = Pairs(sim, node1);
    // Exactly one push per side: a second element pushing into the same node, or a double push,
    // fails here.
    ASSERT_EQ(side0.size(), 1u);
    ASSERT_EQ(side1.size(), 1u);
    EXPECT_EQ(side0[0].x, flow);
    EXPECT_EQ(side0[0].y, conductance);
    EXPECT_EQ(side1[0].x, -flow);
    EXPECT_EQ(side1[0].y, conductance);
}

std::string Vector(float64 x, float64 y, float64 z)
{
    char text[96];
    // %.17g prints enough significant digits for each double to read back as the same value, so
    // positions given as text match the vectors bit for bit; 96 bytes hold three such numbers and
    // their separators.
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g", x, y, z);
    return text;
}

TEST(FuelLine, AloneItKeepsItsPressure)
{
    simtest::simulation sim(Block("fuel_line", "line"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    fuel_line* line = sim.element<fuel_line>("line");
    ASSERT_NE(line, nullptr);
    uint32 word = 0;
    // The line reports one continuous state, and the descriptor word it writes is compared with a
    // fixed value.
    EXPECT_EQ(line->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    EXPECT_EQ(sim.value("line.Output"), 101325.0);
    EXPECT_EQ(line->BaseConductance, 1.2168e-7);
    // Each case writes the single state and reads Output back: positive and zero states pass
    // through unchanged.
    const struct
    {
        float64 state;
        float64 pressure;  // negative pressures are clamped
    } cases[] = {{101325.0, 101325.0}, {2.5e5, 2.5e5}, {0.0, 0.0}, {-300.0, 0.0}};
    for (const auto& c : cases)
    {
        sim.set_state("line", 0, c.state);
        EXPECT_EQ(sim.value("line.Output"), c.pressure);
        // Nothing is linked, so no flow is pushed: FlowSum stays zero and ConductanceSum holds
        // only the base conductance.
        EXPECT_EQ(sim.value("line.OutputFlow"), 0.0);
        EXPECT_EQ(line->ConductanceSum, 1.2168e-7);
        Evaluate(sim);
        // A zero flow sum makes the derivative zero whatever the state, including the clamped
        // negative one.
        EXPECT_EQ(Derivatives(sim, "line")[0], 0.0) << c.state;
    }
    sim.set_state("line", 0, 90000.0);
    // With no pushes the derivative stays zero every step, so the pressure set before the run
    // survives it.
    sim.run(1.0);
    EXPECT_EQ(sim.value("line.Output"), 90000.0);
}

TEST(FuelLine, ItsDerivativeIsOneNewtonStepOnThePushedFlows)
{
    simtest::simulation sim(Block("fuel_line", "line"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    fuel_line* line = sim.element<fuel_line>("line");
    // Setting the state first resets the sums, so the two pushes below start from FlowSum 0 and
    // ConductanceSum at the base value.
    sim.set_state("line", 0, 1e5);
    line->AddFlow({0.002, 0.004});
    line->AddFlow({-0.0005, 0.001});
    EXPECT_EQ(sim.value("line.OutputFlow"), 0.0 + 0.002 + -0.0005);
    EXPECT_EQ(line->ConductanceSum, 1.2168e-7 + 0.004 + 0.001);
    // The net pushed flow over the total conductance is the pressure shift that would cancel that
    // flow at these conductances, scaled by 100: here 0.0015 * 100 / 0.00500012168, about 29.9993.
    EXPECT_EQ(Derivatives(sim, "line")[0], (0.0 + 0.002 + -0.0005) * 100.0 / (1.2168e-7 + 0.004 + 0.001));
    // The next evaluation starts from the base conductance again.
    sim.set_state("line", 0, 1e5);
    EXPECT_EQ(line->FlowSum, 0.0);
    EXPECT_EQ(line->ConductanceSum, 1.2168e-7);
}

TEST(FuelTank, PushesTheHeadBetweenItsVentAndItsLine)
{
    // The tank reads its line from n0 and its vent from a settable variable, and pushes only into
    // n0, so its single pair is the only entry there.
    simtest::simulation sim(Node("n0", 101325.0) + Block("variable", "vent") +
                            Block("fuel_tank", "tank",
                                  Input("InputPressure", "n0.Output") + Input("OutsidePressure", "vent.Output") +
                                      Pair("AddFlow", "n0.AddFlow")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 fill;
        float64 quantity;
        float64 line;
        float64 vent;
    } cases[] = {
        {1.0, 1000.0, 101325.0, 101325.0},  // balanced
        {0.0, 1000.0, 101325.0, 120000.0},  // empty: nothing
        {0.0005, 1000.0, 101325.0, 101325.0},
        {0.0005, 1000.0, 90000.0, 101325.0},
        {0.5, 80.0, 5000.0, 101325.0},   // a weak line draws less
        {0.5, 80.0, 0.0, 101325.0},      // a dead line draws nothing
        {1.1, 1000.0, 101325.0, 101325.0},
        {2.0, 500.0, 110000.0, 101325.0},
        {0.8, 200.0, 130000.0, 101325.0},  // the line above the vent pushes back
    };
    fuel_tank* tank = sim.element<fuel_tank>("tank");
    ASSERT_NE(tank, nullptr);
    // Every input is rewritten in each case, so the cases do not depend on their order.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", line " << c.line);
        sim.set_state("tank", 0, c.fill);
        sim.set("tank.MaximumQuantity", c.quantity);
        sim.set("n0.Pressure", c.line);
        sim.call("vent.Set", c.vent);
        Evaluate(sim);
        const float64 excess = c.fill - 1.0 > 0.0 ? c.fill - 1.0 : 0.0;
        const float64 head = (c.vent - c.line) + excess * 101325.0 / c.quantity;
        // The exact equality checks below depend on this expression matching the element's
        // computation bit for bit, so its form should not be rearranged.
        const float64 p = std::fmin(c.line * (1.0 / 10132.5), 1.0);
        const float64 e = std::fmin(c.fill * 1000.0, 1.0);
        const float64 g = e * 0.0039 * p;
        const std::vector<zvvector2d> pairs = Pairs(sim, "n0");
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].x, g * head);
        EXPECT_EQ(pairs[0].y, g);
        // A positive push drains the tank at the pushed flow over MaximumQuantity; the 130000 Pa
        // case pushes a negative flow, so its level rises.
        EXPECT_EQ(Derivatives(sim, "tank")[0], -(g * head) / c.quantity);
        // Output is the quantity, fill times MaximumQuantity, while OutputLevel is the fill
        // itself, even above 1.
        EXPECT_EQ(sim.value("tank.Output"), c.fill * c.quantity);
        EXPECT_EQ(sim.value("tank.OutputLevel"), c.fill);
    }
    // The edges by name: an empty tank pushes (0, 0), at 0.0005 half its conductance, and an
    // overfilled one as if its vent were 10.1325 Pa higher.
    const struct
    {
        float64 fill;
        float64 flow;
        float64 conductance;
    } edges[] = {{0.0, 0.0, 0.0}, {0.0005, 0.0, 0.5 * 0.0039}, {1.1, 0.0039 * 10.1325, 0.0039}};
    for (const auto& edge : edges)
    {
        sim.set_state("tank", 0, edge.fill);
        sim.set("tank.MaximumQuantity", 1000.0);
        sim.set("n0.Pressure", 101325.0);
        sim.call("vent.Set", 101325.0);
        Evaluate(sim);
        const std::vector<zvvector2d> pairs = Pairs(sim, "n0");
        ASSERT_EQ(pairs.size(), 1u);
        // The tolerance scales with the expected flow, so the zero-flow edges are checked exactly.
        EXPECT_NEAR(pairs[0].x, edge.flow, 1e-13 * edge.flow) << edge.fill;
        EXPECT_EQ(pairs[0].y, edge.conductance) << edge.fill;
    }
    // Negative levels are clamped when the state is set.
    sim.set_state("tank", 0, -0.25);
    EXPECT_EQ(sim.value("tank.OutputLevel"), 0.0);
}

TEST(FuelTank, UnlinkedItsPressuresAreOneAtmosphere)
{
    // Every element is loaded with nothing linked, so each input below shows its default.
    simtest::simulation sim(Block("fuel_tank", "tank") + Block("fuel_pump", "pump") + Block("fuel_valve", "valve") +
                            Block("fuel_check_valve", "check") + Block("fuel_leak", "leak") +
                            Block("fuel_line_connection", "pipe"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* input;
        float64 value;
    } cases[] = {
        {"tank.InputPressure", 101325.0},  {"tank.OutsidePressure", 101325.0}, {"pump.Input", 0.0},
        {"pump.InputEnable", 1.0},         {"pump.InputPressure0", 101325.0},  {"pump.InputPressure1", 101325.0},
        {"valve.Input", 0.0},              {"valve.InputEnable", 1.0},         {"valve.InputPressure0", 101325.0},
        {"valve.InputPressure1", 101325.0}, {"check.InputPressure0", 101325.0}, {"check.InputPressure1", 101325.0},
        {"leak.InputPressure0", 101325.0}, {"leak.InputPressure1", 10.0},      {"leak.InputFlow", 0.0},
        {"pipe.InputPressure0", 101325.0}, {"pipe.InputPressure1", 101325.0},  {"tank.MaximumQuantity", 1000.0},
        {"pump.MaximumFlow", 0.0078},      {"pump.MaximumDeltaPressure", 51325.0}, {"valve.MaximumFlow", 0.0078},
        {"check.MaximumFlow", 0.0078},     {"leak.MaximumFlow", 1.56},         {"pipe.MaximumFlow", 0.0078},
        {"pipe.Density", 840.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim.value(c.input), c.value) << c.input;
    // Balanced at one atmosphere, a full tank stays full.
    sim.run(1.0);
    EXPECT_EQ(sim.value("tank.OutputLevel"), 1.0);
    // This is the 0.0039 of the tank formula above.
    EXPECT_EQ(sim.element<fuel_tank>("tank")->OutflowCoefficient, 0.0039);
}

TEST(FuelPump, MovesFuelFromItsInletToItsOutlet)
{
    simtest::simulation sim(Node("n0", 101325.0) + Node("n1", 101325.0) + Block("variable", "run") +
                            Block("variable", "power") +
                            Between("fuel_pump", "pump",
                                    Input("Input", "run.Output") + Input("InputEnable", "power.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The conductance depends only on the 0.0078 set as state 1, not on the opening: running or
    // stopped, the pump pushes the same g.
    const float64 g = kCoefficient * 0.0078;
    const struct
    {
        float64 opening;
        float64 inlet;
        float64 outlet;
        float64 flow;
        float64 low_pressure;
    } cases[] = {
        // Running, equal sides, a full inlet: the whole delivery from side 0 to side 1.
        {1.0, 101325.0, 101325.0, -g * 51325.0, 0.0},
        {1.0, 1013.25, 1013.25, -g * 51325.0, 0.0},
        // Full delivery up to half the rated rise, none at the rated rise.
        {1.0, 101325.0, 101325.0 + 25662.5, -g * 51325.0, 0.0},
        {1.0, 101325.0, 101325.0 + 51325.0, 0.0, 0.0},
        {1.0, 101325.0, 101325.0 + 60000.0, 0.0, 0.0},
        // A starved inlet.
        {1.0, 506.625, 506.625, -g * 51325.0 * (506.625 / 1013.25), 1.0},
        {1.0, 0.0, 0.0, 0.0, 1.0},
        // Stopped: fuel passes only downhill, fully from 1013.25 Pa.
        {0.0, 101325.0, 101325.0, 0.0, 0.0},
        {0.0, 101325.0, 101325.0 - 1013.25, g * -1013.25, 0.0},
        {0.0, 101325.0, 101325.0 - 5000.0, g * -5000.0, 0.0},
        {0.0, 101325.0, 101325.0 + 5000.0, 0.0, 0.0},
        {0.0, 1013.24, 0.0, g * -1013.24 * (1013.24 / 1013.25), 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "opening " << c.opening << ", " << c.inlet << " -> " << c.outlet);
        sim.set_state("pump", 0, c.opening);
        sim.set_state("pump", 1, 0.0078);
        sim.set("n0.Pressure", c.inlet);
        sim.set("n1.Pressure", c.outlet);
        Evaluate(sim);
        // Running, the pump delivers g * 51325 from side 0 to side 1, scaled by a below 1013.25 Pa
        // at the inlet and by b, which is 1 up to half the rated rise of 51325 Pa and falls
        // linearly to 0 at the full rise. Stopped, it conducts rise * g only when the outlet is
        // lower, through a passage factor reaching 1 at a 1013.25 Pa fall. The opening blends the
        // two; an inlet of 506.625 Pa gives a = 0.5 and half the delivery.
        const float64 rise = c.outlet - c.inlet;
        const float64 a = std::fmin(c.inlet / 1013.25, 1.0);
        const float64 b = std::fmax(std::fmin(-2.0 * (rise / 51325.0 - 1.0), 1.0), 0.0);
        const float64 passage = std::fmax(std::fmin(-rise / 1013.25, 1.0), 0.0);
        const float64 flow = g * rise * (1.0 - c.opening) * passage - g * 51325.0 * c.opening * b * a;
        EXPECT_NEAR(flow, c.flow, 1e-13 * std::fabs(c.flow));
        EXPECT_EQ(sim.value("pump.OutputFlow"), flow);
        ExpectBranch(sim, flow, g);
        // In these cases the low-pressure flag is 1 exactly when the inlet is below 1013.25 Pa,
        // and 1013.24 already sets it.
        EXPECT_EQ(sim.value("pump.OutputLowPressure"), c.low_pressure);
        // Output reports state 0, the opening, whatever the pressures.
        EXPECT_EQ(sim.value("pump.Output"), c.opening);
        // With state 1 set to 0.0078, its derivative is the flow's magnitude, offset by 1e-10,
        // less 0.0078.
        EXPECT_EQ(Derivatives(sim, "pump")[1], std::fabs(flow + 1e-10) - 0.0078);
    }
}

TEST(FuelPump, RunsTowardsItsCommandWhilePoweredAndRunsDownWithout)
{
    // In these cases the opening rate is 8 times (run * power - opening): run 1, power 0.5 and
    // opening 0 give 4.
    const struct
    {
        float64 run;
        float64 power;
        float64 opening;
        float64 rate;
    } cases[] = {
        {1.0, 1.0, 0.0, 8.0}, {1.0, 1.0, 1.0, 0.0}, {1.0, 0.0, 1.0, -8.0}, {0.0, 1.0, 0.5, -4.0}, {1.0, 0.5, 0.0, 4.0},
    };
    simtest::simulation sim(Node("n0", 101325.0) + Node("n1", 101325.0) + Block("variable", "run") +
                            Block("variable", "power") +
                            Between("fuel_pump", "pump",
                                    Input("Input", "run.Output") + Input("InputEnable", "power.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        sim.call("run.Set", c.run);
        sim.call("power.Set", c.power);
        sim.set_state("pump", 0, c.opening);
        Evaluate(sim);
        EXPECT_EQ(Derivatives(sim, "pump")[0], c.rate) << c.run << " " << c.power << " " << c.opening;
    }
    // Commanded and powered in the file, it starts running; unpowered, it runs down to 0.
    simtest::simulation running(Node("n0", 101325.0) + Node("n1", 101325.0) + Block("variable", "power") +
                                Between("fuel_pump", "pump",
                                        Input("Input", "1") + Input("InputEnable", "power.Output")));
    ASSERT_TRUE(running.loaded()) << running.log();
    // Power starts at 0, so the opening loads at 0 even though the pump is commanded.
    EXPECT_EQ(running.value("pump.Output"), 0.0);  // unpowered at the start
    running.call("power.Set", 1.0);
    running.run(2.0);
    // Rising from 0 at that rate for 2 s, the opening reaches 1 - exp(-16).
    EXPECT_NEAR(running.value("pump.Output"), 1.0 - std::exp(-16.0), 1e-6);
    running.call("power.Set", 0.0);
    running.run(3.0);
    // With power removed the target is 0, and after 3 s only exp(-24) of the opening remains.
    EXPECT_NEAR(running.value("pump.Output"), 0.0, 1e-9);
    simtest::simulation started(Node("n0", 101325.0) + Node("n1", 101325.0) + Between("fuel_pump", "pump", Input("Input", "1")));
    ASSERT_TRUE(started.loaded()) << started.log();
    // With InputEnable unlinked it defaults to 1, so the pump loads already fully running.
    EXPECT_EQ(started.value("pump.Output"), 1.0);
}

TEST(FuelValve, ConductsInProportionToItsOpening)
{
    // The check valve reads the same pressures but has no Pair links, so it computes a flow
    // without pushing one.
    simtest::simulation sim(Node("n0", 101325.0) + Node("n1", 101325.0) + Block("variable", "command") +
                            Block("variable", "power") +
                            Between("fuel_valve", "valve",
                                    Input("Input", "command.Output") + Input("InputEnable", "power.Output")) +
                            Block("fuel_check_valve", "check",
                                  Input("InputPressure0", "n0.Output") + Input("InputPressure1", "n1.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 opening;
        float64 maximum_flow;
        float64 p0;
        float64 p1;
        float64 command;
        float64 power;
        float64 opening_rate;
        float64 check_target;
    } cases[] = {
        {1.0, 0.0078, 101325.0, 101325.0, 1.0, 1.0, 0.0, 0.0},   // equal pressures: the check valve closes
        {1.0, 0.0078, 120000.0, 101325.0, 0.0, 1.0, -8.0, 1.0},  // flow towards side 1
        {0.5, 0.02, 101325.0, 150000.0, 1.0, 1.0, 4.0, 0.0},     // flow towards side 0
        {0.3, 0.01, 101325.0, 90000.0, 1.0, 0.0, 0.0, 1.0},      // unpowered: it stays where it is
        {0.0, 0.0078, 101325.0, 90000.0, 1.0, 0.5, 4.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "opening " << c.opening << ", " << c.p0 << " / " << c.p1);
        sim.set_state("valve", 0, c.opening);
        // Both valves get the same states, so their flows match and their state-1 derivatives
        // compare equal.
        sim.set_state("valve", 1, c.maximum_flow);
        sim.set_state("check", 0, c.opening);
        sim.set_state("check", 1, c.maximum_flow);
        sim.set("n0.Pressure", c.p0);
        sim.set("n1.Pressure", c.p1);
        sim.call("command.Set", c.command);
        sim.call("power.Set", c.power);
        Evaluate(sim);
        // The conductance scales with state 1 and the opening, and flow is positive towards side
        // 0: at 0.5, 0.02 and 101325 to 150000 Pa, g = 1.11e-5 and the flow is about 0.5403.
        const float64 g = kCoefficient * c.maximum_flow * c.opening;
        const float64 flow = (c.p1 - c.p0) * g;
        EXPECT_EQ(sim.value("valve.OutputFlow"), flow);
        EXPECT_EQ(sim.value("check.OutputFlow"), flow);
        EXPECT_EQ(sim.value("valve.Output"), c.opening);
        ExpectBranch(sim, flow, g);  // only the valve pushes
        const std::vector<float64> valve = Derivatives(sim, "valve");
        // In these cases the opening rate is 8 * power * (command - opening): unpowered the valve
        // holds still, while an unpowered pump runs down.
        EXPECT_EQ(valve[0], c.opening_rate);
        // The derivative subtracts the state just set, so state 1 is driven toward the flow's
        // magnitude.
        EXPECT_EQ(valve[1], std::fabs(flow + 1e-10) - c.maximum_flow);
        const std::vector<float64> check = Derivatives(sim, "check");
        // The check valve moves at 50 per unit of error, towards 1 when side 0 is above side 1 and
        // towards 0 otherwise, equal pressures included.
        EXPECT_EQ(check[0], (c.check_target - c.opening) * 50.0);
        EXPECT_EQ(check[1], valve[1]);
    }
}

TEST(FuelValve, StartsAtItsCommandAndTheCheckValveAtItsTarget)
{
    const struct
    {
        const char* valve_inputs;
        const char* check_inputs;
        float64 valve;
        float64 check;
    } cases[] = {
        {"", "", 0.0, 0.0},
        {"1", "200000", 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        // An empty text leaves the input unlinked, so its default applies: a command of 0 and one
        // atmosphere on each side.
        const std::string command = c.valve_inputs[0] ? Input("Input", c.valve_inputs) : "";
        const std::string inlet = c.check_inputs[0] ? Input("InputPressure0", c.check_inputs) : "";
        simtest::simulation sim(Block("fuel_valve", "valve", command) + Block("fuel_check_valve", "check", inlet));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Each valve loads at its target: the valve at its command, the check valve open for
        // 200000 Pa against one atmosphere and shut at equal pressures.
        EXPECT_EQ(sim.value("valve.Output"), c.valve);
        EXPECT_EQ(sim.value("check.Output"), c.check);
    }
}

// Between a fixed inlet and a line that a leak empties, the valve's flow magnitude follows its
// flow until the valve drops 1 / 0.00111 Pa, about 901 Pa.
TEST(FuelValve, SettledFullyOpenItDropsAboutNineHundredPascals)
{
    // Because the conductance scales with state 1, which settles at the flow's magnitude, |flow| =
    // drop * 0.00111 * |flow| * opening, so the drop is 1 / (0.00111 * opening) whatever the draw:
    // about 901 Pa open, about 1802 Pa at half opening.
    const struct
    {
        float64 draw;
        float64 opening;
    } cases[] = {{0.0078, 1.0}, {0.02, 1.0}, {0.004, 0.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.draw);
        // n1 is a real fuel_line starting 1000 Pa below the inlet, so its pressure moves until the
        // valve's flow matches the leak's draw.
        simtest::simulation sim(
            Node("n0", 150000.0) + Block("fuel_line", "n1", Number("Pressure", 149000.0)) +
            Between("fuel_valve", "valve", Input("Input", std::to_string(c.opening))) +
            Block("fuel_leak", "leak",
                  Input("InputPressure0", "n1.Output") + Input("InputFlow", std::to_string(c.draw)) +
                      Pair("AddFlow", "n1.AddFlow")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // 30 s lets both the line pressure and the valve's state 1 settle.
        sim.run(30.0);
        EXPECT_NEAR(sim.value("valve.OutputFlow"), -c.draw, 1e-9);
        EXPECT_NEAR(150000.0 - sim.value("n1.Output"), 1.0 / (kCoefficient * c.opening), 1e-3);
    }
}

TEST(FuelLeak, DrawsItsFlowWhileItsLineHoldsPressure)
{
    simtest::simulation sim(Node("n0", 101325.0) + Block("variable", "rate") +
                            Block("fuel_leak", "leak",
                                  Input("InputPressure0", "n0.Output") + Input("InputFlow", "rate.Output") +
                                      Pair("AddFlow", "n0.AddFlow")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The leak's coefficient is a tenth of kCoefficient.
    EXPECT_EQ(sim.element<fuel_leak>("leak")->LeakCoefficient, 0.000111);
    const struct
    {
        float64 pressure;
        float64 rate;
        float64 maximum_flow;
    } cases[] = {{101325.0, 0.5, 1.56}, {10132.5, 0.5, 1.56}, {5066.25, 0.5, 1.56}, {0.0, 0.5, 1.56},
                 {200000.0, 0.0, 1.56}, {90000.0, 0.02, 3.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pressure);
        sim.set("n0.Pressure", c.pressure);
        sim.call("rate.Set", c.rate);
        sim.set("leak.MaximumFlow", c.maximum_flow);
        Evaluate(sim);
        // Below 10132.5 Pa the factor falls linearly: at 5066.25 Pa the leak takes half its rate,
        // at 0 nothing, and flow and conductance both scale by it.
        const float64 e = std::fmin(c.pressure / 10132.5, 1.0);
        const std::vector<zvvector2d> pairs = Pairs(sim, "n0");
        ASSERT_EQ(pairs.size(), 1u);
        // The pushed flow is negative because it takes fuel out of the line; at full pressure the
        // conductance is 0.000111 * 1.56 = 1.7316e-4.
        EXPECT_EQ(pairs[0].x, -c.rate * e);
        EXPECT_EQ(pairs[0].y, 0.000111 * c.maximum_flow * e);
    }
}

// A pipe on a body: the flow of the pressure difference, and with a body and two different ends
// the head of the fuel column between them under gravity and the body's acceleration.
TEST(FuelLineConnection, AddsTheHeadOfTheColumnBetweenItsEnds)
{
    // The lambda wires both ends to a pair of probes; flying gets none, so its pressures keep
    // their defaults.
    const auto ends = [](const std::string& node0, const std::string& node1) {
        return Input("InputPressure0", node0 + ".Output") + Input("InputPressure1", node1 + ".Output") +
               Pair("AddFlow0", node0 + ".AddFlow") + Pair("AddFlow1", node1 + ".AddFlow");
    };
    // Three pipes: one on a fixed body, one with no body, and one on a rigidbody left free to
    // move.
    simtest::simulation sim(Node("n0", 101325.0) + Node("n1", 101325.0) + Node("m0", 101325.0) +
                            Node("m1", 101325.0) + Block("fixed_body", "frame") + Block("rigidbody", "falling") +
                            Block("fuel_line_connection", "pipe", Line("pointer", "Body", "frame") + ends("n0", "n1")) +
                            Block("fuel_line_connection", "loose", ends("m0", "m1")) +
                            Block("fuel_line_connection", "flying", Line("pointer", "Body", "falling")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    fuel_line_connection* pipe = sim.element<fuel_line_connection>("pipe");
    const rigidbody* frame = sim.element<rigidbody>("frame");
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(frame, nullptr);
    // The Body line resolves to the frame element itself.
    ASSERT_EQ(pipe->Body, frame);
    const zvvector3d up = sim.world().GetUpVector();
    const zvvector3d gravity = sim.world().GetGravity();
    // One metre along the aircraft's up vector, in the body's axes (its rows).
    const float64* m = frame->rotation.m;
    const zvvector3d rise{m[0] * up.x + m[1] * up.y + m[2] * up.z, m[3] * up.x + m[4] * up.y + m[5] * up.z,
                          m[6] * up.x + m[7] * up.y + m[8] * up.z};
    const zvvector3d low{0.4, -1.5, 0.7};
    // high and low differ only along that up vector, so the column between them is one metre tall.
    const zvvector3d high{low.x + rise.x, low.y + rise.y, low.z + rise.z};
    const float64 g = kCoefficient * 0.0078;
    // R0 above R1 gives a head flow of -g * 840 * 9.81 whatever the pressures, and swapping the
    // ends flips its sign; 840 is the pipe's default density.
    const struct
    {
        const char* element;
        const char* node0;
        const char* node1;
        zvvector3d r0;
        zvvector3d r1;
        float64 p0;
        float64 p1;
        float64 head;  // flow of the column alone
    } cases[] = {
        {"pipe", "n0", "n1", high, low, 101325.0, 101325.0, -g * 840.0 * 9.81},
        {"pipe", "n0", "n1", low, high, 101325.0, 101325.0, g * 840.0 * 9.81},
        {"pipe", "n0", "n1", high, low, 101325.0, 120000.0, -g * 840.0 * 9.81},
        {"pipe", "n0", "n1", low, low, 101325.0, 120000.0, 0.0},    // equal ends
        {"loose", "m0", "m1", high, low, 90000.0, 101325.0, 0.0},  // no body
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.element << " at " << c.p0 << " / " << c.p1);
        // Positions go in as text, formatted by Vector so they arrive exactly.
        sim.set_text(std::string(c.element) + ".R0", Vector(c.r0.x, c.r0.y, c.r0.z));
        sim.set_text(std::string(c.element) + ".R1", Vector(c.r1.x, c.r1.y, c.r1.z));
        sim.set_state(c.element, 0, 0.0078);
        sim.set(std::string(c.node0) + ".Pressure", c.p0);
        sim.set(std::string(c.node1) + ".Pressure", c.p1);
        Evaluate(sim);
        const fuel_line_connection* element = sim.element<fuel_line_connection>(c.element);
        const float64 pressure_flow = (c.p1 - c.p0) * g;
        // Subtracting the pressure term isolates the head; the tolerance scales with its size, g *
        // 840 * 9.81, about 0.0713.
        EXPECT_NEAR(element->Flow - pressure_flow, c.head, 1e-12 * 840.0 * 9.81 * g);
        // Without a head the flow must be exactly the pressure term, with no rounding residue.
        if (c.head == 0.0)
        {
            EXPECT_EQ(element->Flow, pressure_flow);
        }
        EXPECT_EQ(sim.value(std::string(c.element) + ".OutputFlow"), element->Flow);
        ExpectBranch(sim, element->Flow, g, c.node0, c.node1);
        // The same state-1 rule as the pump and valve, with 0.0078 set as the state.
        EXPECT_EQ(Derivatives(sim, c.element)[0], std::fabs(element->Flow + 1e-10) - 0.0078);
    }
    // On a falling body the fuel also feels the body's acceleration from the forces on it.
    sim.step();
    Evaluate(sim);
    fuel_line_connection* flying = sim.element<fuel_line_connection>("flying");
    const rigidbody* falling = sim.element<rigidbody>("falling");
    sim.set_text("flying.R0", Vector(1.0, 2.0, 3.0));
    sim.set_text("flying.R1", Vector(0.5, 2.0, 1.0));
    const float64 maximum_flow = flying->MaximumFlow;
    // Update is called directly after the ends change, so Flow reflects the new positions without
    // another step.
    flying->Update(sim.time());
    const float64* f = falling->rotation.m;
    // r is R0 minus R1.
    const zvvector3d r{0.5, 0.0, 2.0};
    // The rotation's columns, the transpose of the rows used above, take the body-axis offset into
    // world axes.
    const zvvector3d d{f[0] * r.x + f[3] * r.y + f[6] * r.z, f[1] * r.x + f[4] * r.y + f[7] * r.z,
                       f[2] * r.x + f[5] * r.y + f[8] * r.z};
    // The expected flow below counts gravity plus the body's acceleration.
    const zvvector3d w{gravity.x + falling->acceleration.x, gravity.y + falling->acceleration.y,
                       gravity.z + falling->acceleration.z};
    // A large acceleration ensures the check below would fail if only gravity were counted.
    EXPECT_GT(std::fabs(falling->acceleration.x) + std::fabs(falling->acceleration.y) +
                  std::fabs(falling->acceleration.z),
              9.0);
    const float64 gf = kCoefficient * maximum_flow;
    // Unlinked, both pressures are equal, so the pressure term is 0 * gf and the flow is the head
    // alone: gf * 840 * w . d.
    EXPECT_EQ(flying->Flow, 0.0 * gf + gf * 840.0 * (w.x * d.x + w.y * d.y + w.z * d.z));
}

// A tank on a body feeds a line through a pipe that falls 1 m: the pipe carries the tank's
// outflow to a leak, and the level falls at the leak's rate.
TEST(FuelNetwork, ATankFeedsALeakThroughAPipe)
{
    // Tank and pipe share tank_line, pipe and leak share engine_line, so fuel passes tank, pipe,
    // leak, with the two lines carrying the pressures between them.
    simtest::simulation sim(
        Block("fixed_body", "frame") + Block("fuel_line", "tank_line") + Block("fuel_line", "engine_line") +
        Block("fuel_tank", "tank",
              Number("MaximumQuantity", 100.0) + Input("InputPressure", "tank_line.Output") +
                  Pair("AddFlow", "tank_line.AddFlow")) +
        Block("fuel_line_connection", "pipe",
              Line("pointer", "Body", "frame") + Input("InputPressure0", "tank_line.Output") +
                  Input("InputPressure1", "engine_line.Output") + Pair("AddFlow0", "tank_line.AddFlow") +
                  Pair("AddFlow1", "engine_line.AddFlow")) +
        Block("fuel_leak", "burn",
              Input("InputPressure0", "engine_line.Output") + Input("InputFlow", "0.01") +
                  Pair("AddFlow", "engine_line.AddFlow")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* frame = sim.element<rigidbody>("frame");
    const zvvector3d up = sim.world().GetUpVector();
    const float64* m = frame->rotation.m;
    // R0 is one metre up in body axes and R1 is not set, so the tank end of the pipe sits above
    // the engine end.
    sim.set_text("pipe.R0", Vector(m[0] * up.x + m[1] * up.y + m[2] * up.z, m[3] * up.x + m[4] * up.y + m[5] * up.z,
                                   m[6] * up.x + m[7] * up.y + m[8] * up.z));
    // 20 s lets the lines and the pipe's state 1 settle, so the pipe carries the leak's 0.01.
    sim.run(20.0);
    const float64 level = sim.value("tank.OutputLevel");
    EXPECT_NEAR(sim.value("pipe.OutputFlow"), -0.01, 1e-6);
    EXPECT_EQ(sim.value("burn.InputFlow"), 0.01);
    // The column adds its head to the settled pipe's 901 Pa drop.
    EXPECT_NEAR(sim.value("engine_line.Output") - sim.value("tank_line.Output"), 840.0 * 9.81 - 1.0 / kCoefficient,
                1.0);
    sim.run(10.0);
    // Over 10 s the leak takes 0.1 from a tank of 100, so the level falls by 0.001.
    EXPECT_NEAR(sim.value("tank.OutputLevel"), level - 10.0 * 0.01 / 100.0, 1e-6);
}
}  // namespace fuel_network_test

namespace fuel_network_test
{
// The trainer stands on no landing gear yet: the test holds its airframe where it was placed, at
// rest and level, after every step of the harness's default 2 ms.
void RunHeld(simtest::simulation& sim, float64 seconds)
{
    rigidbody* body = sim.element<rigidbody>("airframe");
    const zvvector3d position = body->position;
    const zvquaterniond orientation = body->orientation;
    // 2 s gives 1000 steps; lround rounds other durations to the nearest whole step.
    for (long i = std::lround(seconds / 0.002); i > 0; --i)
    {
        sim.step();
        // Restoring pose and zeroing velocity after every step keeps the airframe from drifting,
        // so the fuel heads stay those of the placed attitude.
        body->position = position;
        body->orientation = orientation;
        body->SetVelocity({0, 0, 0}, {0, 0, 0});
    }
}

// The generated trainer: wing tanks on the airframe, pipes falling to a collector, the selector, the
// boost pump on the battery bus and the engine line that the engine's fuel flow empties.
TEST(FuelNetwork, TheTrainersBoostPumpFeedsItsEngineLineFromTheWingTanks)
{
    simtest::options settings;
    // A runway and a small altitude place the trainer just above the ground.
    settings.runway = true;
    settings.altitude = 0.05;
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer", settings);
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Powered from the start, the selector on both tanks.
    EXPECT_EQ(sim.value("boost_pump.Output"), 1.0);
    EXPECT_EQ(sim.value("fuel_selector.Output"), 1.0);
    EXPECT_EQ(sim.value("fuel_total.Output"), 120.0);
    // 2 s of held stepping lets the pump pressurise the lines.
    RunHeld(sim, 2.0);
    const float64 rise = sim.value("engine_fuel_line.Output") - sim.value("boost_inlet.Output");
    std::printf("[ trainer  ] pump rise after 2 s: %.1f Pa\n", rise);
    // By the pump formula, a rise between half the rating and the full 51325 Pa lies on the
    // falling part of the delivery curve, where the pump settles against the network.
    EXPECT_GT(rise, 0.5 * 51325.0);
    EXPECT_LT(rise, 51325.0 + 1.0);
    // The inlet holds at least 1013.25 Pa, so the flag stays clear.
    EXPECT_EQ(sim.value("boost_pump.OutputLowPressure"), 0.0);
    EXPECT_LT(sim.value("boost_bypass.Output"), 0.01);  // the pump's outlet holds the bypass shut
    // Pressurising the lines moved a little fuel, so the needle sits just below full.
    EXPECT_EQ(sim.output("FuelQuantity.Output"), std::vector<float64>{sim.value("fuel_needle.Output")});
    EXPECT_NEAR(sim.value("fuel_needle.Output"), 0.9, 0.01);
    EXPECT_EQ(sim.value("starter_interlock.Output"), 0.0);  // the battery master is off

    // The engine draws 5 g/s: both tanks feed it and the gauge starts to fall.
    sim.element<fuel_leak>("engine_fuel_burn")->InputFlow.SetConstant(0.005);
    // Levels and total are captured before the run so the fall can be measured.
    const float64 left = sim.value("left_tank.OutputLevel");
    const float64 right = sim.value("right_tank.OutputLevel");
    const float64 total = sim.value("fuel_total.Output");
    RunHeld(sim, 10.0);
    std::printf("[ trainer  ] fuel used in 10 s: %.5f kg\n", total - sim.value("fuel_total.Output"));
    EXPECT_LT(sim.value("left_tank.OutputLevel"), left);
    EXPECT_LT(sim.value("right_tank.OutputLevel"), right);
    // 0.005 for 10 s is 0.05, within 0.01.
    EXPECT_NEAR(total - sim.value("fuel_total.Output"), 0.05, 0.01);
    // The negative pump flow moves fuel from inlet to outlet, matching the draw.
    EXPECT_NEAR(sim.value("boost_pump.OutputFlow"), -0.005, 1e-4);
    // Even with the engine drawing, the rise stays above half the rating.
    EXPECT_GT(sim.value("engine_fuel_line.Output") - sim.value("boost_inlet.Output"), 0.5 * 51325.0);
    EXPECT_LT(sim.output("FuelQuantity.Output").at(0), 0.9);
}
}  // namespace fuel_network_test
