/*
 * Registers the support point and the curve with their settings and outputs, and implements both.
 * The curve reserves room for its points when built and fixes how many it uses at Initialise. On
 * each Output it walks the points and interpolates between ordinates read from their inputs at
 * that moment. When the list grows it relocates points through the move constructor, which passes
 * each input's link on to the new copy.
 */
#include "simulation/systems/adjustable_mapping.h"

#include "foundation/zvmemory.h"

#include <new>
#include <utility>

namespace
{
void RegisterVector(zvtypeinfo& type)
{
    zvproperties<adjustable_vector2d>(type)
        .Variable("X", &adjustable_vector2d::X)
        .Variable("Input", &adjustable_vector2d::Input)
        .Function<&adjustable_vector2d::Output>("Output");
}

void RegisterMapping(zvtypeinfo& type)
{
    zvproperties<adjustable_mapping>(type)
        .Variable("Input", &adjustable_mapping::Input)
        .ElementList("Map", &adjustable_mapping::Map)
        .Function<&adjustable_mapping::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(adjustable_vector2d, zvuniverse, RegisterVector)
ZV_REGISTER_TYPE(adjustable_mapping, zvuniverse, RegisterMapping)

// ---- adjustable_vector2d ----

adjustable_vector2d::adjustable_vector2d(adjustable_vector2d&& other) noexcept
    : zvuniverse(other.flag, other.ny, other.nz), X(other.X)
{
    Name = other.Name;
    // Swapped, so the moved-from point still owns a source for its destructor.
    std::swap(Input.source, other.Input.source);
    // The name hash moves with the source, so the relocated point keeps both halves of its input
    // link together.
    std::swap(Input.name_hash, other.Input.name_hash);
}

// ---- adjustable_mapping ----

adjustable_mapping::adjustable_mapping()
{
    // Room for a usual curve up front, so that filling the list from a description moves nothing.
    void* block = zvmemory::Allocate(kReservedPoints * sizeof(adjustable_vector2d), "zvslist", false);
    if (!block)
        throw std::bad_alloc();
    // The list has no points yet but has room for 16; past that it grows and relocates them.
    Map.items = static_cast<adjustable_vector2d*>(block);
    Map.capacity = kReservedPoints;
}

void adjustable_mapping::Initialise() { point_count = Map.count; }

float64 adjustable_mapping::Output() const
{
    const float64 x = Input.Get();
    // Points counted at initialisation, never more than the list holds.
    const int64 n = point_count < Map.count ? point_count : Map.count;
    // Before Initialise point_count is 0, so n is 0 and Output gives 0 whatever the list holds.
    if (n == 0)
        return 0.0;
    if (n == 1)
        return Map[0].Input.Get();
    if (!(x > Map[0].X))
        return Map[0].Input.Get();
    if (x >= Map[n - 1].X)
        return Map[n - 1].Input.Get();
    for (int64 i = 0; i + 1 < n; ++i)
    {
        const adjustable_vector2d& a = Map[i];
        const adjustable_vector2d& b = Map[i + 1];
        if (a.X <= x && x <= b.X)
        {
            // Example: with points (0, 10) and (2, 20), x = 0.5 gives t = 0.25 and 12.5.
            const float64 t = (x - a.X) / (b.X - a.X);
            const float64 y1 = b.Input.Get();
            const float64 y0 = a.Input.Get();
            return y0 * (1.0 - t) + y1 * t;
        }
    }
    // Reached only when no segment brackets x, as with points out of order.
    return 0.0;
}
