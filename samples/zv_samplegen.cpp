// zv_samplegen TEXT_FOLDER OUTPUT
//
// Writes the sample aircraft's source folder OUTPUT/trainer/ (the description texts are taken from
// TEXT_FOLDER) and OUTPUT/config.zvc with its output roots.
#include "samples/sample_trainer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zv_samplegen TEXT_FOLDER OUTPUT\n");
        return 2;
    }
    return sample_trainer::Write(argv[1], argv[2]);
}
