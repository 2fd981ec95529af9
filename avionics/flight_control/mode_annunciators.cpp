/*
 * Turns an autopilot's mode names into the texts that one aircraft type's mode annunciator shows.
 * Each DetectEvents reads the inputs into the working texts and rewrites them with that type's
 * rule list from top to bottom. It then fires a change event for each watched active mode whose
 * text differs from the shown one, and swaps working and shown so the outputs return the new
 * texts. Refresh copies the inputs into the shown texts with no events, and at most the LVL
 * rewrite. The registration functions publish members under their own names, with inherited
 * members passed through Own.
 */
#include "avionics/flight_control/mode_annunciators.h"

#include <initializer_list>
#include <utility>

namespace
{
// Whole, exact, case-sensitive comparison with a plain ASCII name, without building a text.
bool Is(const zvstring& text, const char* name)
{
    // i is declared outside the loop so that, once the name runs out, it holds the name's length
    // for the final check.
    int64 i = 0;
    for (; name[i] != '\0'; ++i)
        if (i >= text.Length() || text[i] != char16_t(name[i]))
            return false;
    // This rejects a text that only starts with the name: for text "LOCX" and name "LOC" the loop
    // stops at 3, and 3 differs from 4. An empty name matches only an empty text.
    return i == text.Length();
}

bool IsOneOf(const zvstring& text, std::initializer_list<const char*> names)
{
    // The first match returns at once, and an empty list gives false.
    for (const char* name : names)
        if (Is(text, name))
            return true;
    return false;
}

void SetText(zvstring& text, const char* name) { text = zvstring(name); }

// The event is only ever set to 1.0 here, never back to zero. Equal texts leave it untouched.
void FireWhenChanged(zvsetoutput<float64>& event, const zvstring& shown, const zvstring& working)
{
    if (!(shown == working))
        event.Set(1.0);
}

const zvstring& None()
{
    // The function-local static is built once, on the first call, and then shared by every caller.
    static const zvstring none("NONE");
    return none;
}

void ShowNone(mode_texts& texts)
{
    // All six texts are set, the throttle text included. The business-jet constructor clears the
    // throttle again afterwards.
    for (zvstring* text : {&texts.lateral, &texts.vertical, &texts.throttle, &texts.armed_lateral,
                           &texts.armed_vertical, &texts.armed_approach})
        *text = None();
}

// Inherited members named through the registering class: their pointers convert to its own.
template <typename A, typename T, typename B>
T A::*Own(T B::*member)
{
    // A pointer to a member of base B converts implicitly to a pointer to a member of derived A. A
    // is given explicitly, and T and B are deduced. Such a conversion compiles only if A derives
    // from B unambiguously.
    return member;
}

// The six mode inputs of the airliner displays, registered for A.
template <typename A>
zvproperties<A>& RegisterSixInputs(zvproperties<A>& properties)
{
    using S = mode_annunciator_six;
    // Each Variable returns the same properties object, so the calls chain and the caller can
    // append more.
    return properties.Variable("InputActiveLateralMode", Own<A>(&S::InputActiveLateralMode))
        .Variable("InputActiveVerticalMode", Own<A>(&S::InputActiveVerticalMode))
        .Variable("InputActiveAutoThrottleMode", Own<A>(&S::InputActiveAutoThrottleMode))
        .Variable("InputArmedLateralMode", Own<A>(&S::InputArmedLateralMode))
        .Variable("InputArmedVerticalMode", Own<A>(&S::InputArmedVerticalMode))
        .Variable("InputArmedApproachMode", Own<A>(&S::InputArmedApproachMode));
}

// The three events and the five shown texts every airliner display offers.
template <typename A>
zvproperties<A>& RegisterEventsAndFiveOutputs(zvproperties<A>& properties)
{
    using S = mode_annunciator_six;
    // The armed approach text is left out here. The A320 adds it, and the B747 keeps it without
    // publishing it. The template keyword is needed because properties has a dependent type.
    return properties.Variable("EventModeChangeThrottle", Own<A>(&S::EventModeChangeThrottle))
        .Variable("EventModeChangeLateral", Own<A>(&S::EventModeChangeLateral))
        .Variable("EventModeChangeVertical", Own<A>(&S::EventModeChangeVertical))
        .template Function<&A::OutputActiveLateralMode>("OutputActiveLateralMode")
        .template Function<&A::OutputActiveVerticalMode>("OutputActiveVerticalMode")
        .template Function<&A::OutputActiveAutoThrottleMode>("OutputActiveAutoThrottleMode")
        .template Function<&A::OutputArmedLateralMode>("OutputArmedLateralMode")
        .template Function<&A::OutputArmedVerticalMode>("OutputArmedVerticalMode");
}

void RegisterA320(zvtypeinfo& type)
{
    using A = mode_annunciator_a320;
    zvproperties<A> properties(type);
    // The six shared inputs come first, then the three that only the A320 layout reads.
    RegisterSixInputs(properties)
        .Variable("InputRadarHeight", &A::InputRadarHeight)
        .Variable("InputAutopilotActive", &A::InputAutopilotActive)
        .Variable("InputLeverWarning", &A::InputLeverWarning);
    // The A320 and its derived type are the only airliner displays that publish the armed approach
    // text and the alpha floor flag.
    RegisterEventsAndFiveOutputs(properties)
        .Function<&A::OutputArmedApproachMode>("OutputArmedApproachMode")
        .Function<&A::OutputAlphaFloorActive>("OutputAlphaFloorActive");
}

void RegisterB747(zvtypeinfo& type)
{
    using A = mode_annunciator_b747;
    zvproperties<A> properties(type);
    // The VNAV input is the only thing the B747 adds to the shared inputs.
    RegisterSixInputs(properties).Variable("InputVerticalNavigation", &A::InputVerticalNavigation);
    RegisterEventsAndFiveOutputs(properties);
}

// The five mode inputs and two events of the business-jet member layout, registered for A.
template <typename A>
zvproperties<A>& RegisterFiveInputsAndEvents(zvproperties<A>& properties)
{
    using L = mode_annunciator_lj45;
    return properties.Variable("InputActiveLateralMode", Own<A>(&L::InputActiveLateralMode))
        .Variable("InputActiveVerticalMode", Own<A>(&L::InputActiveVerticalMode))
        .Variable("InputArmedLateralMode", Own<A>(&L::InputArmedLateralMode))
        .Variable("InputArmedVerticalMode", Own<A>(&L::InputArmedVerticalMode))
        .Variable("InputArmedApproachMode", Own<A>(&L::InputArmedApproachMode))
        .Variable("EventModeChangeLateral", Own<A>(&L::EventModeChangeLateral))
        .Variable("EventModeChangeVertical", Own<A>(&L::EventModeChangeVertical));
}

template <typename A>
void RegisterFiveOutputs(zvproperties<A>& properties)
{
    properties.template Function<&A::OutputActiveLateralMode>("OutputActiveLateralMode")
        .template Function<&A::OutputActiveVerticalMode>("OutputActiveVerticalMode")
        .template Function<&A::OutputArmedLateralMode>("OutputArmedLateralMode")
        .template Function<&A::OutputArmedVerticalMode>("OutputArmedVerticalMode")
        .template Function<&A::OutputArmedApproachMode>("OutputArmedApproachMode");
}

// A here is the layout class itself, so each Own conversion is the identity.
void RegisterLj45(zvtypeinfo& type)
{
    zvproperties<mode_annunciator_lj45> properties(type);
    RegisterFiveInputsAndEvents(properties);
    RegisterFiveOutputs(properties);
}

void RegisterQ400(zvtypeinfo& type)
{
    using A = mode_annunciator_q400;
    zvproperties<A> properties(type);
    // Q400 adds its approach flag between the shared inputs and the shared outputs. The order of
    // registration is the only thing this affects.
    RegisterFiveInputsAndEvents(properties).template Function<&A::OutputApproachActive>("OutputApproachActive");
    RegisterFiveOutputs(properties);
}

// Used for the derived types that add no properties of their own.
void RegisterNothing(zvtypeinfo&) {}

// ---- The rule lists, applied top to bottom to the working texts.

void BusinessJetRules(mode_texts& t)
{
    // Rules are chained with else-if, so at most one rewrite applies to each text.
    if (IsOneOf(t.lateral, {"LVL", "HOLD"}))
        SetText(t.lateral, "ATT");
    else if (Is(t.lateral, "LOC_CAPT"))
        SetText(t.lateral, "LOC");
    else if (Is(t.lateral, "BC_CAPT"))
        SetText(t.lateral, "BC");
    else if (Is(t.lateral, "NAV_APP"))
        SetText(t.lateral, "NAV_FMC");

    if (Is(t.armed_lateral, "NAV_APP"))
        SetText(t.armed_lateral, "NAV_FMC");

    // Managed FMS vertical modes collapse into one PATH_FMC text, and altitude holds into ALT.
    if (IsOneOf(t.vertical, {"DES_FMC", "ALT_CST", "ALT_CSTC", "PATHIDLE", "VS_FMC", "FINAL"}))
        SetText(t.vertical, "PATH_FMC");
    else if (IsOneOf(t.vertical, {"ALT_CRZ", "ALT_SOFT", "HOLD"}))
        SetText(t.vertical, "ALT");
    else if (Is(t.vertical, "GS_CAPT"))
        SetText(t.vertical, "GS");

    // Computed after the vertical rewrite, so an input of "DES_FMC" counts as path here.
    const bool path = Is(t.vertical, "PATH_FMC");
    // When path is false, an armed ALT_CST or a path-family text passes through unchanged.
    if (Is(t.armed_vertical, "GS_CAPT"))
        SetText(t.armed_vertical, "GS");
    else if (IsOneOf(t.armed_vertical, {"ALT_CST", "ALT_CSTC"}))
    {
        if (path)
            SetText(t.armed_vertical, "ALT_CAPT");
    }
    else if (IsOneOf(t.armed_vertical, {"DES_FMC", "PATHIDLE", "PATH_FMC", "VS_FMC", "FINAL"}))
    {
        // A path mode armed while path is already active is blanked, for example armed "VS_FMC"
        // under active "DES_FMC".
        if (path)
            SetText(t.armed_vertical, "");
    }
}

// The armed approach rule the two turboprop-and-business-jet layouts share.
void ArmedApproachPathRule(mode_texts& t)
{
    // Reads the already-rewritten vertical text, so it must run after the vertical rules. Armed
    // "FINAL" becomes blank under PATH_FMC, and becomes "PATH_FMC" under "ALT".
    if (IsOneOf(t.armed_approach, {"FINAL", "PATH_FMC", "DES_FMC", "PATHIDLE", "ALT_CST", "ALT_CSTC", "VS_FMC"}))
        SetText(t.armed_approach, Is(t.vertical, "PATH_FMC") ? "" : "PATH_FMC");
}

void Lj45Rules(mode_texts& t)
{
    BusinessJetRules(t);
    ArmedApproachPathRule(t);
}

// Armed lateral is rewritten first because the HDG check below tests it. Armed "NAV_APP" with
// active "HDG" ends as lateral "LNAV_HDG" and armed blank.
void Q400Rules(mode_texts& t)
{
    if (Is(t.armed_lateral, "NAV_APP"))
        SetText(t.armed_lateral, "NAV_FMC");

    if (Is(t.lateral, "NAV_APP"))
        SetText(t.lateral, "NAV_FMC");
    else if (Is(t.lateral, "HDG") && Is(t.armed_lateral, "NAV_FMC"))
    {
        SetText(t.lateral, "LNAV_HDG");
        SetText(t.armed_lateral, "");
    }

    // Unlike the business-jet list, CLB_FMC joins the path family. GS_CAPT is not rewritten, so
    // OutputApproachActive also accepts it.
    if (IsOneOf(t.vertical, {"CLB_FMC", "DES_FMC", "ALT_CST", "ALT_CSTC", "VS_FMC", "FINAL", "PATHIDLE"}))
        SetText(t.vertical, "PATH_FMC");
    else if (IsOneOf(t.vertical, {"ALT_CRZ", "ALT_SOFT", "HOLD"}))
        SetText(t.vertical, "ALT");

    if (Is(t.armed_vertical, "GS_CAPT"))
        SetText(t.armed_vertical, "GS");
    else if (Is(t.armed_vertical, "ALT_CAPT"))
        SetText(t.armed_vertical, "ALT");
    else if (IsOneOf(t.armed_vertical,
                     {"CLB_FMC", "DES_FMC", "ALT_CST", "ALT_CSTC", "VS_FMC", "FINAL", "PATHIDLE", "PATH_FMC"}))
        SetText(t.armed_vertical, Is(t.vertical, "PATH_FMC") ? "" : "PATH_FMC");

    ArmedApproachPathRule(t);
}
}  // namespace

