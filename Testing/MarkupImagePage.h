#pragma once
// The page of markup image elements the image golden draws and the image
// benchmark times: thirteen image elements, each applied to an image control
// placed in a 480 x 256 root, over a colour-coded atlas of a single picture
// (four coloured quadrants), a three-slice, a nine-slice and a
// seventeen-slice. The same controls can be built in code without markup
// (buildImageInCode) for a baseline. The same page also comes as a markup
// document (imagePageMarkup: the cells as image elements in a stacked
// layout, each placed by its margins) that a view controller instantiates
// (ImageMarkupPage), and as that node tree built in code (ImageCodePage).
// Header only: its users link the markup elements themselves.
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Image.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

constexpr uint32_t kImagePageWidth = 480;
constexpr uint32_t kImagePageHeight = 256;
constexpr uint32_t kImagePageCount = 13;
constexpr const char* kImagePageAtlas = "build://UI/ImagePage.atlas";

// 64 x 64: "pic" (0, 0, 16, 16) red, green, blue and yellow quadrants from
// the top left; "bar0" to "bar2" 8 x 8 at (16 + 8i, 0) white, orange,
// purple; "box0" to "box8" 4 x 4 cells from (0, 16), white corners, blue
// sides, a grey centre; "big0" to "big16" 8 x 8 from (0, 32), eight a row,
// each its own colour.
inline std::string imagePageAtlasTexture()
{
    constexpr uint32_t kSize = 64;
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    std::vector<AtlasRegion> regions;
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t rgba) {
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x)
                for (uint32_t c = 0; c < 4; ++c)
                    pixels[(y * kSize + x) * 4 + c] = uint8_t(rgba >> (8 * c));
    };
    auto region = [&](const std::string& name, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t rgba) {
        regions.push_back({name, uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h)});
        fill(x, y, w, h, rgba);
    };
    regions.push_back({"pic", 0, 0, 16, 16});
    fill(0, 0, 8, 8, 0xff0000ffu);
    fill(8, 0, 8, 8, 0xff00ff00u);
    fill(0, 8, 8, 8, 0xffff0000u);
    fill(8, 8, 8, 8, 0xff00ffffu);
    const uint32_t bars[] = {0xffffffffu, 0xff0080ffu, 0xffff0080u};
    for (uint32_t i = 0; i < 3; ++i)
        region("bar" + std::to_string(i), 16 + 8 * i, 0, 8, 8, bars[i]);
    for (uint32_t i = 0; i < 9; ++i) {
        const bool corner = i == 0 || i == 2 || i == 6 || i == 8;
        const uint32_t colour = i == 4 ? 0xff808080u : corner ? 0xffffffffu : 0xffff4000u;
        region("box" + std::to_string(i), (i % 3) * 4, 16 + (i / 3) * 4, 4, 4, colour);
    }
    for (uint32_t i = 0; i < 17; ++i) {
        const uint32_t colour = 0xff000000u | (40u + 12u * i) | (255u - 14u * i) << 8 | ((i * 67u) & 0xffu) << 16;
        region("big" + std::to_string(i), (i % 8) * 8, 32 + (i / 8) * 8, 8, 8, colour);
    }
    return atlasTexture(kSize, kSize, regions, pixels);
}

// Lets the harness's texture loader serve the page's atlas.
inline void addImagePageAtlas(UiHarness& harness)
{
    Kiv::Base::String packed;
    if (harness.textures() && Kiv::VFS::hashedPath(kImagePageAtlas, packed))
        harness.textures()->mFiles[packed.c_str()] = imagePageAtlasTexture();
}

// One cell of the page: where the control goes and what its element says.
struct ImagePageCell {
    float mX, mY, mWidth, mHeight;
    Kiv::UI::ImageAsset::Mode mRenderMode;
    const char* mpSource;
    // (member, text) pairs given in markup.
    std::vector<std::pair<const char*, const char*>> mMembers;
};

inline const std::vector<ImagePageCell>& imagePageCells()
{
    using Kiv::UI::ImageAsset;
    static const std::vector<ImagePageCell> cells = {
        {8, 8, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {}},
        {72, 16, 96, 24, ImageAsset::kSlice3H, "build://UI/ImagePage.atlas:bar", {}},
        {184, 8, 24, 64, ImageAsset::kSlice3V, "build://UI/ImagePage.atlas:bar", {}},
        {224, 8, 72, 56, ImageAsset::kSlice9, "build://UI/ImagePage.atlas:box", {}},
        {312, 8, 72, 56, ImageAsset::kSlice9StretchSides, "build://UI/ImagePage.atlas:box", {}},
        {400, 8, 72, 56, ImageAsset::kSlice17, "build://UI/ImagePage.atlas:big", {}},
        {8, 96, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {{"mFlipH", "true"}, {"mFlipV", "true"}}},
        {72, 96, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {{"mRotation", "90"}}},
        {136, 96, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic",
         {{"mWinding", "true"}, {"mWindingPercentStart", "0.25"}, {"mWindingPercentEnd", "0.75"}}},
        {200, 96, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {{"mSaturation", "0.5"}}},
        {264, 96, 48, 48, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic",
         {{"mBlendMode", "BLEND_MODE_ADDITIVE"}, {"mTint", "#606060"}}},
        {8, 176, 120, 64, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {{"mResizeMode", "CONTAIN"}}},
        {144, 176, 120, 64, ImageAsset::kQuad, "build://UI/ImagePage.atlas:pic", {{"mResizeMode", "COVER"}}},
    };
    return cells;
}

