/*
 * A radio management panel. The unit holds pages, each page holds fields, and a cursor moves over
 * the fields of the shown page, driven by actions and by control messages. Fields are numbered
 * from 1; 0 and indexes outside the page name no field. The one continuous state is a timer
 * falling at rate 1; when it crosses zero, the cursor returns to DefaultElement. Every action does
 * nothing while the unit's enable is at or below 0.5. Initialise must come first, because it
 * caches the message hashes and page_count and clamps the indexes.
 */
#include "avionics/flight_management/computers/radio_management_unit.h"

#include "avionics/flight_management/cdu/control_display_page_list.h"
#include "foundation/zvmath.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace
{
using field = radio_management_element;
using page = radio_management_page;
using unit = radio_management_unit;
using record = control_message_record;

constexpr float64 kEnableThreshold = 0.5;
// Resolved in the link pass.
constexpr uint32 kLinkedList = 0x10000;

// The reserved block is sized against this growth rule; for example, a capacity of 10 grows to 19.
static_assert(zvslist<field>::GrownCapacity(page::kReservedFields) == page::kReservedFields * 3 / 2 + 4,
              "the field list grows by capacity x 3/2 + 4");

void RegisterField(zvtypeinfo& type)
{
    zvproperties<field>(type)
        .Variable("CanStaySelected", &field::CanStaySelected)
        .Variable("InputEnable", &field::InputEnable)
        .Variable("EventSelect", &field::EventSelect)
        .Variable("EventStep", &field::EventStep)
        .Variable("EventSwap", &field::EventSwap)
        .Variable("EventSetDigit", &field::EventSetDigit)
        .Variable("EventClearDigit", &field::EventClearDigit);
}

void RegisterPage(zvtypeinfo& type)
{
    zvproperties<page>(type).ElementList("Fields", &page::Fields).Variable("InputEnable", &page::InputEnable);
}

void RegisterUnit(zvtypeinfo& type)
{
    using zvsystem_element::kRunningValue;
    control_display_page_list_property<page>::Register(type, "Pages", &unit::Pages, kLinkedList);
    zvproperties<unit>(type)
        .Variable("SelectSwap", &unit::SelectSwap)
        .Variable("DefaultElement", &unit::DefaultElement)
        .Variable("SelectedElement", &unit::SelectedElement, kRunningValue)
        .Variable("SelectedPage", &unit::SelectedPage, kRunningValue)
        .Variable("TimeOutNoAction", &unit::TimeOutNoAction)
        .Variable("TimeOutAfterStep", &unit::TimeOutAfterStep)
        .Variable("InputPage", &unit::InputPage)
        .Variable("InputSelect", &unit::InputSelect)
        .Variable("InputStep", &unit::InputStep)
        .Variable("InputSwap", &unit::InputSwap)
        .Variable("InputClear", &unit::InputClear)
        .Variable("InputDigit", &unit::InputDigit)
        .Variable("InputEnable", &unit::InputEnable)
        .Action<&unit::SelectPage>("SelectPage")
        .Action<&unit::TogglePage>("TogglePage")
        .Action<&unit::NextPage>("NextPage")
        .Action<&unit::SelectElement>("SelectElement")
        .Action<&unit::ToggleSelectedElement>("ToggleSelectedElement")
        .Action<&unit::NextElement>("NextElement")
        .Action<&unit::NextElementWithRollOver>("NextElementWithRollOver")
        .Action<&unit::Step>("Step")
        .Action<&unit::Swap>("Swap")
        .Action<&unit::SetDigit>("SetDigit")
        .Action<&unit::ClearDigit>("ClearDigit")
        .Action<&unit::Reset>("Reset")
        .Function<&unit::OutputPage>("OutputPage")
        .Function<&unit::OutputCursor>("OutputCursor");
}

// Swaps the connection and its name hash instead of copying them, so each side ends holding what
// the other held.
template <typename T>
void TakeOver(zvgetinput<T>& to, zvgetinput<T>& from)
{
    std::swap(to.source, from.source);
    std::swap(to.name_hash, from.name_hash);
}

template <typename T>
void TakeOver(zvsetoutput<T>& to, zvsetoutput<T>& from)
{
    std::swap(to.sink, from.sink);
    std::swap(to.name_hash, from.name_hash);
}

// The integer part of v + 0.5: the index an action's argument names.
int32 IndexOf(float64 v) { return zvmath::TruncateInt32(v + 0.5); }

// Rounded half away from zero: the size of a step.
int32 StepOf(float64 v) { return zvmath::TruncateInt32(std::round(v)); }

// Brings counts and indexes into int32 range: 3000000000 becomes 2147483647.
int32 Saturated(int64 n)
{
    return int32(std::clamp<int64>(n, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}
}  // namespace

ZV_REGISTER_TYPE(radio_management_element, zvuniverse, RegisterField)
ZV_REGISTER_TYPE(radio_management_page, zvuniverse, RegisterPage)
ZV_REGISTER_TYPE(radio_management_unit, zvuniverse, RegisterUnit)

// ---- radio_management_element ----

radio_management_element::radio_management_element(radio_management_element&& other) noexcept
    : zvuniverse(other.flag, other.ny, other.nz), CanStaySelected(other.CanStaySelected)
{
    Name = other.Name;
    aircraft_link = other.aircraft_link;
    telemetry_link = other.telemetry_link;
    // Swapped, so the moved-from field still owns links for its destructor.
    TakeOver(InputEnable, other.InputEnable);
    TakeOver(EventSelect, other.EventSelect);
    TakeOver(EventStep, other.EventStep);
    TakeOver(EventSwap, other.EventSwap);
    TakeOver(EventSetDigit, other.EventSetDigit);
    TakeOver(EventClearDigit, other.EventClearDigit);
}

bool radio_management_element::Enabled() const { return InputEnable.Get() > kEnableThreshold; }

// ---- radio_management_page ----

radio_management_page::radio_management_page()
{
    // Room for a usual page's fields up front, so that filling it from a description moves nothing.
    void* block = zvmemory::Allocate(kReservedFields * sizeof(radio_management_element), "zvslist", false);
    if (!block)
        throw std::bad_alloc();
    // The list only takes the block and its capacity; no field is built in it here.
    Fields.items = static_cast<radio_management_element*>(block);
    Fields.capacity = kReservedFields;
}

bool radio_management_page::Enabled() const { return InputEnable.Get() > kEnableThreshold; }

// ---- radio_management_unit: state ----

radio_management_unit::radio_management_unit() : zvuniverse(1, 1, 0) {}

radio_management_unit::~radio_management_unit() = default;

int32 radio_management_unit::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void radio_management_unit::GetContinuousState(float64* y) { y[0] = timer; }

void radio_management_unit::SetContinuousState(float64, const float64* y)
{
    const float64 next = y[0];
    // The timer ran out: the cursor falls back, and the rest field hears of it.
    if (timer > 0.0 && next <= 0.0 && Enabled())
        SelectField(DefaultElement);
    // The timer is stored only after the check, which compares the old value with the new one to
    // catch the crossing of zero. Stored first, the crossing would never be seen.
    timer = next;
    // Without power, or with the page shown switched off, the panel rests on its home page.
    if (!Enabled() || !PageEnabled(SelectedPage))
        ShowPage(0);
}

// The timer falls one unit per unit of time: from a TimeOutNoAction of 10, it reaches 0 after 10.
void radio_management_unit::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = -1.0; }

void radio_management_unit::Initialise()
{
    page_hash = InputPage.Hash();
    select_hash = InputSelect.Hash();
    step_hash = InputStep.Hash();
    swap_hash = InputSwap.Hash();
    clear_hash = InputClear.Hash();
    digit_hash = InputDigit.Hash();
    page_count = Saturated(Pages.count);
    // With no pages, the upper bound is -1 and the max gives 0, so SelectedPage is 0 even with no
    // page to show.
    SelectedPage = std::max(0, std::min(SelectedPage, page_count - 1));
    // The field count itself names the last field.
    const int32 count = FieldCount();
    // Both indexes are clamped against the fields of the page selected now: with 4 fields, 7
    // becomes 4 and -2 becomes 0.
    DefaultElement = std::clamp(DefaultElement, 0, count);
    SelectedElement = std::clamp(SelectedElement, 0, count);
    timer = TimeOutNoAction;
}

// ---- radio_management_unit: pages and fields ----

bool radio_management_unit::Enabled() const { return InputEnable.Get() > kEnableThreshold; }

radio_management_page* radio_management_unit::PageAt(int64 index) const
{
    // Pages counted at initialisation, never more than the list holds.
    const int64 n = std::min<int64>(page_count, Pages.count);
    // Outside [0, n) no page is returned, so callers treat a bad index as an absent page.
    return index >= 0 && index < n ? Pages.items[index] : nullptr;
}

bool radio_management_unit::PageEnabled(int64 index) const
{
    const radio_management_page* shown = PageAt(index);
    return shown && shown->Enabled();
}

int32 radio_management_unit::FieldCount() const
{
    const radio_management_page* shown = PageAt(SelectedPage);
    return shown ? Saturated(shown->Fields.count) : 0;
}

radio_management_element* radio_management_unit::FieldAt(int64 n) const
{
    if (n < 1 || n > FieldCount())
        return nullptr;
    // Fields are numbered from 1, so n = 1 is the first stored item; the range check above rejects
    // 0.
    return &PageAt(SelectedPage)->Fields.items[n - 1];
}

radio_management_element* radio_management_unit::UsableField(int64 n) const
{
    radio_management_element* target = FieldAt(n);
    return target && target->Enabled() ? target : nullptr;
}

int64 radio_management_unit::CursorOrigin() const
{
    // A negative cursor counts as one past the last field, so with 4 fields a step of -1 lands on
    // field 4.
    return SelectedElement < 0 ? int64(FieldCount()) + 1 : SelectedElement;
}

void radio_management_unit::SelectField(int64 n)
{
    radio_management_element* target = n == 0 ? nullptr : FieldAt(n);
    // No field, or an index outside the page (past the last field or negative): the cursor stays
    // there without any event, and the field actions find nothing.
    if (target)
    {
        // A disabled field gets no event, yet the cursor rules below still apply to it.
        if (target->Enabled())
            target->EventSelect.Set(1.0);
        // A field that cannot stay selected hands the cursor back to DefaultElement once its event
        // is raised.
        if (!target->CanStaySelected)
            n = DefaultElement;
    }
    SelectedElement = Saturated(n);
}

void radio_management_unit::ShowPage(int32 shown)
{
    // There are no enable or range checks here: callers choose the page. The cursor and timer
    // always reset.
    SelectedElement = DefaultElement;
    RestartTimer();
    SelectedPage = shown;
}

// ---- radio_management_unit: actions ----

void radio_management_unit::SelectPage(float64 v)
{
    if (!Enabled())
        return;
    // Clamped into the page range: 5.2 with 3 pages gives index 5 and then page 2. The cursor and
    // timer reset even when that page is off, in which case the page stays.
    const int32 p = std::max(0, std::min(IndexOf(v), page_count - 1));
    SelectedElement = DefaultElement;
    RestartTimer();
    if (PageEnabled(p))
        SelectedPage = p;
}

void radio_management_unit::TogglePage(float64)
{
    if (!Enabled())
        return;
    // From page 0 this goes to page 1 through SelectPage, which checks that page. From anywhere
    // else it returns to page 0 without checking page 0's enable.
    if (SelectedPage == 0)
        SelectPage(1.0);
    else
        ShowPage(0);
}

void radio_management_unit::NextPage(float64 v)
{
    if (!Enabled() || page_count <= 0)
        return;
    // A step of more than the page count goes round as many times as it holds whole counts.
    const int64 s = StepOf(v) % page_count;
    // The remainder keeps the step's sign. On page 2 of 3, a step of 2 gives 4 and then page 1; a
    // step of -4 gives -1 and so page 1.
    int64 p = int64(SelectedPage) + s;
    if (s > 0 && p >= page_count)
        p -= page_count;
    if (p < 0)
        p += page_count;
    if (!PageEnabled(p))
    {
        if (s == 0)
            return;
        // On in the step's direction, each page looked at once, p included.
        const int64 direction = s > 0 ? 1 : -1;
        int32 looked = 1;
        do
        {
            // The double remainder keeps p in [0, page_count) when stepping back: from 0 with
            // direction -1, it gives page_count - 1.
            p = ((p + direction) % page_count + page_count) % page_count;
            ++looked;
        } while (!PageEnabled(p) && looked < page_count);
        if (!PageEnabled(p))
            return;
    }
    ShowPage(int32(p));
}

void radio_management_unit::SelectElement(float64 v)
{
    if (!Enabled())
        return;
    int32 k = IndexOf(v);
    // With SelectSwap set, naming the field already selected swaps it and sends the cursor to
    // DefaultElement, whose field then gets its select event.
    if (k >= 0 && SelectSwap && k == SelectedElement)
    {
        Swap(1.0);
        k = DefaultElement;
    }
    SelectField(k);
    RestartTimer();
}

void radio_management_unit::ToggleSelectedElement(float64 v)
{
    if (!Enabled())
        return;
    // A different index goes through SelectElement, where the swap case cannot arise because k
    // differs from the cursor.
    if (IndexOf(v) != SelectedElement)
    {
        SelectElement(v);
        return;
    }
    SelectField(DefaultElement);
    RestartTimer();
}

void radio_management_unit::NextElement(float64 v)
{
    if (!Enabled())
        return;
    const int64 s = StepOf(v);
    const int64 count = FieldCount();
    int64 t = CursorOrigin() + s;
    // Forward steps stop at the last field and backward steps at DefaultElement. With 4 fields and
    // the cursor on 3, +3 gives 4; with DefaultElement 1, -5 gives 1.
    if (t > count)
        t = count;
    else if (s < 0)
        t = std::max<int64>(t, DefaultElement);
    SelectField(t);
    RestartTimer();
}

void radio_management_unit::NextElementWithRollOver(float64 v)
{
    if (!Enabled())
        return;
    const int64 s = StepOf(v);
    const int64 count = FieldCount();
    int64 t = CursorOrigin() + s;
    if (t > count)
        t = int64(DefaultElement) - 1 + s;
    else if (s < 0 && t < DefaultElement)
        t = count + 1 + s;
    SelectField(t);
    RestartTimer();
}

void radio_management_unit::Step(float64 v)
{
    if (!Enabled())
        return;
    if (radio_management_element* target = UsableField(SelectedElement))
    {
        // Only a usable field takes the step, and the timer is set to TimeOutAfterStep instead of
        // being restarted.
        target->EventStep.Set(v);
        timer = TimeOutAfterStep;
    }
}

// A swap leaves the timer as it is.
void radio_management_unit::Swap(float64 v)
{
    if (!Enabled())
        return;
    if (radio_management_element* target = UsableField(SelectedElement))
        target->EventSwap.Set(v);
}

void radio_management_unit::SetDigit(float64 v)
{
    if (!Enabled())
        return;
    if (radio_management_element* target = UsableField(SelectedElement))
    {
        target->EventSetDigit.Set(v);
        RestartTimer();
    }
}

void radio_management_unit::ClearDigit(float64 v)
{
    if (!Enabled())
        return;
    if (radio_management_element* target = UsableField(SelectedElement))
    {
        target->EventClearDigit.Set(v);
        RestartTimer();
    }
}

// The timer is left as it is.
void radio_management_unit::Reset(float64)
{
    if (!Enabled())
        return;
    // Raises the default field's select event, if there is such a field and it is enabled, and
    // moves the cursor there.
    SelectField(DefaultElement);
}

// ---- radio_management_unit: control messages ----

void radio_management_unit::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    const uint64 names[] = {page_hash, select_hash, step_hash, swap_hash, digit_hash, clear_hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Only what a cockpit control sent, never what an element sent.
        if (!(flags & record::kFromControl) || (flags & record::kFromElement))
            return;
        const uint64 hash = message.header.hash;
        const float64 v = message.DoubleValue();
        if (hash == page_hash)
            ReceivePage(flags, v);
        if (hash == select_hash)
            ReceiveSelect(flags, v);
        else if (hash == step_hash)
            Step(v);
        else if (hash == swap_hash)
            ReceiveSwap(flags, v);
        else if (hash == digit_hash)
            SetDigit(v);
        else if (hash == clear_hash)
            ClearDigit(v);
    });
}

