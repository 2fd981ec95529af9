#pragma once
// Instruments that are small mechanisms: each makes one sub-body that the model carries among its
// dynamics, and pushes it every update with springs, dampers, stops and a magnet while gravity and
// the airframe's motion do the rest. A g-meter (a test mass on a stiff spring), a balance ball in
// a curved tube and a floating compass card on a pivot.
//
// Without a body, or before the sub-body exists, an instrument adds no force and reads 0; the
// g-meter then reads one g.
#include "simulation/modelmanager/rigidbody.h"

// The mounting shared by the three: R0 and the axes in model coordinates, their body-frame
// counterparts once initialised.
class sub_body_instrument : public zvuniverse
{
public:
    sub_body_instrument();

    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d R0l;
    zvvector3d X0l{1, 0, 0};
    zvvector3d Y0l{0, 1, 0};
    zvvector3d Z0l{0, 0, 1};

protected:
    // R0 beyond a few kilometres, or axes that are no frame, get their error line and a safe value.
    void CheckMounting();
    // The instrument point as a world lever from the body's position.
    zvvector3d Lever() const;
    zvvector3d WorldAxis(const zvvector3d& local) const;
};

class accelerometer : public sub_body_instrument
{
    ZV_DECLARE_TYPE(accelerometer)
public:
    static constexpr float64 kOneG = 9.81;

    zvslist<zvuniverse*> CreateSubElements() override;
    void Update(float64 time) override;
    void Refresh() override { Reset(0.0); }

    // Specific force along Z0, m/s^2.
    float64 Acceleration() const;
    float64 MaximumPositiveAcceleration() const { return Maximum; }
    float64 MaximumNegativeAcceleration() const { return Minimum; }
    void Reset(float64);

    pointmass* SubBody = nullptr;
    float64 Maximum = kOneG;
    float64 Minimum = kOneG;

private:
    // The test mass's offset from its anchor and its velocity relative to it; false without
    // a body or a test mass.
    bool Deflection(zvvector3d& offset, zvvector3d& relative_velocity) const;
};

class balance_indicator : public sub_body_instrument
{
    ZV_DECLARE_TYPE(balance_indicator)
public:
    zvslist<zvuniverse*> CreateSubElements() override;
    // Corrects a setting that would throw the ball off, with a line naming it, then mounts it: R0
    // within +-1e4 m (else the origin), X0 Y0 Z0 a frame (else the model's axes; then made unit),
    // Radius and Limit 1e-6 to 10 m, Damping 0 to 5 N s/m (else their defaults).
    void Initialise() override;
    void Update(float64 time) override;

    // The ball's travel along Y0 in units of Limit: about +-1 at the stops.
    float64 Output() const;

    float64 Radius = 0.1;
    float64 Limit = 0.02;
    float64 Damping = 0.5;
    pointmass* SubBody = nullptr;
};

class magnetic_compass : public sub_body_instrument
{
    ZV_DECLARE_TYPE(magnetic_compass)
public:
    zvslist<zvuniverse*> CreateSubElements() override;
    // Corrects a setting that would throw the card off, with a line naming it, then mounts it: R0
    // within +-1e4 m, X0 Y0 Z0 a frame, MaximumTilt 0 to 1 (else 0.4).
    void Initialise() override;
    void Update(float64 time) override;
    // Swings the card onto the field.
    void Refresh() override;

    // The card is read from its own body ("<Name>Card").
    float64 Position() const { return 0.0; }

    float64 MaximumTilt = 0.4;
    zvvector3d CardAxis{0, 0, 1};        // model coordinates
    zvvector3d PivotOffset{0, 0, 0.001};  // card coordinates
    rigidbody* SubBody = nullptr;
};
