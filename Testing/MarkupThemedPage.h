#pragma once
// The themed markup page the page golden draws and the page benchmark
// times, on a 480 x 256 harness in the built-in theme (UiThemeAssets): a
// box layout (left to right, padded, spaced) holding a 2 x 2 grid of
// pictures, a check box, a closed dropdown of three options, an
// image button with a picture and a hit trap (which draws nothing: it
// only swallows input). Read from markup text and
// instantiated into a view controller whose view fills the root; the same
// node tree can be built in code without markup (ThemedCodePage), for a
// baseline. Header only: its users link the markup elements themselves.
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Testing {

constexpr uint32_t kThemedPageWidth = 480;
constexpr uint32_t kThemedPageHeight = 256;

constexpr const char* kThemedPageMarkup =
    "<LayoutNode>"
    "<BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"12\" Padding=\"16,16,16,16\">"
    "<GridLayout>"
    "<Image Row=\"0\" Column=\"0\" Width=\"40\" Height=\"40\" Source=\"build://UI/ThemeControls.atlas:check-up\"/>"
    "<Image Row=\"0\" Column=\"1\" Width=\"40\" Height=\"40\" Source=\"build://UI/ThemeControls.atlas:radio-up\"/>"
    "<Image Row=\"1\" Column=\"0\" Width=\"40\" Height=\"40\" Source=\"build://UI/ThemeControls.atlas:circle48\"/>"
    "<Image Row=\"1\" Column=\"1\" Width=\"40\" Height=\"40\" Source=\"build://UI/ThemeIcons.atlas:icon_settings\"/>"
    "</GridLayout>"
    "<CheckBox Width=\"40\" Height=\"40\"/>"
    "<Dropdown Width=\"120\" Height=\"48\" SelectedIndex=\"1\">"
    "<Dropdown.Options><WString Value=\"One\"/><WString Value=\"Two\"/><WString Value=\"Three\"/></Dropdown.Options>"
    "</Dropdown>"
    "<ImageButton Width=\"64\" Height=\"64\">"
    "<ImageButton.MainImage Width=\"48\" Height=\"48\" Source=\"build://UI/ThemeIcons.atlas:icon_filled_star\"/>"
    "</ImageButton>"
    "<HitTrap Width=\"48\" Height=\"48\"/>"
    "</BoxLayout>"
    "</LayoutNode>";

// The page made from its markup; root() is the view, sized to the page.
class ThemedMarkupPage {
public:
    ThemedMarkupPage()
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kThemedPageMarkup;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        mView.instantiate(&mDocument);
        if (Kiv::Composite::LayoutNode* view = mView.getView()) {
            view->setPosition({0.0f, 0.0f});
            view->setSize(float(kThemedPageWidth), float(kThemedPageHeight));
        }
    }
    ~ThemedMarkupPage()
    {
        if (Kiv::Composite::LayoutNode* view = mView.getView())
            view->removeFromParent(false);
        mView.instantiate(nullptr);
    }
    ThemedMarkupPage(const ThemedMarkupPage&) = delete;
    ThemedMarkupPage& operator=(const ThemedMarkupPage&) = delete;

    bool ok() const { return mDocument.mpRoot && mView.getView(); }
    Kiv::Composite::LayoutNode& root() { return *mView.getView(); }
    Kiv::UI::ViewController& view() { return mView; }

private:
    Kiv::UI::UIMLDocument mDocument;
    Kiv::UI::ViewController mView;
};

