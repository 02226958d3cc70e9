// The boss bar over the shipped layout: the boss table's names and
// portraits (an unknown boss keeps the last ones), the two bars from the
// boss's attributes, the second bar's overlay from its script memory, and
// the boss handle.
#include "Client/Views/HUD/HUDBossHealthBar.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The base class loads the shipped layout and the two strings. The tests then put plain actors
// into mWorld as bosses: the definition id selects the row of the boss table, the attributes feed
// the bars, and the script memory feeds the second bar's overlay.
class HUDBossHealthBarTest : public Testing::HudMarkupTest {
protected:
    HUDBossHealthBarTest()
        : HudMarkupTest({"UI/Layouts/HUD/HUDBossHealthBar.xaml"},
                        {{"#DDF70973", "Morthane"}, {"UI_CHARACTER_NAME_07", "Mirefang"}})
    {
    }
    G::CActor* addBoss(const char* symbol, std::initializer_list<Kiv::Testing::FixtureAttribute> attributes)
    {
        G::CActor* boss = mWorld->addActor();
        // The boss table is keyed by the hash of the symbol, so a test chooses a row by writing
        // the symbol, asterisks included.
        boss->mDefinitionId = hashFnv1a(symbol);
        // With an empty list giveAttributes() is not called at all, which gives the tests a boss
        // without attributes and not one whose attributes are zero.
        if (attributes.size())
            Kiv::Testing::giveAttributes(boss, attributes);
        return boss;
    }
    static void styleBars(HUDBossHealthBar& bar)
    {
        styleBar(bar.healthBar());
        styleBar(bar.secondBar());
    }
};

// One bar goes through the cases in order, and the order matters: the unknown boss comes last and
// must still show Mirefang's name and portrait, which the case before it set.
TEST_F(HUDBossHealthBarTest, TheTableGivesNameAndPortraitAndAnUnknownBossKeepsThem)
{
    HUDBossHealthBar bar;
    ASSERT_NE(bar.controller().document(), nullptr);
    struct Case {
        const char* mSymbol;
        const char* mName;
        const char* mPortrait;
    };
    // The table's portraits start at the colon, so the full image is the atlas path followed by
    // the row's part, for example ":morthane_0".
    const Case cases[] = {
        {"*Morthane_Arena*", "Morthane", "build://DialogueImages_Bosses.atlas:morthane_0"},
        {"*Morthane*", "Morthane", "build://DialogueImages_Bosses.atlas:morthane_0"},
        {"*Mirefang*", "Mirefang", "build://DialogueImages_Bosses.atlas:mirefang_0"},
        {"*NotABoss*", "Mirefang", "build://DialogueImages_Bosses.atlas:mirefang_0"},
    };
    for (const Case& c : cases) {
        bar.setBoss(addBoss(c.mSymbol, {}));
        EXPECT_EQ(bar.bossName().str(), c.mName) << c.mSymbol;
        EXPECT_EQ(bar.portraitImage(), c.mPortrait) << c.mSymbol;
        // Even an unknown boss activates the view; it only lacks a row to take a new name and
        // portrait from.
        EXPECT_TRUE(bar.controller().getView()->isActive()) << c.mSymbol;
    }
}

TEST_F(HUDBossHealthBarTest, BarsFollowTheAttributesAndTheOverlayItsSwitch)
{
    HUDBossHealthBar bar;
    ASSERT_NE(bar.healthBar(), nullptr);
    ASSERT_NE(bar.secondBar(), nullptr);
    styleBars(bar);
    // The game's schema keeps the second resource within 0 and 1.
    G::CActor* boss = addBoss("*Morthane*", {{0, 90.0f}, {1, 120.0f}, {3, 0.5f}, {4, 1.0f}});
    bar.setBoss(boss);
    const Kiv::UI::PlaqueBar& health = *bar.healthBar();
    const Kiv::UI::PlaqueBar& second = *bar.secondBar();
    // Attributes 0 and 1 come back as the health bar's value and maximum, 90 of 120, and
    // attributes 3 and 4 as those of the second bar, 0.5 of 1.
    EXPECT_FLOAT_EQ(health.slot(0).mMaximum, 120.0f);
    EXPECT_FLOAT_EQ(health.slot(0).mValue, 90.0f);
    EXPECT_FLOAT_EQ(second.slot(0).mMaximum, 1.0f);
    EXPECT_FLOAT_EQ(second.slot(0).mValue, 0.5f);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.slot(0).mbIndicatorShown, 0u);
    // addBoss() gives no script memory, so setBoss() must have added it.
    ASSERT_NE(G::findScriptMemory(boss), nullptr) << "added to the boss";

    G::BehaviorMemory* memory = G::findScriptMemory(boss);
    // Passing true to find() creates a missing slot. The copy is of raw bytes, since the switch is
    // an int32_t and the value a float, both four bytes long. A failed ASSERT leaves only this
    // lambda, not the test.
    auto write = [memory](uint32_t key, const void* value) {
        void* slot = memory->find(key, true);
        ASSERT_NE(slot, nullptr);
        std::memcpy(slot, value, 4);
    };
    struct Case {
        const char* mWhat;
        int32_t mSwitch; // -1: no switch
        float mValue;    // below 0: no value
        uint8_t mShown;
        float mFraction;
    };
    // These cases build on each other, because the position moves only while the switch is 1. The
    // second case writes 0.75 but keeps the 0.25 of the first; the third has no value and falls to
    // 0; the fourth writes 0.5 and keeps that 0.
    const Case cases[] = {
        {"switch at 1 with a value", 1, 0.25f, 1, 0.25f},
        {"switch at 2", 2, 0.75f, 0, 0.25f},
        {"switch at 1 without a value", 1, -1.0f, 1, 0.0f},
        {"no switch", -1, 0.5f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // Both keys go first, so that a negative entry in a case means an absent key and not the
        // value of the case before.
        memory->remove(HUDBossHealthBar::kOverlaySwitch);
        memory->remove(HUDBossHealthBar::kOverlayValue);
        if (c.mSwitch >= 0)
            write(HUDBossHealthBar::kOverlaySwitch, &c.mSwitch);
        if (c.mValue >= 0.0f)
            write(HUDBossHealthBar::kOverlayValue, &c.mValue);
        // The bar reads the memory when it ticks; without this call the writes above would not
        // show.
        bar.tick();
        EXPECT_EQ(second.slot(0).mbIndicatorShown, c.mShown) << c.mWhat;
        EXPECT_FLOAT_EQ(second.slot(0).mIndicatorPosition, c.mFraction) << c.mWhat;
    }

    // Attribute 3 is not touched here: the second bar hides because its maximum is 0, whatever its
    // value.
    Kiv::Testing::setAttributeBases(G::findChild<G::CAttributeSet>(boss), {{0, 30.0f}, {4, 0.0f}});
    bar.tick();
    EXPECT_FLOAT_EQ(health.slot(0).mValue, 30.0f);
    EXPECT_FALSE(second.isVisible()) << "no second maximum";
}

