/*
 * Turns a text description of a picture, one keyword to a line, into the bytes of a texture with
 * named regions. Both entry points run compileSource and differ only in whether shaped regions are
 * allowed. The lines are first read and checked into local state; whatever depends on the
 * picture's size waits until all of them are read, so the size may stand anywhere. Then shaped
 * regions get their places, every region is checked against the picture, and only after that are
 * pixels drawn: a look-up table or a plain picture, with the shapes on top. A failure returns
 * false with a message in error and leaves bytes as it was.
 */
#include "Tools/kivdata/TextureSource.h"

#include "Tools/kivdata/SourceLines.h"

#include "Testing/AtlasWriter.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

namespace Kiv::Tools {

namespace {

// Applies to both sides of the picture and to region numbers, which keeps the casts to uint16_t
// below exact. It also caps a look-up table at 1024 x 32, since its width is the square of its
// height.
constexpr uint32_t kMaxSide = 1024;
// A ring's hole, as a share of its radius.
constexpr double kRingInner = 0.7;

// Red, green, blue, alpha, opaque white unless told otherwise. Values run 0 to 255, except in
// Lookup's tint, which is scaled to 0 to 1 once read.
struct Colour {
    double channel[4] = {255, 255, 255, 255};
};

// Blends from the base colour at distance inner to this colour at distance outer, measured from
// the picture's centre with 1 at the middle of each side. compileSource makes sure that inner <
// outer, without which drawPicture would divide by zero.
struct Falloff {
    bool on = false;
    double inner = 0;
    double outer = 1;
    Colour colour;
};

// The rest of the line holds exactly `count` numbers (and nothing else).
bool readNumbers(std::istringstream& words, size_t count, std::vector<double>& out)
{
    // Cleared first, so callers can use one vector for line after line.
    out.clear();
    for (std::string word; words >> word;) {
        size_t used = 0;
        double value = 0;
        try {
            // stod throws on words that are no number or are out of range; either way the line is
            // refused.
            value = std::stod(word, &used);
        } catch (...) {
            return false;
        }
        // stod stops at the first character it can't use, so "12px" would pass as 12 without the
        // length check. It also accepts "inf" and "nan", which isfinite turns away.
        if (used != word.size() || !std::isfinite(value))
            return false;
        out.push_back(value);
    }
    return out.size() == count;
}

// Needs at least four numbers from first on and doesn't check for them, so callers run readNumbers
// before it. Channels are written as they are checked: a refusal can leave the colour half
// changed, which is harmless only because callers then give up the whole source.
bool readColour(const std::vector<double>& numbers, size_t first, Colour& colour)
{
    for (size_t i = 0; i < 4; ++i) {
        const double value = numbers[first + i];
        if (value < 0 || value > 255 || value != std::floor(value))
            return false;
        colour.channel[i] = value;
    }
    return true;
}

// Both ends are included. A value that passes can be cast to an integer type holding the range
// without losing anything.
bool isWhole(double value, double low, double high)
{
    return value >= low && value <= high && value == std::floor(value);
}

std::vector<uint8_t> drawPicture(uint32_t width, uint32_t height, const Colour& base, const Falloff& falloff)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Stays 0 without a falloff, which leaves the base colour everywhere.
            double weight = 0;
            if (falloff.on) {
                // The pixel's centre, -1..1 across the picture.
                const double u = (x + 0.5) / width * 2.0 - 1.0;
                // Each axis is scaled by its own side, so on a picture that isn't square the
                // falloff is an ellipse. The corners lie at about 1.41, which is why an outer
                // distance above 1 still makes sense.
                const double v = (y + 0.5) / height * 2.0 - 1.0;
                const double distance = std::sqrt(u * u + v * v);
                // With inner 0.5 and outer 1, a distance of 0.625 gives t = 0.25 and a weight of
                // 0.0625 * 2.5 = 0.156; a base channel of 255 fading to 0 then comes out as 215.
                const double t = std::clamp((distance - falloff.inner) / (falloff.outer - falloff.inner), 0.0, 1.0);
                // Smoothstep: the slope is zero at both ends, so no hard ring shows where the fade
                // starts or stops.
                weight = t * t * (3.0 - 2.0 * t);
            }
            uint8_t* pixel = &rgba[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                // Alpha is blended like the other channels, so a falloff can also fade the picture
                // out.
                const double value = base.channel[c] + (falloff.colour.channel[c] - base.channel[c]) * weight;
                pixel[c] = uint8_t(std::lround(std::clamp(value, 0.0, 255.0)));
            }
        }
    }
    return rgba;
}

