/*
 * Paints a single 128 x 64 picture in memory, publishes it as two texture atlases with named
 * regions, and fills a button style that refers to those regions. The atlases are stored under
 * their hashed paths, while the style holds the plain addresses. The region names link the two
 * halves: "KeyboardKey_Small" and "ring" must be spelled alike in both functions.
 */
#include "Testing/PromptFixtures.h"

#include "KivBase/Strings/String.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/UiStyleFixtures.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 64;

// Bytes r, g, b, a with red lowest; by face button left, up, right, down.
constexpr uint32_t kButtonColours[4] = {0xffff6020u, 0xff20e0f0u, 0xff2020e0u, 0xff30c030u};
constexpr const char* kButtonNames[4] = {"left-button", "up-button", "right-button", "down-button"};
constexpr const char* kPrefixes[3] = {"xbox-", "ps-", "switch-"};
constexpr uint32_t kSymbolColour = 0xff303030u;

struct Canvas {
    std::vector<uint8_t> mPixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0);

    // Nothing is range-checked: x must stay below 128 and y below 64, since an x of 128 would land
    // on the next row. A second write to a pixel replaces the first, without blending.
    void put(uint32_t x, uint32_t y, uint32_t colour)
    {
        uint8_t* pixel = &mPixels[(size_t(y) * kWidth + x) * 4];
        // The lowest byte goes first, so 0xffff6020 is stored as 20 60 ff ff: red 0x20, green
        // 0x60, full blue, opaque.
        for (int c = 0; c < 4; ++c)
            pixel[c] = uint8_t(colour >> (8 * c));
    }
};

// Inside the shape of a family at (u, v) of a 16 x 16 cell, centred.
bool insideGlyph(uint32_t family, float u, float v)
{
    // Pixels 0 to 15 have their middle at 7.5, which keeps the shapes symmetric. On the middle
    // rows the disc and the diamond span columns 1 to 14, the square columns 2 to 13.
    const float du = std::fabs(u - 7.5f), dv = std::fabs(v - 7.5f);
    switch (family) {
    case 0:
        return du * du + dv * dv <= 49.0f;
    case 1:
        return du + dv <= 7.5f;
    default:
        return du <= 6.0f && dv <= 6.0f;
    }
}

std::string packedPath(const char* url)
{
    Kiv::Base::String out;
    Kiv::VFS::hashedPath(url, out);
    return out.c_str();
}

} // namespace

void addPromptAtlases(UiAtlasTextures& textures)
{
    Canvas canvas;
    std::vector<AtlasRegion> glyphs;
    for (uint32_t family = 0; family < 3; ++family) {
        for (uint32_t button = 0; button < 4; ++button) {
            // Buttons run along x and families along y: "ps-right-button", family 1 and button 2,
            // gets the cell at (32, 16).
            const uint16_t x0 = uint16_t(button * 16), y0 = uint16_t(family * 16);
            glyphs.push_back({std::string(kPrefixes[family]) + kButtonNames[button], x0, y0, 16, 16});
            for (uint32_t v = 0; v < 16; ++v)
                for (uint32_t u = 0; u < 16; ++u)
                    if (insideGlyph(family, float(u), float(v)))
                        canvas.put(x0 + u, y0 + v, kButtonColours[button]);
        }
    }
    // "backspace": an arrow pointing left; "escape": a cross; dark, for a
    // white key cap.
    for (uint32_t v = 0; v < 16; ++v) {
        for (uint32_t u = 0; u < 16; ++u) {
            const int du = int(u), dv = std::abs(int(v) - 7);
            // The shaft fills columns 6 to 14 of rows 6 to 8. The head grows from the single pixel
            // (1, 7) to rows 2 to 12 at column 6.
            if ((du >= 6 && du <= 14 && dv <= 1) || (du >= 1 && du < 7 && dv <= du - 1))
                canvas.put(64 + u, v, kSymbolColour);
            if (u >= 2 && u <= 13 && (std::abs(int(u) - int(v)) <= 1 || std::abs(int(u) + int(v) - 15) <= 1))
                canvas.put(80 + u, v, kSymbolColour);
        }
    }
    // The key cap: white with a grey rim of two pixels.
    for (uint32_t v = 0; v < 24; ++v)
        for (uint32_t u = 0; u < 24; ++u)
            canvas.put(64 + u, 16 + v, (u < 2 || v < 2 || u >= 22 || v >= 22) ? 0xff909090u : 0xffffffffu);
    // The ring: radii 11 to 15.
    for (uint32_t v = 0; v < 32; ++v) {
        for (uint32_t u = 0; u < 32; ++u) {
            const float du = float(u) - 15.5f, dv = float(v) - 15.5f;
            const float r = std::sqrt(du * du + dv * dv);
            if (r >= 11.0f && r <= 15.0f)
                canvas.put(96 + u, v, 0xffffffffu);
        }
    }
    // Copied before the other regions are added, so that glyphs still holds just the twelve
    // buttons for the second atlas.
    std::vector<AtlasRegion> all = glyphs;
    all.push_back({"backspace", 64, 0, 16, 16});
    all.push_back({"escape", 80, 0, 16, 16});
    all.push_back({"KeyboardKey_Small", 64, 16, 24, 24});
    all.push_back({"ring", 96, 0, 32, 32});
    textures.mFiles[packedPath(kControllerAtlas)] = atlasTexture(kWidth, kHeight, all, canvas.mPixels);
    textures.mFiles[packedPath(kGlyphsAtlas)] = atlasTexture(kWidth, kHeight, glyphs, canvas.mPixels);
}

void registerPromptStyle(Kiv::UI::Theme* theme, const char* font)
{
    using Kiv::UI::InputDeviceButtonImage;
    Kiv::UI::StyleRecord* record =
        InputDeviceButtonImage::styles().registerStyle(theme, "inputdevice_button", Kiv::UI::StyleBuilder{}, nullptr);
    if (!record)
        return;
    // Each state gets the same values, so a prompt looks alike whichever state it is in.
    for (Kiv::UI::InputDeviceButtonImageStyle& state : InputDeviceButtonImage::Styles::of(record)->mData.mStates) {
        state.mKeyCap.loadQuad(kControllerAtlas, "KeyboardKey_Small");
        state.mTint = 0xffffffffu;
        state.mRingAtlas = kControllerAtlas;
        state.mRingRegion = "ring";
        state.mHoldColor = 0xff20c0ffu;
        state.mRingMargin[0] = 4.0f;
        state.mRingMargin[1] = 4.0f;
        state.mTimeToHold = 2.0f;
        state.mHoldInterval = 0.1f;
        state.mSymbolAtlas = kControllerAtlas;
        state.mKeyboardFont = font ? font : "";
    }
}

} // namespace Kiv::Testing
