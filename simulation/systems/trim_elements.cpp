/*
 * Implements the two trim elements and registers their properties. force_trim combines an input
 * and a trim arithmetically on each Output call. input_force_trim takes stick, trim and force-trim
 * changes from named control messages or actions. It maps the trim through a piecewise linear
 * TrimMap and outputs the sum of stick and mapped trim. A fade factor integrated as its one
 * continuous state blends that live value up from an output captured when the force-trim button
 * was pressed. Initialise must run before messages arrive, because it hashes the three message
 * names and snapshots the number of map points.
 */
#include "simulation/systems/trim_elements.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

// Below lo, or no number at all, gives lo; otherwise at most hi.
float64 Limited(float64 x, float64 lo, float64 hi) { return zvsystem_element::Limited(x, {lo, hi}); }

// Piecewise linear through (from, to) pairs of the first n points, held flat past both ends; a
// value that falls between no pair (points out of order) gives 0.
template <typename From, typename To>
float64 Interpolate(const zvslist<zvvector2d>& points, int64 n, float64 at, From from, To to)
{
    if (n <= 0)
        return 0.0;
    // The negated test also sends NaN to the first point.
    if (!(at > from(points[0])))
        return to(points[0]);
    if (at >= from(points[n - 1]))
        return to(points[n - 1]);
    for (int64 i = 0; i + 1 < n; ++i)
    {
        const float64 a = from(points[i]);
        const float64 b = from(points[i + 1]);
        if (a <= at && at <= b)
        {
            // For example, with points (-1, -1) and (1, 1), an input of 0.5 gives s = 0.75 and the
            // result 0.5.
            const float64 s = (at - a) / (b - a);
            return (1.0 - s) * to(points[i]) + s * to(points[i + 1]);
        }
    }
    return 0.0;
}

// These selectors let one Interpolate run the map forwards (x to y) and backwards (y to x).
float64 PointX(const zvvector2d& p) { return p.x; }
float64 PointY(const zvvector2d& p) { return p.y; }

void RegisterForceTrim(zvtypeinfo& type)
{
    zvproperties<force_trim>(type)
        .Variable("Input", &force_trim::Input)
        .Variable("Trim", &force_trim::Trim)
        .Variable("TrimFactor", &force_trim::TrimFactor)
        .Function<&force_trim::Output>("Output");
}

void RegisterInputForceTrim(zvtypeinfo& type)
{
    zvproperties<input_force_trim>(type)
        .Variable("Input", &input_force_trim::Input)
        .Variable("InputTrim", &input_force_trim::InputTrim)
        .Variable("InputForceTrim", &input_force_trim::InputForceTrim)
        .Variable("InputEnable", &input_force_trim::InputEnable)
        .Variable("InputTrimMaximum", &input_force_trim::InputTrimMaximum)
        .Variable("InputTrimMinimum", &input_force_trim::InputTrimMinimum)
        .Variable("FadeInSpeed", &input_force_trim::FadeInSpeed)
        .List("TrimMap", &input_force_trim::TrimMap)
        .Variable("TrimPositions", &input_force_trim::TrimPositions)
        .Variable("TrimSpeed", &input_force_trim::TrimSpeed)
        .Variable("Value", &input_force_trim::Value, kRunningValue)
        .Variable("TrimValue", &input_force_trim::TrimValue, kRunningValue)
        .Action<&input_force_trim::SetInput>("SetInput")
        .Action<&input_force_trim::StepInput>("StepInput")
        .Action<&input_force_trim::SetTrim>("SetTrim")
        .Action<&input_force_trim::StepTrim>("StepTrim")
        .Action<&input_force_trim::SetForceTrim>("SetForceTrim")
        .Function<&input_force_trim::Output>("Output")
        .Function<&input_force_trim::OutputTrim>("OutputTrim")
        .Function<&input_force_trim::OutputForceTrim>("OutputForceTrim");
}
}  // namespace

ZV_REGISTER_TYPE(force_trim, zvuniverse, RegisterForceTrim)
ZV_REGISTER_TYPE(input_force_trim, zvuniverse, RegisterInputForceTrim)

// ---- force_trim ----

float64 force_trim::Output() const
{
    // This worked example uses t = 0.3. An input of 1 gives 1·0.7 + 0.3 = 1, an input of 0 gives
    // 0.3, and an input of -1 gives -1·1.3 + 0.3 = -1.
    const float64 t = Trim.Get() * TrimFactor;
    const float64 x = Input.Get();
    return Limited(x * (1.0 - x * t) + t, -1.0, 1.0);
}

// ---- input_force_trim ----

input_force_trim::input_force_trim() : zvuniverse(1, 1, 0)
{
    // The default map is the identity from -1 to 1.
    TrimMap.Append(zvvector2d{-1.0, -1.0});
    TrimMap.Append(zvvector2d{1.0, 1.0});
}

int32 input_force_trim::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void input_force_trim::GetContinuousState(float64* y) { y[0] = fade; }

void input_force_trim::SetContinuousState(float64, const float64* y)
{
    // The fade is capped at 1 and pinned to 0 while the button is held, whatever the solver
    // proposes.
    fade = y[0] < 1.0 ? y[0] : 1.0;
    if (force_trim_held)
        fade = 0.0;
}