// The member holder of the element the name names; null for another.
inline Kiv::UI::BaseProperty* imageMember(Kiv::UI::ImageElement& element, const std::string& name)
{
    const std::pair<const char*, Kiv::UI::BaseProperty*> members[] = {
        {"mTint", &element.mTint},
        {"mAlpha", &element.mAlpha},
        {"mSaturation", &element.mSaturation},
        {"mFlipV", &element.mFlipV},
        {"mFlipH", &element.mFlipH},
        {"mScale", &element.mScale},
        {"mFixedSliceScale", &element.mFixedSliceScale},
        {"mRotation", &element.mRotation},
        {"mWinding", &element.mWinding},
        {"mWindingPercentStart", &element.mWindingPercentStart},
        {"mWindingPercentEnd", &element.mWindingPercentEnd},
        {"mSource", &element.mSource},
        {"mResizeMode", &element.mResizeMode},
        {"mBlendMode", &element.mBlendMode},
        {"mCustomShader", &element.mCustomShader},
    };
    for (const auto& [key, holder] : members)
        if (name == key)
            return holder;
    return nullptr;
}

// What an image element's apply does for the cell, written against the
// control.
inline void buildImageInCode(const ImagePageCell& cell, Kiv::UI::Image& image)
{
    using Kiv::UI::ImageAsset;
    image.setLayoutFlags(0x1855);
    for (const auto& [name, text] : cell.mMembers) {
        const std::string member = name;
        const char* start = text;
        char* end = nullptr;
        const float value = std::strtof(start, &end);
        if (member == "mFlipH")
            image.setFlipH(true);
        else if (member == "mFlipV")
            image.setFlipV(true);
        else if (member == "mRotation")
            image.setRotation(value);
        else if (member == "mSaturation")
            image.setSaturation(value);
        else if (member == "mBlendMode")
            image.setBlendMode(Kiv::Composite::BLEND_MODE_ADDITIVE);
        else if (member == "mTint")
            image.setColor(0xff606060u);
        else if (member == "mResizeMode")
            image.setResizeMode(std::string(text) == "CONTAIN" ? Kiv::UI::ImageStyle::CONTAIN
                                                               : Kiv::UI::ImageStyle::COVER);
    }
    for (const auto& [name, text] : cell.mMembers)
        if (std::string(name) == "mWinding")
            image.setWindingRange(0.25f, 0.75f);
    const std::string source = cell.mpSource;
    const size_t colon = source.rfind(':');
    const std::string path = source.substr(0, colon);
    const std::string base = source.substr(colon + 1);
    switch (cell.mRenderMode) {
    case ImageAsset::kSlice3H:
    case ImageAsset::kSlice3V:
        image.setThreeSliceImage(path.c_str(), base.c_str(), cell.mRenderMode == ImageAsset::kSlice3H);
        break;
    case ImageAsset::kSlice9:
    case ImageAsset::kSlice9StretchSides:
        image.setNineSliceImage(path.c_str(), base.c_str(), cell.mRenderMode == ImageAsset::kSlice9StretchSides);
        break;
    case ImageAsset::kSlice17:
        image.setSeventeenSliceImage(path.c_str(), base.c_str());
        break;
    default:
        image.setImage(path.c_str(), base.c_str());
        break;
    }
}

// The page: a node in the harness's root holding the controls.
class ImagePage {
public:
    // byMarkup: each control set up by its image element; else the same
    // looks set on the controls in code.
    explicit ImagePage(UiHarness& harness, bool byMarkup = true)
    {
        mRoot.setSize(float(kImagePageWidth), float(kImagePageHeight));
        harness.add(mRoot);
        for (const ImagePageCell& cell : imagePageCells()) {
            mImages.push_back(std::make_unique<Kiv::UI::Image>());
            Kiv::UI::Image& image = *mImages.back();
            if (byMarkup)
                applyElement(cell, image);
            else
                buildImageInCode(cell, image);
            image.setPosition({cell.mX, cell.mY});
            image.setSize(cell.mWidth, cell.mHeight);
            mRoot.addChild(&image, true);
        }
    }
    ~ImagePage()
    {
        mRoot.detachChildren(false, false);
        mRoot.removeFromParent(false);
    }
    ImagePage(const ImagePage&) = delete;
    ImagePage& operator=(const ImagePage&) = delete;

    uint32_t count() const { return uint32_t(mImages.size()); }
    Kiv::UI::Image& image(uint32_t index) { return *mImages[index]; }
    Kiv::Composite::LayoutNode& root() { return mRoot; }

private:
    void applyElement(const ImagePageCell& cell, Kiv::UI::Image& image)
    {
        Kiv::UI::ImageElement element;
        element.mRenderMode = cell.mRenderMode;
        element.mSource.parse(cell.mpSource);
        // The page places each cell by its top-left corner.
        element.mAnchor.parse("0,0");
        for (const auto& [name, text] : cell.mMembers)
            if (Kiv::UI::BaseProperty* holder = imageMember(element, name))
                holder->parse(text);
        element.setupLayoutItem(&mView, &image);
    }