// The same page built in code: the nodes, layouts and looks the markup
// elements give it, made directly.
class ThemedCodePage {
public:
    ThemedCodePage()
    {
        namespace C = Kiv::Composite;
        mpRoot = new C::LayoutNode();
        mpRoot->setPosition({0.0f, 0.0f});
        mpRoot->setSize(float(kThemedPageWidth), float(kThemedPageHeight));
        C::LayoutBox* box = C::LayoutBox::create();
        box->setDirection(C::LayoutBox::LEFT_TO_RIGHT);
        box->setOption(C::kLayoutHiddenItems, false);
        box->setPadding(16, 16, 16, 16);
        box->setSpacing(12);
        mpRoot->setLayout(box);
        C::LayoutGrid* grid = C::LayoutGrid::create();
        grid->setPadding(0, 0, 0, 0);
        box->addLayout(grid, 0, C::ALIGN_CENTER);
        struct Cell {
            int32_t mRow, mColumn;
            const char* mpAtlas;
            const char* mpName;
        };
        const Cell cells[] = {{0, 0, "build://UI/ThemeControls.atlas", "check-up"},
                              {0, 1, "build://UI/ThemeControls.atlas", "radio-up"},
                              {1, 0, "build://UI/ThemeControls.atlas", "circle48"},
                              {1, 1, "build://UI/ThemeIcons.atlas", "icon_settings"}};
        for (const Cell& cell : cells) {
            auto* image = owned(new Kiv::UI::Image());
            grid->addNode(image, cell.mColumn, cell.mRow, 1, 1, C::ALIGN_CENTER);
            image->setLayoutFlags(kImageLayoutFlags);
            fix(*image, 40, 40);
            image->setImage(cell.mpAtlas, cell.mpName);
        }
        auto* check = owned(new Kiv::UI::CheckBox());
        box->addNode(check, 0, C::ALIGN_CENTER);
        check->setLayoutFlags(kImageLayoutFlags);
        fix(*check, 40, 40);
        auto* dropdown = owned(new Kiv::UI::Dropdown());
        box->addNode(dropdown, 0, C::ALIGN_CENTER);
        fix(*dropdown, 120, 48);
        dropdown->setEnabled(true);
        Kiv::Base::Array<Kiv::Base::WString> options;
        for (const char* text : {"One", "Two", "Three"})
            options.add(Kiv::Base::WString(text));
        dropdown->addOptions(options);
        dropdown->setSelectedIndex(1);
        auto* button = owned(new Kiv::UI::ImageButton());
        box->addNode(button, 0, C::ALIGN_CENTER);
        fix(*button, 64, 64);
        button->setEnabled(true);
        button->mMainImage.setLayoutFlags(kImageLayoutFlags);
        fix(button->mMainImage, 48, 48);
        button->mMainImage.setImage("build://UI/ThemeIcons.atlas", "icon_filled_star");
        auto* trap = owned(new C::HitTrapNode());
        box->addNode(trap, 0, C::ALIGN_CENTER);
        fix(*trap, 48, 48);
        trap->setFlag(C::kNodeHittable, true);
        trap->setTrapping(true);
    }
    ~ThemedCodePage()
    {
        mpRoot->removeFromParent(false);
        Kiv::Composite::deleteNode(mpRoot);
    }
    ThemedCodePage(const ThemedCodePage&) = delete;
    ThemedCodePage& operator=(const ThemedCodePage&) = delete;

    Kiv::Composite::LayoutNode& root() { return *mpRoot; }

private:
    // The layout word markup images take.
    static constexpr uint16_t kImageLayoutFlags = 0x1855;

    template <class T>
    T* owned(T* node)
    {
        static_cast<Kiv::Composite::Node*>(node)->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
        return node;
    }
    // What every markup item gets: its fixed size, the centre anchor, no
    // layout while hidden, counted for its parent's bounds.
    static void fix(Kiv::Composite::LayoutNode& node, uint32_t width, uint32_t height)
    {
        node.setFixedWidth(width);
        node.setFixedHeight(height);
        node.setAnchor({0.5f, 0.5f});
        node.setLayoutOption(false);
        static_cast<Kiv::Composite::Node&>(node).setFlag(Kiv::Composite::kNodeUseForChildBounds, true);
    }

    Kiv::Composite::LayoutNode* mpRoot = nullptr;
};

} // namespace Kiv::Testing
