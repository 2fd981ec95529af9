#pragma once
// The root classes of the property files modders hand us, for the generic property-file targets:
// each input is offered to every one of them, as the loaders of those files would.
#include "navigation/zv_geogrids.h"
#include "scene_data/zvanimation.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsyssound.h"

namespace zvfuzz
{
// Calls visit(zvtyped_pointer) once per root class with a fresh default object, destroyed after.
template <typename Visit>
void ForEachRoot(Visit&& visit)
{
    auto one = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        T object;
        visit(zvtyped_pointer{T::StaticTypeInfo(), &object});
    };
    one(static_cast<magnetic_field*>(nullptr));
    one(static_cast<time_zones*>(nullptr));
    one(static_cast<zvsoundeffect_data*>(nullptr));
    one(static_cast<zvtexturevalue*>(nullptr));
    one(static_cast<zvxgl_animation*>(nullptr));
    one(static_cast<zvxglscene*>(nullptr));
    one(static_cast<zvxglscene_impexp*>(nullptr));
}
}  // namespace zvfuzz
