// Colour maps, normal maps, uv masks and repaint folders: what the texture conversion calls of
// them. Until they are built a colour map writes nothing, a normal map writes nothing but counts
// its progress, no mask is drawn and no repaint folder is selected.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"

void convert_aircraft::ConvertColourMap(convert_texture&, const convert_texture_paths&) {}

void convert_aircraft::CreateNormalMap(convert_texture&, const convert_texture_paths&)
{
    Controller->AddProgress(0.3);
    Controller->AddProgress(0.7);
}

void convert_aircraft::RenderUvMask(zvxglscene&, zvxglmaterial&, const convert_texture_paths&) {}

zvslist<zvstring> convert_aircraft::CollectRepaintFolders(const convert_texture_paths&) { return {}; }
