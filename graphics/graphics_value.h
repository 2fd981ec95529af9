#pragma once
// Nodes that compute a scalar or a colour from other values. They keep nothing between reads; the
// evaluation member only stops a cycle of links from recursing forever.
#include "graphics/graphics_evaluation.h"

// Piecewise-linear table of (x, y) points in ascending x; never sorted.
class graphics_mapping : public graphics
{
    ZV_DECLARE_TYPE(graphics_mapping)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvslist<zvvector2d> Map;
    graphics_evaluation evaluation;
};

class graphics_mapping_linear : public graphics
{
    ZV_DECLARE_TYPE(graphics_mapping_linear)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvgetinput<float64> Scaling;
    zvgetinput<float64> Offset;
    graphics_evaluation evaluation;
};

class graphics_mix : public graphics
{
    ZV_DECLARE_TYPE(graphics_mix)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    float64 Weight0 = 1.0;
    float64 Weight1 = 1.0;
    float64 Offset = 0.0;
    graphics_evaluation evaluation;
};

class graphics_product : public graphics
{
    ZV_DECLARE_TYPE(graphics_product)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    graphics_evaluation evaluation;
};

// Steps of one unit that climb to the next over the last Range of each unit (rolling counters).
class graphics_ramp : public graphics
{
    ZV_DECLARE_TYPE(graphics_ramp)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    float64 Scale = 1.0;
    float64 Range = 0.1;
    graphics_evaluation evaluation;
};

class graphics_equal : public graphics
{
    ZV_DECLARE_TYPE(graphics_equal)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    graphics_evaluation evaluation;
};

// Reads only the entry InputSelect rounds to; 0 past the end.
class graphics_multiplexer : public graphics
{
    ZV_DECLARE_TYPE(graphics_multiplexer)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvslist<zvgetinput<float64>> Inputs;
    zvgetinput<float64> InputSelect;
    graphics_evaluation evaluation;
};

// Radians counter-clockwise from east to compass degrees.
class graphics_degrees_from_north : public graphics
{
    ZV_DECLARE_TYPE(graphics_degrees_from_north)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    graphics_evaluation evaluation;
};

class graphics_color : public graphics
{
    ZV_DECLARE_TYPE(graphics_color)
public:
    zvvector3d Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvvector3d Color;
    graphics_evaluation evaluation;
};

// The lamp test shows the full colour; otherwise the colour is dimmed by Input.
class graphics_annunciator_color : public graphics
{
    ZV_DECLARE_TYPE(graphics_annunciator_color)
public:
    zvvector3d Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvvector3d> InputColor;
    zvgetinput<float64> Input;
    zvgetinput<float64> InputTest;
    graphics_evaluation evaluation;
};
