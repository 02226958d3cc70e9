// imagegolden ACTUAL.png NAME [--moving X Y W H MIN]: compares the image with
// Testing/Golden/NAME.png pixel for pixel (with KIV_WRITE_GOLDENS set,
// writes it there instead). A moving rectangle (something animated, whose
// pose follows the wall clock) is left out of the comparison; instead at
// least MIN of its pixels must stand out from the colour at its top-left
// corner by more than 24/255 in a channel, so that what moves is there.
// Exit 0 on a match or a write, 1 on a mismatch (the actual and difference
// images go to the failure folder), 2 on bad arguments or an unreadable
// image.
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Moving {
    uint32_t x = 0, y = 0, w = 0, h = 0, min = 0;
    bool given = false;
};

bool readNumber(const char* text, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > 100000)
        return false;
    out = uint32_t(value);
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: imagegolden ACTUAL.png NAME [--moving X Y W H MIN]\n");
    return 2;
}

// How many pixels of the rectangle stand out from its corner's colour.
uint32_t standingOut(const Kiv::Testing::RgbaImage& image, const Moving& moving)
{
    const uint8_t* corner = &image.rgba[(size_t(moving.y) * image.width + moving.x) * 4];
    uint32_t count = 0;
    for (uint32_t y = moving.y; y < moving.y + moving.h; ++y)
        for (uint32_t x = moving.x; x < moving.x + moving.w; ++x) {
            const uint8_t* pixel = &image.rgba[(size_t(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(pixel[c]) - int(corner[c])) > 24) {
                    ++count;
                    break;
                }
        }
    return count;
}

// The rectangle painted with the golden's pixels, so the comparison leaves it out.
void coverWithGolden(Kiv::Testing::RgbaImage& image, const Kiv::Testing::RgbaImage& golden, const Moving& moving)
{
    for (uint32_t y = moving.y; y < moving.y + moving.h; ++y)
        for (uint32_t x = moving.x; x < moving.x + moving.w; ++x)
            for (int c = 0; c < 4; ++c)
                image.rgba[(size_t(y) * image.width + x) * 4 + c] = golden.rgba[(size_t(y) * golden.width + x) * 4 + c];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 9)
        return usage();
    Moving moving;
    if (argc == 9) {
        if (std::string(argv[3]) != "--moving")
            return usage();
        uint32_t* fields[5] = {&moving.x, &moving.y, &moving.w, &moving.h, &moving.min};
        for (int i = 0; i < 5; ++i)
            if (!readNumber(argv[4 + i], *fields[i]))
                return usage();
        moving.given = true;
    }
    Kiv::Testing::RgbaImage image;
    std::string error;
    if (!Kiv::Testing::readPng(argv[1], image, error)) {
        std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
        return 2;
    }
    if (moving.given) {
        if (moving.w == 0 || moving.h == 0 || moving.x + moving.w > image.width || moving.y + moving.h > image.height) {
            std::fprintf(stderr, "imagegolden: the moving rectangle does not lie inside the %ux%u image\n", image.width,
                         image.height);
            return 2;
        }
        const uint32_t count = standingOut(image, moving);
        if (count < moving.min) {
            std::fprintf(stderr, "imagegolden: %u pixels of the moving rectangle stand out, fewer than %u\n", count,
                         moving.min);
            return 1;
        }
        Kiv::Testing::RgbaImage golden;
        const std::string goldenPath = Kiv::Testing::sourcePath("Testing/Golden/" + std::string(argv[2]) + ".png");
        if (!std::getenv("KIV_WRITE_GOLDENS") && Kiv::Testing::readPng(goldenPath, golden, error) &&
            golden.width == image.width && golden.height == image.height)
            coverWithGolden(image, golden, moving);
    }
    const std::string mismatch = Kiv::Testing::matchOrWriteGolden(image, argv[2], true);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "imagegolden: %s\n", mismatch.c_str());
        return 1;
    }
    return 0;
}