void radio_management_unit::ReceivePage(uint32 flags, float64 v)
{
    // The flags pick the mode: a value names the page, a toggle flips between home and page 1, and
    // otherwise v is a relative step.
    if (flags & record::kValue)
        SelectPage(v);
    else if (flags & record::kToggle)
        TogglePage(v);
    else
        NextPage(v);
}

void radio_management_unit::ReceiveSelect(uint32 flags, float64 v)
{
    // A value names a field, a toggle selects or deselects it, a step moves with clamping, and
    // otherwise the cursor moves with rollover.
    if (flags & record::kValue)
        SelectElement(v);
    else if (flags & record::kToggle)
        ToggleSelectedElement(v);
    else if (flags & record::kStep)
        NextElement(v);
    else
        NextElementWithRollOver(v);
}

// Without "value" the message names the field to swap, and the cursor stays where it is.
void radio_management_unit::ReceiveSwap(uint32 flags, float64 v)
{
    if (flags & record::kValue)
    {
        // The value names the field: it is selected first, then swapped.
        SelectElement(v);
        Swap(1.0);
        return;
    }
    const int32 k = IndexOf(v);
    // Index 0, fields outside the page and disabled fields are skipped; the timer restarts only
    // when a swap was sent.
    if (radio_management_element* target = k == 0 ? nullptr : UsableField(k))
    {
        target->EventSwap.Set(1.0);
        RestartTimer();
    }
}
