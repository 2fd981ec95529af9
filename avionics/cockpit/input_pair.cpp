#include "avionics/cockpit/input_pair.h"

#include "foundation/zvmath.h"
#include "simulation/systems/zvsystem_element.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using record = control_message_record;
using zvsystem_element::kRunningValue;

constexpr float64 kCoarseArgument = 9.9;  // a step argument beyond it is one large step
constexpr float64 kCoarseFactor = 10.0;   // coarse step records count ten small steps
constexpr float64 kCursorBias = 100.0;    // keeps the restored cursor's truncation off zero

void RegisterPair(zvtypeinfo& type)
{
    zvproperties<input_pair>(type)
        .Variable("InputEnable", &input_pair::InputEnable)
        .Variable("Input", &input_pair::Input)
        .Variable("InputSwap", &input_pair::InputSwap)
        .Variable("InputExternal", &input_pair::InputExternal)
        .Function<&input_pair::Output>("Output")
        .Function<&input_pair::OutputStandby>("OutputStandby")
        .Function<&input_pair::OutputCursor>("OutputCursor")
        .Function<&input_pair::OutputManual>("OutputManual")
        .Variable("Positions", &input_pair::Positions)
        .Variable("Active", &input_pair::Active, kRunningValue)
        .Variable("Standby", &input_pair::Standby, kRunningValue)
        .Variable("Manual", &input_pair::Manual)
        .Variable("Range", &input_pair::Range)
        .Variable("StepLarge", &input_pair::StepLarge)
        .Action<&input_pair::Set>("Set")
        .Action<&input_pair::Reset>("Reset")
        .Action<&input_pair::Step>("Step")
        .Action<&input_pair::SetStandby>("SetStandby")
        .Action<&input_pair::ResetStandby>("ResetStandby")
        .Action<&input_pair::StepStandby>("StepStandby")
        .Action<&input_pair::Swap>("Swap")
        .Action<&input_pair::SetDigit>("SetDigit")
        .Action<&input_pair::StepDigit>("StepDigit")
        .Action<&input_pair::ClearDigit>("ClearDigit")
        .Action<&input_pair::StepCursor>("StepCursor")
        .Action<&input_pair::SetManual>("SetManual");
}

// Digits are handled on 32-bit integers; whatever lies beyond saturates instead of wrapping.
int32 Rounded(float64 x) { return zvmath::TruncateInt32(x + 0.5); }

int32 Saturated(int64 x) { return int32(std::clamp<int64>(x, INT32_MIN, INT32_MAX)); }

// 10^k for 0 <= k; from 10^10 on it exceeds every 32-bit value, which is all callers need to know.
int64 PowerOfTen(int32 k)
{
    int64 p = 1;
    for (int32 i = 0; i < std::min(k, 10); ++i)
        p *= 10;
    return p;
}
}  // namespace

ZV_REGISTER_TYPE(input_pair, zvuniverse, RegisterPair)

input_pair::input_pair() : zvuniverse(1, 0, 4) {}

void input_pair::GetDiscreteState(float64* z)
{
    z[0] = Active;
    z[1] = Standby;
    z[2] = float64(cursor);
    z[3] = Manual;
}

void input_pair::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void input_pair::SetDiscreteState(const float64* z)
{
    Active = z[0];
    Standby = z[1];
    // Rounded to the nearest whole cursor, also below zero.
    cursor = Saturated(int64(zvmath::TruncateInt32(z[2] + (kCursorBias + 0.5))) - int64(kCursorBias));
    Manual = z[3];
}

void input_pair::Initialise()
{
    input_hash = Input.Hash();
    swap_hash = InputSwap.Hash();
    step = Positions > 1 ? (Range.y - Range.x) / (float64(Positions) - 1.0) : Range.y - Range.x;
}

float64 input_pair::Clamped(float64 x) const
{
    if (x < Range.x)
        return Range.x;
    return Range.y < x ? Range.y : x;
}

void input_pair::Set(float64 x)
{
    Active = Clamped(x);
    Manual = 1.0;
}

