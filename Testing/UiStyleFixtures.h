#pragma once
// Test themes written in code, and a styleable test control whose records
// carry one word, a text style and a note of the builders that ran into
// them. The control counts its refreshes.
#include "KivRasterizer/LoaderExtras.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Testing {

struct TestStyleData {
    uint32_t mWord = 0;
    Kiv::UI::TextStyle mText;
    // The builders that ran into this record, in order.
    std::string mBuilt;
};

class TestControl : public Kiv::UI::Control {
public:
    using Styles = Kiv::UI::ClassStyles<TestStyleData>;

    static Styles& styles();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    void refreshState() override { ++mRefreshes; }
    uint32_t defaultStyleId() const override { return mDefaultStyleId; }

    TestStyleData* data() { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    uint32_t mDefaultStyleId = 0;
    uint32_t mRefreshes = 0;
};

// A builder that appends `name` to the record being built and stores it as
// the record's word.
Kiv::UI::StyleBuilder noteBuilder(char name);

// Registers the theme "test-theme" (current when it is the first) with the
// resource "font" and the test control's styles "plain" (builder 'p',
// table default) and "accent" (builder 'a', based on "plain"). Null without
// a theme registry.
Kiv::UI::Theme* registerTestTheme();

// The atlas the UI fixtures draw from: 128 x 128, one solid colour per
// region (the glares a white disc fading out), regions:
//   "fill" (0, 0, 16, 16) green, "fill-red" (16, 0, 16, 16) red,
//   "edge" (32, 0, 4, 16) white, "tick" (36, 0, 2, 16) black,
//   "trail" (40, 0, 8, 16) white, "indicator" (48, 0, 6, 16) yellow,
//   "background" (56, 0, 16, 16) dark grey, "flash" (72, 0, 16, 16) white,
//   "plaque" (0, 16, 32, 32) blue grey, "highlight" (32, 16, 32, 32) white,
//   "icon0" "icon1" "icon2" (64 + 16i, 16, 16, 16), "glare" (0, 64,
//   64, 64), "ring" (64, 64, 64, 64) and the nine-slice "frame0" to
//   "frame8" (4 x 4 cells from (100, 50); white corners, blue sides, a
//   centre with a yellow top-left quarter on dark grey).
constexpr const char* kUiAtlas = "build://UI/Plaque.tex";
constexpr uint32_t kUiAtlasSize = 128;

struct UiAtlasRegion {
    const char* mName;
    uint16_t mX, mY, mWidth, mHeight;
    // Bytes r, g, b, a with red lowest.
    uint32_t mColour;
};
extern const UiAtlasRegion kUiAtlasRegions[];
extern const uint32_t kUiAtlasRegionCount;
// The region of the name; null for an unknown one.
const UiAtlasRegion* findUiAtlasRegion(const char* name);

// The texture manager's loader while it lives: kUiAtlas (and whatever the
// test adds to mFiles by packed path) decoded on the calling thread. It
// empties the manager when installed and when removed. Needs the task
// system and a back end.
class UiAtlasTextures : public Kiv::Rasterizer::TextureRequests {
public:
    UiAtlasTextures();
    ~UiAtlasTextures() override;
    UiAtlasTextures(const UiAtlasTextures&) = delete;
    UiAtlasTextures& operator=(const UiAtlasTextures&) = delete;

    bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override;

    std::map<std::string, std::string> mFiles;
};

// The font the plain label style asks for (written by the test; a missing
// document leaves the style without font).
constexpr const char* kUiLabelFont = "build://UI/Fixed.font";

// Registers the text-label style "label-plain" (paddings 3, 2, 3, 2, font
// kUiLabelFont in white, grey when disabled) in the label class's table and the font-label style "icon-label"
// (fonts "icon0", "icon1", "icon2" of kUiAtlas) in the font label's table,
// into the theme.
void registerLabelStyles(Kiv::UI::Theme* theme);

} // namespace Kiv::Testing