// Once on is set, tint holds factors of 0 to 1 and not channel values.
struct Lookup {
    bool on = false;
    double saturation = 1;
    Colour tint;
};

// The look-up table of edge `edge` (width edge x edge): red across a slice,
// green down it, blue by slice.
std::vector<uint8_t> drawLookup(uint32_t edge, const Lookup& lookup)
{
    const uint32_t width = edge * edge;
    std::vector<uint8_t> rgba(size_t(width) * edge * 4);
    for (uint32_t green = 0; green < edge; ++green) {
        for (uint32_t x = 0; x < width; ++x) {
            // Dividing by edge - 1 makes the first and last steps exactly 0 and 1, and is why edge
            // must be at least 2. For edge 16, x = 37 lies in slice 2 at column 5: red is 5/15 and
            // blue 2/15.
            const double in[3] = {double(x % edge) / (edge - 1), double(green) / (edge - 1),
                                  double(x / edge) / (edge - 1)};
            // The weights add up to 1, so a grey input keeps its value at any saturation.
            const double grey = 0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2];
            uint8_t* pixel = &rgba[(size_t(green) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Saturation scales the distance from grey: 0 leaves only grey, 1 changes nothing,
                // 2 doubles it. Pure red at 2 has grey 0.299 and gives red 1.701 and green -0.299,
                // so the clamp below is needed before the cast.
                const double graded = (grey + (in[c] - grey) * lookup.saturation) * lookup.tint.channel[c] * 255.0;
                pixel[c] = uint8_t(std::lround(std::clamp(graded, 0.0, 255.0)));
            }
            pixel[3] = 255;
        }
    }
    return rgba;
}

// None marks regions that only name a part of the picture and draw nothing.
enum class Shape { None, Ring, Disc, Square, Glow };

// Unknown words give None and no error, so the caller can try the line as the other form of
// region.
Shape shapeOf(const std::string& word)
{
    if (word == "ring")
        return Shape::Ring;
    if (word == "disc")
        return Shape::Disc;
    if (word == "square")
        return Shape::Square;
    if (word == "glow")
        return Shape::Glow;
    return Shape::None;
}

// How much of the pixel the shape covers, 0..1. u and v run -1..1 across
// the region; radius is half its smaller side in pixels (the edge is one
// pixel wide).
double coverage(Shape shape, double u, double v, double radius)
{
    const double distance = std::sqrt(u * u + v * v);
    // The distance to the edge, turned into pixels by radius, plus one half. At radius 8 a pixel
    // centred on the edge is half covered, and one half a pixel further in (0.9375) fully.
    const auto inside = [radius](double edge, double d) { return std::clamp((edge - d) * radius + 0.5, 0.0, 1.0); };
    switch (shape) {
    case Shape::Square:
        return 1.0;
    case Shape::Disc:
        return inside(1.0, distance);
    case Shape::Ring:
        // Inside the outer edge and outside the hole, whichever covers less. At radius 10,
        // distance 0.85 gives 1 and distance 0.7, right on the hole's edge, gives 0.5.
        return std::min(inside(1.0, distance), 1.0 - inside(kRingInner, distance));
    case Shape::Glow: {
        // Full at the centre and 0 from the rim on; squaring makes it drop quickly at first, so
        // halfway out only 0.25 is left.
        const double t = 1.0 - std::clamp(distance, 0.0, 1.0);
        return t * t;
    }
    case Shape::None:
        break;
    }
    return 0.0;
}