// Q400 is registered under zvuniverse, although its class derives from the business-jet layout.
ZV_REGISTER_TYPE(mode_annunciator_a320, zvuniverse, RegisterA320)
ZV_REGISTER_TYPE(mode_annunciator_a380, mode_annunciator_a320, RegisterNothing)
ZV_REGISTER_TYPE(mode_annunciator_b747, zvuniverse, RegisterB747)
ZV_REGISTER_TYPE(mode_annunciator_lj45, zvuniverse, RegisterLj45)
ZV_REGISTER_TYPE(mode_annunciator_c90gtx, mode_annunciator_lj45, RegisterNothing)
ZV_REGISTER_TYPE(mode_annunciator_q400, zvuniverse, RegisterQ400)

// ---- What the airliner displays share

mode_annunciator_six::mode_annunciator_six() { ShowNone(shown); }

// All six texts are overwritten, so the old contents of working never leak into a step.
void mode_annunciator_six::ReadInputs(mode_texts& texts) const
{
    texts.lateral = InputActiveLateralMode.Get();
    texts.vertical = InputActiveVerticalMode.Get();
    texts.throttle = InputActiveAutoThrottleMode.Get();
    texts.armed_lateral = InputArmedLateralMode.Get();
    texts.armed_vertical = InputArmedVerticalMode.Get();
    texts.armed_approach = InputArmedApproachMode.Get();
}

