// The upgrade units: every definition found after each session start and
// gone after its end, and the opening steps (kind bits and category) each
// family's definitions take.
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"
#include "Common/Behaviors/Upgrades/HealthPickups.h"
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"
#include "Common/Behaviors/Upgrades/Powers_Praxton.h"
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"
#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/Upgrades/RoomRewards.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

namespace {

// One entry per upgrade unit. The session test below learns its buffs from this table alone, so a
// unit that isn't listed here goes unchecked there.
const UpgradeOpenings::UnitLinks kUnits[] = {
    RunChoices::links(),     UlveyDorskPowers::links(), CommonMastery::links(),  JexamundePowers::links(),
    ZevrakinPowers::links(), KettlejawPowers::links(),  YuskavarinPowers::links(), PraxtonPowers::links(),
    ArtifactBuffs::links(),  CombatUpgrades::links(),   FortuneUpgrades::links(), HeroUpgrades::links(),
    HealthPickups::links(),  RewardBoosts::links(),     RoomRewardBuffs::links(),
};

// Flattens the units' buff tables into one list. The list holds the addresses of the units' own
// records, not copies, so the name and builder read through it are the ones the unit itself
// carries.
std::vector<const Kiv::Gameplay::BuffDefinitionRecord*> upgradeBuffs()
{
    std::vector<const Kiv::Gameplay::BuffDefinitionRecord*> out;
    for (const UpgradeOpenings::UnitLinks& unit : kUnits)
        for (const auto& record : unit.mBuffs)
            out.push_back(&record);
    return out;
}

// The list is built before the first session and outlives both, so the names are still at hand
// once a world is gone. The second pass shows that the teardown of the first doesn't keep the
// definitions from being registered again.
TEST(UpgradeUnits, EachSessionFindsEveryBuffAndItsEndForgetsThem)
{
    const auto buffs = upgradeBuffs();
    ASSERT_FALSE(buffs.empty());
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        {
            // Lives for the inner block alone. Its destructor ends the session, and the checks
            // after the block rely on that having happened.
            Kiv::Testing::RoleWorld world(GameRole::kHost);
            ASSERT_TRUE(world.ready());
            // The lookup goes by the hash of the name and must give back this record's own
            // builder. Two records that shared a name but not a builder would fail here, because
            // one hash yields one builder.
            for (const auto* record : buffs)
                EXPECT_EQ(Kiv::Gameplay::findBuffBuilder(hashFnv1a(record->mpName)), record->mpBuilder)
                    << record->mpName;
        }
        for (const auto* record : buffs)
            EXPECT_FALSE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(record->mpName))) << record->mpName;
    }
}

// ---- opening steps

struct Seen {
    // Values in order of arrival with repeats kept, so a category told twice shows up as two
    // elements.
    std::vector<uint32_t> categories;
};
// Global because a message handler is a plain function with no pointer to test state. It has to be
// cleared before each case, or categories from earlier buffs would be counted again.
Seen gSeen;

// Reads exactly one uint32_t from the variable arguments, so the message must be sent with a value
// of that type. The component is ignored: the record tells what was said, not to whom.
void recordCategoryValue(Kiv::Gameplay::Component*, uint32_t hash, ...)
{
    va_list args;
    va_start(args, hash);
    gSeen.categories.push_back(va_arg(args, uint32_t));
    va_end(args);
}

// Points one message of a component type at the given handler. The change is made in the shared
// type table, so it concerns the type and not a single instance. An entry that already has the
// hash is overwritten in place, otherwise one is appended, so this function never adds a second
// entry for a hash.
void hookType(uint32_t typeIndex, uint32_t hash, Kiv::Gameplay::MessageHandler handler)
{
    Kiv::Gameplay::ComponentType& type = Kiv::Gameplay::getComponentTypes().mpTypes[typeIndex];
    for (uint32_t i = 0; i < type.mMessageHandlerCount; ++i) {
        if (type.mMessageHandlers[i].mHash == hash) {
            type.mMessageHandlers[i].mpHandler = handler;
            return;
        }
    }
    // Keeps the append inside the fixed-size array. A fatal assertion in a helper returns from the
    // helper alone, so the calling test would run on with the failure recorded.
    ASSERT_LT(type.mMessageHandlerCount, Kiv::Gameplay::kMaxMessageHandlers);
    type.mMessageHandlers[type.mMessageHandlerCount++] = {hash, handler};
}

