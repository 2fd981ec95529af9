#pragma once
// The static world of contact tests: one triangle of the given material at z = 0, normal +z,
// covering at least |x|, |y| < 25; installed as the collision world while the object lives.
#include "simulation/modelmanager/zvcollision.h"

class level_ground
{
public:
    explicit level_ground(int32 material = 0)
    {
        triangle.p0 = {-100, -100, 0};
        triangle.p1 = {100, -100, 0};
        triangle.p2 = {0, 100, 0};
        triangle.normal = {0, 0, 1};
        triangle.material = material;
        object.root_node.items.Append(&triangle);
        object.root_node.owner = &object;
        object.bound_min = {-100, -100, -100};
        object.bound_max = {100, 100, 100};
        container.root_node.items.Append(&object);
        container.root_node.box_min = {-1000, -1000, -1000};
        container.root_node.box_max = {1000, 1000, 1000};
        object.root_node.box_min = object.bound_min;
        object.root_node.box_max = object.bound_max;
        world.root = &container;
        zvcollision::world = &world;
    }
    ~level_ground() { zvcollision::world = nullptr; }
    level_ground(const level_ground&) = delete;
    level_ground& operator=(const level_ground&) = delete;

    zvcollision_triangle triangle;
    zvcollision_object object;
    zvcollision_object container;
    zvcollision_world world;
};