// Inputs are shown raw, with no rules and no events, and the previous shown texts are lost.
void mode_annunciator_six::Refresh() { ReadInputs(shown); }

// Armed texts never fire an event, even when they change.
void mode_annunciator_six::FireAndStore()
{
    FireWhenChanged(EventModeChangeLateral, shown.lateral, working.lateral);
    FireWhenChanged(EventModeChangeVertical, shown.vertical, working.vertical);
    FireWhenChanged(EventModeChangeThrottle, shown.throttle, working.throttle);
    // Swapping avoids copying the texts. The stale texts left in working are overwritten by the
    // next ReadInputs.
    std::swap(shown, working);
}

// ---- A320 and A380

float64 mode_annunciator_a320::OutputAlphaFloorActive() const { return Is(shown.throttle, "AFLOOR") ? 1.0 : 0.0; }

// t aliases working, while shown still holds the previous step's texts; the HOLDIDLE and LAND
// rules read those.
void mode_annunciator_a320::DetectEvents()
{
    mode_texts& t = working;
    ReadInputs(t);
    // Height is read once for steps 1 and 4. In step 1 the empty ARM and AFLOOR branches stop the
    // chain, so the lever warning cannot replace them. With lever warning 1.0 and "SPEED", a
    // height of 50 gives "THR_LVR" and a height of 10 keeps "SPEED". HOLDIDLE is reached only when
    // that warning branch did not fire.
    const float64 height = InputRadarHeight.Get();

    // 1: the autothrottle.
    if (Is(t.throttle, "DES"))
        SetText(t.throttle, "IDLE");
    else if (Is(t.throttle, "ARM"))
    {
    }
    else if (Is(t.throttle, "HOLDTOGA"))
        SetText(t.throttle, "TOGA_LK");
    else if (InputLeverWarning.Get() > 0.5 && Is(t.throttle, "AFLOOR"))
    {
    }
    else if (InputLeverWarning.Get() > 0.5 && height > kLeverWarningHeight)
        SetText(t.throttle, "THR_LVR");
    else if (Is(t.throttle, "HOLDIDLE"))
        t.throttle = shown.throttle;  // the display keeps what it shows

    // 2 and 3: the managed vertical modes, active and armed.
    if (IsOneOf(t.vertical, {"PATH_FMC", "PATHIDLE", "VS_FMC"}))
        SetText(t.vertical, "DES_FMC");
    else if (Is(t.vertical, "STEP_FMC"))
    {
        // A step climb shows as a climb in both columns.
        SetText(t.vertical, "CLB_FMC");
        // This overwrites whatever step 1 produced for the autothrottle.
        SetText(t.throttle, "CLB");
    }
    else if (Is(t.vertical, "ALT_SOFT"))
        SetText(t.vertical, "ALT_CRZ");
    // The armed vertical text follows the same rewrite as the active one, minus ALT_SOFT.
    if (IsOneOf(t.armed_vertical, {"PATH_FMC", "PATHIDLE", "VS_FMC"}))
        SetText(t.armed_vertical, "DES_FMC");
    else if (Is(t.armed_vertical, "STEP_FMC"))
        SetText(t.armed_vertical, "CLB_FMC");

    // 4: close to the ground the landing modes share one text.
    if (height < kLandHeight)
    {
        // At a height of 100, "GS" with "LOC" becomes "LAND" in both columns. At 130 this block is
        // skipped.
        if (Is(t.vertical, "GS") && Is(t.lateral, "LOC"))
        {
            SetText(t.vertical, "LAND");
            SetText(t.lateral, "LAND");
        }
        else if (Is(t.vertical, "FLARE") || Is(t.lateral, "FLARE"))
        {
            // A flare reported in either column is shown in both.
            SetText(t.vertical, "FLARE");
            SetText(t.lateral, "FLARE");
        }
        else if (Is(t.vertical, "ROLLOUT") || Is(t.lateral, "ROLLOUT"))
        {
            SetText(t.vertical, "ROLLOUT");
            SetText(t.lateral, "ROLLOUT");
        }
    }

    // 5 and 6.
    if (Is(t.lateral, "BC"))
        SetText(t.lateral, "LOC");
    else if (Is(t.lateral, "BC_CAPT"))
        SetText(t.lateral, "LOC_CAPT");
    // Checked after step 5, so a lateral rewritten there cannot match "NAV_APP" here.
    if (Is(t.vertical, "FINAL") && Is(t.lateral, "NAV_APP"))
    {
        SetText(t.vertical, "FINAL_AP");
        SetText(t.lateral, "FINAL_AP");
    }

    // 8 before 7: a shown "LAND" outlives the climb above the landing height while the receivers
    // still give LOC and GS; an event fires only when what is shown really changes.
    if (Is(shown.lateral, "LAND") && Is(t.lateral, "LOC"))
        t.lateral = shown.lateral;
    // Each column is checked on its own, so a lateral still holding "LAND" does not require the
    // vertical one to.
    if (Is(shown.vertical, "LAND") && Is(t.vertical, "GS"))
        t.vertical = shown.vertical;
    // Runs last so that events compare the fully rewritten texts.
    FireAndStore();
}

