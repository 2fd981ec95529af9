// The function elements wired in small descriptions: one table of outputs over set inputs, the
// order and the number of input reads, the Function properties, and reads that allocate nothing.
#include "foundation/zvmemory.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/function_elements.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace function_elements_test
{
// Returns one log shared by every probe and every test in this file. It is a function-local
// static, so it exists before the first probe read. Tests clear it themselves before each read
// they check.
std::vector<std::string>& Reads()
{
    static std::vector<std::string> reads;
    return reads;
}
}  // namespace function_elements_test

// A source that logs each read of its value under its name.
class function_read_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(function_read_probe)
public:
    // Appends this element's name to the shared log on every call, so a test can see which inputs
    // an element read and in what order; then returns Value unchanged.
    float64 Output() const
    {
        function_elements_test::Reads().push_back(zvtest::Narrow(Name));
        return Value;
    }
    // Starts at 0 and is set from a description's Value line, so each probe returns a fixed
    // number.
    float64 Value = 0.0;
};

namespace
{
// Exposes Value as a settable variable and Output as a no-argument function property. The Output
// property is what lets a description wire "p.Output" as the source of another element's input.
void RegisterFunctionReadProbe(zvtypeinfo& type)
{
    zvproperties<function_read_probe>(type)
        .Variable("Value", &function_read_probe::Value)
        .Function<&function_read_probe::Output>("Output");
}
}  // namespace

// Registers the probe under zvuniverse, so descriptions can create it by the name
// function_read_probe.
ZV_REGISTER_TYPE(function_read_probe, zvuniverse, RegisterFunctionReadProbe)