// The shape over its rectangle of the picture, premultiplied by its
// coverage.
void drawShape(std::vector<uint8_t>& rgba, uint32_t width, const Kiv::Testing::AtlasRegion& area, Shape shape,
               const Colour& colour)
{
    // In a region that isn't square the shape is stretched to fill it, so a disc becomes an
    // ellipse. Its edge is then one pixel wide along the shorter side and softer along the longer
    // one.
    const double radius = std::min(area.mWidth, area.mHeight) / 2.0;
    for (uint32_t y = 0; y < area.mHeight; ++y) {
        for (uint32_t x = 0; x < area.mWidth; ++x) {
            const double u = (x + 0.5) / area.mWidth * 2.0 - 1.0;
            const double v = (y + 0.5) / area.mHeight * 2.0 - 1.0;
            const double cover = coverage(shape, u, v, radius);
            // Pixels are replaced, not blended: where coverage is 0, as in a disc's corners, the
            // picture becomes fully transparent. There is no bounds check here, so the area must
            // already be known to lie inside the picture.
            uint8_t* pixel = &rgba[(size_t(area.mY + y) * width + area.mX + x) * 4];
            for (int c = 0; c < 4; ++c)
                pixel[c] = uint8_t(std::lround(std::clamp(colour.channel[c] * cover, 0.0, 255.0)));
        }
    }
}