// ---- B747

void mode_annunciator_b747::DetectEvents()
{
    mode_texts& t = working;
    // ReadInputs fills all six texts, armed approach included. No rule rewrites that text, and it
    // is not registered as an output.
    ReadInputs(t);

    if (Is(t.throttle, "TOGA"))
        SetText(t.throttle, "CLB");
    else if (IsOneOf(t.throttle, {"HOLDTOGA", "HOLDIDLE"}))
        SetText(t.throttle, "HOLD");

    if (IsOneOf(t.lateral, {"LOC_CAPT", "BC_CAPT", "BC"}))
        SetText(t.lateral, "LOC");
    else if (Is(t.lateral, "LVL"))
        SetText(t.lateral, "HOLD");
    else if (Is(t.lateral, "NAV_APP"))
        SetText(t.lateral, "NAV_FMC");
    else if (IsOneOf(t.lateral, {"RWY", "RWY_TRK"}))
        SetText(t.lateral, "GA_TRK");

    if (Is(t.armed_lateral, "NAV_APP"))
        SetText(t.armed_lateral, "NAV_FMC");

    // Order matters: "ALT_CAPT" becomes "ALT_FMC" when the VNAV input exceeds 0.5, and "ALT"
    // otherwise. A plain "ALT" stays "ALT" without VNAV.
    if (IsOneOf(t.vertical, {"ALT_CST", "ALT_CSTC", "FINAL", "PATHIDLE"}))
        SetText(t.vertical, "PATH_FMC");
    else if (IsOneOf(t.vertical, {"CLB_FMC", "DES_FMC", "STEP_FMC", "VS_FMC"}))
        SetText(t.vertical, "SPD_FMC");
    else if (InputVerticalNavigation.Get() > 0.5 && IsOneOf(t.vertical, {"ALT_CAPT", "ALT_SOFT", "ALT", "ALT_CRZ"}))
        SetText(t.vertical, "ALT_FMC");
    else if (IsOneOf(t.vertical, {"ALT_CAPT", "ALT_CRZ", "ALT_SOFT", "HOLD"}))
        SetText(t.vertical, "ALT");
    else if (Is(t.vertical, "GS_CAPT"))
        SetText(t.vertical, "GS");

    // Uses the rewritten vertical text: under "SPD_FMC" the armed text is blanked, and under "HDG"
    // it becomes "VNAV".
    if (IsOneOf(t.armed_vertical,
                {"CLB_FMC", "STEP_FMC", "ALT_CST", "ALT_CSTC", "ALT_CRZ", "DES_FMC", "PATH_FMC", "VS_FMC"}) ||
        IsOneOf(t.armed_approach, {"FINAL", "PATHIDLE"}))
        SetText(t.armed_vertical, IsOneOf(t.vertical, {"PATH_FMC", "SPD_FMC"}) ? "" : "VNAV");
    // After this the armed vertical text is "GS_CAPT", "FLARE", "VNAV" or empty.
    if (Is(t.armed_approach, "GS_CAPT"))
        SetText(t.armed_vertical, "GS_CAPT");
    else if (!IsOneOf(t.armed_vertical, {"FLARE", "VNAV"}))
        SetText(t.armed_vertical, "");
    FireAndStore();
}

