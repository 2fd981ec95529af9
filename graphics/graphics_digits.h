#pragma once
// Nodes that split a value into what readouts show: decimal digits, drum angles, clock parts and
// the position of a text in a list. Every output reads its inputs anew.
#include "graphics/graphics_evaluation.h"

class graphics_digits : public graphics
{
    ZV_DECLARE_TYPE(graphics_digits)
public:
    float64 Output1() { return Digit(0); }
    float64 Output10() { return Digit(1); }
    float64 Output100() { return Digit(2); }
    float64 Output1000() { return Digit(3); }
    float64 Output10000() { return Digit(4); }
    float64 OutputSign();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    graphics_evaluation evaluation;

private:
    // The digit of weight 10^place of the rounded magnitude.
    float64 Digit(int32 place);
};

// Angles of the digit drums of a counter; each drum turns in whole steps.
class graphics_drum_gauge : public graphics
{
    ZV_DECLARE_TYPE(graphics_drum_gauge)
public:
    // Ten digit steps cover this fraction of a turn.
    static constexpr float64 kDrumFactor = 0.93;

    float64 Output1() { return Drum(0); }
    float64 Output10() { return Drum(1); }
    float64 Output100() { return Drum(2); }
    float64 Output1000() { return Drum(3); }
    float64 Output10000() { return Drum(4); }
    float64 OutputSign();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvgetinput<float64> InputEnable;
    float64 Scaling = 1.0;
    graphics_evaluation evaluation;

private:
    float64 Drum(int32 place);
};

// Seconds into hours, minutes and seconds; negative times count down with negative parts.
class graphics_sec_to_hms : public graphics
{
    ZV_DECLARE_TYPE(graphics_sec_to_hms)
public:
    float64 Hours() { return Part(3600, 0); }
    float64 Hours12() { return Part(3600, 12); }
    float64 Hours24() { return Part(3600, 24); }
    float64 Minutes() { return Part(60, 0); }
    float64 Minutes60() { return Part(60, 60); }
    float64 Seconds60() { return Part(1, 60); }
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    graphics_evaluation evaluation;

private:
    // (whole seconds / unit) mod modulus; modulus 0 takes the quotient as it is.
    float64 Part(int32 unit, int32 modulus);
};

// Position of the input text in Map; 0 when it is not there.
class graphics_text_index : public graphics
{
    ZV_DECLARE_TYPE(graphics_text_index)
public:
    float64 Output();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvstring> Input;
    zvslist<zvstring> Map;
    graphics_evaluation evaluation;
};
