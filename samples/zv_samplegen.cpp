// zv_samplegen TEXT_FOLDER OUTPUT
//
// Writes the sample aircraft's source folders OUTPUT/trainer/, OUTPUT/helicopter/ and
// OUTPUT/airliner/ (the description texts are taken from TEXT_FOLDER) and OUTPUT/config.zvc with
// their output roots. Files whose bytes did not change are left as they are.
#include "samples/sample_aircraft.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zv_samplegen TEXT_FOLDER OUTPUT\n");
        return 2;
    }
    return sample_aircraft::WriteAll(argv[1], argv[2]);
}