// ---- Learjet 45, C90GTx and the Q400's shared members

mode_annunciator_lj45::mode_annunciator_lj45()
{
    ShowNone(shown);
    // The throttle text stays empty for good, because no read, rule or swap here ever sets it.
    shown.throttle = zvstring();
}

// The throttle text is left untouched.
void mode_annunciator_lj45::ReadInputs(mode_texts& texts) const
{
    texts.lateral = InputActiveLateralMode.Get();
    texts.vertical = InputActiveVerticalMode.Get();
    texts.armed_lateral = InputArmedLateralMode.Get();
    texts.armed_vertical = InputArmedVerticalMode.Get();
    texts.armed_approach = InputArmedApproachMode.Get();
}

// Placement applies only the LVL rewrite, not the full rule list. The C90GTx inherits this, and
// the Q400 overrides it.
void mode_annunciator_lj45::Refresh()
{
    ReadInputs(shown);
    if (Is(shown.lateral, "LVL"))
        SetText(shown.lateral, "ATT");
}

void mode_annunciator_lj45::Update(void (*rules)(mode_texts&))
{
    ReadInputs(working);
    rules(working);
    // Only two events exist here, because this layout has no autothrottle event.
    FireWhenChanged(EventModeChangeLateral, shown.lateral, working.lateral);
    FireWhenChanged(EventModeChangeVertical, shown.vertical, working.vertical);
    std::swap(shown, working);
}

void mode_annunciator_lj45::DetectEvents() { Update(Lj45Rules); }

void mode_annunciator_q400::Refresh() { ReadInputs(shown); }

void mode_annunciator_q400::DetectEvents() { Update(Q400Rules); }

float64 mode_annunciator_q400::OutputApproachActive() const
{
    // Reads the shown texts, so the result reflects the last DetectEvents or Refresh. Both
    // conditions must hold before 1.0 is returned.
    return IsOneOf(shown.lateral, {"LOC", "LOC_CAPT"}) && IsOneOf(shown.vertical, {"GS", "GS_CAPT"}) ? 1.0 : 0.0;
}
