#include "simulation/modelmanager/zvmodelmanager.h"

void zvmodelmanager::SetChanged() { changed = 1; }
