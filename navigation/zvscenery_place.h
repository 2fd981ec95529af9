/*
 * Declares the plain records behind a scenery place file: the place holds lists of object,
 * animated object, runway, helipad, start, parking, view and cultivation records. Every member
 * initialiser is the value a freshly built record has before any file is read into it.
 */
#pragma once
// A place of the scenery (an airport or another place) as its property file describes it: name,
// position, tower, height switches and the lists of its objects, runways, helipads and positions.
#include "foundation/zvpropertyinfo.h"

struct zvsimulator_scenery_object
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_scenery_object)
public:
    zvstring type;
    zvstring geometry;
    zvvector3d position;
    float64 orientation = 0;
    // An int32 rather than a bool, with -1 as its default, so it can hold values beside 0 and 1;
    // the animated record below uses a plain bool instead.
    int32 autoheight_override = -1;
};

struct zvsimulator_scenery_object_animated
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_scenery_object_animated)
public:
    zvstring geometry;
    zvstring animation;
    zvvector3d position;
    float64 rot_in_degree = 0;
    float64 duration = 0;
    float64 time_scale = 1.0;
    bool autoheight = false;
};

// Names ending in 1 describe the first end of the runway, those ending in 2 the second.
struct zvsimulator_runway
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_runway)
public:
    zvvector2d endpoint1;
    zvvector2d endpoint2;
    zvvector2d threshold1;
    zvvector2d threshold2;
    // Each runway end has its own approach light, PAPI and REIL texts, which default to the texts
    // std, right and none.
    float64 width = 45.72;
    zvstring name1;
    zvstring name2;
    zvstring appltsys1{"std"};
    zvstring appltsys2{"std"};
    zvstring papi1{"right"};
    zvstring papi2{"right"};
    // The flag and the custom position are separate keys, so a file can store a position while
    // leaving the flag false.
    bool papi1_has_custom_position = false;
    bool papi2_has_custom_position = false;
    float64 papi1_glide_slope = 3.0;
    float64 papi2_glide_slope = 3.0;
    zvvector2d papi1_custom_position;
    zvvector2d papi2_custom_position;
    float64 papi1_spacing = 6.0;
    float64 papi2_spacing = 6.0;
    zvstring reil1{"none"};
    zvstring reil2{"none"};
};

struct zvsimulator_helipad
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_helipad)
public:
    zvvector2d position;
    // Helipad name and type_name default to the text none rather than being empty.
    float64 radius = 10.0;
    float64 heading = 0;
    float64 height = 0;
    zvstring name{"none"};
    zvstring type_name{"none"};
};

struct zvsimulator_startposition
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_startposition)
public:
    zvvector2d aircraft;
    float64 heading = 0;
    zvstring runway;
};

struct zvsimulator_parking_position
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_parking_position)
public:
    zvvector2d position;
    float64 heading = 0;
    zvstring name;
};

struct zvsimulator_view_position
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_view_position)
public:
    zvvector2d position;
    float64 height = 0;
    zvstring name;
};

struct zvsimulator_scenery_cultivation
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_scenery_cultivation)
public:
    zvstring filename;
    zvstring building_textures_folder;
    bool auto_height = true;
};

struct zvsimulator_scenery_place
{
    ZV_DECLARE_RECORD_TYPE(zvsimulator_scenery_place)
public:
    zvstring type;
    // sname defaults to (none), while the other texts start empty.
    zvstring sname{"(none)"};
    zvstring lname;
    zvstring icao;
    zvstring country;
    zvstring coordinate_system;
    zvvector2d position;
    zvvector2d tower_position;
    float64 tower_height = 0;
    float64 height = 0;
    float64 size = 0;
    // The place-level height switch defaults to true; autoheight_method is a free text with no
    // default.
    bool autoheight = true;
    zvstring autoheight_method;
    // The declaration order of these lists differs from the key order in the registration; the
    // keys, not the member order, tie a list to the file.
    zvslist<zvsimulator_scenery_object> objects;
    zvslist<zvsimulator_scenery_object_animated> objects_animated;
    zvslist<zvsimulator_runway> runways;
    zvslist<zvsimulator_helipad> helipads;
    zvslist<zvsimulator_parking_position> parking_positions;
    zvslist<zvsimulator_view_position> view_positions;
    zvslist<zvsimulator_startposition> start_positions;
    zvslist<zvsimulator_scenery_cultivation> cultivation_files;
};