TEST(UpgradeUnits, EachFamilyOpensWithItsKindBitsAndCategory)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addLevel(), nullptr);
    hookType(CPickup::sTypeIndex, kMsgBuffCategory, &recordCategoryValue);
    // Covers bits 10 to 18. Flags outside the mask are ignored, but inside it the match is exact,
    // so an extra kind bit fails just like a missing one: Buff_Flex_001 must show 0x20400 and
    // nothing more.
    constexpr uint64_t kKindBits = 0x7fc00;
    const struct {
        const char* name;
        // Not compared for the buffs that end at once, since there may be no buff left to read
        // flags from.
        uint64_t bits;
        uint32_t category; // 0: none told
        bool endsAtOnce = false; // pays when applied and cancels itself
    } cases[] = {
        {"Buff_Flex_001", 0x20000 | 0x400, BuffCategory::kFlex},
        {"Buff_Flex_025_Period", 0x20000 | 0x400, BuffCategory::kFlex},
        {"Buff_Hex_001", 0x40000 | 0x400, BuffCategory::kHex},
        {"Buff_Mastery_Zevrakin_002", 0x400, BuffCategory::kZev},
        {"Buff_Affinity_Jexamunde_001", 0x400, BuffCategory::kJex},
        {"Buff_Mastery_Yuskavarin_003", 0x400, BuffCategory::kYusk},
        {"Buff_Mastery_UlveyDorsk_006", 0x400, BuffCategory::kUlvey},
        {"Buff_Mastery_Kettlejaw_003", 0x400, BuffCategory::kKettlejaw},
        {"Buff_Mastery_Praxton_001", 0x400, BuffCategory::kPrax},
        {"Buff_BroPower_Kettlejaw_001", 0x400, BuffCategory::kKettlejawBro},
        {"Buff_BroPower_Zevrakin_002", 0x400, BuffCategory::kZevBro},
        {"Buff_Mastery_Common_002", 0x400, BuffCategory::kCommon},
        {"Buff_PermaUpgrade_Artifact_005_Tessen", 0x1000, 0},
        {"Buff_PermaUpgrade_Fortune_001_Perchance", 0x800 | 0x2000, 0},
        {"Buff_PermaUpgrade_Combat_009_AttackDamage", 0x800 | 0x4000, 0},
        {"Buff_PermaUpgrade_Vonnel_001_CritDamage", 0x800 | 0x8000, 0},
        {"Buff_PermaUpgrade_BroPower_Praxton_002", 0x800 | 0x8000, 0},
        {"Buff_Reward_Boost_002_BonusDamage", 0x10000 | 0x400, 0},
        {"Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth", 0x10000 | 0x400, BuffCategory::kPizza},
        {"Buff_RoomRewards_Currency_001_Scrap_Small", 0, BuffCategory::kScrap, true},
        {"Buff_RoomRewards_Currency_004_DragonHalfCoins_Large", 0, BuffCategory::kDragonCoin, true},
        {"Buff_RoomRewards_Currency_007_DreamerHalfCoins_Package", 0, BuffCategory::kDreamerCoin, true},
        {"Buff_RoomRewards_Instant_002_Heal_Large", 0, BuffCategory::kPizza, true},
        {"Buff_RoomRewards_Misc_001_RandomReward", 0, BuffCategory::kMisc},
        {"Buff_RoomRewards_Misc_003_UpgradeCurrentPowers", 0, BuffCategory::kUpgrade},
        // Sub-definitions take nothing, but one takes its hero's category.
        {"Buff_Flex_022_Payload", 0, 0},
        {"Buff_Hex_002_Payload", 0, 0},
        {"Buff_Mastery_Jexamunde_001_Payload", 0, 0},
        {"Buff_BroPower_UlveyDorsk_002_Payload", 0, 0},
        {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply", 0, 0},
        {"Buff_PermaUpgrade_Fortune_003_Glimmer_Payload", 0, 0},
        {"Buff_PermaUpgrade_Vonnel_005_Confidence_Control", 0, 0},
        {"Buff_PickupFX_Health", 0, 0},
        {"Buff_Mastery_Praxton_008_Payload", 0, BuffCategory::kPrax},
    };
    // One hero bears every case's buff (each name once).
    Kiv::Gameplay::CActor* hero = world.addPlayer();
    ASSERT_NE(hero, nullptr);
    // The recording handler sits on the CPickup type, so the hero needs such a component to
    // receive the category message. Without it gSeen would stay empty.
    ASSERT_NE(Kiv::Gameplay::createComponent(hero, CPickup::sTypeIndex), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier buffs stay on the same hero, so the record starts empty here and holds what
        // arrives from this case's buff on.
        gSeen = {};
        const Kiv::Gameplay::BuffDescriptor descriptor{c.name, 0, 1, 0, 0, {}, 0};
        world.addBuff(hero, descriptor, 1);
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        ASSERT_NE(set, nullptr);
        const uint64_t id = set->getNetId(hashFnv1a(c.name));
        // An id of 0 is taken as "no such buff" and never passed to the lookup.
        Kiv::Gameplay::CBuff* buff = id ? set->findByNetId(id) : nullptr;
        if (c.endsAtOnce) {
            // A buff that cancelled itself may already be out of the set or still be in it but
            // inactive. Either counts as ended.
            EXPECT_TRUE(!buff || !buff->isActive());
        } else {
            ASSERT_NE(buff, nullptr);
            EXPECT_EQ(Kiv::Gameplay::getWorldFlags(buff) & kKindBits, c.bits);
        }
        // Compares the whole list, so a category case needs exactly one message with that value,
        // and a case with 0 needs none at all.
        EXPECT_EQ(gSeen.categories, c.category ? std::vector<uint32_t>{c.category} : std::vector<uint32_t>{});
    }
}

} // namespace