// Back to the external value only when there is one.
void input_pair::Reset(float64)
{
    Active = 0.0;
    if (!InputExternal.IsUnconnected())
        Manual = 0.0;
}

void input_pair::Tune(float64& value, float64 x, bool centred)
{
    const float64 large_step = StepLarge;
    bool large = false;
    if (large_step > 1.1)
    {
        if (x < -kCoarseArgument)
        {
            x = -large_step;
            large = true;
        }
        else if (x > kCoarseArgument)
        {
            x = large_step;
            large = true;
        }
    }
    const float64 s = value;
    float64 d = s + step * x;
    const float64 unit = step * large_step;
    if (!large)
    {
        // Undo the carry into the large unit: the fraction wraps inside the current unit.
        auto q = [centred](float64 y) { return centred ? std::trunc(y + 0.5) : std::trunc(y); };
        d = d + (q(s / unit) - q(d / unit)) * unit;
    }
    // An empty range or unit gives no number: the value stays.
    zvmath::StoreIfFinite(zvmath::Wrap(d, Range.x, Range.y), value);
}

void input_pair::Swap(float64)
{
    if (cursor > 0)
    {
        // The digits not yet entered are cleared.
        const int64 b = Rounded(Standby);
        const int64 p = PowerOfTen(cursor);
        Standby = Clamped(float64(b - b % p));
    }
    cursor = kNoEntry;
    std::swap(Active, Standby);
    Manual = 1.0;
}

void input_pair::SetDigit(float64 x)
{
    int32 c = cursor;
    if (c < kLastDigit || c > kFirstDigit)
        c = kFirstDigit;
    cursor = c - 1;
    const int64 p = PowerOfTen(c - 1);
    const int64 b = Rounded(Standby);
    Standby = float64(Saturated(b + p * (int64(Rounded(x)) - (b / p) % 10)));
    if (cursor == kLastDigit)
        cursor = kNoEntry;
}

void input_pair::StepDigit(float64 x)
{
    int32 c = cursor;
    if (c < kLastDigit || c > kLastStepDigit)
    {
        c = kLastStepDigit;
        cursor = c;
    }
    const int64 p = PowerOfTen(c);
    const int64 moved = int64(Rounded(Standby)) + (x > 0.5 ? p : -p);
    zvmath::StoreIfFinite(zvmath::Wrap(float64(Saturated(moved)), Range.x, Range.y), Standby);
}

void input_pair::ClearDigit(float64)
{
    cursor = int32(std::clamp<int64>(int64(cursor) + 1, kLastDigit, kFirstDigit));
}

void input_pair::StepCursor(float64 x)
{
    if (x > 0.5)
    {
        if (cursor < kLastDigit || cursor > kLastStepDigit)
            cursor = kLastStepDigit;
        else if (cursor == kLastDigit)
            cursor = kNoEntry;
        else
            --cursor;
    }
    else
        cursor = int32(std::clamp<int64>(int64(cursor) + 1, kLastDigit, kLastStepDigit));
}

void input_pair::ReceiveMessages(const zvmessage_list& messages)
{
    if (!(InputEnable.Get() > 0.5))
        return;
    uint32 best = 0;
    // Swaps and inputs in the order they were sent: a swap moves what the inputs set before it.
    const uint64 names[] = {swap_hash, input_hash};
    ForEachNamedMessage(messages, names, [&](const record& message) {
        const control_message_header& header = message.header;
        // A cockpit control's swap counts even when it passed through a sender.
        if (header.hash == swap_hash && (header.flags & record::kFromControl))
        {
            Swap(0.0);
            return;
        }
        if (header.hash != input_hash || (header.flags & (record::kFromElement | record::kRate)))
            return;
        const float64 v = message.DoubleValue();
        if (header.flags & record::kValue)
        {
            if (header.priority >= best)
            {
                best = header.priority;
                Standby = Clamped(v);
            }
        }
        else if (header.flags & record::kStep)
            StepStandby((header.flags & record::kCoarse) ? kCoarseFactor * v : v);
    });
}
