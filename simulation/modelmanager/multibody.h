#pragma once
// Rigid bodies joined by hinges and slides move as one tree in reduced coordinates: the root flies
// freely (or is held), every other body follows its parent through one joint coordinate. The
// dynamics are the articulated-body recursion in body-fixed coordinates.
//
// Conventions here: matrices in column-vector form, element (r, c) at m[3c + r], which are the
// same nine numbers as the bodies' row-vector matrices. Motion vectors are (angular; linear),
// force vectors (linear; angular); a spatial matrix is four 3 x 3 blocks (zvmatrix6d's layout).
#include "simulation/modelmanager/rigidbody.h"

class multibody_joint;
class zvmodelmanager;

namespace zvspatial
{
zvmatrix6d Product(const zvmatrix6d& a, const zvmatrix6d& b);
// The same bits as Product when the top-right block of `lower` is zero (a joint's X or XT): the
// products with that block are left out while the other factor is finite there.
zvmatrix6d ProductWithLower(const zvmatrix6d& a, const zvmatrix6d& lower);
zvmatrix6d LowerProduct(const zvmatrix6d& lower, const zvmatrix6d& b);
void LowerProduct(const zvmatrix6d& lower, const float64* v, float64* out);
void Product(const zvmatrix6d& a, const float64* v, float64* out);
void AddInPlace(zvmatrix6d& into, const zvmatrix6d& a);
// The power pairing m . f of a motion and a force vector.
float64 Pairing(const float64* motion, const float64* force);
}  // namespace zvspatial

struct zvmultibody_link
{
    float64 q = 0;
    float64 qdot = 0;
    float64 qddot = 0;
    zvvector3d b;
    zvvector3d anchorParent;
    zvvector3d axis;
    float64 c[6] = {};
    float64 S[6] = {};
    float64 a[6] = {};
    float64 tau = 0;
    zvvector3d r;
    float64 p[6] = {};
    zvmatrix6d IA;
    zvmatrix3d E = zvmatrix3d::Identity();
    zvmatrix3d E0 = zvmatrix3d::Identity();
    zvvector3d omega;
    zvvector3d v;
    float64 invD = 0;
    float64 u = 0;
    zvmatrix6d XT;
    zvmatrix6d X;
    float64 initialVelocity = 0;
    float64 Kp = 0, Kd = 0, Deadband = 0, Friction = 0;
    float64 frictionBound = 0;
    uint32 type = 0;  // 1 = slide, else hinge
    uint32 parent = 0;
    rigidbody* body = nullptr;
    multibody_joint* joint = nullptr;
};

// Not a registered type: it answers the element base's type info and never occurs in files.
class zvmultibody : public zvuniverse
{
public:
    static constexpr uint32 kSlide = 1;

    zvmultibody(rigidbody* root, int32 n);

    void SetJoint(uint32 type, uint32 parent, uint32 index, const zvvector3d& axis, const zvvector3d& anchorParent,
                  const zvvector3d& anchorChild, float64 initialVelocity, float64 Kp, float64 Kd, float64 Deadband,
                  float64 Friction);
    void SetJointElement(uint32 index, multibody_joint* joint);
    void InitialiseJoints();
    void UpdateKinematics();

    void CollectModelInfo(zvmodel_summary& summary) override;
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void ProjectState() override;
    void Refresh() override;
    void WriteOutputs(zvmessagepump& pump) override;

    uint32 LinkCount() const { return uint32(links.count); }

    zvslist<zvmultibody_link> links;

private:
    bool RootFixed() const { return links[0].body->fixed; }
    bool Locked(const zvmultibody_link& link) const;
    // The prescribed acceleration of a locked joint.
    float64 LockedAcceleration(const zvmultibody_link& link) const;
};

class multibody_joint : public zvuniverse
{
    ZV_DECLARE_TYPE(multibody_joint)
public:
    multibody_joint();

    void Scale(float64 length_factor, float64 mass_factor) override;
    void PostInitialise() override;

    // Outside a system: the stored value; inside: q of the link.
    float64 GetValue() const;
    void SetValue(float64 value);
    float64 Position() const;
    float64 Speed() const;
    void AddForce(float64 value);
    void AddFriction(float64 value);
    // Computes the joint vectors and E0 with parent and child and gives them to the system.
    void Attach(rigidbody* parent, rigidbody* child, uint32 parent_index);

    rigidbody* Body0 = nullptr;
    rigidbody* Body1 = nullptr;
    zvvector3d X0{1, 0, 0};
    zvvector3d axis{1, 0, 0};
    zvvector3d R0;
    zvvector3d anchor_parent;
    zvvector3d anchor_child;
    zvmultibody* system = nullptr;
    uint32 link_index = 0;
    uint32 Type = 0;
    float64 Kp = 0;
    float64 Kd = 0;
    float64 Deadband = 0;
    float64 Friction = 0;
    float64 InitialVelocity = 0;
    float64 value = 0;
    zvgetinput<float64> InputLock;
    zvgetinput<float64> InputPosition;

private:
    zvmultibody_link* Link() const;
};

// Groups the bodies of the "multibody_joint" elements of the manager's dynamics list into trees;
// each tree becomes one owned zvmultibody at the end of the dynamics list and its bodies move to
// the absorbed list. Groups that are no tree stay ordinary bodies (an error line names a body).
void BuildMultibodySystems(zvmodelmanager& manager, bool verbose);
