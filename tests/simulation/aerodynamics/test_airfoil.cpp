// The airfoil coefficient model: the attachment factor, the attached and stalled sets and their
// blend, interpolation between sections, and the class default sections of the linking elements.
#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/airfoil.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace airfoil_test
{
// Quiet NaN. It is an input for the attachment factor and for the b argument, and it marks the
// blend cases that have no slot.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Coefficient looks these names up among airfoil's reflected properties, so each must name a
// float64 field of airfoil. The loops below walk indices 0 to kCoefficientCount - 1, and more
// names than kCoefficientCount would not compile.
const char* const kCoefficientNames[airfoil::kCoefficientCount] = {
    "Cl0",         "Cd0",         "Cm0",        "ClAlpha",        "CdAlpha",       "CmAlpha",
    "ClFlap",      "CdFlap",      "CmFlap",     "Cd0Base",        "ClAlphaBase",   "CdAlphaBase",
    "CmAlphaBase", "ClFlapBase",  "AttachedCenter", "AttachedRange", "StallRange", "AttachedCenterFlap"};

// Finds the named property in airfoil's type info and returns that field's address inside the
// given section, so tests can write and read every coefficient by name. It returns nullptr for an
// unknown name, and the callers here dereference the result directly, so every name passed must
// exist.
float64* Coefficient(airfoil& section, const char* name)
{
    zv2propertyinfo* property = airfoil::StaticTypeInfo()->FindProperty(zvstring(name));
    return property ? static_cast<float64*>(property->GetAddress(&section)) : nullptr;
}

// The cases show the shape, with d = |a - center|. The factor is 1 for d up to range and 0 from
// range + stall_range on. Between them it is a step in t = (range + stall_range - d) /
// stall_range: (8/3) t^2 below t = 0.25, linear through 1/6, 1/2 and 5/6 up to t = 0.75, and 1 -
// (8/3)(1 - t)^2 above. Traced at the defaults: a = -0.325, range 0.15 and stall 0.2 give d =
// 0.325, t = 0.025 / 0.2 = 0.125 and a factor of (8/3)/64 = 1/24.
TEST(Airfoil, AttachmentFactorIsOneInRangeZeroBeyondAndASmoothStepBetween)
{
    const struct
    {
        const char* what;
        float64 a, center, range, stall_range;
        float64 expected;
        // Zero demands the exact value. The non-zero tolerances allow for rounding in the
        // divisions and, near the joins, for the 1e-9 nudge of d.
        float64 tolerance;
    } cases[] = {
        {"distance equal to the range", 0.15, 0.0, 0.15, 0.2, 1.0, 0.0},
        {"inside, below the centre", -0.75, -1.0, 0.25, 0.5, 1.0, 0.0},
        {"NaN distance", kNaN, 0.0, 0.15, 0.2, 1.0, 0.0},
        {"range plus stall range", 0.75, 0.0, 0.25, 0.5, 0.0, 0.0},
        {"range plus stall range below the centre", 0.25, 1.0, 0.25, 0.5, 0.0, 0.0},
        {"far beyond", 40.0, 0.0, 0.25, 0.5, 0.0, 0.0},
        {"no stall range, at the range", 0.25, 0.0, 0.25, 0.0, 1.0, 0.0},
        {"no stall range, just beyond", 0.25000000000000006, 0.0, 0.25, 0.0, 0.0, 0.0},
        {"defaults at -0.325: t = 0.125", -0.325, 0.0, 0.15, 0.2, 1.0 / 24.0, 1e-15},
        {"middle of the step", 3.0, 0.0, 1.0, 4.0, 0.5, 0.0},
        // Range 1, stall range 4: t = (5 - d) / 4.
        {"t = 0.25 from the middle piece", 4.0, 0.0, 1.0, 4.0, 1.0 / 6.0, 1e-15},
        {"t just below 0.25", 4.0 + 1e-9, 0.0, 1.0, 4.0, 1.0 / 6.0, 1e-9},
        {"t = 0.75 from the middle piece", 2.0, 0.0, 1.0, 4.0, 5.0 / 6.0, 1e-15},
        {"t just above 0.75", 2.0 - 1e-9, 0.0, 1.0, 4.0, 5.0 / 6.0, 1e-9},
        {"t = 0.125", 4.5, 0.0, 1.0, 4.0, 2.6666666666666665 * (0.125 * 0.125), 0.0},
        {"t = 0.875", 1.5, 0.0, 1.0, 4.0, 1.0 - 2.6666666666666665 * (0.125 * 0.125), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(airfoil::AttachmentFactor(c.a, c.center, c.range, c.stall_range), c.expected, c.tolerance)
            << c.what;

    // Equal slopes where the pieces meet: one-sided differences agree.
    for (const float64 d : {4.0, 2.0})
    {
        // Step for one-sided differences at the joins d = 4 (t = 0.25) and d = 2 (t = 0.75). The
        // middle piece climbs 4/3 per unit of t and t falls 1/4 per unit of d, so both sides must
        // show a slope of -1/3 if the quadratic ends meet the middle piece without a kink.
        const float64 h = 1e-6;
        const float64 below = (airfoil::AttachmentFactor(d, 0, 1, 4) - airfoil::AttachmentFactor(d - h, 0, 1, 4)) / h;
        const float64 above = (airfoil::AttachmentFactor(d + h, 0, 1, 4) - airfoil::AttachmentFactor(d, 0, 1, 4)) / h;
        EXPECT_NEAR(below, -1.0 / 3.0, 1e-6) << d;
        EXPECT_NEAR(above, -1.0 / 3.0, 1e-6) << d;
    }
}

// The two sets of the default section, f the flap as the model uses it.
struct sets
{
    // The attached and stalled coefficient sets that GetCoefficients blends.
    airfoil::coefficients attached, stalled;
};
// Rebuilds both sets of the default section from literals. The stalled lift falls 2.4 per unit a,
// its drag is 0.005 + 1.8 a^2 and its moment is 0.45 a. The condition !(x >= 0) holds for negative
// x and also for NaN.
sets DefaultSets(float64 a, float64 f, float64 x)
{
    sets s;
    s.stalled.Cl = f * 0.0 - a * 2.4;
    s.stalled.Cd = a * a * 1.8 + 0.005;
    s.stalled.Cm = -a * -0.45;
    if (!(x >= 0.0))
        s.stalled.Cm = s.stalled.Cm - 0.5 * s.stalled.Cl * x * x;
    // Attached set: lift is 1.5 per unit flap and -6.28 per unit a, drag is 0.01 + 0.4 a^2, and
    // the moment is -0.2 per unit flap.
    s.attached.Cl = f * 1.5 + 0.0 - a * 6.28;
    s.attached.Cd = f * f * 0.0 + 0.01 + a * a * 0.4;
    s.attached.Cm = f * -0.2 + 0.0 - a * 0.0;
    return s;
}

// u weights the attached set and 1 - u the stalled one. So u = 1 is fully attached, u = 0 is fully
// stalled, and u = 0.5 is their mean.
airfoil::coefficients Blend(const sets& s, float64 u)
{
    return {u * s.attached.Cl + (1.0 - u) * s.stalled.Cl, u * s.attached.Cd + (1.0 - u) * s.stalled.Cd,
            u * s.attached.Cm + (1.0 - u) * s.stalled.Cm};
}

// Exact comparison, for results that must match bit for bit.
void ExpectCoefficients(const airfoil::coefficients& got, const airfoil::coefficients& expected)
{
    EXPECT_EQ(got.Cl, expected.Cl);
    EXPECT_EQ(got.Cd, expected.Cd);
    EXPECT_EQ(got.Cm, expected.Cm);
}

// Without a slot, the factor itself sets the blend, and x = 0, b = 0.99 or b NaN force the stalled
// set. With a slot, the result blends by the slot's incoming value and the slot is overwritten
// with the factor, even when the result is stalled.
TEST(Airfoil, CoefficientsBlendTheAttachedAndStalledSets)
{
    const airfoil section;
    // Here x = 1, a = 0, b = 1, f = 0. a lies at the centre, so the factor is 1 and the result is
    // the attached set alone: Cl 0, Cd 0.01, Cm 0.
    ExpectCoefficients(section.GetCoefficients(1.0, 0.0, 1.0, 0.0), {0.0, 0.01, 0.0});

    const float64 no_slot = kNaN;  // marks the cases without an attachment slot
    const struct
    {
        const char* what;
        float64 x, a, b, f;
        float64 slot;
        float64 u;               // the blend the result must show
        float64 slot_after;      // what the slot must hold afterwards
    } cases[] = {
        {"attached, no slot", 0.99, 0.05, 11.0, 0.0, no_slot, 1.0, 0},
        {"x = 0 without a slot is stalled", 0.0, 0.05, 11.0, 0.0, no_slot, 0.0, 0},
        {"x = 0 with a slot blends by the slot", 0.0, 0.05, 11.0, 0.0, 0.3, 0.3, 1.0},
        {"b = 0.99 is stalled, the slot still receives k", 0.99, 0.05, 0.99, 0.0, 0.6, 0.0, 1.0},
        {"b NaN is stalled", 0.99, 0.05, kNaN, 0.0, no_slot, 0.0, 0},
        {"half-way in the step, no slot", 0.9, -0.25, 1.0, 0.0, no_slot, 0.5, 0},
        {"half-way, the slot gets k", 0.9, -0.25, 1.0, 0.0, 0.125, 0.125, 0.5},
        // The flap moves the centre: c = 0.1 * -0.12; a = c - 0.25 lies half-way.
        {"flap shifts the centre", 0.9, 0.1 * -0.12 + 0.0 - 0.25, 1.0, 0.1, no_slot, 0.5, 0},
    };
    // Half-way traced: a = -0.25 with centre 0, range 0.15 and stall 0.2 gives d = 0.25, t = 0.1 /
    // 0.2 = 0.5 and a factor of 0.5. The flap case moves the centre to -0.012 and a along with it,
    // so d stays 0.25.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        float64 slot = c.slot;
        // NaN slots use the four-argument call, so no slot pointer is passed at all rather than
        // one pointing at NaN.
        const airfoil::coefficients got = std::isnan(c.slot) ? section.GetCoefficients(c.x, c.a, c.b, c.f)
                                                             : section.GetCoefficients(c.x, c.a, c.b, c.f, &slot);
        // The expected value rebuilds the default sets from the case's a, f and x and blends them
        // by the case's u.
        const airfoil::coefficients expected = Blend(DefaultSets(c.a, c.f, c.x), c.u);
        EXPECT_NEAR(got.Cl, expected.Cl, 1e-15);
        EXPECT_NEAR(got.Cd, expected.Cd, 1e-15);
        EXPECT_NEAR(got.Cm, expected.Cm, 1e-15);
        if (!std::isnan(c.slot))
        {
            EXPECT_NEAR(slot, c.slot_after, 1e-15);
        }
    }
}

// Negative x is reverse flow. The flap enters as -f, which moves the attached centre and hence the
// slot's factor. The blend still takes the slot's incoming 0.25, and the stalled Cm gains the x^2
// bend.
TEST(Airfoil, ReverseFlowTurnsTheFlapAndBendsTheStalledMoment)
{
    airfoil section;
    section.ClFlapBase = 0.5;  // so that the flap shows in the stalled set too
    const float64 x = -0.8, a = 0.2, f = 0.1;
    // Reverse flow sees f = -0.1: the centre moves to +0.012, and the slot receives that factor.
    const float64 k = airfoil::AttachmentFactor(a, -f * -0.12 + 0.0, 0.15, 0.2);
    // With a = 0.2, the centres +0.012 and -0.012 give d = 0.188 and d = 0.212, so t = 0.81 and t
    // = 0.69. The two factors therefore differ, and the slot check shows which flap sign was used.
    EXPECT_NE(k, airfoil::AttachmentFactor(a, f * -0.12, 0.15, 0.2));
    float64 slot = 0.25;
    const airfoil::coefficients got = section.GetCoefficients(x, a, 1.0, f, &slot);
    EXPECT_EQ(slot, k);

    const float64 g = -f;
    const float64 cl_stalled = g * 0.5 - a * 2.4;
    const float64 cm_stalled = -a * -0.45 - 0.5 * cl_stalled * x * x;
    const float64 cl_attached = g * 1.5 + 0.0 - a * 6.28;
    // The slot's value before the call, which sets the blend.
    const float64 u = 0.25;
    EXPECT_EQ(got.Cl, u * cl_attached + (1.0 - u) * cl_stalled);
    EXPECT_EQ(got.Cd, u * (g * g * 0.0 + 0.01 + a * a * 0.4) + (1.0 - u) * (a * a * 1.8 + 0.005));
    EXPECT_EQ(got.Cm, u * (g * -0.2 + 0.0 - a * 0.0) + (1.0 - u) * cm_stalled);

    // Without a slot, reverse flow is stalled flow.
    const airfoil::coefficients stalled = section.GetCoefficients(x, a, 1.0, f);
    EXPECT_EQ(stalled.Cl, cl_stalled);
    EXPECT_EQ(stalled.Cm, cm_stalled);
}

// Each coefficient must come out as (1 - t) root + t tip, while the strip's own Name stays
// "Default". At t = 0.25 the first coefficient is 0.75 * 0.1 + 0.25 * -2.1 = -0.45. The tolerance
// is relative, and it is zero at the ends, where the result must equal an end exactly.
TEST(Airfoil, InterpolateSetsEveryCoefficientAndKeepsTheName)
{
    airfoil root, tip;
    // Distinct values per coefficient and per end, so a swapped or skipped field shows.
    for (int i = 0; i < airfoil::kCoefficientCount; ++i)
    {
        *Coefficient(root, kCoefficientNames[i]) = 0.1 * (i + 1);
        *Coefficient(tip, kCoefficientNames[i]) = -0.7 * (i + 3);
    }
    root.Name = zvstring("root");
    tip.Name = zvstring("tip");
    const struct
    {
        float64 t;
        float64 tolerance;
    } cases[] = {{0.0, 0.0}, {1.0, 0.0}, {0.25, 1e-15}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        // A fresh section for each t, so nothing from an earlier interpolation can remain.
        airfoil strip;
        strip.Interpolate(root, tip, c.t);
        EXPECT_EQ(zvtest::Narrow(strip.Name), "Default");
        for (int i = 0; i < airfoil::kCoefficientCount; ++i)
        {
            const float64 expected = (1.0 - c.t) * (0.1 * (i + 1)) + c.t * (-0.7 * (i + 3));
            EXPECT_NEAR(*Coefficient(strip, kCoefficientNames[i]), expected, c.tolerance * std::fabs(expected))
                << kCoefficientNames[i];
        }
    }
}

// An aeropropeller made by name through the type registry and one built directly both link the
// same class default section. Its Cd0 is 0.04, while its other fields, plain airfoils and other
// classes' defaults keep the built values.
TEST(Airfoil, ClassDefaultsAreSharedPerClassAndThePropellersHasItsOwnDrag)
{
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring("aeropropeller"));
    ASSERT_NE(made.object, nullptr);
    // CreateObjectByName returns a new object, which the unique_ptr takes and deletes when the
    // test ends.
    std::unique_ptr<aeropropeller> first(static_cast<aeropropeller*>(made.object));
    aeropropeller second;
    EXPECT_EQ(first->Airfoil, &aeropropeller::DefaultAirfoil());
    EXPECT_EQ(second.Airfoil, first->Airfoil);
    EXPECT_EQ(aeropropeller::DefaultAirfoil().Cd0, 0.04);
    EXPECT_EQ(zvtest::Narrow(aeropropeller::DefaultAirfoil().Name), "Default");
    // Everything else is as built, and other classes and plain airfoils keep Cd0 0.01.
    EXPECT_EQ(aeropropeller::DefaultAirfoil().ClAlpha, 6.28);
    EXPECT_EQ(airfoil().Cd0, 0.01);
    // A local type used only as a template argument, so it gets a class default section of its
    // own.
    struct other_class;
    EXPECT_EQ(airfoil_class_default<other_class>().Cd0, 0.01);
    EXPECT_NE(&airfoil_class_default<other_class>(), &aeropropeller::DefaultAirfoil());

    // The link is written by the section's name; "0" when there is none.
    zv2propertyinfo* link = aeropropeller::StaticTypeInfo()->FindProperty(zvstring("Airfoil"));
    ASSERT_NE(link, nullptr);
    zvstring text;
    link->WriteText(text, first.get());
    EXPECT_EQ(zvtest::Narrow(text), "Default");
    // Clearing the link shows how a null link is written.
    first->Airfoil = nullptr;
    text = zvstring();
    link->WriteText(text, first.get());
    EXPECT_EQ(zvtest::Narrow(text), "0");
}
}  // namespace airfoil_test
