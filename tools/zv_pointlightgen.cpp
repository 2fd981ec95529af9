// zv_pointlightgen FOLDER
//
// Writes the scene's point-light data into FOLDER: the sphere model pointlight_sphere.zvb and the
// glow sprite pointlight_color.qtx.
#include "tools/zv_pointlight_data.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zv_pointlightgen FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (WritePointLightSphere("zv_pointlightgen", (folder + "pointlight_sphere.zvb").c_str()) != 0)
        return 1;
    return WritePointLightSprite("zv_pointlightgen", (folder + "pointlight_color.qtx").c_str());
}
