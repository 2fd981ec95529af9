/*
 * Lays out the RADIO NAV page once, then on each refresh copies the reported identifiers,
 * frequencies and courses into its fields, and turns line-select keys into set or clear events.
 * Receiver and Course map a receiver or course number onto one bundle of references to that
 * receiver's inputs, events, candidate list, lookup, entry unit and range, so the entry code
 * serves all five receivers. An identifier matching several navaids stores the receiver in
 * PendingReceiver and shows the DUPLICATE NAVAIDS overlay; HasChanged completes that choice before
 * refreshing the fields. TunedByIdentifier and ILSCourseEntered hold the entry history kept
 * between calls.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_radio_navigation.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "simulation/aerodynamics/aircraft.h"

#include <iterator>

namespace
{
using page = mcdu_a320_page_radio_navigation;
using key_result = control_display_key_result;

// Frequencies arrive and leave in hertz; these units scale them for display and entry. A VOR at
// 110300000 Hz shows as 110.30 through 1/kMegahertz, and a typed 110.3 becomes 110300000 Hz
// through kMegahertz.
constexpr float64 kMegahertz = 1000000.0;
constexpr float64 kKilohertz = 1000.0;

// Flag inputs are floats; anything above 0.5 counts as on, so 1.0 is on and 0.0 off.
bool IsOn(float64 flag) { return flag > 0.5; }

// Refuses an entry with the given message and nothing else set.
key_result Refused(int32 message)
{
    key_result result;
    result.Message = message;
    return result;
}

// Accepts an entry by asking for the scratchpad to be cleared, with no value or message.
key_result Cleared()
{
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

// Where each receiver's identifier and frequency sit; the right-hand ones end at their X.
struct receiver_layout
{
    // Screen row shared by the identifier and the frequency of one receiver.
    int32 row;
    int32 identifier_x;
    int32 frequency_x;
    bool right;
    // Places before the decimal point and after it: 3 and 2 on the VHF rows, 4 and 1 on the ADF
    // rows.
    int32 leading;
    int32 decimals;
    // Display factor from hertz, so 350000 Hz on an ADF row shows as 350.0 through 1/kKilohertz.
    float64 scaling;
};

// Indexed by receiver number, so the order must stay VOR1, VOR2, ILS, ADF1, ADF2 as kVOR1 to kADF2
// number them. The right-hand rows put the identifier at 24 and the frequency at 20, mirroring the
// left-hand 0 and 4.
constexpr receiver_layout kReceiverLayouts[page::kReceivers] = {
    {2, 0, 4, false, 3, 2, 1.0 / kMegahertz},    // VOR1
    {2, 24, 20, true, 3, 2, 1.0 / kMegahertz},   // VOR2
    {6, 0, 4, false, 3, 2, 1.0 / kMegahertz},    // ILS
    {10, 0, 4, false, 4, 1, 1.0 / kKilohertz},   // ADF1
    {10, 24, 20, true, 4, 1, 1.0 / kKilohertz},  // ADF2
};

struct course_layout
{
    int32 row;
    int32 x;
    bool right;
};

// Indexed by course number, which equals the receiver number of VOR1, VOR2 and the ILS.
constexpr course_layout kCourseLayouts[page::kCourses] = {{4, 0, false}, {4, 24, true}, {8, 0, false}};

// One label line per field row, each 24 characters wide; the ADF line carries no course label and
// the LS line no right-hand one.
constexpr const char* kLabels[] = {
    "VOR1/FREQ      FREQ/VOR2", "CRS                  CRS", " LS /FREQ               ",
    "CRS                     ", "ADF1/FREQ      FREQ/ADF2",
};

void RegisterPage(zvtypeinfo& type)
{
    // Exposes every input and event to the type system under its own name; the field arrays and
    // bookkeeping members are not registered.
    zvproperties<page>(type)
        .Variable("InputVOR1Identifier", &page::InputVOR1Identifier)
        .Variable("InputVOR1Frequency", &page::InputVOR1Frequency)
        .Variable("InputVOR1AutoTuned", &page::InputVOR1AutoTuned)
        .Variable("InputVOR1Course", &page::InputVOR1Course)
        .Variable("InputVOR1CourseSet", &page::InputVOR1CourseSet)
        .Variable("InputVOR2Identifier", &page::InputVOR2Identifier)
        .Variable("InputVOR2Frequency", &page::InputVOR2Frequency)
        .Variable("InputVOR2AutoTuned", &page::InputVOR2AutoTuned)
        .Variable("InputVOR2Course", &page::InputVOR2Course)
        .Variable("InputVOR2CourseSet", &page::InputVOR2CourseSet)
        .Variable("InputILSIdentifier", &page::InputILSIdentifier)
        .Variable("InputILSFrequency", &page::InputILSFrequency)
        .Variable("InputILSAutoTuned", &page::InputILSAutoTuned)
        .Variable("InputILSCourse", &page::InputILSCourse)
        .Variable("InputILSCourseSet", &page::InputILSCourseSet)
        .Variable("InputADF1Identifier", &page::InputADF1Identifier)
        .Variable("InputADF1Frequency", &page::InputADF1Frequency)
        .Variable("InputADF1AutoTuned", &page::InputADF1AutoTuned)
        .Variable("InputADF2Identifier", &page::InputADF2Identifier)
        .Variable("InputADF2Frequency", &page::InputADF2Frequency)
        .Variable("InputADF2AutoTuned", &page::InputADF2AutoTuned)
        .Variable("EventSetVOR1Frequency", &page::EventSetVOR1Frequency)
        .Variable("EventSetVOR2Frequency", &page::EventSetVOR2Frequency)
        .Variable("EventSetILSFrequency", &page::EventSetILSFrequency)
        .Variable("EventSetADF1Frequency", &page::EventSetADF1Frequency)
        .Variable("EventSetADF2Frequency", &page::EventSetADF2Frequency)
        .Variable("EventSetVOR1Identifier", &page::EventSetVOR1Identifier)
        .Variable("EventSetVOR2Identifier", &page::EventSetVOR2Identifier)
        .Variable("EventSetILSIdentifier", &page::EventSetILSIdentifier)
        .Variable("EventSetADF1Identifier", &page::EventSetADF1Identifier)
        .Variable("EventSetADF2Identifier", &page::EventSetADF2Identifier)
        .Variable("EventSetVOR1Course", &page::EventSetVOR1Course)
        .Variable("EventSetVOR2Course", &page::EventSetVOR2Course)
        .Variable("EventSetILSCourse", &page::EventSetILSCourse)
        .Variable("EventClearVOR1Frequency", &page::EventClearVOR1Frequency)
        .Variable("EventClearVOR2Frequency", &page::EventClearVOR2Frequency)
        .Variable("EventClearILSFrequency", &page::EventClearILSFrequency)
        .Variable("EventClearADF1Frequency", &page::EventClearADF1Frequency)
        .Variable("EventClearADF2Frequency", &page::EventClearADF2Frequency)
        .Variable("EventClearVOR1Course", &page::EventClearVOR1Course)
        .Variable("EventClearVOR2Course", &page::EventClearVOR2Course)
        .Variable("EventClearILSCourse", &page::EventClearILSCourse);
}
}  // namespace

// Registers the page as a control_display_page subtype, with RegisterPage supplying its
// properties.
ZV_REGISTER_TYPE(mcdu_a320_page_radio_navigation, control_display_page, RegisterPage)

// What one receiver's entries and refresh work with.
struct mcdu_a320_page_radio_navigation::receiver_link
{
    using lookup = void (zvnavigation::*)(zvstring, zvslist<zvnav_search_result>&) const;

    zvgetinput<zvstring>& identifier;
    zvgetinput<float64>& frequency;
    zvgetinput<float64>& auto_tuned;
    zvsetoutput<float64>& set_frequency;
    zvsetoutput<float64>& set_identifier;
    zvsetoutput<float64>& clear_frequency;
    // Shared per kind: both VORs fill VORCandidates and both ADFs NDBCandidates, so a lookup on
    // one overwrites the list the other last filled.
    zvslist<zvnav_search_result>& candidates;
    lookup find;  // null: identifiers are not looked up
    float64 entry_unit;  // hertz per unit typed
    // Refers to VHFRange or ADFRange, which the entry is checked against after scaling to hertz.
    const zvvector2d& range;
    // True for VOR1, VOR2 and the ILS: while such a receiver reports auto-tuning, a clear is
    // refused; the ADFs clear regardless.
    bool auto_tune_locks_clear;
};

struct mcdu_a320_page_radio_navigation::course_link
{
    zvgetinput<float64>& course;
    zvgetinput<float64>& course_set;
    zvsetoutput<float64>& set_course;
    zvsetoutput<float64>& clear_course;
};

mcdu_a320_page_radio_navigation::receiver_link mcdu_a320_page_radio_navigation::Receiver(int32 receiver)
{
    // Any number other than 0 to 3, kNoReceiver included, falls to ADF2; every caller here passes
    // 0 to 4.
    switch (receiver)
    {
    case kVOR1:
        return {InputVOR1Identifier, InputVOR1Frequency,    InputVOR1AutoTuned,
                EventSetVOR1Frequency, EventSetVOR1Identifier, EventClearVOR1Frequency,
                VORCandidates,       &zvnavigation::FindVORsByIdentifier, kMegahertz,
                VHFRange,            true};
    case kVOR2:
        return {InputVOR2Identifier, InputVOR2Frequency,    InputVOR2AutoTuned,
                EventSetVOR2Frequency, EventSetVOR2Identifier, EventClearVOR2Frequency,
                VORCandidates,       &zvnavigation::FindVORsByIdentifier, kMegahertz,
                VHFRange,            true};
    // The ILS has no identifier lookup: find is null, so IdentifierEntry refuses identifiers for
    // it before any search.
    case kILS:
        return {InputILSIdentifier, InputILSFrequency,    InputILSAutoTuned,
                EventSetILSFrequency, EventSetILSIdentifier, EventClearILSFrequency,
                ILSCandidates,      nullptr,               kMegahertz,
                VHFRange,           true};
    case kADF1:
        return {InputADF1Identifier, InputADF1Frequency,    InputADF1AutoTuned,
                EventSetADF1Frequency, EventSetADF1Identifier, EventClearADF1Frequency,
                NDBCandidates,       &zvnavigation::FindNDBsByIdentifier, kKilohertz,
                ADFRange,            false};
    default:
        return {InputADF2Identifier, InputADF2Frequency,    InputADF2AutoTuned,
                EventSetADF2Frequency, EventSetADF2Identifier, EventClearADF2Frequency,
                NDBCandidates,       &zvnavigation::FindNDBsByIdentifier, kKilohertz,
                ADFRange,            false};
    }
}

// Course numbers are those of their receivers: VOR1, VOR2, ILS.
mcdu_a320_page_radio_navigation::course_link mcdu_a320_page_radio_navigation::Course(int32 course)
{
    // Any number other than kVOR1 or kVOR2 yields the ILS course.
    switch (course)
    {
    case kVOR1:
        return {InputVOR1Course, InputVOR1CourseSet, EventSetVOR1Course, EventClearVOR1Course};
    case kVOR2:
        return {InputVOR2Course, InputVOR2CourseSet, EventSetVOR2Course, EventClearVOR2Course};
    default:
        return {InputILSCourse, InputILSCourseSet, EventSetILSCourse, EventClearILSCourse};
    }
}

mcdu_a320_page_radio_navigation::mcdu_a320_page_radio_navigation()
{
    Identifier = zvstring(mcdu_a320_page_id::radio_navigation);
    HeaderText = zvstring("        RADIO NAV       ");
    // Label i goes on screen row 1 + 2i, that is rows 1, 3, 5, 7 and 9, just above the fields on
    // rows 2 to 10.
    for (int32 i = 0; i < int32(std::size(kLabels)); ++i)
        control_display_place_text(Labels[i], 1 + 2 * i, 0, false, 1, zvstring(kLabels[i]));
    for (int32 i = 0; i < kReceivers; ++i)
    {
        const receiver_layout& layout = kReceiverLayouts[i];
        control_display_field_text& identifier = IdentifierFields[i];
        control_display_place_field(identifier, layout.row, layout.identifier_x, layout.right).IsEditable = true;
        // Four places for an identifier, matching IdentifierEntry, which refuses five or more
        // characters.
        identifier.Leading = 4;
        // Both identifiers lean towards their frequencies.
        identifier.LeftJustified = layout.right;
        control_display_field_zvfloatq& frequency = FrequencyFields[i];
        control_display_place_field(frequency, layout.row, layout.frequency_x, layout.right).IsEditable = true;
        frequency.SlashPosition = layout.right ? 2 : 1;
        frequency.Leading = layout.leading;
        frequency.Decimals = layout.decimals;
        frequency.Scaling = layout.scaling;
    }
    // Only VOR1, VOR2 and the ILS get a course field.
    for (int32 i = 0; i < kCourses; ++i)
    {
        const course_layout& layout = kCourseLayouts[i];
        control_display_place_field(CourseFields[i], layout.row, layout.x, layout.right).IsEditable = true;
    }
}

mcdu_a320_page_radio_navigation::~mcdu_a320_page_radio_navigation() = default;

// ---- drawing and refresh ----

void mcdu_a320_page_radio_navigation::DrawContents(control_display_screen& screen, bool)
{
    for (display_menu_element_constant_text& label : Labels)
        control_display_draw_element(screen, label);
    for (int32 i = 0; i < kReceivers; ++i)
    {
        control_display_draw_element(screen, FrequencyFields[i]);
        control_display_draw_element(screen, IdentifierFields[i]);
        // Course numbers equal the receiver numbers of the first kCourses receivers, so course i
        // is drawn with receiver i and the ADFs draw none.
        if (i < kCourses)
            control_display_draw_element(screen, CourseFields[i]);
    }
}

void mcdu_a320_page_radio_navigation::OnActivate()
{
    // With the pending receiver forgotten, a duplicate-navaid choice left from an earlier visit
    // closes the overlay without tuning anything.
    OverlayPage = nullptr;
    PendingReceiver = kNoReceiver;
}

bool mcdu_a320_page_radio_navigation::HasChanged()
{
    // The pending choice runs first so TunedByIdentifier already holds it when RefreshFields sizes
    // the fields in this same pass.
    CompletePendingChoice();
    RefreshFields();
    return true;
}

void mcdu_a320_page_radio_navigation::CompletePendingChoice()
{
    // A negative index means no row has been picked yet, and the overlay stays.
    const int32 chosen = DuplicateNavaids.SelectedIndex;
    if (chosen < 0)
        return;
    // A choice made beside a row of an older list names no candidate of this one.
    if (PendingReceiver >= 0 && PendingReceiver < kReceivers && chosen < DuplicateNavaids.Candidates.count)
        TuneByIdentifier(PendingReceiver, DuplicateNavaids.Candidates[chosen].Frequency);
    // Whether or not a frequency was sent, the overlay is removed, the pending receiver forgotten,
    // and the overlay page's own OnActivate run.
    OverlayPage = nullptr;
    PendingReceiver = kNoReceiver;
    DuplicateNavaids.OnActivate();
}

void mcdu_a320_page_radio_navigation::RefreshFields()
{
    for (int32 i = 0; i < kReceivers; ++i)
    {
        // Each refresh reads every receiver anew; nothing in this method fires an event.
        const receiver_link receiver = Receiver(i);
        const bool automatic = IsOn(receiver.auto_tuned.Get());
        control_display_field_zvfloatq& frequency = FrequencyFields[i];
        frequency.Value = receiver.frequency.Get();
        // A frequency of 0, the input default, means not tuned.
        frequency.IsSet = frequency.Value > 0.5;
        // Large marks how a manual tuning was entered: by frequency the frequency is large, by
        // identifier the identifier is; an auto-tuned receiver shows both small. E.g. VOR1 tuned
        // by identifier with auto-tune off: identifier large, frequency small.
        frequency.IsLarge = frequency.IsSet && !automatic && !TunedByIdentifier[i];
        control_display_field_text& identifier = IdentifierFields[i];
        identifier.Value = receiver.identifier.Get();
        identifier.IsSet = !identifier.Value.IsEmpty();
        identifier.IsLarge = identifier.IsSet && !automatic && TunedByIdentifier[i];
    }
    for (int32 i = 0; i < kCourses; ++i)
    {
        const course_link course = Course(i);
        control_display_field_crs& field = CourseFields[i];
        field.Value = course.course.Get();
        // A course needs both a value above -0.5, the input default being -1, and its set flag on;
        // a course of 0 counts as set.
        field.IsSet = field.Value > -0.5 && IsOn(course.course_set.Get());
        field.IsLarge = field.IsSet;
    }
    // The ILS course asks for an entry once a frequency was tuned by hand.
    const bool ils_automatic = IsOn(InputILSAutoTuned.Get());
    control_display_field_crs& ils_course = CourseFields[kILS];
    // Overrides the loop's size for the ILS: an auto-tuned ILS course stays small even when set.
    // IsImportant marks it while a manual ILS frequency is set, whether or not a course is.
    ils_course.IsLarge = ils_course.IsSet && !ils_automatic;
    ils_course.IsImportant = !ils_automatic && FrequencyFields[kILS].IsSet;
}

// ---- keys ----

key_result page::OnLineSelect0Left(zvstring s) { return ReceiverEntry(kVOR1, s); }
key_result page::OnLineSelect1Left(zvstring s) { return CourseEntry(kVOR1, s); }
key_result page::OnLineSelect2Left(zvstring s) { return ReceiverEntry(kILS, s); }
key_result page::OnLineSelect3Left(zvstring s) { return CourseEntry(kILS, s); }
key_result page::OnLineSelect4Left(zvstring s) { return ReceiverEntry(kADF1, s); }
key_result page::OnLineSelect0Right(zvstring s) { return ReceiverEntry(kVOR2, s); }
key_result page::OnLineSelect1Right(zvstring s) { return CourseEntry(kVOR2, s); }
key_result page::OnLineSelect4Right(zvstring s) { return ReceiverEntry(kADF2, s); }

control_display_key_result mcdu_a320_page_radio_navigation::ReceiverEntry(int32 receiver, zvstring scratchpad)
{
    // A clear on an auto-tuned VHF receiver is refused with NOT ALLOWED; otherwise the receiver's
    // clear event fires with 0, and for the ILS its course's clear event as well.
    if (control_display_is_clear_entry(scratchpad))
    {
        const receiver_link link = Receiver(receiver);
        if (link.auto_tune_locks_clear && IsOn(link.auto_tuned.Get()))
            return Refused(key_result::MessageNotAllowed);
        link.clear_frequency.Set(0.0);
        if (receiver == kILS)
            EventClearILSCourse.Set(0.0);
        return Cleared();
    }
    // The test drops a leading "+" from the scratchpad copy.
    if (control_display_is_number(scratchpad))
        return FrequencyEntry(receiver, scratchpad);
    // Anything that is not a number, letters or mixed text, is treated as an identifier.
    return IdentifierEntry(receiver, scratchpad);
}

control_display_key_result mcdu_a320_page_radio_navigation::FrequencyEntry(int32 receiver, const zvstring& text)
{
    // A frequency must carry a decimal point: 110.3 is taken, while 110 alone is refused with a
    // format error before any scaling.
    if (!control_display_contains_char(text, u'.'))
        return Refused(key_result::MessageFormatError);
    const receiver_link link = Receiver(receiver);
    // The typed number times entry_unit gives hertz, e.g. 110.3 × 1000000 = 110300000 or 350.0 ×
    // 1000 = 350000; a parse failure comes back unchanged.
    key_result entry = control_display_parse_scaled(text, link.entry_unit);
    if (!entry.ClearScratchpad)
        return entry;
    // The range is in hertz: 110300000 lies within 108000000 to 118000000, while 120.0 becomes
    // 120000000 and is refused here, with nothing fired.
    entry = control_display_check_range(entry.Value, link.range);
    if (!entry.ClearScratchpad)
        return entry;
    link.set_frequency.Set(entry.Value);
    // From now on RefreshFields draws the frequency, not the identifier, large.
    TunedByIdentifier[receiver] = false;
    // A course entered here stays with the new frequency; any other is the old localizer's.
    if (receiver == kILS && !ILSCourseEntered)
        EventClearILSCourse.Set(0.0);
    return entry;
}

control_display_key_result mcdu_a320_page_radio_navigation::IdentifierEntry(int32 receiver, const zvstring& text)
{
    // Checks run in order: a slash is a format error, five or more characters are out of range,
    // and a point hands the key to OnKey.
    if (control_display_contains_char(text, u'/'))
        return Refused(key_result::MessageFormatError);
    if (text.Length() >= 5)
        return Refused(key_result::MessageEntryOutOfRange);
    if (control_display_contains_char(text, u'.'))
        return OnKey();
    const receiver_link link = Receiver(receiver);
    // No database of localizers by identifier: refused with the scratchpad kept.
    if (!link.find)
        return NotImplementedKey();
    // Without an aircraft link or a navigation database the candidate list is emptied, which leads
    // to the NEW NAVAID overlay below.
    const zvnavigation* navigation = aircraft_link ? aircraft_link->GetNavigation() : nullptr;
    if (navigation)
        (navigation->*link.find)(text, link.candidates);
    else
        link.candidates.Clear();
    // One match tunes at once; several open DUPLICATE NAVAIDS with a copy of the list and remember
    // the receiver for CompletePendingChoice; none opens NEW NAVAID. The scratchpad is cleared in
    // all three cases.
    if (link.candidates.count == 1)
        TuneByIdentifier(receiver, link.candidates[0].Frequency);
    else if (link.candidates.count > 1)
    {
        DuplicateNavaids.Candidates = link.candidates;
        OverlayPage = &DuplicateNavaids;
        PendingReceiver = receiver;
    }
    else
        OverlayPage = &NewNavaid;
    return Cleared();
}

void mcdu_a320_page_radio_navigation::TuneByIdentifier(int32 receiver, float64 frequency)
{
    // The identifier event carries the chosen navaid's frequency in hertz, not its identifier
    // text.
    Receiver(receiver).set_identifier.Set(frequency);
    TunedByIdentifier[receiver] = true;
}

control_display_key_result mcdu_a320_page_radio_navigation::CourseEntry(int32 course, const zvstring& scratchpad)
{
    const bool ils = course == kILS;
    // An auto-tuned ILS refuses both a course and a clear; VOR courses are accepted whatever their
    // tuning.
    if (ils && IsOn(InputILSAutoTuned.Get()))
        return Refused(key_result::MessageNotAllowed);
    const course_link link = Course(course);
    if (control_display_is_clear_entry(scratchpad))
    {
        link.clear_course.Set(0.0);
        // ILSCourseEntered tells FrequencyEntry whether a new ILS frequency keeps the course;
        // clearing the course drops it.
        if (ils)
            ILSCourseEntered = false;
        return Cleared();
    }
    // A parse failure returns its own result and nothing fires.
    const key_result entry = control_display_parse_course(scratchpad);
    if (!entry.ClearScratchpad)
        return entry;
    link.set_course.Set(entry.Value);
    if (ils)
        ILSCourseEntered = true;
    return entry;
}
