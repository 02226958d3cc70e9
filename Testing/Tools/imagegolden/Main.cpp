// imagegolden ACTUAL.png NAME: compares the image with
// Testing/Golden/NAME.png pixel for pixel (with KIV_WRITE_GOLDENS set,
// writes it there instead). Exit 0 on a match or a write, 1 on a mismatch
// (the actual and difference images go to the failure folder), 2 on bad
// arguments or an unreadable image.
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegolden ACTUAL.png NAME\n");
        return 2;
    }
    Kiv::Testing::RgbaImage image;
    std::string error;
    if (!Kiv::Testing::readPng(argv[1], image, error)) {
        std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
        return 2;
    }
    const std::string mismatch = Kiv::Testing::matchOrWriteGolden(image, argv[2], true);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "imagegolden: %s\n", mismatch.c_str());
        return 1;
    }
    return 0;
}
