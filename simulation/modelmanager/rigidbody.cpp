#include "simulation/modelmanager/rigidbody.h"

ZV_REGISTER_ROOT_TYPE(rigidbody, zv_no_properties)

// A reference written as "no conversion defined" in text files.
void zvtypeinfo::AddLinkRigidbody(const zvstring_literal& name, int32 offset, uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_reference<rigidbody, false>(name, flags, offset));
}