void input_force_trim::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // At FadeInSpeed 1, a fade from 0 to 1 takes one unit of time. The fast fade raises the rate
    // to at least 10.
    if (force_trim_held)
        derivatives[0] = 0.0;
    else if (fast_fade)
        derivatives[0] = FadeInSpeed > kFastFade ? FadeInSpeed : kFastFade;
    else
        derivatives[0] = FadeInSpeed;
}

void input_force_trim::Initialise()
{
    input_hash = Input.Hash();
    trim_hash = InputTrim.Hash();
    force_trim_hash = InputForceTrim.Hash();
    fade = 1.0;
    force_trim_held = false;
    // A zero would make the per-step trim increment in ReceiveMessages divide by zero.
    if (TrimPositions == 0)
        TrimPositions = 1;
    point_count = TrimMap.count;
    held_output = MapTrim(TrimValue) + Value;
}

float64 input_force_trim::MapTrim(float64 trim) const
{
    // The list may have shrunk since the count was taken.
    const int64 n = point_count < TrimMap.count ? point_count : TrimMap.count;
    return Interpolate(TrimMap, n, trim, PointX, PointY);
}

float64 input_force_trim::InverseMapTrim(float64 output) const
{
    const int64 n = point_count < TrimMap.count ? point_count : TrimMap.count;
    // Swapping the selectors gives a usable inverse only where the outputs rise with the trim
    // values. Otherwise, Interpolate may fall through to 0.
    return Interpolate(TrimMap, n, output, PointY, PointX);
}

void input_force_trim::LimitTrim()
{
    const float64 maximum = InputTrimMaximum.Get();
    const float64 minimum = InputTrimMinimum.Get();
    // A value below the minimum, or NaN, takes the minimum. The maximum is applied only otherwise.
    if (!(TrimValue >= minimum))
        TrimValue = minimum;
    else if (maximum < TrimValue)
        TrimValue = maximum;
}

float64 input_force_trim::Blended() const
{
    const float64 live = MapTrim(TrimValue) + Value;
    // For example, fade 0.25 with live value 0.8 and held output 0.4 gives 0.2 + 0.3 = 0.5.
    return Limited(live * fade + (1.0 - fade) * held_output, -1.0, 1.0);
}

float64 input_force_trim::Output() const { return force_trim_held ? held_output : Blended(); }

// Stepping is limited to [-1, 1], but SetInput stores its value unlimited.
void input_force_trim::StepInput(float64 value) { Value = Limited(Value + value, -1.0, 1.0); }

void input_force_trim::SetTrim(float64 value)
{
    TrimValue = value;
    LimitTrim();
}

void input_force_trim::StepTrim(float64 value)
{
    TrimValue = TrimValue + value;
    LimitTrim();
}

void input_force_trim::SetForceTrim(float64 value)
{
    if (value >= 0.5)
    {
        if (!force_trim_held)
        {
            // The output of this moment is kept, and the trim takes it over so that it stays
            // when the stick is let go.
            force_trim_held = true;
            // The output is captured before fade is zeroed, so the held value equals what was
            // being output at the press.
            held_output = Blended();
            TrimValue = InverseMapTrim(held_output);
            LimitTrim();
        }
        // A zero fade means that on release the blend starts exactly at the held output.
        fade = 0.0;
        fast_fade = false;
        return;
    }
    if (!force_trim_held)
        return;
    force_trim_held = false;
    const float64 live = Limited(MapTrim(TrimValue) + Value, -1.0, 1.0);
    // The fast fade is chosen only if the stick is inside ±0.05 and the live value is within 0.05
    // of the held output. For example, Value 0.02, live 0.43 and held 0.40 qualify.
    fast_fade = -kNeutralBand < Value && Value < kNeutralBand && std::fabs(live - held_output) < kNeutralBand;
}

void input_force_trim::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    // While the element is disabled, every message is dropped rather than queued.
    if (!(InputEnable.Get() > 0.5))
        return;
    const uint64 names[] = {input_hash, trim_hash, force_trim_hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Messages carrying kFromElement are ignored here.
        if (flags & record::kFromElement)
            return;
        const uint64 hash = message.header.hash;
        const float64 v = message.DoubleValue();
        if (hash == input_hash)
        {
            if (flags & record::kStep)
                StepInput(v);
            else
                Value = v;
        }
        else if (hash == trim_hash)
        {
            // Absolute value or active messages set the trim. Step or control messages move it by
            // one of TrimPositions steps, so v = 1 with 101 positions gives about 0.0099.
            // Speed-motion messages move it by TrimSpeed·v·0.01, so 0.1·1·0.01 = 0.001.
            if (flags & (record::kValue | record::kActive))
                SetTrim(v);
            else if (flags & (record::kStep | record::kFromControl))
                StepTrim(v / float64(TrimPositions));
            else if (flags & record::kSpeedMotion)
                StepTrim(TrimSpeed * v * 0.01);
        }
        else if (hash == force_trim_hash)
        {
            // The button is driven only by an active message, or by a value message that also
            // comes from a control.
            if ((flags & record::kActive) || ((flags & record::kValue) && (flags & record::kFromControl)))
                SetForceTrim(v);
        }
    });
}
