// The hero power frame: stats keys, a sub-definition reading its parent's
// record, the slots read, a missing record, the partner powers' upgrade
// levels (stacks, saved levels, none), the astral light duration factor
// and the tracker bonus.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/ValueWorld.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::addPowerRow;
using Kiv::Solvane::Testing::DesignImage;
using Kiv::Solvane::Testing::numberedEntries;

namespace {

// Isolates a test from the process-wide game state. The constructor copies the lifetime record
// before it empties the upgrade list, and the destructor puts the whole record back, so entries
// added by a test don't reach the next one. Only the upgrades are emptied; the record's other
// fields stay visible to the test.
class SavedUpgrades {
public:
    SavedUpgrades() : mSaved(GameStateRecord::instance()->mLifetime) { upgrades().clear(); }
    ~SavedUpgrades() { GameStateRecord::instance()->mLifetime = mSaved; }
    static Kiv::Base::Array<UpgradeRecord>& upgrades() { return GameStateRecord::instance()->mLifetime.mUpgrades; }

private:
    MetaRecord mSaved;
};

class HeroPowerFrameTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    // As a member of the fixture, it is built after the ValueWorld base and restores the record
    // before that base is destroyed.
    SavedUpgrades mSaved;
};

TEST(HeroPowerFrameKeys, TheStatsKeyFramesTheNameAndAPayloadReadsItsParent)
{
    struct Case {
        const char* name;
        const char* recordName;
    };
    // The key is the hash of the name between two asterisks, after one trailing _Payload is
    // dropped. Buff_Mastery_Praxton_008_Payload thus shares the key of Buff_Mastery_Praxton_008.
    // An empty name still gives a key, that of the two asterisks alone.
    const Case cases[] = {
        {"Buff_Mastery_Zevrakin_001", "*Buff_Mastery_Zevrakin_001*"},
        {"Buff_BroPower_UlveyDorsk_002_Payload", "*Buff_BroPower_UlveyDorsk_002*"},
        {"Buff_Mastery_Praxton_008_Payload", "*Buff_Mastery_Praxton_008*"},
        {"Buff_Mastery_Common_003", "*Buff_Mastery_Common_003*"},
        {"_Payload", "*_Payload*"}, // nothing before the suffix: its own name
        {"", "**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeroPowerFrame::recordKey(c.name), hashFnv1a(c.recordName));
    }
    // Unlike recordKey, statsKey keeps the suffix, so a payload has a stats key of its own.
    EXPECT_EQ(HeroPowerFrame::statsKey("Buff_Mastery_Praxton_008_Payload"),
              hashFnv1a("*Buff_Mastery_Praxton_008_Payload*"));
}

TEST(HeroPowerFrameKeys, EachPartnerPowerFollowsItsOwnUpgrade)
{
    struct Case {
        const char* power;
        const char* upgrade; // null: none
    };
    // The upgrade's name is the power's with PermaUpgrade_ put in after Buff_. A mastery, the bare
    // prefix and an empty name have no upgrade and give 0.
    const Case cases[] = {
        {"Buff_BroPower_Zevrakin_002", "Buff_PermaUpgrade_BroPower_Zevrakin_002"},
        {"Buff_BroPower_Kettlejaw_001", "Buff_PermaUpgrade_BroPower_Kettlejaw_001"},
        {"Buff_BroPower_UlveyDorsk_002", "Buff_PermaUpgrade_BroPower_UlveyDorsk_002"},
        {"Buff_Mastery_Zevrakin_002", nullptr},
        {"Buff_BroPower_", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(HeroPowerFrame::partnerPowerUpgrade(c.power), c.upgrade ? hashFnv1a(c.upgrade) : 0u);
    }
}

TEST_F(HeroPowerFrameTest, ASubDefinitionReadsItsParentsRecordAndNotItsOwn)
{
    DesignImage image;
    addPowerRow(image, hashFnv1a("*Buff_Mastery_Praxton_008*"), numberedEntries(), {7});
    // A decoy: 99 in every slot would show up at once if the payload read its own record instead
    // of its parent's.
    std::vector<float> own(20, 99.0f);
    addPowerRow(image, hashFnv1a("*Buff_Mastery_Praxton_008_Payload*"), own);
    ASSERT_TRUE(image.load());
    for (uint32_t slot = 0; slot < 20; ++slot) {
        EXPECT_EQ(HeroPowerFrame::slotOf("Buff_Mastery_Praxton_008_Payload", slot), float(slot) + 0.5f) << slot;
        EXPECT_EQ(HeroPowerFrame::slotOf("Buff_Mastery_Praxton_008", slot), float(slot) + 0.5f) << slot;
    }
    // Slots 0 to 19 are the fractional entries, each its index plus 0.5, and the whole numbers
    // follow from 20. This row has one of them, the 7.
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_Mastery_Praxton_008", 20), 7.0f) << "the first whole-number slot";
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_Mastery_Praxton_008", 21), 0.0f) << "past the slots read";
}

TEST_F(HeroPowerFrameTest, APartnerPowerAndItsPayloadReadThePowersValueRow)
{
    DesignImage image;
    // The numbered row sits under the power's value row key and the 99s under its framed name, so
    // reading 13.5 from slot 13 proves which of the two was used.
    addPowerRow(image, 0xae919f24u, numberedEntries()); // the first UlveyDorsk power's row
    std::vector<float> framed(20, 99.0f);
    addPowerRow(image, hashFnv1a("*Buff_BroPower_UlveyDorsk_001*"), framed);
    ASSERT_TRUE(image.load());
    EXPECT_EQ(UpgradeValues::partnerPowerRowKey(hashFnv1a("Buff_BroPower_UlveyDorsk_001")), 0xae919f24u);
    EXPECT_EQ(UpgradeValues::partnerPowerRowKey(hashFnv1a("Buff_Mastery_UlveyDorsk_001")), 0u);
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_BroPower_UlveyDorsk_001", 13), 13.5f);
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_BroPower_UlveyDorsk_001_Payload", 13), 13.5f);
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_BroPower_UlveyDorsk_001", 12), UpgradeValues::ulveyDorsk1Group3(nullptr, 0))
        << "the frame and the screens' values read one row";
}

TEST_F(HeroPowerFrameTest, AMissingRecordReadsZeroWithOneErrorLine)
{
    // Installed before the read so that its error line is caught. The statsRecord call comes after
    // the count and can't add to it.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(HeroPowerFrame::slotOf("Buff_Mastery_Nobody_001", 8), 0.0f);
    size_t errors = 0;
    for (const auto& message : log.messages())
        errors += message.level == Kiv::Base::kLogError ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    EXPECT_FALSE(HeroPowerFrame::statsRecord("Buff_Mastery_Nobody_001_Payload").isValid());
}

TEST_F(HeroPowerFrameTest, ThePartnerPowerLevelIsTheUpgradesStacksOrItsSavedLevel)
{
    const char* power = "Buff_BroPower_Yuskavarin_001";
    const char* upgrade = "Buff_PermaUpgrade_BroPower_Yuskavarin_001";
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(nullptr, power), 0) << "no actor, no saved entry";
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpHero, power), 0) << "no upgrade on the hero";
    // The saved level 2 answers only when there is no actor. The hero still reads 0 until it holds
    // the upgrade itself, and then its 3 stacks win over the saved 2.
    SavedUpgrades::upgrades().add(UpgradeRecord(hashFnv1a(upgrade), 2));
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(nullptr, power), 2);
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpHero, power), 0) << "an actor's own stacks count, not the save";
    ASSERT_NE(give(mpHero, upgrade, 3), nullptr);
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpHero, power), 3);
    ASSERT_NE(give(mpOther, power, 2), nullptr);
    EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpOther, power), 0) << "the power's own stacks are not its level";
}

