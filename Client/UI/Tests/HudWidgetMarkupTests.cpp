// The HUD widgets as markup tags once the game's markup types are
// registered: "PortraitCoins" makes the co-op portrait's coin counter and
// "HUDPortrait" a hero portrait, owned by their parents.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/HudWidgetMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Testing/LogCapture.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// Feeds small markup strings through the loader and a view controller, then finds the widgets by
// name and checks their type, ownership and first state. Each test makes a harness, registers the
// core types and then the game's, reads the string into a document and instantiates it. The
// registrations are repeated in each test, so they must tolerate being run again in the same
// process. Each test ends by instantiating null, which drops the view while the document and
// harness are still alive.
TEST(HudWidgetMarkup, TheTagsMakeTheCounterAndThePortrait)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    // Checks the registration directly, so a missing creator shows up here and not just as a
    // missing node further down.
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::PortraitCoinsElement>()), nullptr);
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::HUDPortraitMarkupElement>()), nullptr);
    EXPECT_TRUE(Kiv::Solvane::registerHudWidgetMarkup()) << "a second call finds both in place";

    const std::string xml = "<LayoutNode><PortraitCoins Name=\"Coins\"/><HUDPortrait Name=\"Face\"/></LayoutNode>";
    auto document = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    // Declared after the document, so even when an ASSERT returns early the controller is
    // destroyed before the document it was built from.
    ViewController view;
    view.instantiate(document.get());
    auto* coins = dynamic_cast<Kiv::Solvane::PortraitCoins*>(view.findInstanceNode("Coins"));
    auto* face = dynamic_cast<Kiv::Solvane::HUDPortraitElement*>(view.findInstanceNode("Face"));
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(face, nullptr);
    // The tag sets nothing but a name, so the two currencies and their order come from the code
    // that makes the counter, not from the markup.
    EXPECT_EQ(coins->mCount, 2u);
    EXPECT_EQ(coins->mCurrencies[0], 15);
    EXPECT_EQ(coins->mCurrencies[1], 16);
    // The flag hands the widget's lifetime to its parent, which is why the test deletes neither
    // widget itself.
    EXPECT_TRUE(coins->hasFlag(C::kNodeOwnedByParent));
    EXPECT_TRUE(face->hasFlag(C::kNodeOwnedByParent));
    view.instantiate(nullptr);
}

// Compares the two creators for equality first, then builds one panel from each tag. The lookup
// below casts both to the same widget class, so a tag that made a class of its own would fail
// there.
TEST(HudWidgetMarkup, TheRewardsDetailAndTooltipTagsMakeTheSameHiddenEmptyPanel)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    const LayoutItemCreator details =
        findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::RewardsDetailWidgetElement>());
    // Without this check the comparison below would also pass if both tags had no creator.
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::TooltipWidgetElement>()), details)
        << "one shared step";

    const std::string xml =
        "<LayoutNode><RewardsDetailWidget Name=\"Details\"/><TooltipWidget Name=\"Tip\"/></LayoutNode>";
    auto document = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    ViewController view;
    view.instantiate(document.get());
    for (const char* name : {"Details", "Tip"}) {
        SCOPED_TRACE(name);
        auto* panel = dynamic_cast<Kiv::Solvane::RewardsDetailWidget*>(view.findInstanceNode(name));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->hasFlag(C::kNodeOwnedByParent));
        EXPECT_TRUE(panel->item().tips().empty());
        // Visibility is read from the view of the panel's item, not from the panel node itself.
        EXPECT_FALSE(panel->item().getView()->isVisible()) << "hidden until its screen shows it";
    }
    view.instantiate(nullptr);
}

// When the parent refuses the child, ownership does not pass to it, so the widget already made has
// to be freed on that path. Each row checks that the name cannot be found and that the drop is
// logged with both element names.
TEST(HudWidgetMarkup, EveryHostTagARefusingParentDropsIsLoggedAndLeavesNoWidget)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    // The second column is the name as the log prints it, matched literally. It can differ from
    // the C++ class: the portrait's element is HUDPortraitMarkupElement in code but is logged as
    // HUDPortraitElement.
    const struct {
        const char* mpTag;
        const char* mpElement;
    } rows[] = {
        {"PortraitCoins", "Kiv::Solvane::PortraitCoinsElement"},
        {"HUDPortrait", "Kiv::Solvane::HUDPortraitElement"},
        {"RewardsDetailWidget", "Kiv::Solvane::RewardsDetailWidgetElement"},
        {"TooltipWidget", "Kiv::Solvane::TooltipWidgetElement"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpTag);
        // Has to exist before the view is instantiated, since that is when the message is written.
        // A new capture for each row keeps one row's messages out of the next.
        Kiv::Testing::LogCapture log;
        // A badge takes no child node.
        const std::string xml = std::string("<LayoutNode><Badge><") + r.mpTag + " Name=\"Lost\"/></Badge></LayoutNode>";
        auto document = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(document->mpRoot, nullptr);
        ViewController view;
        view.instantiate(document.get());
        EXPECT_EQ(view.findInstanceNode("Lost"), nullptr);
        EXPECT_TRUE(log.contains(std::string("Failed to add ") + r.mpElement +
                                 " to parent Kiv::Solvane::BadgeElement"));
        view.instantiate(nullptr); // ASan: nothing left behind
    }
}

} // namespace
