/*
 * Registers the reflection test types with the type system: fx_element as root, fx_wing, fx_engine
 * and fx_holder derived from it, and fx_point as a record type. Each Register function receives a
 * zvtypeinfo from the ZV_REGISTER macros and chains zvproperties calls that bind names to members,
 * lists, pointers, references or methods. RegisterWing counts its own calls, and
 * fx_wing_registrations reports that count to tests.
 */
#include "reflection_fixture.h"

namespace
{
// Only RegisterWing changes this count, so tests can see how many times the wing type was
// registered.
int wing_registrations = 0;

void RegisterElement(zvtypeinfo& type)
{
    zvproperties<fx_element>(type).Variable("Name", &fx_element::Name).Variable("Mass", &fx_element::Mass);
}

void RegisterWing(zvtypeinfo& type)
{
    ++wing_registrations;
    // The wing type gathers one of each property kind: plain values, lists, a message id, plain
    // and named references, poly and context lists, bound methods and a get/set pair.
    zvproperties<fx_wing>(type)
        .Variable("Span", &fx_wing::Span)
        .Variable("Flap", &fx_wing::Flap)
        .Variable("Count", &fx_wing::Count)
        .Variable("Enabled", &fx_wing::Enabled)
        .Variable("Position", &fx_wing::Position)
        .Variable("Label", &fx_wing::Label)
        .Variable("Table", &fx_wing::Table)
        .List("Points", &fx_wing::Points)
        .List("Profile", &fx_wing::Profile)
        .Variable("InputAngle", &fx_wing::InputAngle)
        .Variable("InputText", &fx_wing::InputText)
        .Variable("OutputLift", &fx_wing::OutputLift)
        .List("InputList", &fx_wing::InputList)
        .MessageId("MessageId", &fx_wing::MessageId)
        .Reference("Partner", &fx_wing::Partner)
        .Reference<fx_element, true>("NamedPartner", &fx_wing::NamedPartner)
        .PolyList("Children", &fx_wing::Children)
        .ContextList("Linked", &fx_wing::Linked)
        .Function<&fx_wing::Lift>("Lift")
        .Action<&fx_wing::SetFlap>("SetFlap")
        .FunctionWithArgument<&fx_wing::Scaled>("Scaled")
        .GetSet<&fx_wing::GetSpan, &fx_wing::SetSpan>("SpanAccess");
}

void RegisterEngine(zvtypeinfo& type) { zvproperties<fx_engine>(type).Variable("Mass", &fx_engine::Mass); }

void RegisterPoint(zvtypeinfo& type) { zvproperties<fx_point>(type).Variable("X", &fx_point::X).Variable("Y", &fx_point::Y); }

void RegisterHolder(zvtypeinfo& type)
{
    zvproperties<fx_holder>(type)
        .Variable("Origin", &fx_holder::Origin)
        .List("Points", &fx_holder::Points)
        .PointerList("OwnedPoints", &fx_holder::OwnedPoints)
        .Pointer("Single", &fx_holder::Single);
}
}  // namespace

ZV_REGISTER_ROOT_TYPE(fx_element, RegisterElement)
ZV_REGISTER_TYPE(fx_wing, fx_element, RegisterWing)
ZV_REGISTER_TYPE(fx_engine, fx_element, RegisterEngine)
ZV_REGISTER_RECORD_TYPE(fx_point, RegisterPoint)
ZV_REGISTER_TYPE(fx_holder, fx_element, RegisterHolder)

int fx_wing_registrations() { return wing_registrations; }
