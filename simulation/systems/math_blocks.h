#pragma once
// Stateless elements that apply one fixed function to their input each time Output is read, and
// one that offers a fixed text.
#include "simulation/modelmanager/zvuniverse.h"

// In a namespace of their own: the C library's ceil and floor would hide classes of these names.
namespace zvmath_blocks
{
class absolute : public zvuniverse
{
    ZV_DECLARE_TYPE(absolute)
public:
    absolute();
    float64 Output() const;
    zvgetinput<float64> Input;
};

// The smallest whole number not below Input + Threshold; the default threshold lets a value just
// above a whole number count as that number.
class ceil : public zvuniverse
{
    ZV_DECLARE_TYPE(ceil)
public:
    ceil();
    float64 Output() const;
    zvgetinput<float64> Input;
    float64 Threshold = -0.001;
};

// The largest whole number not above Input + Threshold.
class floor : public zvuniverse
{
    ZV_DECLARE_TYPE(floor)
public:
    floor();
    float64 Output() const;
    zvgetinput<float64> Input;
    float64 Threshold = 0.001;
};

// 1 / Input, or 0 within 1e-9 of zero.
class inverse : public zvuniverse
{
    ZV_DECLARE_TYPE(inverse)
public:
    inverse();
    float64 Output() const;
    zvgetinput<float64> Input;
};

// Input rounded to the nearest whole number, halves away from zero.
class logic_round : public zvuniverse
{
    ZV_DECLARE_TYPE(logic_round)
public:
    logic_round();
    float64 Output() const;
    zvgetinput<float64> Input;
};

// The square root of the magnitude of Input.
class square_root : public zvuniverse
{
    ZV_DECLARE_TYPE(square_root)
public:
    square_root();
    float64 Output() const;
    zvgetinput<float64> Input;
};

// Offers its Input setting (a text, not an input) as Output.
class constant_text : public zvuniverse
{
    ZV_DECLARE_TYPE(constant_text)
public:
    constant_text();
    zvstring Output() const { return Input; }
    zvstring Input;
};
}  // namespace zvmath_blocks
