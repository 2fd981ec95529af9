#pragma once
// Airfoil of the aerodynamic model: a passive element holding section coefficients that lifting
// elements link by name. An attached-flow set and a stalled-flow set are blended by how far the
// normal flow component lies from the attached centre, so one small table covers attached flow,
// stall and flat-plate flow.
#include "simulation/modelmanager/zvuniverse.h"

#include <cmath>

class airfoil : public zvuniverse
{
    ZV_DECLARE_TYPE(airfoil)
public:
    // Links to an airfoil are written as its Name, so a description names its sections.
    static constexpr bool kLinkWritesName = true;
    static constexpr int32 kCoefficientCount = 18;

    struct coefficients
    {
        float64 Cl = 0.0;
        float64 Cd = 0.0;
        float64 Cm = 0.0;
    };

    airfoil();

    // 1 within range of the centre, 0 beyond range + stall_range, a smooth step between.
    static float64 AttachmentFactor(float64 a, float64 center, float64 range, float64 stall_range);

    // x: chordwise and a: normal component of the unit motion of the section through the air;
    // b: flow quality (attached flow needs b >= 1); f: flap deflection (rad). With an attachment
    // slot the blend uses the slot's value and the slot receives the instantaneous factor.
    coefficients GetCoefficients(float64 x, float64 a, float64 b, float64 f, float64* attachment = nullptr) const;

    // Every coefficient becomes (1 - t) root + t tip; the name stays.
    void Interpolate(const airfoil& root, const airfoil& tip, float64 t);

    float64 Cl0 = 0.0;
    float64 Cd0 = 0.01;
    float64 Cm0 = 0.0;
    float64 ClAlpha = 6.28;
    float64 CdAlpha = 0.4;
    float64 CmAlpha = 0.0;
    float64 ClFlap = 1.5;
    float64 CdFlap = 0.0;
    float64 CmFlap = -0.2;
    float64 Cd0Base = 0.005;
    float64 ClAlphaBase = 2.4;
    float64 CdAlphaBase = 1.8;
    float64 CmAlphaBase = -0.45;
    float64 ClFlapBase = 0.0;
    float64 AttachedCenter = 0.0;
    float64 AttachedRange = 0.15;
    float64 StallRange = 0.2;
    float64 AttachedCenterFlap = -0.12;

private:
    // The doubles nearest 8/3 and 4/3: the pieces meet at t = 0.25 and 0.75 with value and slope.
    static constexpr float64 kEightThirds = 2.6666666666666665;
    static constexpr float64 kFourThirds = 1.3333333333333333;
};

// Both inline: every strip and blade station of every evaluation calls them.
inline float64 airfoil::AttachmentFactor(float64 a, float64 center, float64 range, float64 stall_range)
{
    const float64 d = std::fabs(a - center);
    // A NaN distance counts as attached.
    if (!(d > range))
        return 1.0;
    // Also where stall_range is 0, so the step below never divides by it.
    if (d >= range + stall_range)
        return 0.0;
    const float64 t = (range + stall_range - d) / stall_range;
    if (t < 0.25)
        return kEightThirds * (t * t);
    if (t > 0.75)
        return 1.0 - kEightThirds * ((1.0 - t) * (1.0 - t));
    return (t - 0.5) * kFourThirds + 0.5;
}

inline airfoil::coefficients airfoil::GetCoefficients(float64 x, float64 a, float64 b, float64 f,
                                                      float64* attachment) const
{
    const bool forward = x >= 0.0;
    // Flow from the trailing edge sees the flap the other way round.
    if (!forward)
        f = -f;

    const float64 cl_stalled = f * ClFlapBase - a * ClAlphaBase;
    const float64 cd_stalled = a * a * CdAlphaBase + Cd0Base;
    float64 cm_stalled = -a * CmAlphaBase;
    if (!forward)
        cm_stalled = cm_stalled - 0.5 * cl_stalled * x * x;

    const float64 cl_attached = f * ClFlap + Cl0 - a * ClAlpha;
    const float64 cd_attached = f * f * CdFlap + Cd0 + a * a * CdAlpha;
    const float64 cm_attached = f * CmFlap + Cm0 - a * CmAlpha;

    const float64 k = AttachmentFactor(a, f * AttachedCenterFlap + AttachedCenter, AttachedRange, StallRange);
    float64 u;
    if (attachment)
    {
        // The caller's lagged state blends; the instantaneous factor is its target.
        u = *attachment;
        *attachment = k;
    }
    else
        u = x > 0.0 ? k : 0.0;
    if (!(b >= 1.0))
        u = 0.0;

    coefficients result;
    result.Cl = u * cl_attached + (1.0 - u) * cl_stalled;
    result.Cd = u * cd_attached + (1.0 - u) * cd_stalled;
    result.Cm = u * cm_attached + (1.0 - u) * cm_stalled;
    return result;
}

// The section that the airfoil links of one element class point to until a description links
// another: one per class, shared by its elements, built with the airfoil defaults on first use
// and destroyed at exit. A class may change coefficients of its own default.
template <typename Owner>
airfoil& airfoil_class_default()
{
    static airfoil section;
    return section;
}
