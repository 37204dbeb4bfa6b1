// Writes the pictures the load figures read into the folder given: a stand-in for the
// sample picture, the noisy worst case and the flat one.
#include <cstdio>
#include <string>

#include "PcxWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = WriteBytes(dir + "/natural.pcx", EncodePcx(320, 200, NaturalPicture(), RampPalette())) &&
              WriteBytes(dir + "/noisy.pcx", EncodePcx(320, 200, NoisyPicture(), RampPalette())) &&
              WriteBytes(dir + "/flat.pcx", EncodePcx(320, 200, FlatPicture(), RampPalette()));
    if (!ok) std::perror(dir.c_str());
    return ok ? 0 : 1;
}
