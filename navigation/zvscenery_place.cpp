/*
 * Describes every scenery record to the property system: each Register function names the members
 * of one struct, so that a property file can be read into it and written from it by key. Scalar
 * and nested members go through Variable, and zvslist members go through List. List elements are
 * then handled by their own record type's registration. The place record is the root, and its
 * eight lists hold the object, animated object, runway, helipad, start, parking, view and
 * cultivation records registered above it. The ZV_REGISTER_RECORD_TYPE lines at the end bind each
 * struct to its function.
 */
#include "navigation/zvscenery_place.h"

namespace
{
// The key strings are what files use. Here each matches its member name, so renaming a member does
// not change the file format unless the string changes too.
void RegisterObject(zvtypeinfo& t)
{
    using O = zvsimulator_scenery_object;
    zvproperties<O>(t)
        .Variable("type", &O::type)
        .Variable("geometry", &O::geometry)
        .Variable("position", &O::position)
        .Variable("orientation", &O::orientation)
        .Variable("autoheight_override", &O::autoheight_override);
}

void RegisterAnimated(zvtypeinfo& t)
{
    using A = zvsimulator_scenery_object_animated;
    // The animated object has no type or orientation key. Its rotation is read from rot_in_degree,
    // and its height switch is the bool autoheight rather than an override.
    zvproperties<A>(t)
        .Variable("geometry", &A::geometry)
        .Variable("animation", &A::animation)
        .Variable("position", &A::position)
        .Variable("rot_in_degree", &A::rot_in_degree)
        .Variable("duration", &A::duration)
        .Variable("time_scale", &A::time_scale)
        .Variable("autoheight", &A::autoheight);
}

void RegisterRunway(zvtypeinfo& t)
{
    using R = zvsimulator_runway;
    // Every setting exists twice, once for each runway end, so both keys of a pair must be kept in
    // step when one is added or renamed.
    zvproperties<R>(t)
        .Variable("endpoint1", &R::endpoint1)
        .Variable("endpoint2", &R::endpoint2)
        .Variable("threshold1", &R::threshold1)
        .Variable("threshold2", &R::threshold2)
        .Variable("width", &R::width)
        .Variable("name1", &R::name1)
        .Variable("name2", &R::name2)
        .Variable("appltsys1", &R::appltsys1)
        .Variable("appltsys2", &R::appltsys2)
        .Variable("papi1", &R::papi1)
        .Variable("papi2", &R::papi2)
        .Variable("papi1_has_custom_position", &R::papi1_has_custom_position)
        .Variable("papi2_has_custom_position", &R::papi2_has_custom_position)
        .Variable("papi1_custom_position", &R::papi1_custom_position)
        .Variable("papi2_custom_position", &R::papi2_custom_position)
        .Variable("papi1_glide_slope", &R::papi1_glide_slope)
        .Variable("papi2_glide_slope", &R::papi2_glide_slope)
        .Variable("papi1_spacing", &R::papi1_spacing)
        .Variable("papi2_spacing", &R::papi2_spacing)
        .Variable("reil1", &R::reil1)
        .Variable("reil2", &R::reil2);
}

void RegisterHelipad(zvtypeinfo& t)
{
    using H = zvsimulator_helipad;
    zvproperties<H>(t)
        .Variable("name", &H::name)
        .Variable("type_name", &H::type_name)
        .Variable("position", &H::position)
        .Variable("radius", &H::radius)
        .Variable("heading", &H::heading)
        .Variable("height", &H::height);
}

void RegisterStartPosition(zvtypeinfo& t)
{
    using S = zvsimulator_startposition;
    // A start position stores a runway name and an aircraft point; nothing here matches the runway
    // text against any entry of the place's runways list.
    zvproperties<S>(t).Variable("runway", &S::runway).Variable("aircraft", &S::aircraft).Variable("heading", &S::heading);
}

void RegisterParkingPosition(zvtypeinfo& t)
{
    using P = zvsimulator_parking_position;
    zvproperties<P>(t).Variable("position", &P::position).Variable("heading", &P::heading).Variable("name", &P::name);
}

void RegisterViewPosition(zvtypeinfo& t)
{
    using V = zvsimulator_view_position;
    zvproperties<V>(t).Variable("position", &V::position).Variable("height", &V::height).Variable("name", &V::name);
}

void RegisterCultivation(zvtypeinfo& t)
{
    using C = zvsimulator_scenery_cultivation;
    zvproperties<C>(t)
        .Variable("filename", &C::filename)
        .Variable("building_textures_folder", &C::building_textures_folder)
        .Variable("auto_height", &C::auto_height);
}

void RegisterPlace(zvtypeinfo& t)
{
    using P = zvsimulator_scenery_place;
    // The strings given to List are the keys of the lists in the file, and each list's element
    // type has its own registration line below.
    zvproperties<P>(t)
        .Variable("type", &P::type)
        .Variable("sname", &P::sname)
        .Variable("lname", &P::lname)
        .Variable("icao", &P::icao)
        .Variable("country", &P::country)
        .Variable("coordinate_system", &P::coordinate_system)
        .Variable("position", &P::position)
        .Variable("height", &P::height)
        .Variable("size", &P::size)
        .Variable("tower_position", &P::tower_position)
        .Variable("tower_height", &P::tower_height)
        .Variable("autoheight", &P::autoheight)
        .Variable("autoheight_method", &P::autoheight_method)
        .List("objects", &P::objects)
        .List("objects_animated", &P::objects_animated)
        .List("runways", &P::runways)
        .List("helipads", &P::helipads)
        .List("start_positions", &P::start_positions)
        .List("parking_positions", &P::parking_positions)
        .List("view_positions", &P::view_positions)
        .List("cultivation_files", &P::cultivation_files);
}
}  // namespace

// Each struct with a Register function above needs one of these lines; the place's list element
// types appear here alongside the place itself.
ZV_REGISTER_RECORD_TYPE(zvsimulator_scenery_object, RegisterObject)
ZV_REGISTER_RECORD_TYPE(zvsimulator_scenery_object_animated, RegisterAnimated)
ZV_REGISTER_RECORD_TYPE(zvsimulator_runway, RegisterRunway)
ZV_REGISTER_RECORD_TYPE(zvsimulator_helipad, RegisterHelipad)
ZV_REGISTER_RECORD_TYPE(zvsimulator_startposition, RegisterStartPosition)
ZV_REGISTER_RECORD_TYPE(zvsimulator_parking_position, RegisterParkingPosition)
ZV_REGISTER_RECORD_TYPE(zvsimulator_view_position, RegisterViewPosition)
ZV_REGISTER_RECORD_TYPE(zvsimulator_scenery_cultivation, RegisterCultivation)
ZV_REGISTER_RECORD_TYPE(zvsimulator_scenery_place, RegisterPlace)
