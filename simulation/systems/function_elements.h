#pragma once
// Function elements: values computed from other elements' properties without code. None has a
// state or overrides a simulation operation; Output is computed from the inputs each time it is
// read, nothing is cached, and a read allocates nothing. Boolean results are 1.0 and 0.0.
#include "simulation/modelmanager/zvuniverse.h"

// In a namespace of their own: several names (function, clamp, sum) are common words.
namespace zvfunction_elements
{
// Base of the family; no members of its own.
class function : public zvuniverse
{
    ZV_DECLARE_TYPE(function)
public:
    function();
};

class unary : public function
{
    ZV_DECLARE_TYPE(unary)
public:
    zvgetinput<float64> Input;
};

class binary : public function
{
    ZV_DECLARE_TYPE(binary)
public:
    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
};

class multiple : public function
{
    ZV_DECLARE_TYPE(multiple)
public:
    zvslist<zvgetinput<float64>> Inputs;
};

// ---- over a list of inputs, read in list order ----

class sum : public multiple
{
    ZV_DECLARE_TYPE(sum)
public:
    float64 Output() const;
};

class product : public multiple
{
    ZV_DECLARE_TYPE(product)
public:
    float64 Output() const;
};

// Equal values and NaN replace the running value.
class maximum : public multiple
{
    ZV_DECLARE_TYPE(maximum)
public:
    float64 Output() const;
};

class minimum : public multiple
{
    ZV_DECLARE_TYPE(minimum)
public:
    float64 Output() const;
};

// The four logic lists stop reading at the input that decides. And and nand take 0.5 as true,
// or and nor take it as false.
class logic_and : public multiple
{
    ZV_DECLARE_TYPE(logic_and)
public:
    float64 Output() const;
};

class logic_nand : public multiple
{
    ZV_DECLARE_TYPE(logic_nand)
public:
    float64 Output() const;
};

class logic_or : public multiple
{
    ZV_DECLARE_TYPE(logic_or)
public:
    float64 Output() const;
};

class logic_nor : public multiple
{
    ZV_DECLARE_TYPE(logic_nor)
public:
    float64 Output() const;
};

// ---- of two inputs ----

// Within 1e-6.
class logic_equal : public binary
{
    ZV_DECLARE_TYPE(logic_equal)
public:
    float64 Output() const;
};

class logic_greater : public binary
{
    ZV_DECLARE_TYPE(logic_greater)
public:
    float64 Output() const;
};

class logic_xor : public binary
{
    ZV_DECLARE_TYPE(logic_xor)
public:
    float64 Output() const;
};

// ---- of one input ----

class logic_invert : public unary
{
    ZV_DECLARE_TYPE(logic_invert)
public:
    float64 Output() const;
};

// 0 within 1e-6 of zero.
class sign : public unary
{
    ZV_DECLARE_TYPE(sign)
public:
    float64 Output() const;
};

class clamp : public unary
{
    ZV_DECLARE_TYPE(clamp)
public:
    float64 Output() const;
    zvvector2d Range{0.0, 0.0};  // lower, upper
};

class linear : public unary
{
    ZV_DECLARE_TYPE(linear)
public:
    float64 Output() const { return Function(Input.Get()); }
    float64 Function(float64 v) const { return v * Scaling + Offset; }
    float64 Scaling = 1.0;
    float64 Offset = 0.0;
};

class linear_interpolation : public unary
{
    ZV_DECLARE_TYPE(linear_interpolation)
public:
    float64 Output() const;
    zvslist<zvvector2d> Map;  // (x, y), sorted by x
};

// The first coefficient belongs to the highest power.
class polynomial : public unary
{
    ZV_DECLARE_TYPE(polynomial)
public:
    float64 Output() const;
    zvslist<float64> Coefficients;
};

class smoothstep : public unary
{
    ZV_DECLARE_TYPE(smoothstep)
public:
    float64 Output() const;
    zvvector2d Range{0.0, 1.0};
};

// Inside the range widened by 1e-6 on each side.
class logic_range : public unary
{
    ZV_DECLARE_TYPE(logic_range)
public:
    float64 Output() const;
    zvvector2d Range{0.0, 1.0};
};

// Within 1e-6 of a member of Set.
class logic_set : public unary
{
    ZV_DECLARE_TYPE(logic_set)
public:
    float64 Output() const;
    zvslist<float64> Set;
};

// Seventeen times: its argument through Function, and through Output an input no file can reach,
// which therefore reads 0.
class pure : public function
{
    ZV_DECLARE_TYPE(pure)
public:
    float64 Output() const { return Function(hidden.Get()); }
    float64 Function(float64 v) const { return 17.0 * v; }

private:
    zvgetinput<float64> hidden;
};

// ---- outside the family ----

// The entry of Inputs that InputSelect rounds to; 0 for none.
class multiplexer : public zvuniverse
{
    ZV_DECLARE_TYPE(multiplexer)
public:
    multiplexer();
    float64 Output() const;
    zvslist<zvgetinput<float64>> Inputs;
    zvgetinput<float64> InputSelect;
};

// A fixed value, written as Input or as Value.
class constant : public zvuniverse
{
    ZV_DECLARE_TYPE(constant)
public:
    constant();
    float64 Output() const { return Value; }
    float64 Value = 0.0;
};
}  // namespace zvfunction_elements