    Kiv::UI::ViewController mView;
    Kiv::Composite::LayoutNode mRoot;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mImages;
};

// The markup name of a cell's render mode.
inline const char* imagePageModeName(Kiv::UI::ImageAsset::Mode mode)
{
    using Kiv::UI::ImageAsset;
    switch (mode) {
    case ImageAsset::kSlice3H:
        return "QUAD_SLICE3_H";
    case ImageAsset::kSlice3V:
        return "QUAD_SLICE3_V";
    case ImageAsset::kSlice9:
        return "QUAD_SLICE9";
    case ImageAsset::kSlice9StretchSides:
        return "QUAD_SLICE9_STRETCHSIDES";
    case ImageAsset::kSlice17:
        return "QUAD_SLICE17";
    default:
        return "QUAD";
    }
}

// The page as a markup document: a layout node holding a stacked layout
// that shows every item, each cell an image element of its size placed at
// its corner by its left and top margins.
inline std::string imagePageMarkup()
{
    std::string text = "<LayoutNode><StackLayout Mode=\"STACK_ALL\">";
    for (const ImagePageCell& cell : imagePageCells()) {
        text += "<Image RenderMode=\"" + std::string(imagePageModeName(cell.mRenderMode)) + "\" Source=\"" +
                cell.mpSource + "\" Width=\"" + std::to_string(int(cell.mWidth)) + "\" Height=\"" +
                std::to_string(int(cell.mHeight)) + "\" Alignment=\"ALIGN_TOP_LEFT\" Margins=\"" +
                std::to_string(int(cell.mX)) + "," + std::to_string(int(cell.mY)) +
                ",0,0\" ConstrainToParent=\"false\" Anchor=\"0,0\"";
        // The members without their "m".
        for (const auto& [name, value] : cell.mMembers)
            text += std::string(" ") + (name + 1) + "=\"" + value + "\"";
        text += "/>";
    }
    return text + "</StackLayout></LayoutNode>";
}

// The page read from its markup document and instantiated into a view
// controller; root() is the view, sized to the page. Not added to any
// harness.
class ImageMarkupPage {
public:
    ImageMarkupPage()
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = imagePageMarkup();
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        mView.instantiate(&mDocument);
        if (Kiv::Composite::LayoutNode* view = mView.getView()) {
            view->setPosition({0.0f, 0.0f});
            view->setSize(float(kImagePageWidth), float(kImagePageHeight));
        }
    }
    ~ImageMarkupPage()
    {
        if (Kiv::Composite::LayoutNode* view = mView.getView())
            view->removeFromParent(false);
        mView.instantiate(nullptr);
    }
    ImageMarkupPage(const ImageMarkupPage&) = delete;
    ImageMarkupPage& operator=(const ImageMarkupPage&) = delete;

    bool ok() const { return mDocument.mpRoot && mView.getView(); }
    Kiv::Composite::LayoutNode& root() { return *mView.getView(); }

private:
    Kiv::UI::UIMLDocument mDocument;
    Kiv::UI::ViewController mView;
};

// The node tree the markup document makes, built in code: the same stacked
// layout, the same image controls given the same looks.
class ImageCodePage {
public:
    ImageCodePage()
    {
        namespace C = Kiv::Composite;
        mRoot.setPosition({0.0f, 0.0f});
        mRoot.setSize(float(kImagePageWidth), float(kImagePageHeight));
        C::LayoutStacked* stack = C::LayoutStacked::create();
        stack->setMode(C::LayoutStacked::STACK_ALL);
        stack->setOption(C::kLayoutHiddenItems, false);
        mRoot.setLayout(stack);
        for (const ImagePageCell& cell : imagePageCells()) {
            mImages.push_back(std::make_unique<Kiv::UI::Image>());
            Kiv::UI::Image& image = *mImages.back();
            stack->addNode(&image, C::ALIGN_TOP_LEFT, int32_t(cell.mX), int32_t(cell.mY), 0, 0, false, false);
            buildImageInCode(cell, image);
            image.setFixedWidth(uint32_t(cell.mWidth));
            image.setFixedHeight(uint32_t(cell.mHeight));
            image.setAnchor({0.0f, 0.0f});
            image.setLayoutOption(false);
            static_cast<C::Node&>(image).setFlag(C::kNodeUseForChildBounds, true);
        }
    }
    ~ImageCodePage()
    {
        mRoot.removeFromParent(false);
        mRoot.releaseLayout();
        mRoot.detachChildren(false, false);
    }
    ImageCodePage(const ImageCodePage&) = delete;
    ImageCodePage& operator=(const ImageCodePage&) = delete;

    Kiv::Composite::LayoutNode& root() { return mRoot; }

private:
    Kiv::Composite::LayoutNode mRoot;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mImages;
};

} // namespace Kiv::Testing