namespace {

// Gives -1 for a null table or an absent key, which keeps "not there" apart from a stored 0. The
// slot is untyped memory, so the value is copied out by bytes.
int32_t variableOf(Kiv::Gameplay::BehaviorMemory* table, uint32_t key)
{
    const void* slot = table ? table->find(key, false) : nullptr;
    int32_t value = -1;
    if (slot)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

} // namespace

TEST(UpgradeUnits, TheRunResetClearsTheCounterOfEveryArtifactBuffOnly)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* hero = world.addPlayer();
    ASSERT_NE(hero, nullptr);
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::getOrAddScriptMemory(hero);
    ASSERT_NE(memory, nullptr);
    // One artifact buff and one flex buff on the same hero, so the reset meets both a counter it
    // must clear and one it must leave.
    const char* const names[] = {"Buff_PermaUpgrade_Artifact_014_UntunedGuitar", "Buff_Flex_012"};
    Kiv::Gameplay::CBuff* buffs[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Kiv::Gameplay::BuffDescriptor descriptor{names[i], 0, 1, 0, 0, {}, 0};
        world.addBuff(hero, descriptor, 1);
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(names[i])) : 0;
        buffs[i] = id ? set->findByNetId(id) : nullptr;
        ASSERT_NE(buffs[i], nullptr) << names[i];
        // The buffs start at 5 and the hero's own memory at 7, so a 0 read later can come from the
        // reset alone.
        Kiv::Gameplay::ScriptVariables::applyToTable(&buffs[i]->mVariables, 1, RunHelpers::kRunEndMarker, int32_t(5));
    }
    Kiv::Gameplay::ScriptVariables::applyToTable(memory, 1, RunHelpers::kRunEndMarker, int32_t(7));
    Kiv::Gameplay::LevelLogicRunContext context{};
    // The result isn't the number of tables cleared: the hero's memory and one buff both go to 0
    // here, yet the call returns 1.
    EXPECT_EQ(RunHelpers::clearRunEndMarkers(context), 1u);
    // The key must still be present with the value 0. If the reset removed it, variableOf would
    // give -1 and this would fail.
    EXPECT_EQ(variableOf(memory, RunHelpers::kRunEndMarker), 0);
    EXPECT_EQ(variableOf(&buffs[0]->mVariables, RunHelpers::kRunEndMarker), 0) << "the artifact's counter";
    EXPECT_EQ(variableOf(&buffs[1]->mVariables, RunHelpers::kRunEndMarker), 5) << "a flex keeps its own";
}
