/*
 * Gives UI tests their fixed inputs: a theme whose styles record how they were built, an atlas
 * painted in memory, and styles for plain labels and icons. Style builders are plain functions
 * paired with a 64-bit argument, and they write into the style data found through the control's
 * mpStyle. One region table drives both the painted pixels and the lookup by name, so the two
 * cannot drift apart. UiAtlasTextures installs itself as the resource manager's loader while it
 * lives and serves the atlas bytes through tasks, so the manager must exist before it and outlast
 * it.
 */
#include "Testing/UiStyleFixtures.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"

#include <cmath>
#include <cstring>

namespace Kiv::Testing {

// The function-local static is constructed on the first call, so callers share one table and do
// not depend on static initialisation order.
TestControl::Styles& TestControl::styles()
{
    static Styles sStyles;
    return sStyles;
}

namespace {

void appendBuilderName(Kiv::UI::Control& control, uint64_t state)
{
    TestStyleData& data = TestControl::Styles::of(control.mpStyle)->mData;
    // mBuilt accumulates while mWord is overwritten: running 'p' and then 'a' on the same data
    // adds "pa" and leaves mWord at 97.
    data.mBuilt += char(state);
    data.mWord = uint32_t(state);
}

} // namespace

// The cast through uint8_t stops a negative char from being sign-extended across the 64-bit state.
Kiv::UI::StyleBuilder noteBuilder(char name) { return {&appendBuilderName, uint64_t(uint8_t(name))}; }

// Returns null, with no styles registered, when the theme cannot be registered.
Kiv::UI::Theme* registerTestTheme()
{
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("test-theme"));
    if (!theme)
        return nullptr;
    theme->setResource("font", "build://UI/Body.font");
    TestControl::Styles& styles = TestControl::styles();
    styles.registerStyle(theme, "plain", noteBuilder('p'), nullptr);
    styles.registerStyle(theme, "accent", noteBuilder('a'), "plain");
    // The default is stored as the hash of the style's name, so this string must match the one
    // registered above.
    styles.tableForTheme(theme->getId())->mDefaultStyleId = Kiv::Base::hashFnv1a("plain");
    return theme;
}

// Colours hold red in the lowest byte and alpha in the highest: 0xFF3030D0 is red 0xD0, green
// 0x30, blue 0x30, opaque. Rectangles are x, y, width, height in pixels and must fit inside
// kUiAtlasSize, because the painting loop does not clip them.
const UiAtlasRegion kUiAtlasRegions[] = {
    {"fill", 0, 0, 16, 16, 0xFF30C040u},
    {"fill-red", 16, 0, 16, 16, 0xFF3030D0u},
    {"edge", 32, 0, 4, 16, 0xFFFFFFFFu},
    {"tick", 36, 0, 2, 16, 0xFF000000u},
    {"trail", 40, 0, 8, 16, 0xFFFFFFFFu},
    {"indicator", 48, 0, 6, 16, 0xFF20E0F0u},
    {"background", 56, 0, 16, 16, 0xFF302828u},
    {"flash", 72, 0, 16, 16, 0xFFFFFFFFu},
    {"plaque", 0, 16, 32, 32, 0xFF806050u},
    {"highlight", 32, 16, 32, 32, 0xFFFFFFFFu},
    {"icon0", 64, 16, 16, 16, 0xFFE08020u},
    {"icon1", 80, 16, 16, 16, 0xFF20A0E0u},
    {"icon2", 96, 16, 16, 16, 0xFFE020E0u},
    {"glare", 0, 64, 64, 64, 0xFFFFFFFFu},
    {"ring", 64, 64, 64, 64, 0xFF80FFFFu},
    // A nine-slice frame of 4 x 4 cells: white corners, blue sides, and a
    // centre whose top-left quarter is yellow on dark grey (tiles show).
    {"frame0", 100, 50, 4, 4, 0xFFFFFFFFu},
    {"frame1", 104, 50, 4, 4, 0xFFC06030u},
    {"frame2", 108, 50, 4, 4, 0xFFFFFFFFu},
    {"frame3", 100, 54, 4, 4, 0xFFC06030u},
    {"frame4", 104, 54, 4, 4, 0xFF30C0C0u},
    {"frame5", 108, 54, 4, 4, 0xFFC06030u},
    {"frame6", 100, 58, 4, 4, 0xFFFFFFFFu},
    {"frame7", 104, 58, 4, 4, 0xFFC06030u},
    {"frame8", 108, 58, 4, 4, 0xFFFFFFFFu},
};
const uint32_t kUiAtlasRegionCount = sizeof(kUiAtlasRegions) / sizeof(kUiAtlasRegions[0]);

// Exact, case-sensitive match; null when no region has the name. The result points into the static
// table, so it stays valid.
const UiAtlasRegion* findUiAtlasRegion(const char* name)
{
    for (uint32_t i = 0; i < kUiAtlasRegionCount; ++i) {
        if (std::strcmp(kUiAtlasRegions[i].mName, name) == 0)
            return &kUiAtlasRegions[i];
    }
    return nullptr;
}

