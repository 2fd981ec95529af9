#pragma once
// A radio management panel: pages of selectable fields, a cursor that keys, a knob and control
// messages move, and events fired at the selected field (select, step, swap, set and clear a
// digit). What an event does is up to what the description links to it; the panel only decides
// which field gets which event and lets the cursor fall back to its rest position after a time-out.
#include "simulation/modelmanager/zvuniverse.h"

// One selectable field, held by value in its page.
class radio_management_element : public zvuniverse
{
    ZV_DECLARE_TYPE(radio_management_element)
public:
    radio_management_element() = default;
    // The page's list moves its fields when it grows: links are taken over, not cloned.
    radio_management_element(radio_management_element&& other) noexcept;

    bool Enabled() const;

    // False: a push-button field, after which the cursor goes back to its rest position.
    bool CanStaySelected = true;
    zvgetinput<float64> InputEnable{1.0};
    zvsetoutput<float64> EventSelect;
    zvsetoutput<float64> EventStep;
    zvsetoutput<float64> EventSwap;
    zvsetoutput<float64> EventSetDigit;
    zvsetoutput<float64> EventClearDigit;
};

class radio_management_page : public zvuniverse
{
    ZV_DECLARE_TYPE(radio_management_page)
public:
    static constexpr uint64 kReservedFields = 8;

    radio_management_page();

    bool Enabled() const;

    // Field n of the cursor is entry n - 1.
    zvslist<radio_management_element> Fields;
    zvgetinput<float64> InputEnable{1.0};
};

class radio_management_unit : public zvuniverse
{
    ZV_DECLARE_TYPE(radio_management_unit)
public:
    radio_management_unit();
    ~radio_management_unit() override;

    // The selection timer, running down by one per second.
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    void SelectPage(float64 v);
    void TogglePage(float64 v);
    void NextPage(float64 v);
    void SelectElement(float64 v);
    void ToggleSelectedElement(float64 v);
    void NextElement(float64 v);
    void NextElementWithRollOver(float64 v);
    void Step(float64 v);
    void Swap(float64 v);
    void SetDigit(float64 v);
    void ClearDigit(float64 v);
    void Reset(float64 v);

    float64 OutputPage() const { return SelectedPage; }
    float64 OutputCursor() const { return SelectedElement; }

    // Page 0 is the home page.
    zvslist<radio_management_page*> Pages;
    bool SelectSwap = false;
    // Cursor positions: 0 no field, n field n of the selected page.
    int32 DefaultElement = 0;
    int32 SelectedElement = 0;
    int32 SelectedPage = 0;
    float64 TimeOutNoAction = 0.0;
    float64 TimeOutAfterStep = 0.0;
    // Names of the control messages the panel answers.
    zvstring InputPage;
    zvstring InputSelect;
    zvstring InputStep;
    zvstring InputSwap;
    zvstring InputClear;
    zvstring InputDigit;
    zvgetinput<float64> InputEnable{1.0};

    int32 page_count = 0;
    uint64 page_hash = 0;
    uint64 select_hash = 0;
    uint64 step_hash = 0;
    uint64 swap_hash = 0;
    uint64 clear_hash = 0;
    uint64 digit_hash = 0;
    float64 timer = 0.0;

private:
    bool Enabled() const;
    // Null for an index outside the pages.
    radio_management_page* PageAt(int64 index) const;
    bool PageEnabled(int64 index) const;
    // Fields of the selected page; 0 without one.
    int32 FieldCount() const;
    // Field n of the selected page, or null when there is no such field.
    radio_management_element* FieldAt(int64 n) const;
    // Field n when it exists and is enabled, else null.
    radio_management_element* UsableField(int64 n) const;
    // Where cursor moves start from: a negative cursor counts as one past the last field.
    int64 CursorOrigin() const;
    void SelectField(int64 n);
    // The cursor at rest on the page, the timer restarted.
    void ShowPage(int32 page);
    void RestartTimer() { timer = TimeOutNoAction; }
    void ReceivePage(uint32 flags, float64 v);
    void ReceiveSelect(uint32 flags, float64 v);
    void ReceiveSwap(uint32 flags, float64 v);
};