TEST_F(HUDBossHealthBarTest, ABossWithoutAttributesChangesNoBar)
{
    HUDBossHealthBar bar;
    ASSERT_NE(bar.healthBar(), nullptr);
    styleBars(bar);
    bar.setBoss(addBoss("*Morthane*", {{0, 90.0f}, {1, 120.0f}, {4, 1.0f}}));
    // The second boss brings no attributes, so the bars must keep what the first one gave them:
    // 90, and a second bar that is visible because attribute 4 was 1.
    bar.setBoss(addBoss("*Tazlo*", {}));
    EXPECT_FLOAT_EQ(bar.healthBar()->slot(0).mValue, 90.0f);
    EXPECT_TRUE(bar.secondBar()->isVisible());
}

TEST_F(HUDBossHealthBarTest, AStaleBossIsClearedAndClearingDeactivatesTheView)
{
    HUDBossHealthBar bar;
    EXPECT_FALSE(bar.controller().getView()->isActive()) << "no boss yet";
    G::CActor* boss = addBoss("*Morthane*", {{0, 90.0f}, {1, 120.0f}});
    bar.setBoss(boss);
    EXPECT_TRUE(bar.hasLiveBoss());
    // The actor is freed behind the bar's back. hasBoss() and boss() must notice it at once,
    // before any tick.
    G::freeComponentNow(boss);
    EXPECT_FALSE(bar.hasBoss());
    EXPECT_EQ(bar.boss(), nullptr);
    // Ticks with the boss already freed, so the bar must find the handle stale before it reads any
    // attribute.
    bar.tick();
    // A new boss is set first, so that clear() has an active view to deactivate.
    bar.setBoss(addBoss("*Morthane*", {}));
    bar.clear();
    EXPECT_FALSE(bar.hasBoss());
    EXPECT_FALSE(bar.controller().getView()->isActive());
    bar.setBoss(nullptr);
    EXPECT_FALSE(bar.controller().getView()->isActive());
}

TEST(HUDBossHealthBarTable, KeysAreUniqueAndPortraitsNameTheBossesAtlas)
{
    // The bound has to match the table's row count: a smaller one leaves rows unchecked, a larger
    // one reads past the end. Comparing addresses shows duplicates, since of two rows with one key
    // findBoss() can return only one.
    for (uint32_t i = 0; i < 34; ++i) {
        const HUDBossHealthBar::BossRow& row = HUDBossHealthBar::kBossTable[i];
        EXPECT_EQ(HUDBossHealthBar::findBoss(row.mKey), &row) << i;
        EXPECT_EQ(row.mpPortrait[0], ':') << i;
    }
    // Keys are unique but names need not be: both Morthane rows share one name id.
    EXPECT_EQ(HUDBossHealthBar::findBoss(hashFnv1a("*Morthane*"))->mNameId,
              HUDBossHealthBar::findBoss(hashFnv1a("*Morthane_Arena*"))->mNameId);
    EXPECT_EQ(HUDBossHealthBar::findBoss(0), nullptr);
}

// Every name of the hash list hashes to its value, and the bar's two names
// are among them.
TEST(LayoutHashNames, EveryNameHashesToItsValue)
{
    std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/HashNames.txt"));
    ASSERT_TRUE(file.good());
    std::string line;
    std::vector<uint32_t> hashes;
    while (std::getline(file, line)) {
        // Blank lines and lines that begin with # carry no entry; any other line must hold a name
        // and a hexadecimal value separated by white space.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, hex;
        ASSERT_TRUE(fields >> name >> hex) << line;
        // stoul throws on a field that does not begin with a hexadecimal number, which also fails
        // the test.
        const uint32_t hash = uint32_t(std::stoul(hex, nullptr, 16));
        EXPECT_EQ(hashFnv1a(name.c_str()), hash) << name;
        hashes.push_back(hash);
    }
    // The bar holds these two names only as hashes, so the list has to contain them for a reader
    // to find the names behind them.
    for (uint32_t wanted : {HUDBossHealthBar::kHealthBarName, HUDBossHealthBar::kSecondBarName})
        EXPECT_NE(std::find(hashes.begin(), hashes.end(), wanted), hashes.end()) << std::hex << wanted;
}

} // namespace
} // namespace Kiv::Solvane
