#pragma once
// Small description texts for the instrument tests, and the harness's frame: at the default place
// world x is up, y east and z north; a body placed with heading 0 has its nose north, its y axis
// west and its z axis up.
#include "simulation/aerodynamics/zvatmosphere.h"

#include <cstdio>
#include <string>

namespace instrument_text
{
inline std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

inline std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

inline std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string Vector(const std::string& name, double x, double y, double z)
{
    return Line("vector3_float64", name, Number(x) + " " + Number(y) + " " + Number(z));
}

inline std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

inline std::string Body(const std::string& body = "airframe") { return Line("pointer", "Body", body); }

// A body of 1 kg; rows of B0 are its x, y and z axes in model coordinates.
inline std::string Airframe(const std::string& settings = "", const std::string& type = "rigidbody")
{
    return Block(type, "airframe", Line("float64", "Mass", "1") + settings);
}

inline std::string Axes(double x0, double x1, double x2, double y0, double y1, double y2, double z0, double z1,
                        double z2)
{
    std::string text;
    for (double v : {x0, x1, x2, y0, y1, y2, z0, z1, z2})
        text += (text.empty() ? "" : " ") + Number(v);
    return Line("matrix3_float64", "B0", text);
}

// A force on the airframe's reference point along a model direction, in newtons.
inline std::string Push(const std::string& name, double x, double y, double z, double newtons)
{
    return Block("force", name,
                 Body() + Vector("X0", x, y, z) + Line("float64", "MaxForce", Number(newtons)) + Input("Control", "1"));
}

// The airframe's weight carried: with nothing else it rests.
inline std::string Hover() { return Push("lift", 0, 0, 1, 9.81); }

// The same air velocity everywhere while in scope.
class steady_wind : public zvwind_provider
{
public:
    explicit steady_wind(const zvvector3d& v) : velocity(v), previous(zvatmosphere::GetWindProvider())
    {
        zvatmosphere::SetWindProvider(this);
    }
    ~steady_wind() override { zvatmosphere::SetWindProvider(previous); }
    steady_wind(const steady_wind&) = delete;
    steady_wind& operator=(const steady_wind&) = delete;

    zvvector3d GetWindAt(float64, const zvvector3d&, int32, float64) override { return velocity; }

    zvvector3d velocity;

private:
    zvwind_provider* previous;
};
}  // namespace instrument_text