namespace {

std::string packedPath(const char* url)
{
    Kiv::Base::String out;
    Kiv::VFS::hashedPath(url, out);
    return out.c_str();
}

// The glares are discs whose alpha falls from the centre to the edge
// (premultiplied); the rest are solid.
std::string uiAtlasFile()
{
    // Starts as zeros, so pixels outside the regions stay transparent black.
    std::vector<uint8_t> pixels(size_t(kUiAtlasSize) * kUiAtlasSize * 4, 0);
    std::vector<AtlasRegion> regions;
    for (uint32_t i = 0; i < kUiAtlasRegionCount; ++i) {
        const UiAtlasRegion& region = kUiAtlasRegions[i];
        regions.push_back({region.mName, region.mX, region.mY, region.mWidth, region.mHeight});
        const bool disc = std::strcmp(region.mName, "glare") == 0 || std::strcmp(region.mName, "ring") == 0;
        for (uint32_t y = 0; y < region.mHeight; ++y) {
            for (uint32_t x = 0; x < region.mWidth; ++x) {
                uint32_t colour = region.mColour;
                if (std::strcmp(region.mName, "frame4") == 0 && (x >= 2 || y >= 2))
                    colour = 0xFF302828u;
                if (disc) {
                    // Pixel centres are mapped to -1..1 across the region. In a 64-wide disc, x =
                    // 32 gives 32.5 / 64 * 2 - 1 = 0.0156; with y the same, fade is about 0.978
                    // and alpha 249. Corners lie further than 1 from the centre, and the clamp to
                    // 0 keeps a negative float from being converted to unsigned.
                    const float dx = (float(x) + 0.5f) / float(region.mWidth) * 2.0f - 1.0f;
                    const float dy = (float(y) + 0.5f) / float(region.mHeight) * 2.0f - 1.0f;
                    const float fade = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                    // Premultiplied, as the composite blends.
                    uint32_t faded = uint32_t(fade * 255.0f) << 24;
                    for (int c = 0; c < 3; ++c)
                        faded |= uint32_t(float((colour >> (8 * c)) & 0xFFu) * fade) << (8 * c);
                    colour = faded;
                }
                uint8_t* pixel = &pixels[(size_t(region.mY + y) * kUiAtlasSize + region.mX + x) * 4];
                for (int c = 0; c < 4; ++c)
                    pixel[c] = uint8_t(colour >> (8 * c));
            }
        }
    }
    return atlasTexture(kUiAtlasSize, kUiAtlasSize, regions, pixels);
}

void readFile(Kiv::Base::Task* task)
{
    // mUser0 is the address of the file's bytes, or 0 for an unknown URL, in which case the task
    // finishes without an output.
    auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
    if (bytes)
        Kiv::Base::getTaskContext()->setOutput(new Kiv::Rasterizer::ResourceBuffer(bytes->data(), bytes->size()),
                                               Kiv::Rasterizer::kResourceBufferId);
}

} // namespace

UiAtlasTextures::UiAtlasTextures()
{
    // Keyed by the hashed path, since request looks up the URL it receives unchanged. The file is
    // in place before the loader is installed.
    mFiles[packedPath(kUiAtlas)] = uiAtlasFile();
    Kiv::Rasterizer::ResourceManager& manager = *Kiv::Rasterizer::ResourceManager::getInstance();
    manager.reset();
    manager.setLoader(this);
}

UiAtlasTextures::~UiAtlasTextures()
{
    Kiv::Rasterizer::ResourceManager& manager = *Kiv::Rasterizer::ResourceManager::getInstance();
    // Clearing the loader keeps the manager from holding a pointer to this object once it is gone.
    // No earlier loader is restored.
    manager.reset();
    manager.setLoader(nullptr);
}

// Returns true even for an unknown URL; the miss shows only as a read task without output.
bool UiAtlasTextures::request(const char* url, Kiv::Rasterizer::TextureRecord* texture)
{
    const auto found = mFiles.find(url);
    Kiv::Base::Task* read = Kiv::Base::Task::allocate();
    Kiv::Base::TaskHandle handle(read);
    // The task carries a pointer into mFiles, not a copy, so the entry must stay until readFile
    // has run.
    handle.setCallable(Kiv::Base::TaskCallable{
        found == mFiles.end() ? 0 : reinterpret_cast<uintptr_t>(&found->second), 0, &readFile});
    handle.build();
    Kiv::Rasterizer::loadTexture(0, texture, Kiv::Rasterizer::ResourceManager::getInstance(), true, read, nullptr);
    // Submitted last, so the read cannot run before loadTexture has been given it.
    Kiv::Base::Task::submit(read);
    return true;
}

namespace {

void buildPlainLabel(Kiv::UI::Control& control, uint64_t)
{
    Kiv::UI::LabelStyle& style = Kiv::UI::Label::Styles::of(control.mpStyle)->mData;
    const uint32_t padding[4] = {3, 2, 3, 2};
    // Enabled in white, disabled in grey.
    const uint32_t colours[Kiv::UI::LabelStyle::kStateCount] = {0xFFFFFFFFu, 0xFF898989u};
    // The colours array is sized by kStateCount, so a state added without a colour here would get
    // 0, fully transparent.
    for (uint32_t state = 0; state < Kiv::UI::LabelStyle::kStateCount; ++state) {
        std::memcpy(style.mStates[state].mPadding, padding, sizeof padding);
        style.mStates[state].mText.setFont(kUiLabelFont, colours[state]);
    }
}

void buildIconLabel(Kiv::UI::Control& control, uint64_t)
{
    Kiv::UI::ImageStyle& style = Kiv::UI::Image::Styles::of(control.mpStyle)->mData;
    const char* names[3] = {"icon0", "icon1", "icon2"};
    // names is indexed up to kSourceCount and must have at least that many entries.
    for (uint32_t i = 0; i < Kiv::UI::ImageStyle::kSourceCount; ++i) {
        style.mSources[i].mPath = kUiAtlas;
        style.mSources[i].mName = names[i];
    }
}

} // namespace

// Does nothing for a null theme.
void registerLabelStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    Kiv::UI::Label::styles().registerStyle(theme, "label-plain", {&buildPlainLabel, 0}, nullptr);
    Kiv::UI::Image::styles().registerStyle(theme, "icon-label", {&buildIconLabel, 0}, nullptr);
}

} // namespace Kiv::Testing
