#pragma once
// The scene's point lights: the resource that the glow lights share (glow material, sprite quad and
// sphere geometry) and the glow light of a graphics_pointlight node.
#include "renderer/zvshader_materials.h"
#include "scene/zvscene.h"
#include "scene_data/zvxglscene.h"

#include <memory>

class graphics_pointlight;

class zvscene_pointlight_resource
{
public:
    zvshader_point_light light_material;
    zvshader_point_light_oc occlusion_material;  // built, not drawn
    zvrenderer_buffer quad;
    zvxglscene sphere;
};

class zvsceneobject_graphics_pointlight final : public zvscene_glow_light
{
public:
    zvsceneobject_graphics_pointlight(graphics_pointlight* node_in, zvxglgeometry* sphere_in)
        : node(node_in), sphere_geometry(sphere_in)
    {
    }

    zvmatrix4d world_matrix = zvmatrix4d::Identity();
    bool visible = false;
    bool enabled = true;
    graphics_pointlight* node;  // not owned
    zvtexture colour_texture;
    float64 glow_radius = 0;
    float64 size = 0;  // half size of the culling box
    zvvector4d colour{1, 1, 1, 1};
    zvxglgeometry* sphere_geometry;  // the resource's, not drawn here
    std::unique_ptr<zvscene_identified> extra_object;
    bool hidden = true;
};
