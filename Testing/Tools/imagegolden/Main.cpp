// imagegolden ACTUAL.png NAME [--moving X Y W H MIN]...: compares the image
// with Testing/Golden/NAME.png pixel for pixel (with KIV_WRITE_GOLDENS set,
// writes it there instead). A moving rectangle (something animated, whose
// pose follows the wall clock, or drawn from random numbers) is left out of
// the comparison; instead at least MIN of its pixels must stand out from the
// colour at its top-left corner by more than 24/255 in a channel, so that
// what moves is there. Several rectangles may be given.
// Exit 0 on a match or a write, 1 on a mismatch (the actual and difference
// images go to the failure folder), 2 on bad arguments or an unreadable
// image.
//
// imagegolden --differs-within A.png B.png X Y W H [X Y W H ...]: compares
// two images of one size: they must be the same outside the rectangles, and
// inside each rectangle at least one pixel must differ. Exit 0 when so, 1
// when not (the pixels counted on the error stream), 2 as above.
//
// imagegolden --stands-out A.png X Y W H MIN: at least MIN pixels of the
// rectangle stand out from the colour at its top-left corner, as for a
// moving rectangle, with no golden compared (something drawn over a cleared
// background is there). Prints the count; exit 0 when so, 1 when not, 2 as
// above.
//
// imagegolden --colours A.png: prints the image's size and its four most
// common colours (RRGGBBAA and their pixel counts) on one line, so that a
// failing comparison can say what each side showed. Exit 0, 2 as above.
//
// Any form may begin with --crop X Y W H: every image read is cut to
// that rectangle first (which must lie inside it), and the rest works on
// the cut images, so that a part of a frame that holds something random
// elsewhere is compared on its own.
#include "Testing/ImageGolden.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    std::fprintf(stderr, "usage: imagegolden [--crop X Y W H] ACTUAL.png NAME [--moving X Y W H MIN]...\n"
                         "       imagegolden [--crop X Y W H] --differs-within A.png B.png X Y W H [X Y W H ...]\n"
                         "       imagegolden [--crop X Y W H] --stands-out A.png X Y W H MIN\n"
                         "       imagegolden [--crop X Y W H] --colours A.png\n");
    return 2;
}

// The rectangle that every image read is cut to; none when not given.
struct Crop {
    uint32_t x = 0, y = 0, w = 0, h = 0;
    bool given = false;
};
Crop gCrop;