TEST_F(HeroPowerFrameTest, TheAstralLightFactorFollowsLevelsOneToThreeOnly)
{
    DesignImage image;
    addPowerRow(image, hashFnv1a("*Buff_Astral_009_EternalLight*"), numberedEntries());
    ASSERT_TRUE(image.load());
    struct Case {
        int32_t stacks;
        float factor;
    };
    // Levels 1 to 3 read slots 17 to 19 and add the value to 1, so level 2 gives 1 + 18.5 = 19.5.
    // Stacks above 3 fall back to 1.0 and are not held at the third level. The halves are exact in
    // a float, so plain equality works.
    const Case cases[] = {{0, 1.0f}, {1, 1.0f + 17.5f}, {2, 1.0f + 18.5f}, {3, 1.0f + 19.5f}, {4, 1.0f}, {7, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stacks);
        // A new actor for each case keeps stacks from adding up over the loop.
        Kiv::Gameplay::CActor* actor = mScene.spawnStandard("Other");
        ASSERT_NE(actor, nullptr);
        if (c.stacks > 0) {
            ASSERT_NE(give(actor, "Buff_Astral_009_EternalLight", c.stacks), nullptr);
        }
        EXPECT_EQ(HeroPowerFrame::eternalLightFactor(actor), c.factor);
    }
    EXPECT_EQ(HeroPowerFrame::eternalLightFactor(nullptr), 1.0f);
}

TEST_F(HeroPowerFrameTest, TheTrackerBonusIsTheSlotTimesTheTrackersStacks)
{
    DesignImage image;
    const uint32_t key = hashFnv1a("*Buff_Affinity_Zevrakin_001*");
    addPowerRow(image, key, numberedEntries());
    ASSERT_TRUE(image.load());
    const uint32_t tracker = hashFnv1a("Buff_PowerCountTracker_Zhelk");
    // The row is loaded but the hero has no tracker yet, so the product is 0.
    EXPECT_EQ(HeroPowerFrame::trackerBonus(mpHero, key, 8, tracker), 0.0f);
    ASSERT_NE(give(mpHero, "Buff_PowerCountTracker_Zhelk", 4), nullptr);
    // Slot 8 holds 8.5 and the tracker has 4 stacks, which makes 34. A null actor has no stacks
    // and gives 0.
    EXPECT_EQ(HeroPowerFrame::trackerBonus(mpHero, key, 8, tracker), 8.5f * 4.0f);
    EXPECT_EQ(HeroPowerFrame::trackerBonus(nullptr, key, 8, tracker), 0.0f);
}

} // namespace
