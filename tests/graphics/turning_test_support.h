#pragma once
// What the propeller and rotor tests share: where a world matrix puts a point, and the shaders
// bound to a one-patch geometry.
#include "paint/zvgraphics_pose.h"
#include "part_graphics_support.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectPoint(const zvmatrix4d& world, const zvvector3d& point, const zvvector3d& want)
{
    const zvvector3d got = zvpose_transform_point(world, point);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

inline std::string ShaderName(const zvshader* shader)
{
    return shader ? zvtest::Narrow(shader->name) : std::string("none");
}

// The slots of the one patch as "slot1 slot0 slot2 flag".
inline std::string Binding(zvxglgeometry& geometry)
{
    const zvshader_manager& shaders = ShadersOf(geometry);
    return ShaderName(shaders.shaders[1]) + " " + ShaderName(shaders.shaders[0]) + " " +
           ShaderName(shaders.shaders[2]) + " " + std::to_string(shaders.flags);
}