// Reads the PNG and cuts it to the crop rectangle when one is given.
bool readImage(const char* path, Kiv::Testing::RgbaImage& image, std::string& error)
{
    if (!Kiv::Testing::readPng(path, image, error))
        return false;
    if (!gCrop.given)
        return true;
    if (uint64_t(gCrop.x) + gCrop.w > image.width || uint64_t(gCrop.y) + gCrop.h > image.height) {
        error = std::string(path) + ": the crop rectangle does not lie inside the " + std::to_string(image.width) +
                "x" + std::to_string(image.height) + " image";
        return false;
    }
    Kiv::Testing::RgbaImage cut;
    cut.width = gCrop.w;
    cut.height = gCrop.h;
    cut.rgba.resize(size_t(gCrop.w) * gCrop.h * 4);
    for (uint32_t y = 0; y < gCrop.h; ++y)
        std::memcpy(&cut.rgba[size_t(y) * gCrop.w * 4], &image.rgba[(size_t(gCrop.y + y) * image.width + gCrop.x) * 4],
                    size_t(gCrop.w) * 4);
    image = std::move(cut);
    return true;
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

struct Rectangle {
    uint32_t x = 0, y = 0, w = 0, h = 0;
    bool contains(uint32_t px, uint32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool samePixel(const Kiv::Testing::RgbaImage& a, const Kiv::Testing::RgbaImage& b, uint32_t x, uint32_t y)
{
    const size_t at = (size_t(y) * a.width + x) * 4;
    return a.rgba[at] == b.rgba[at] && a.rgba[at + 1] == b.rgba[at + 1] && a.rgba[at + 2] == b.rgba[at + 2] &&
           a.rgba[at + 3] == b.rgba[at + 3];
}

int differsWithin(int argc, char** argv)
{
    if (argc < 8 || (argc - 4) % 4 != 0)
        return usage();
    Kiv::Testing::RgbaImage images[2];
    std::string error;
    for (int i = 0; i < 2; ++i)
        if (!readImage(argv[2 + i], images[i], error)) {
            std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
            return 2;
        }
    const Kiv::Testing::RgbaImage& a = images[0];
    const Kiv::Testing::RgbaImage& b = images[1];
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "imagegolden: %ux%u against %ux%u\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    std::vector<Rectangle> rectangles;
    for (int i = 4; i < argc; i += 4) {
        Rectangle r;
        uint32_t* fields[4] = {&r.x, &r.y, &r.w, &r.h};
        for (int k = 0; k < 4; ++k)
            if (!readNumber(argv[i + k], *fields[k]))
                return usage();
        if (r.w == 0 || r.h == 0 || r.x + r.w > a.width || r.y + r.h > a.height) {
            std::fprintf(stderr, "imagegolden: a rectangle does not lie inside the %ux%u image\n", a.width, a.height);
            return 2;
        }
        rectangles.push_back(r);
    }
    uint64_t outside = 0;
    std::vector<uint64_t> inside(rectangles.size(), 0);
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            if (samePixel(a, b, x, y))
                continue;
            bool within = false;
            for (size_t r = 0; r < rectangles.size(); ++r)
                if (rectangles[r].contains(x, y)) {
                    ++inside[r];
                    within = true;
                }
            outside += within ? 0 : 1;
        }
    int result = 0;
    if (outside) {
        std::fprintf(stderr, "imagegolden: %llu pixels differ outside the rectangles\n", (unsigned long long)outside);
        result = 1;
    }
    for (size_t r = 0; r < rectangles.size(); ++r)
        if (!inside[r]) {
            std::fprintf(stderr, "imagegolden: no pixel differs inside rectangle %zu\n", r + 1);
            result = 1;
        }
    return result;
}

int standsOut(int argc, char** argv)
{
    if (argc != 8)
        return usage();
    Moving rectangle;
    uint32_t* fields[5] = {&rectangle.x, &rectangle.y, &rectangle.w, &rectangle.h, &rectangle.min};
    for (int i = 0; i < 5; ++i)
        if (!readNumber(argv[3 + i], *fields[i]))
            return usage();
    Kiv::Testing::RgbaImage image;
    std::string error;
    if (!readImage(argv[2], image, error)) {
        std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
        return 2;
    }
    if (rectangle.w == 0 || rectangle.h == 0 || rectangle.x + rectangle.w > image.width ||
        rectangle.y + rectangle.h > image.height) {
        std::fprintf(stderr, "imagegolden: the rectangle does not lie inside the %ux%u image\n", image.width,
                     image.height);
        return 2;
    }
    const uint32_t count = standingOut(image, rectangle);
    std::printf("%u pixels stand out\n", count);
    if (count < rectangle.min) {
        std::fprintf(stderr, "imagegolden: %u pixels of the rectangle stand out, fewer than %u\n", count,
                     rectangle.min);
        return 1;
    }
    return 0;
}

int colours(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    Kiv::Testing::RgbaImage image;
    std::string error;
    if (!readImage(argv[2], image, error)) {
        std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
        return 2;
    }
    std::map<uint32_t, uint64_t> counts;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        ++counts[(uint32_t(image.rgba[i]) << 24) | (uint32_t(image.rgba[i + 1]) << 16) |
                 (uint32_t(image.rgba[i + 2]) << 8) | image.rgba[i + 3]];
    std::vector<std::pair<uint64_t, uint32_t>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    // Most common first; equal counts by colour, so the line repeats.
    std::sort(byCount.begin(), byCount.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::printf("%ux%u", image.width, image.height);
    for (size_t i = 0; i < byCount.size() && i < 4; ++i)
        std::printf(" %08X x%llu", byCount[i].second, (unsigned long long)byCount[i].first);
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::string(argv[1]) == "--crop") {
        uint32_t* fields[4] = {&gCrop.x, &gCrop.y, &gCrop.w, &gCrop.h};
        for (int i = 0; i < 4; ++i)
            if (!readNumber(argv[2 + i], *fields[i]))
                return usage();
        if (gCrop.w == 0 || gCrop.h == 0)
            return usage();
        gCrop.given = true;
        argv[5] = argv[0];
        argc -= 5;
        argv += 5;
    }
    if (argc >= 2 && std::string(argv[1]) == "--differs-within")
        return differsWithin(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--stands-out")
        return standsOut(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--colours")
        return colours(argc, argv);
    if (argc < 3 || (argc - 3) % 6 != 0)
        return usage();
    std::vector<Moving> movings;
    for (int at = 3; at < argc; at += 6) {
        if (std::string(argv[at]) != "--moving")
            return usage();
        Moving moving;
        uint32_t* fields[5] = {&moving.x, &moving.y, &moving.w, &moving.h, &moving.min};
        for (int i = 0; i < 5; ++i)
            if (!readNumber(argv[at + 1 + i], *fields[i]))
                return usage();
        moving.given = true;
        movings.push_back(moving);
    }
    Kiv::Testing::RgbaImage image;
    std::string error;
    if (!readImage(argv[1], image, error)) {
        std::fprintf(stderr, "imagegolden: %s\n", error.c_str());
        return 2;
    }
    for (const Moving& moving : movings)
        if (moving.w == 0 || moving.h == 0 || moving.x + moving.w > image.width || moving.y + moving.h > image.height) {
            std::fprintf(stderr, "imagegolden: the moving rectangle does not lie inside the %ux%u image\n", image.width,
                         image.height);
            return 2;
        }
    for (const Moving& moving : movings) {
        const uint32_t count = standingOut(image, moving);
        if (count < moving.min) {
            std::fprintf(stderr, "imagegolden: %u pixels of the moving rectangle stand out, fewer than %u\n", count,
                         moving.min);
            return 1;
        }
    }
    if (!movings.empty()) {
        Kiv::Testing::RgbaImage golden;
        const std::string goldenPath = Kiv::Testing::sourcePath("Testing/Golden/" + std::string(argv[2]) + ".png");
        if (!std::getenv("KIV_WRITE_GOLDENS") && Kiv::Testing::readPng(goldenPath, golden, error) &&
            golden.width == image.width && golden.height == image.height)
            for (const Moving& moving : movings)
                coverWithGolden(image, golden, moving);
    }
    const std::string mismatch = Kiv::Testing::matchOrWriteGolden(image, argv[2], true);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "imagegolden: %s\n", mismatch.c_str());
        return 1;
    }
    return 0;
}
