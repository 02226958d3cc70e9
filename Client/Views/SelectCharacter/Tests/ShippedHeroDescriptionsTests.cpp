// The descriptions the character selection shows of each hero's power-ups
// and tool, from the build's packed definitions and English texts: every
// one of the eighteen ids the selection asks for has its text with its
// tokens filled in from the player's upgrade levels, and the selection's
// view shows them.
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/DesignImage.h"
#include "Testing/ShippedTextsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;

class ShippedHeroDescriptionsTest : public Kiv::Testing::ShippedTextsTest {
protected:
    void SetUp() override
    {
        ShippedTextsTest::SetUp();
        upgrades().clear();
    }
    void TearDown() override
    {
        upgrades().clear();
        ShippedTextsTest::TearDown();
    }
    static Kiv::Base::Array<UpgradeRecord>& upgrades() { return GameStateRecord::instance()->mLifetime.mUpgrades; }
    static std::string described(uint32_t id) { return describeDefinition(id).str().c_str(); }
};

// The eighteen ids, each with its text for a player without upgrades. A
// hero's tool is named by its tool's marker data, which holds no
// description: its text is empty.
struct Described {
    uint32_t mId;
    const char* mpText;
};
constexpr Described kWithoutUpgrades[] = {
    {0x5E15CBE1u, "A sweeping strike that rallies nearby allies: 10% more damage for them and 20% less damage taken."},
    {0x69E89918u, "When badly hurt, regain 10% of your health, once a room."},
    {0xF9CBC9FDu, ""},
    {0xAC8A0E47u, "Dashing leaves a trail of static that deals 10 damage to every foe crossing it."},
    {0x795F8C22u, "Hits arc to a nearby foe for 10% of their damage."},
    {0x61F65240u, ""},
    {0xBC4B63AAu, "Drops a turret that fires at the nearest foe, its shots 10% stronger."},
    {0x9D77F96Fu, "Overclocks the gadgets for a while: 10% faster and 20% stronger."},
    {0xB2763BE0u, ""},
    {0x99B0E043u, "A heavy blow that deals 20 extra damage to a stunned foe."},
    {0x31703C6Eu, "A cry that gives every ally 5% more attack speed for a while."},
    {0x739CFC6Bu, ""},
    {0xE793BE61u, "Kicks up dust that blinds nearby foes, up to 1 at once."},
    {0xF3668B98u, "Holds on through the worst: 10% less damage taken while standing still."},
    {0x83ABFFA6u, ""},
    {0x922C0462u, "Beating a boss with his belly full makes one of his powers stronger."},
    {0x890F0887u, "A good meal heals him and keeps him full for 2 seconds."},
    {0x3A53E996u, ""},
};

TEST_F(ShippedHeroDescriptionsTest, EveryIdTheSelectionAsksForHasItsDescription)
{
    for (const Described& row : kWithoutUpgrades)
        EXPECT_EQ(described(row.mId), row.mpText) << std::hex << row.mId;
}

TEST_F(ShippedHeroDescriptionsTest, TheTokensShowThePlayersUpgradeLevel)
{
    // Level 2 of Yuskavarin's first power and level 3 of Praxton's second.
    upgrades().add(UpgradeRecord(hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_001"), 2));
    upgrades().add(UpgradeRecord(hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_002"), 3));
    const Described rows[] = {
        {0x5E15CBE1u,
         "A sweeping strike that rallies nearby allies: 20% more damage for them and 30% less damage taken."},
        {0x9D77F96Fu, "Overclocks the gadgets for a while: 20% faster and 40% stronger."},
        // Another hero's power keeps its level-0 values.
        {0x795F8C22u, "Hits arc to a nearby foe for 10% of their damage."},
    };
    for (const Described& row : rows)
        EXPECT_EQ(described(row.mId), row.mpText) << std::hex << row.mId;
}

TEST_F(ShippedHeroDescriptionsTest, AnEmptyKeyAnotherRecordTypeOrNoDefinitionGiveTheEmptyText)
{
    // Beside the shipped records: a description record without a body key,
    // and a record of another type under an id of its own.
    Kiv::Testing::DesignImage image;
    const uint32_t keyless = image.record(RewardTooltipLayout::kSize);
    image.keyed(keyless, "RewardTooltip", 0x0BAD0001u);
    const uint32_t other = image.record(PermaUpgradeTooltipLayout::kSize);
    image.text(other + PermaUpgradeTooltipLayout::kBodyKey, "HERO_TEXT_YUSKAVARIN_TOOL");
    image.keyed(other, "PermaUpgradeTooltip", 0x0BAD0002u);
    ASSERT_TRUE(image.load(0));
    for (uint32_t id : {0x0BAD0001u, 0x0BAD0002u, 0x0BAD0003u, 0u})
        EXPECT_EQ(described(id), "") << std::hex << id;
}

} // namespace
} // namespace Kiv::Solvane