namespace function_elements_test
{
// Equal to std::numeric_limits<float64>::max(). The cases expect the empty maximum to return its
// negative and the empty minimum to return it.
constexpr float64 kLargest = 1.7976931348623157e308;
// NaN never compares equal, so cases expecting it are checked with std::isnan rather than
// EXPECT_EQ.
const float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Wraps body lines in one element block headed by type and name. For example, Element("variable",
// "a") gives "    <[variable][a][0]" and then "    >". An empty body leaves every property at its
// default.
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Builds one indented property line inside an element. The value is written as text, so list
// entries are space-separated and pairs are parenthesised, as in the Map of "table".
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Wires one input to a source path such as "a.Output". Binary elements pass Input0 and Input1 as
// the name, and the multiplexer passes InputSelect.
std::string Input(const std::string& source, const std::string& name = "Input")
{
    return Line("zvgetinput<double>", name, source);
}

// Sources are space-separated, and an entry may be a plain number: the 7 in the "mux" list is read
// back as 7.
std::string Inputs(const std::string& sources) { return Line("list_zvgetinput<double>", "Inputs", sources); }
std::string Range(const std::string& range) { return Line("vector2_float64", "Range", range); }

// Three settable inputs a, b, c and every element under test.
std::string TableDescription()
{
    // The elements without a body test the defaults: sum0 to nor0, clamp0, table0, polynomial0,
    // set0, mux0, constant0 and pure. The rest read only a, b and c, so one loaded description
    // serves the whole table.
    return Element("variable", "a") + Element("variable", "b") + Element("variable", "c") +
           Element("sum", "sum0") + Element("product", "product0") + Element("maximum", "maximum0") +
           Element("minimum", "minimum0") + Element("logic_and", "and0") + Element("logic_nand", "nand0") +
           Element("logic_or", "or0") + Element("logic_nor", "nor0") + Element("logic_and", "and1", Inputs("a.Output")) +
           Element("logic_or", "or1", Inputs("a.Output")) +
           Element("sum", "sum3", Inputs("a.Output b.Output c.Output")) +
           Element("product", "product3", Inputs("a.Output b.Output c.Output")) +
           Element("maximum", "maximum2", Inputs("a.Output b.Output")) +
           Element("minimum", "minimum2", Inputs("a.Output b.Output")) +
           Element("logic_and", "and2", Inputs("a.Output b.Output")) +
           Element("logic_nand", "nand2", Inputs("a.Output b.Output")) +
           Element("logic_or", "or2", Inputs("a.Output b.Output")) +
           Element("logic_nor", "nor2", Inputs("a.Output b.Output")) +
           Element("logic_equal", "equal", Input("a.Output", "Input0") + Input("b.Output", "Input1")) +
           Element("logic_greater", "greater", Input("a.Output", "Input0") + Input("b.Output", "Input1")) +
           Element("logic_xor", "xor", Input("a.Output", "Input0") + Input("b.Output", "Input1")) +
           Element("logic_invert", "invert", Input("a.Output")) + Element("sign", "sign", Input("a.Output")) +
           Element("clamp", "clamp0", Input("a.Output")) +
           Element("clamp", "clamp1", Input("a.Output") + Range("-1 1")) +
           Element("linear", "linear", Input("a.Output") + Line("float64", "Scaling", "2.5") +
                                           Line("float64", "Offset", "-1")) +
           Element("linear_interpolation", "table",
                   Input("a.Output") + Line("list_vector2_float64", "Map", "(0 10) (1 20) (3 0)")) +
           Element("linear_interpolation", "table0", Input("a.Output")) +
           Element("polynomial", "polynomial", Input("a.Output") + Line("list_float64", "Coefficients", "2 0 1")) +
           Element("polynomial", "polynomial0", Input("a.Output")) +
           Element("smoothstep", "smooth", Input("a.Output")) +
           Element("smoothstep", "step", Input("a.Output") + Range("2 2")) +
           Element("smoothstep", "smooth_down", Input("a.Output") + Range("1 0")) +
           Element("logic_range", "range", Input("a.Output")) +
           Element("logic_set", "set", Input("a.Output") + Line("list_float64", "Set", "1 2.5 -3")) +
           Element("logic_set", "set0", Input("a.Output")) +
           Element("multiplexer", "mux", Inputs("b.Output c.Output 7") + Input("a.Output", "InputSelect")) +
           Element("multiplexer", "mux0", Input("a.Output", "InputSelect")) +
           Element("constant", "constant", Line("float64", "Input", "3") + Line("float64", "Value", "4")) +
           Element("constant", "constant_input", Line("float64", "Input", "-2.5")) + Element("constant", "constant0") +
           Element("pure", "pure");
}

// The cases also pin down margins. equal takes 1 and 1.0000009 as equal but not 1 and 1.000002.
// sign gives 0 from −1e-6 to 1e-6 and ±1 from ±2e-6. range accepts 1.0000005 and −0.0000005 but
// rejects 1.000002 and −0.000002. set accepts 2.5000005 for its member 2.5.
TEST(FunctionElements, EachOutputFromItsInputs)
{
    simtest::simulation sim(TableDescription());
    // Stops the test if the description fails to load; the log then shows why.
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Expected values are compared exactly, so sums and products are written from their starting
    // value in input order, as 0.0 + a + b + c and 1.0 * a * b * c. Floating-point addition summed
    // in another order can round differently, for example with 0.1, 0.2 and 0.3.
    const struct
    {
        // Names the element whose Output is read, as "<name>.Output".
        const char* output;
        // Values written into the variables a, b and c before the read; an element not wired to
        // one ignores it.
        float64 a, b, c;
        // "table" maps 0.5 to 15, halfway from (0 10) to (1 20), and maps 2 to 10, halfway from 20
        // to 0; outside the Map it holds the end values. "polynomial" takes coefficients highest
        // first, so 3 gives (2·3 + 0)·3 + 1 = 19. "smooth" at 0.25 gives 3·0.0625 − 2·0.015625 =
        // 0.15625. "smooth_down", with Range 1 0, first maps 0.25 to 0.75 and so gives 0.84375.
        float64 expected;
    } cases[] = {
        // Empty lists.
        {"sum0", 0, 0, 0, 0.0},
        {"product0", 0, 0, 0, 1.0},
        {"maximum0", 0, 0, 0, -kLargest},
        {"minimum0", 0, 0, 0, kLargest},
        {"and0", 0, 0, 0, 1.0},
        {"nand0", 0, 0, 0, 0.0},
        {"or0", 0, 0, 0, 0.0},
        {"nor0", 0, 0, 0, 1.0},
        // Lists in order.
        {"sum3", 1.5, -4, 0.25, 0.0 + 1.5 + -4.0 + 0.25},
        {"sum3", 0.1, 0.2, 0.3, 0.0 + 0.1 + 0.2 + 0.3},
        {"product3", 1.5, -4, 0.25, 1.0 * 1.5 * -4.0 * 0.25},
        {"product3", 0.1, 0.2, 0.3, 1.0 * 0.1 * 0.2 * 0.3},
        {"maximum2", 1, 3, 0, 3.0},
        {"maximum2", -1, -3, 0, -1.0},
        {"maximum2", 1, kNaN, 0, kNaN},  // NaN replaces the running value
        {"maximum2", kNaN, 1, 0, 1.0},   // and 1 replaces NaN
        {"minimum2", 1, 3, 0, 1.0},
        {"minimum2", 1, kNaN, 0, kNaN},
        {"minimum2", kNaN, 2, 0, 2.0},
        // And and nand take 0.5 as true; or and nor take it as false.
        {"and1", 0.5, 0, 0, 1.0},
        {"or1", 0.5, 0, 0, 0.0},
        {"and2", 0.5, 0.5, 0, 1.0},
        {"and2", 0.5, 0.49, 0, 0.0},
        {"and2", 1, 1, 0, 1.0},
        {"nand2", 0.5, 0.5, 0, 0.0},
        {"nand2", 1, 0.2, 0, 1.0},
        {"or2", 0.5, 0.5, 0, 0.0},
        {"or2", 0.5, 0.51, 0, 1.0},
        {"nor2", 0.5, 0.5, 0, 1.0},
        {"nor2", 0, 0.9, 0, 0.0},
        {"and2", kNaN, 1, 0, 1.0},  // NaN is not below 0.5
        {"or2", kNaN, 0, 0, 0.0},   // nor above it
        // Two inputs.
        {"equal", 1, 1.0000009, 0, 1.0},
        {"equal", 1, 1.000002, 0, 0.0},
        {"equal", -5, -5, 0, 1.0},
        {"greater", 2, 1, 0, 1.0},
        {"greater", 1, 1, 0, 0.0},
        {"xor", 0.5, 1, 0, 1.0},
        {"xor", 0.5, 0.5, 0, 0.0},
        {"xor", 0.6, 0.7, 0, 0.0},
        // One input.
        {"invert", 0.5, 0, 0, 0.0},
        {"invert", 0.49, 0, 0, 1.0},
        {"sign", 2e-6, 0, 0, 1.0},
        {"sign", 1e-6, 0, 0, 0.0},
        {"sign", -1e-6, 0, 0, 0.0},
        {"sign", -2e-6, 0, 0, -1.0},
        {"clamp0", -7, 0, 0, 0.0},
        {"clamp0", 0.3, 0, 0, 0.0},
        {"clamp0", 5, 0, 0, 0.0},
        {"clamp0", kNaN, 0, 0, 0.0},
        {"clamp1", -2, 0, 0, -1.0},
        {"clamp1", 0.3, 0, 0, 0.3},
        {"clamp1", 5, 0, 0, 1.0},
        {"linear", 3, 0, 0, 3.0 * 2.5 + -1.0},
        {"linear", -0.1, 0, 0, -0.1 * 2.5 + -1.0},
        {"table", -1, 0, 0, 10.0},
        {"table", 0.5, 0, 0, 15.0},
        {"table", 2, 0, 0, 10.0},
        {"table", 9, 0, 0, 0.0},
        {"table0", 9, 0, 0, 0.0},
        {"polynomial", 3, 0, 0, 19.0},
        {"polynomial", -0.5, 0, 0, (2.0 * -0.5 + 0.0) * -0.5 + 1.0},
        {"polynomial0", 3, 0, 0, 0.0},
        {"smooth", 0.5, 0, 0, 0.5},
        {"smooth", 0.25, 0, 0, 0.15625},
        {"smooth", 2, 0, 0, 1.0},
        {"smooth", -1, 0, 0, 0.0},
        {"smooth", kNaN, 0, 0, 0.0},
        {"smooth_down", 0.25, 0, 0, 0.84375},
        // Equal bounds: a step, 0 at and below the bound and 1 above it.
        {"step", 1.9, 0, 0, 0.0},
        {"step", 2, 0, 0, 0.0},
        {"step", 2.0000001, 0, 0, 1.0},
        {"range", 1.0000005, 0, 0, 1.0},
        {"range", 1.000002, 0, 0, 0.0},
        {"range", -0.0000005, 0, 0, 1.0},
        {"range", -0.000002, 0, 0, 0.0},
        {"set", 2.5000005, 0, 0, 1.0},
        {"set", -3, 0, 0, 1.0},
        {"set", 2.49, 0, 0, 0.0},
        {"set0", 0, 0, 0, 0.0},
        // The selection rounds half up; outside the list, nothing.
        {"mux", 0.49, 11, 22, 11.0},
        {"mux", 0.5, 11, 22, 22.0},
        {"mux", 1.6, 11, 22, 7.0},
        {"mux", -0.7, 11, 22, 11.0},
        {"mux", -1.5, 11, 22, 0.0},
        {"mux", 2.5, 11, 22, 0.0},
        {"mux", kNaN, 11, 22, 0.0},
        {"mux", 4294967296.0, 11, 22, 11.0},  // the index wraps to 32 bits
        {"mux", 1e300, 11, 22, 0.0},
        {"mux0", 0, 11, 22, 0.0},
        {"constant", 0, 0, 0, 4.0},
        {"constant_input", 0, 0, 0, -2.5},
        {"constant0", 0, 0, 0, 0.0},
        {"pure", 5, 0, 0, 0.0},
    };
    // Each case sets all three variables before reading. An Output reads its inputs anew on each
    // read, so a value left from the previous case would otherwise feed it.
    for (const auto& c : cases)
    {
        sim.call("a.Set", c.a);
        sim.call("b.Set", c.b);
        sim.call("c.Set", c.c);
        // With b at 11 and c at 22, "mux" picks 11 at 0.49, 22 at 0.5 and the literal 7 at 1.6. It
        // gives 0 at −1.5, 2.5, NaN and 1e300.
        const float64 got = sim.value(std::string(c.output) + ".Output");
        // EXPECT_EQ fails for NaN against NaN, so NaN cases only check that the result is NaN.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.output << " of " << c.a << ", " << c.b << ": " << got;
        else
            EXPECT_EQ(got, c.expected) << c.output << " of " << c.a << ", " << c.b << ", " << c.c;
    }
    // Written as Input and then as Value, the constant keeps the later one.
    EXPECT_EQ(sim.value("constant.Value"), 4.0);
    // Reading Input after Value was written also gives 4, so both names report the one kept value.
    EXPECT_EQ(sim.value("constant.Input"), 4.0);
}

// Function takes its own argument; through the property it answers as through the method.
TEST(FunctionElements, FunctionMapsAnArgumentThroughTheSameRule)
{
    // pure and linear are created without an input; the test calls their Function property
    // directly.
    simtest::simulation sim(Element("pure", "pure") +
                            Element("linear", "linear", Line("float64", "Scaling", "3") + Line("float64", "Offset", "0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* element;
        float64 argument;
        float64 expected;
    } cases[] = {
        {"pure", 2.0, 34.0}, {"pure", -0.5, 17.0 * -0.5}, {"linear", 2.0, 6.5}, {"linear", -1.0, -2.5},
    };
    for (const auto& c : cases)
    {
        // find looks the element up by its description name; a null result stops the test.
        zvuniverse* element = sim.find(c.element);
        ASSERT_NE(element, nullptr);
        // Function is a separate property from the no-argument Output: it takes an argument and
        // reports the type name "float64(float64)".
        zv2propertyinfo* property = element->GetTypeInfo()->FindProperty("Function");
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetTypeName(), zvstring("float64(float64)"));
        // The cast succeeds only for a member function property that takes and returns float64.
        // callback passes the argument straight in, so the result depends on it and not on any
        // input. linear with Scaling 3 and Offset 0.5 maps 2 to 3·2 + 0.5 = 6.5, and the cases
        // expect pure to map x to 17x.
        auto* function = dynamic_cast<zv2propertyinfo_member_function_retarg<float64>*>(property);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->callback(element, c.argument), c.expected) << c.element << "(" << c.argument << ")";
    }
    // pure's Output is 0 here, as in the table where a was 5, while its Function maps 2 to 34.
    EXPECT_EQ(sim.value("pure.Output"), 0.0);
}

// Lists are read in order and the logic lists stop at the input that decides; logic_equal reads
// Input1 first; every read of Output reads the inputs anew.
TEST(FunctionElements, InputsAreReadInOrderAndOnlyUntilTheResultIsDecided)
{
    // p, q and r return 1, 0 and 0.5. p counts as true for every logic element and q as false for
    // all of them. r counts as true for and and nand but as false for or and nor.
    const std::string probes = Element("function_read_probe", "p", Line("float64", "Value", "1")) +
                               Element("function_read_probe", "q", Line("float64", "Value", "0")) +
                               Element("function_read_probe", "r", Line("float64", "Value", "0.5"));
    // One list in the order p, q, r, shared by and, nand, sum and maximum.
    const std::string all = Inputs("p.Output q.Output r.Output");
    // and reads p (true), then q (false), and stops at 0. or, listed q p r, stops at p. nor,
    // listed r q p, finds r and q false and reads on to p. sum and maximum read all three. equal
    // reads q (Input1) before p. mux reads its selection r first, rounds 0.5 to index 1 and then
    // reads only q.
    simtest::simulation sim(probes + Element("logic_and", "and", all) + Element("logic_nand", "nand", all) +
                            Element("logic_or", "or", Inputs("q.Output p.Output r.Output")) +
                            Element("logic_nor", "nor", Inputs("r.Output q.Output p.Output")) +
                            Element("sum", "sum", all) + Element("maximum", "maximum", all) +
                            Element("logic_equal", "equal", Input("p.Output", "Input0") + Input("q.Output", "Input1")) +
                            Element("multiplexer", "mux", Inputs("p.Output q.Output") + Input("r.Output", "InputSelect")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* output;
        float64 expected;
        std::vector<std::string> reads;
    } cases[] = {
        {"and", 0.0, {"p", "q"}},
        {"nand", 1.0, {"p", "q"}},
        {"or", 1.0, {"q", "p"}},
        {"nor", 0.0, {"r", "q", "p"}},
        {"sum", 1.5, {"p", "q", "r"}},
        {"maximum", 1.0, {"p", "q", "r"}},
        {"equal", 0.0, {"q", "p"}},
        {"mux", 0.0, {"r", "q"}},
    };
    // Each output is read twice, and both reads must log the same sources, so nothing is kept
    // between reads.
    for (const auto& c : cases)
        for (int round = 0; round < 2; ++round)
        {
            // Clearing first keeps the reads of the previous round or case out of the comparison.
            Reads().clear();
            EXPECT_EQ(sim.value(std::string(c.output) + ".Output"), c.expected) << c.output;
            EXPECT_EQ(Reads(), c.reads) << c.output << ", read " << round + 1;
        }
}

// Output of every element, read through its property's callback, allocates nothing.
TEST(FunctionElements, ReadingAnOutputAllocatesNothing)
{
    simtest::simulation sim(TableDescription());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // With a at 0.75 and b and c at 0, no case in the table yields NaN.
    sim.call("a.Set", 0.75);
    // Filled before the allocation count is taken, so the vector's own growth is not counted.
    std::vector<std::pair<zvuniverse*, zv2propertyinfo_member_function<float64>*>> outputs;
    // Walks every element the model created from the description; the filter below skips the
    // variables.
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (element->GetTypeInfo()->IsA(zvfunction_elements::function::StaticTypeInfo()) ||
            element->GetTypeInfo() == zvfunction_elements::multiplexer::StaticTypeInfo() ||
            element->GetTypeInfo() == zvfunction_elements::constant::StaticTypeInfo())
        {
            // The cast to a no-argument member function property must succeed for each matched
            // element. A null result stops the test before anything is counted.
            auto* output = dynamic_cast<zv2propertyinfo_member_function<float64>*>(
                element->GetTypeInfo()->FindProperty("Output"));
            ASSERT_NE(output, nullptr);
            outputs.push_back({element, output});
        }
    ASSERT_FALSE(outputs.empty());
    float64 total = 0.0;
    // Only the callbacks run between this count and the check, so any allocation they make through
    // zvmemory changes it.
    const uint32 before = zvmemory::AllocationCount();
    for (const auto& [element, output] : outputs)
        total += output->callback(element);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    // The NaN outputs in the table come only from NaN inputs, so with these inputs the total is
    // expected to be a number.
    EXPECT_FALSE(std::isnan(total));
}

// The family's properties: the list of inputs links like an input, the settings are plain.
TEST(FunctionElements, PropertyKindsAndTypeNames)
{
    // Each row names a registered type, one of its properties, the type name that property reports
    // and its flags word. The input properties expect 0x4000000; the settings and the Function and
    // Output properties expect 0.
    const struct
    {
        const char* type;
        const char* property;
        const char* type_name;
        uint32 flags;
    } cases[] = {
        {"multiple", "Inputs", "list_zvgetinput<double>", 0x4000000},
        {"multiplexer", "Inputs", "list_zvgetinput<double>", 0x4000000},
        {"unary", "Input", "zvgetinput<double>", 0x4000000},
        {"binary", "Input1", "zvgetinput<double>", 0x4000000},
        {"multiplexer", "InputSelect", "zvgetinput<double>", 0x4000000},
        {"sum", "Output", "float64()", 0},
        {"clamp", "Range", "vector2_float64", 0},
        {"linear_interpolation", "Map", "list_vector2_float64", 0},
        {"polynomial", "Coefficients", "list_float64", 0},
        {"logic_set", "Set", "list_float64", 0},
        {"linear", "Function", "float64(float64)", 0},
        {"pure", "Function", "float64(float64)", 0},
        {"constant", "Input", "float64", 0},
        {"constant", "Value", "float64", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + "." + c.property);
        // Creates a fresh object by its registered name, including the shared kinds multiple,
        // unary and binary. A null type means the name is not registered.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.type, nullptr);
        zv2propertyinfo* property = made.type->FindProperty(zvstring(c.property));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetTypeName(), zvstring(c.type_name));
        EXPECT_EQ(property->flags, c.flags);
        // The object is made only to reach its type info and is deleted through zvuniverse.
        delete static_cast<zvuniverse*>(made.object);
    }
}
}  // namespace function_elements_test
