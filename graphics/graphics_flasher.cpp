/*
 * Turns a time input into a periodic level between Minimum and Maximum. The time is divided by
 * Period and shifted by Phase, and only the fractional part f of the result chooses the level.
 * Function picks the wave by the hash of its name, and an unknown name always gives Minimum.
 * LoadResources clamps Period into [kMinimumPeriod, kMaximumPeriod], so after it has run the
 * division in Output cannot meet a zero Period.
 */
#include "graphics/graphics_flasher.h"

#include "foundation/zvmath.h"

namespace
{
// Hashed as the text reader hashes the name written in the file.
uint64 NameHash(const char* name) { return zvstring(name).Hash(); }

// Maximum for f inside one of the open intervals (start, start + 0.03), the first one also taking 0.
bool InFlash(float64 f, int32 flashes)
{
    // The first flash also takes f = 0 and everything below 0.03, so f = 0.01 gives Maximum for
    // every flash count.
    if (f < 0.03)
        return true;
    // A double flash adds the window (0.1, 0.13) and a triple flash adds (0.2, 0.23) as well. For
    // example, f = 0.21 is lit only for three flashes.
    return (flashes > 1 && 0.1 < f && f < 0.13) || (flashes > 2 && 0.2 < f && f < 0.23);
}
}  // namespace

void graphics_flasher::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_flasher>(type)
        .Variable("Function", &graphics_flasher::Function)
        .Variable("Period", &graphics_flasher::Period)
        .Variable("Phase", &graphics_flasher::Phase)
        .Variable("Minimum", &graphics_flasher::Minimum)
        .Variable("Maximum", &graphics_flasher::Maximum)
        .Variable("InputTime", &graphics_flasher::InputTime)
        .Function<&graphics_flasher::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_flasher, graphics, graphics_flasher::RegisterProperties)

void graphics_flasher::LoadResources(const zvstring&)
{
    // Written as a negated >= so that a NaN Period also falls to the minimum. For example, 0
    // becomes 0.001 and 250000 becomes 100000.
    if (!(Period >= kMinimumPeriod))
        Period = kMinimumPeriod;
    else if (Period > kMaximumPeriod)
        Period = kMaximumPeriod;
}

float64 graphics_flasher::Output()
{
    // Computed once, on the first call, in the same way as Function.hash, so the comparisons below
    // are plain integer tests.
    static const uint64 flash = NameHash("flash");
    static const uint64 doubleflash = NameHash("doubleflash");
    static const uint64 tripleflash = NameHash("tripleflash");
    static const uint64 squarewave = NameHash("squarewave");
    static const uint64 pulse = NameHash("pulse");

    return evaluation.Evaluate<float64>(*this, [this]() -> float64 {
        // Example: time 2.5, Period 1 and Phase 0.25 give u = 2.75 and f = 0.75, so the square
        // wave gives Minimum.
        const float64 u = InputTime.Get() / Period + Phase;
        const float64 f = u - zvmath::TruncateInt32(u);
        const uint64 wave = Function.hash;
        if (wave == flash || wave == doubleflash || wave == tripleflash)
            return InFlash(f, wave == flash ? 1 : (wave == doubleflash ? 2 : 3)) ? Maximum : Minimum;
        if (wave == squarewave)
            return f < 0.5 ? Maximum : Minimum;
        if (wave == pulse)
        {
            // A triangle that rises from 0 to 1 over the first half and falls back, then is
            // squared. At f = 0.25 the level is Minimum plus a quarter of the range.
            const float64 s = f <= 0.5 ? 2 * f : 2 - 2 * f;
            return Minimum + (Maximum - Minimum) * (s * s);
        }
        return Minimum;
    });
}
