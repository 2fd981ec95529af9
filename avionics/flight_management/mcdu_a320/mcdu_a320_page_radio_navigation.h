#pragma once
// The RADIO NAV page of the A320 MCDU: shows what VOR1, VOR2, the ILS and the two ADFs are tuned to,
// as their inputs report it, and tunes them by firing events: by frequency, by identifier through
// the aircraft's navigation database, or clears them; VOR and ILS courses likewise. When several
// navaids share an identifier it lays its DUPLICATE NAVAIDS page over itself and tunes the one the
// crew picks at the next refresh; when none has it, its NEW NAVAID page.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/mcdu_a320/control_display_page_navaid_choice.h"

class mcdu_a320_page_radio_navigation : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_radio_navigation)
public:
    // Receiver numbers, also those of the pending receiver.
    static constexpr int32 kNoReceiver = -1;
    static constexpr int32 kVOR1 = 0;
    static constexpr int32 kVOR2 = 1;
    static constexpr int32 kILS = 2;
    static constexpr int32 kADF1 = 3;
    static constexpr int32 kADF2 = 4;
    static constexpr int32 kReceivers = 5;
    // The receivers with a course: VOR1, VOR2 and the ILS, in this order.
    static constexpr int32 kCourses = 3;

    mcdu_a320_page_radio_navigation();
    ~mcdu_a320_page_radio_navigation() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Removes any overlay and forgets the pending receiver.
    void OnActivate() override;
    // Completes a pending choice, then brings the fields up to date; always true.
    bool HasChanged() override;
    control_display_key_result OnLineSelect0Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect2Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect3Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Left(zvstring scratchpad) override;
    control_display_key_result OnLineSelect0Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect1Right(zvstring scratchpad) override;
    control_display_key_result OnLineSelect4Right(zvstring scratchpad) override;

    control_display_page_douplicate_navaids DuplicateNavaids;
    control_display_page_new_navaid NewNavaid;
    zvslist<zvnav_search_result> VORCandidates;
    zvslist<zvnav_search_result> ILSCandidates;  // no lookup fills it
    zvslist<zvnav_search_result> NDBCandidates;
    int32 PendingReceiver = kNoReceiver;
    bool TunedByIdentifier[kReceivers] = {};
    bool ILSCourseEntered = false;
    // Accepted frequencies in hertz, lowest and highest.
    zvvector2d VHFRange{108000000.0, 118000000.0};
    zvvector2d ADFRange{190000.0, 1750000.0};

    zvgetinput<zvstring> InputVOR1Identifier;
    zvgetinput<float64> InputVOR1Frequency{0.0};
    zvgetinput<float64> InputVOR1AutoTuned{1.0};
    zvgetinput<float64> InputVOR1Course{-1.0};
    zvgetinput<float64> InputVOR1CourseSet{0.0};
    zvgetinput<zvstring> InputVOR2Identifier;
    zvgetinput<float64> InputVOR2Frequency{0.0};
    zvgetinput<float64> InputVOR2AutoTuned{1.0};
    zvgetinput<float64> InputVOR2Course{-1.0};
    zvgetinput<float64> InputVOR2CourseSet{0.0};
    zvgetinput<zvstring> InputILSIdentifier;
    zvgetinput<float64> InputILSFrequency{0.0};
    zvgetinput<float64> InputILSAutoTuned{0.0};
    zvgetinput<float64> InputILSCourse{-1.0};
    zvgetinput<float64> InputILSCourseSet{0.0};
    zvgetinput<zvstring> InputADF1Identifier;
    zvgetinput<float64> InputADF1Frequency{0.0};
    zvgetinput<float64> InputADF1AutoTuned{0.0};
    zvgetinput<zvstring> InputADF2Identifier;
    zvgetinput<float64> InputADF2Frequency{0.0};
    zvgetinput<float64> InputADF2AutoTuned{0.0};

    zvsetoutput<float64> EventSetVOR1Frequency;
    zvsetoutput<float64> EventSetVOR2Frequency;
    zvsetoutput<float64> EventSetILSFrequency;
    zvsetoutput<float64> EventSetADF1Frequency;
    zvsetoutput<float64> EventSetADF2Frequency;
    zvsetoutput<float64> EventSetVOR1Identifier;
    zvsetoutput<float64> EventSetVOR2Identifier;
    zvsetoutput<float64> EventSetILSIdentifier;
    zvsetoutput<float64> EventSetADF1Identifier;
    zvsetoutput<float64> EventSetADF2Identifier;
    zvsetoutput<float64> EventSetVOR1Course;
    zvsetoutput<float64> EventSetVOR2Course;
    zvsetoutput<float64> EventSetILSCourse;
    zvsetoutput<float64> EventClearVOR1Frequency;
    zvsetoutput<float64> EventClearVOR2Frequency;
    zvsetoutput<float64> EventClearILSFrequency;
    zvsetoutput<float64> EventClearADF1Frequency;
    zvsetoutput<float64> EventClearADF2Frequency;
    zvsetoutput<float64> EventClearVOR1Course;
    zvsetoutput<float64> EventClearVOR2Course;
    zvsetoutput<float64> EventClearILSCourse;

    display_menu_element_constant_text Labels[5];
    // By receiver number; courses by kCourses order.
    control_display_field_zvfloatq FrequencyFields[kReceivers];
    control_display_field_text IdentifierFields[kReceivers];
    control_display_field_crs CourseFields[kCourses];

private:
    struct receiver_link;
    struct course_link;
    receiver_link Receiver(int32 receiver);
    course_link Course(int32 course);

    control_display_key_result ReceiverEntry(int32 receiver, zvstring scratchpad);
    control_display_key_result FrequencyEntry(int32 receiver, const zvstring& text);
    control_display_key_result IdentifierEntry(int32 receiver, const zvstring& text);
    control_display_key_result CourseEntry(int32 course, const zvstring& scratchpad);
    // Fires the receiver's identifier event with the frequency and marks it tuned by identifier.
    void TuneByIdentifier(int32 receiver, float64 frequency);
    void CompletePendingChoice();
    void RefreshFields();
};
