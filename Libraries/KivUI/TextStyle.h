#pragma once
// The font part of a look: a loaded font set of the composite layer (one
// reference held), the text colour and the shadow. Colours are 32-bit words
// with red in the lowest byte and alpha in the highest.
#include <cstdint>

namespace Kiv::UI {

class TextStyle {
public:
    TextStyle() = default;
    // Releases the font held.
    ~TextStyle();
    // A copy holds a reference of its own.
    TextStyle(const TextStyle& other);
    TextStyle& operator=(const TextStyle& other);

    // Releases the font held, then loads the font set named by the path:
    // when it loads it is kept with one reference and the colour becomes the
    // text colour; when it does not, no font is kept and the old colour
    // stays.
    void setFont(const char* path, uint32_t colour);
    // Releases the font held and keeps none.
    void releaseFont();
    bool hasFont() const { return mFont != kNoFont; }

    static constexpr uint8_t kNoFont = 0xff;

    uint8_t mFont = kNoFont;
    uint64_t mReserved = 0;
    uint32_t mTextColour = 0xffffffffu;
    uint32_t mShadowColour = 0xff000000u;
    uint8_t mShadowOption = 0;
    int8_t mShadowOffsetX = 2;
    int8_t mShadowOffsetY = 2;
};

} // namespace Kiv::UI
