#pragma once
// Key-framed animation records of a model's geometries. They exist as registered types only: the
// property files can create, read and write them; nothing here evaluates them.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"

struct zvxgl_animation_frame
{
    ZV_DECLARE_RECORD_TYPE(zvxgl_animation_frame)
    float64 time = 0;
    zvvector3d position;
    zvquaterniond orientation{1, 0, 0, 0};  // identity
};

struct zvxgl_animation_bone
{
    ZV_DECLARE_RECORD_TYPE(zvxgl_animation_bone)
    uint32 id = 0;
    zvxgl_animation_frame base_position;
    zvslist<zvxgl_animation_frame> frame_data_list;
};

struct zvxgl_animation_sequence
{
    ZV_DECLARE_RECORD_TYPE(zvxgl_animation_sequence)
    zvslist<zvstring> geometry_name_list;
    zvstring geometry_name;
    zvslist<void*> user_list;  // not stored; the owner's own use
    zvslist<zvxgl_animation_frame> frame_data_list;
};

struct zvxgl_animation
{
    ZV_DECLARE_RECORD_TYPE(zvxgl_animation)
    float64 duration = 0;
    float64 rate = 1.0;  // not stored
    zvslist<zvxgl_animation_bone> bone_list;
    zvslist<zvxgl_animation_sequence> sequence_list;
};
