// The HUD widgets as markup tags once the game's markup types are
// registered: "PortraitCoins" makes the co-op portrait's coin counter and
// "HUDPortrait" a hero portrait, owned by their parents.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/HudWidgetMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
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

TEST(HudWidgetMarkup, TheTagsMakeTheCounterAndThePortrait)
{
    Kiv::Testing::UiHarness harness(256, 128);
    registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::PortraitCoinsElement>()), nullptr);
    EXPECT_NE(findLayoutItemCreator(Kiv::RTTI::typeOf<Kiv::Solvane::HUDPortraitMarkupElement>()), nullptr);
    EXPECT_TRUE(Kiv::Solvane::registerHudWidgetMarkup()) << "a second call finds both in place";

    const std::string xml = "<LayoutNode><PortraitCoins Name=\"Coins\"/><HUDPortrait Name=\"Face\"/></LayoutNode>";
    auto document = std::make_unique<UIMLDocument>();
    UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    ViewController view;
    view.instantiate(document.get());
    auto* coins = dynamic_cast<Kiv::Solvane::PortraitCoins*>(view.findInstanceNode("Coins"));
    auto* face = dynamic_cast<Kiv::Solvane::HUDPortraitElement*>(view.findInstanceNode("Face"));
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(coins->mCount, 2u);
    EXPECT_EQ(coins->mCurrencies[0], 15);
    EXPECT_EQ(coins->mCurrencies[1], 16);
    EXPECT_TRUE(coins->hasFlag(C::kNodeOwnedByParent));
    EXPECT_TRUE(face->hasFlag(C::kNodeOwnedByParent));
    view.instantiate(nullptr);
}

} // namespace