bool compileSource(const std::string& source, const std::string& name, bool shapes, std::string& bytes,
                   std::string& error)
{
    // Zero stands for "no size yet", which works because a valid side is at least 1.
    uint32_t width = 0;
    uint32_t height = 0;
    Colour colour;
    Falloff falloff;
    Lookup lookup;
    // Kept because the look-up table's proportions can only be judged after the last line, when
    // the size is known.
    int lookupLine = 0;
    // Comes in three forms: whole covers the picture, a shape has a size and is placed later, and
    // otherwise the area is taken from the line as given. The line number serves messages written
    // after reading.
    struct Region {
        Kiv::Testing::AtlasRegion area;
        bool whole = false;
        Shape shape = Shape::None;
        Colour colour;
        int line = 0;
    };
    std::vector<Region> regions;
    std::set<uint32_t> regionHashes;
    std::vector<double> numbers;
    const bool read = forEachSourceLine(source, name, [&](SourceLine& line) {
        std::istringstream& words = line.words;
        const std::string& where = line.where;
        const std::string& keyword = line.keyword;
        if (keyword == "size") {
            if (width != 0) {
                error = where + "the size is given twice";
                return false;
            }
            // readNumbers has to come first: numbers[0] and numbers[1] are only looked at once it
            // has found exactly two.
            if (!readNumbers(words, 2, numbers) || !isWhole(numbers[0], 1, kMaxSide) ||
                !isWhole(numbers[1], 1, kMaxSide)) {
                error = where + "size takes a width and a height of 1 to " + std::to_string(kMaxSide);
                return false;
            }
            width = uint32_t(numbers[0]);
            height = uint32_t(numbers[1]);
        } else if (keyword == "colour") {
            // Unlike size and lookup, colour and falloff may be repeated, and the last one counts.
            if (!readNumbers(words, 4, numbers) || !readColour(numbers, 0, colour)) {
                error = where + "colour takes four whole numbers of 0 to 255";
                return false;
            }
        } else if (keyword == "falloff") {
            if (!readNumbers(words, 6, numbers) || !readColour(numbers, 2, falloff.colour)) {
                error = where + "falloff takes inner and outer distances and four whole numbers of 0 to 255";
                return false;
            }
            falloff.inner = numbers[0];
            falloff.outer = numbers[1];
            if (!(falloff.inner >= 0 && falloff.inner < falloff.outer)) {
                error = where + "falloff needs 0 <= inner < outer";
                return false;
            }
            falloff.on = true;
        } else if (keyword == "lookup") {
            if (lookup.on) {
                error = where + "the lookup is given twice";
                return false;
            }
            if (!readNumbers(words, 4, numbers) || !(numbers[0] >= 0 && numbers[0] <= 2)) {
                error = where + "lookup takes a saturation of 0 to 2 and three whole numbers of 0 to 255";
                return false;
            }
            // The line gives no alpha, so 255 is filled in to satisfy readColour's four channels;
            // it becomes 1 below.
            std::vector<double> tint = {numbers[1], numbers[2], numbers[3], 255};
            if (!readColour(tint, 0, lookup.tint)) {
                error = where + "lookup takes a saturation of 0 to 2 and three whole numbers of 0 to 255";
                return false;
            }
            lookup.saturation = numbers[0];
            for (double& channel : lookup.tint.channel)
                channel /= 255.0;
            lookup.on = true;
            lookupLine = line.number;
        } else if (keyword == "region") {
            Region region;
            region.line = line.number;
            if (!(words >> region.area.mName)) {
                error = where + "region needs a name";
                return false;
            }
            // Names are compared by their hash, so two different names with the same hash are
            // refused as well.
            if (!regionHashes.insert(Kiv::Rasterizer::textureRegionNameHash(region.area.mName)).second) {
                error = where + "region \"" + region.area.mName + "\" is given twice";
                return false;
            }
            words >> std::ws;
            // Collected before any parsing, because the number of words and the third one decide
            // which form the line has.
            std::vector<std::string> rest;
            for (std::string word; words >> word;)
                rest.push_back(word);
            std::istringstream restWords;
            // A misspelt shape, as in "16 16 circle 255 0 0 255", doesn't match here and falls
            // through to the form with four numbers, whose message lists the known shapes.
            if (rest.size() == 7 && shapeOf(rest[2]) != Shape::None) {
                // <width> <height> <shape> <r> <g> <b> <a>: packed later.
                if (!shapes) {
                    error = where + "a shaped region needs the atlas kind";
                    return false;
                }
                std::istringstream sizeWords(rest[0] + " " + rest[1]);
                std::istringstream colourWords(rest[3] + " " + rest[4] + " " + rest[5] + " " + rest[6]);
                // A vector of its own, since numbers still holds the width and height that are
                // stored further down.
                std::vector<double> colourNumbers;
                if (!readNumbers(sizeWords, 2, numbers) || !isWhole(numbers[0], 1, kMaxSide) ||
                    !isWhole(numbers[1], 1, kMaxSide)) {
                    error = where + "a shaped region takes a width and a height of 1 to " + std::to_string(kMaxSide);
                    return false;
                }
                if (!readNumbers(colourWords, 4, colourNumbers) || !readColour(colourNumbers, 0, region.colour)) {
                    error = where + "a shaped region's colour takes four whole numbers of 0 to 255";
                    return false;
                }
                region.area.mWidth = uint16_t(numbers[0]);
                region.area.mHeight = uint16_t(numbers[1]);
                region.shape = shapeOf(rest[2]);
                regions.push_back(region);
                return true;
            }
            std::string joined;
            for (const std::string& word : rest)
                joined += word + " ";
            restWords.str(joined);
            // Only a mark for now; the picture's size may not have been read yet.
            if (rest.empty()) {
                region.whole = true;
            } else if (!readNumbers(restWords, 4, numbers)) {
                error = where + (shapes ? "region takes a name, then x, y, width and height, or width, height, a "
                                          "shape (ring, disc, square, glow) and r, g, b, a, or nothing"
                                        : "region takes a name, then x, y, width and height or nothing");
                return false;
            } else {
                // Checks just the range of each number. A width of 0 or a region reaching past the
                // picture gets through here and is refused after reading.
                for (size_t i = 0; i < 4; ++i) {
                    if (!isWhole(numbers[i], 0, kMaxSide)) {
                        error = where + "region takes whole numbers of 0 to " + std::to_string(kMaxSide);
                        return false;
                    }
                }
                region.area.mX = uint16_t(numbers[0]);
                region.area.mY = uint16_t(numbers[1]);
                region.area.mWidth = uint16_t(numbers[2]);
                region.area.mHeight = uint16_t(numbers[3]);
            }
            regions.push_back(region);
        } else {
            error = where + "unknown line \"" + keyword + "\"";
            return false;
        }
        return true;
    });
    // Each refusal above has already set its message, so none is added.
    if (!read)
        return false;
    if (width == 0) {
        error = name + ": no size";
        return false;
    }
    // 256 x 16 passes, as 16 * 16 = 256. The square alone would also let 1 x 1 through, where
    // drawLookup would divide by zero.
    if (lookup.on && (height < 2 || uint64_t(height) * height != width)) {
        error = name + ":" + std::to_string(lookupLine) + ": a lookup needs a height of at least 2 and a width of "
                "the height times itself";
        return false;
    }
    // Shaped regions are packed left to right in rows from the top-left
    // corner, a row as tall as its tallest region.
    uint32_t penX = 0;
    uint32_t penY = 0;
    uint32_t rowHeight = 0;
    // In a picture 64 wide, regions of 40 x 10, 30 x 20 and 20 x 8 land at (0, 0), (0, 10) and
    // (30, 10): the second no longer fits beside the first and opens a new row. Regions with given
    // coordinates are skipped and not avoided, so a shape may be drawn over them.
    for (Region& region : regions) {
        if (region.shape == Shape::None)
            continue;
        if (penX + region.area.mWidth > width) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        // A region wider than the whole picture doesn't fit a new row either, so the width is
        // tested again.
        if (region.area.mWidth > width || penY + region.area.mHeight > height) {
            error = name + ":" + std::to_string(region.line) + ": region \"" + region.area.mName +
                    "\" does not fit in the picture";
            return false;
        }
        region.area.mX = uint16_t(penX);
        region.area.mY = uint16_t(penY);
        penX += region.area.mWidth;
        rowHeight = std::max<uint32_t>(rowHeight, region.area.mHeight);
    }
    std::vector<Kiv::Testing::AtlasRegion> areas;
    for (Region& region : regions) {
        if (region.whole) {
            region.area.mX = 0;
            region.area.mY = 0;
            region.area.mWidth = uint16_t(width);
            region.area.mHeight = uint16_t(height);
        }
        const Kiv::Testing::AtlasRegion& area = region.area;
        // The uint16_t sums are computed as int and can't wrap. This must pass for every region
        // before drawing, as drawShape writes without checking.
        if (area.mWidth == 0 || area.mHeight == 0 || area.mX + area.mWidth > width ||
            area.mY + area.mHeight > height) {
            error = name + ":" + std::to_string(region.line) + ": region \"" + area.mName +
                    "\" is empty or lies outside the picture";
            return false;
        }
        areas.push_back(area);
    }
    // A look-up table takes the place of the picture, so colour and falloff lines are then checked
    // but not drawn.
    std::vector<uint8_t> rgba = lookup.on ? drawLookup(height, lookup) : drawPicture(width, height, colour, falloff);
    // Shapes go on last and in source order, over a look-up table too.
    for (const Region& region : regions)
        if (region.shape != Shape::None)
            drawShape(rgba, width, region.area, region.shape, region.colour);
    // The regions keep their source order, and the pixels are moved since nothing reads them
    // afterwards.
    bytes = Kiv::Testing::atlasTexture(width, height, areas, std::move(rgba));
    return true;
}

} // namespace

// Regions may only name parts of the picture here; a shaped one is refused.
bool compileTexture(const std::string& source, const std::string& name, std::string& bytes, std::string& error)
{
    return compileSource(source, name, false, bytes, error);
}

// Takes everything compileTexture takes, and shaped regions besides.
bool compileAtlas(const std::string& source, const std::string& name, std::string& bytes, std::string& error)
{
    return compileSource(source, name, true, bytes, error);
}

} // namespace Kiv::Tools
