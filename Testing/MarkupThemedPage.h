#pragma once
// The themed markup page the page golden draws and the page benchmark
// times, on a 480 x 256 harness in the built-in theme (UiThemeAssets): a
// box layout (left to right, padded, spaced) holding a 2 x 2 grid of
// pictures, a check box, a closed dropdown of three options, an
// image button with a picture and a hit trap (which draws nothing: it
// only swallows input). Read from markup text and
// instantiated into a view controller whose view fills the root. Header
// only: its users link the markup elements themselves.
#include "KivComposite/Node/Node.h"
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

} // namespace Kiv::Testing
