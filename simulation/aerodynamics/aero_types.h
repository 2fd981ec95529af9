#pragma once
// The element types of the aerodynamics, registered together at program start in one fixed order,
// so that descriptions can create them by name before the first one is read.
#include "foundation/zvslist.h"

class zvtypeinfo;

const zvslist<zvtypeinfo*>& aero_element_types();
