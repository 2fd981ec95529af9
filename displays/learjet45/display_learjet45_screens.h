#pragma once
// Screens 1 to 3 and the system pages they share.
#include "displays/learjet45/display_learjet45.h"
#include "displays/learjet45/display_learjet45_eicas.h"
#include "displays/learjet45/display_learjet45_mfd.h"
#include "displays/learjet45/display_learjet45_pages.h"
#include "displays/learjet45/display_learjet45_radio.h"
