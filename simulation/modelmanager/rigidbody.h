#pragma once
// Rigid body of the multibody model. So far only its registration and name: references to rigid
// bodies are resolved and checked against this type.
#include "foundation/zvpropertyinfo.h"

class rigidbody
{
    ZV_DECLARE_TYPE(rigidbody)
public:
    virtual ~rigidbody() = default;
    zvstring Name;
};
