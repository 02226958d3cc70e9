// The activated run-modifier buffs on a hero: the total count follows the
// modifiers active, Coffers and Pockets grant scrap by the balance and by
// landed hits, the charge callback of Dashes, and the run-end portals'
// sound and effect when they end.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCore/ShimmeringBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include "Common/Helpers/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// Puts buffs on a test player and checks their effects from outside: stack counts, the scrap
// balance, ability charges and a log of presentation calls. The fixture loads shipped descriptors,
// swaps two building blocks for recorders and adds the hero; tests that need a buff apply it by
// name through apply() and end it with cancel(). Sound and effect requests reach the tests through
// gShown, a global the recorders append to, so it must be emptied before a case counts its
// entries.
const char* const kModifiers[] = {
    "Buff_Shimmering_Activated_Storms",     "Buff_Shimmering_Activated_Mice",
    "Buff_Shimmering_Activated_Thorn",      "Buff_Shimmering_Activated_Pacing",
    "Buff_Shimmering_Activated_Projection", "Buff_Shimmering_Activated_PlunderedPizza",
    "Buff_Shimmering_Activated_Paupers",    "Buff_Shimmering_Activated_Protection",
    "Buff_Shimmering_Activated_Scarcity",   "Buff_Shimmering_Activated_Power1",
    "Buff_Shimmering_Activated_Power2",     "Buff_Shimmering_Activated_Power3",
    "Buff_Shimmering_Activated_Power4",     "Buff_Shimmering_Activated_Coffers",
    "Buff_Shimmering_Activated_Pockets",    "Buff_Shimmering_Activated_Utility",
    "Buff_Shimmering_Activated_Specials",   "Buff_Shimmering_Activated_Dashes",
    "Buff_Shimmering_Activated_StolenSlices",
};
constexpr const char* kTotal = "Buff_Shimmering_Activated_TotalCount";

// What the presentation blocks were asked to show.
struct Shown {
    // Name of the block that was recorded, set as a literal by each recorder. It tells sound
    // entries from effect entries in the shared list.
    std::string block;
    std::string path;
    CActor* bearer = nullptr;
    // The colour, radius and duration are filled by the effect recorder alone; a sound entry keeps
    // these zero defaults.
    uint8_t colour[3] = {};
    float radius = 0.0f;
    float duration = 0.0f;
};
// Global because the block objects are made by the registered factories and hold no pointer to the
// fixture. Entries stay in call order, which the portal test relies on when it reads index 0 as
// the sound and index 1 as the effect.
std::vector<Shown> gShown;

class RecordedPfx : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override
    {
        // A std::string must not be built from a null pointer, so a missing path is recorded as an
        // empty string.
        Shown shown{"BB_PlayPfx", mParams.mpPath ? mParams.mpPath : "", context.getBearer()};
        for (int i = 0; i < 3; ++i)
            shown.colour[i] = mParams.mColor[i];
        shown.radius = Kiv::Solvane::Testing::floatOf(mParams.mRadius);
        shown.duration = Kiv::Solvane::Testing::floatOf(mParams.mDuration);
        gShown.push_back(shown);
        return 1;
    }
    Kiv::Gameplay::PfxParams mParams;
};

class RecordedSound : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override
    {
        // Records the first event path only, with the same guard against null as the effect
        // recorder.
        gShown.push_back({"BB_Sound3D", mParams.mpEventPaths[0] ? mParams.mpEventPaths[0] : "", context.getBearer()});
        return 1;
    }
    Kiv::Gameplay::SoundParams mParams;
};

// Looks the buff up by the hash of its name. The total-count test accepts zero or less as "no
// stacks", so compare with that in mind rather than testing for exactly zero.
int32_t stacksOf(CActor* actor, const char* buff) { return Kiv::Gameplay::getBuffStacks(actor, hashFnv1a(buff)); }

class ShimmeringBuffsTest : public ::testing::Test {
protected:
    // The steps depend on each other: descriptors are loaded first, then the block factories are
    // replaced, and only then are the definitions linked and folded and the hero created. An
    // EXPECT failure here does not stop the test body from running.
    ShimmeringBuffsTest()
    {
        // The game's own descriptors of the count, the modifiers and the
        // run-end portals.
        std::vector<std::string> names{kTotal};
        names.insert(names.end(), std::begin(kModifiers), std::end(kModifiers));
        names.insert(names.end(), {"Buff_VonnelPortalOnRunEnd", "Buff_VonnelPortalOnRunComplete"});
        std::vector<Kiv::Testing::TestBuff> descriptors = Kiv::Testing::shippedBuffs(names);
        EXPECT_EQ(descriptors.size(), names.size());
        // Added by hand after the size check, since it is not among the names asked of the shipped
        // data; pushed earlier, it would make that count differ by one.
        descriptors.push_back({"Buff_ScrapGrant", 2, 1, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        // The recorders stand in for the presentation blocks: the buff
        // registry is emptied and the game's blocks registered after them.
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_PlayPfx"),
                                             &Kiv::Gameplay::makeBuffBlock<RecordedPfx, Kiv::Gameplay::PfxParams>);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_Sound3D"),
                                             &Kiv::Gameplay::makeBuffBlock<RecordedSound, Kiv::Gameplay::SoundParams>);
        // Registers the game's buff blocks except the two keys the recorders already hold. Rows
        // without a buff factory are passed over. A new recorder needs its key excluded here as
        // well.
        for (const GameBlockRow& row : gameBlockTable())
            if (row.mpBuff && row.mKey != hashFnv1a("BB_PlayPfx") && row.mKey != hashFnv1a("BB_Sound3D"))
                Kiv::Gameplay::registerBuildingBlock(row.mKey, row.mpBuff);
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpHero = mWorld.addPlayer(&mpInfo);
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpHero->mTeam = 1;
        // Entries from an earlier test would otherwise survive, as the list outlives the fixture.
        gShown.clear();
    }

    // Applies a buff by name to the given actor, or to the fixture's hero when none is given, and
    // returns the instance the actor's buff set reports for that name. The result is null when the
    // descriptor is missing or when the set holds no such buff afterwards, so callers assert on it
    // before using it.
    CBuff* apply(const char* name, CActor* actor = nullptr)
    {
        if (!actor)
            actor = mpHero;
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(actor, *descriptor, 1);
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }

    // Overwrites both run statistics, so it also undoes what an earlier grant did to the balance.
    // The balance is earned minus spent: 1000 and 188 give 812.
    void setScrap(float earned, float spent)
    {
        mpInfo->mRunStats.setValue(0, 0, earned); // "coins"
        mpInfo->mRunStats.setValue(1, 0, spent);  // "spent_coins"
    }
    int32_t balance() const { return PlayerInfo::coinBalance(mpHero); }

    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(ShimmeringBuffsTest, TheTotalCountHoldsOneStackPerActiveModifier)
{
    std::vector<CBuff*> active;
    for (const char* name : kModifiers) {
        CBuff* buff = apply(name);
        ASSERT_NE(buff, nullptr) << name;
        active.push_back(buff);
        // Checked after each application, so a modifier that fails to raise the count is named at
        // once instead of showing up as a wrong final sum.
        EXPECT_EQ(stacksOf(mpHero, kTotal), int32_t(active.size())) << name;
    }
    // Index 4 is the Projection modifier. Ending one of the 19 must take exactly one stack away,
    // leaving 18.
    active[4]->cancel();
    EXPECT_EQ(stacksOf(mpHero, kTotal), 18);
    // Applying a modifier that is already active adds no second stack.
    ASSERT_NE(apply(kModifiers[0]), nullptr);
    EXPECT_EQ(stacksOf(mpHero, kTotal), 18);
    for (size_t i = 0; i < active.size(); ++i) {
        // That buff was cancelled above, so its pointer is not used again. Cancelling the other 18
        // must empty the count, which also shows that the repeated application left no extra stack
        // behind.
        if (i != 4)
            active[i]->cancel();
    }
    EXPECT_LE(stacksOf(mpHero, kTotal), 0);
}

TEST_F(ShimmeringBuffsTest, CoffersTakesTheScrapAboveTheCapWhenApplied)
{
    // The expected change is the distance down to 500, or zero at or below it. 812 gives 500 - 812
    // = -312, and 1000 earned with 188 spent gives the same, so the cap is tested on the balance
    // and not on the earnings.
    struct Case {
        float earned, spent;
        int32_t grant;
    };
    // The grant goes through the currency file's "Buff_ScrapGrant".
    for (const Case& c : {Case{812, 0, -312}, Case{1000, 188, -312}, Case{120, 0, 0}, Case{500, 0, 0},
                          Case{501, 0, -1}}) {
        setScrap(c.earned, c.spent);
        // Taken before the buff is applied, since the grant changes the balance.
        const int32_t before = balance();
        CBuff* coffers = apply("Buff_Shimmering_Activated_Coffers");
        ASSERT_NE(coffers, nullptr);
        EXPECT_EQ(balance(), before + c.grant) << c.earned << " - " << c.spent;
        // Re-applying acts again: at the cap it takes nothing more, above it
        // it takes the excess again.
        apply("Buff_Shimmering_Activated_Coffers");
        EXPECT_EQ(balance(), before + c.grant) << c.earned;
        // Ten more scrap is set while the buff is still active. From 812 the new balance is 822
        // and falls to 500; from 120 it is 130 and stays, which is why the check takes the smaller
        // of before + 10 and 500.
        setScrap(c.earned + 10.0f, c.spent);
        apply("Buff_Shimmering_Activated_Coffers");
        EXPECT_EQ(balance(), std::min(before + 10, 500)) << c.earned;
        // Ends the buff so that the next case starts with a first application.
        coffers->cancel();
    }
}

TEST_F(ShimmeringBuffsTest, CofferLossSaturatesAndReadsNaNAsNothing)
{
    EXPECT_EQ(HeroCore::cofferScrapLoss(812.0f), -312);
    EXPECT_EQ(HeroCore::cofferScrapLoss(-40.0f), 0);
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so both need an
    // answer of their own: NaN costs nothing, and infinity stops at -2147483647, one short of the
    // lowest int32_t.
    EXPECT_EQ(HeroCore::cofferScrapLoss(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(HeroCore::cofferScrapLoss(std::numeric_limits<float>::infinity()), -std::numeric_limits<int32_t>::max());
}

TEST_F(ShimmeringBuffsTest, PocketsChargesFiveScrapForEveryLandedHitOnTheHero)
{
    CBuff* pockets = apply("Buff_Shimmering_Activated_Pockets");
    ASSERT_NE(pockets, nullptr);
    CActor* foe = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    struct Case {
        const char* what;
        CActor* victim;
        float amount;
        uint64_t flags;
        bool invulnerable;
        int32_t change;
    };
    // Each row after "landed" changes one condition: a flag bit, the amount, the hero's
    // invulnerability or the victim. A row that wrongly charges scrap thus points at the condition
    // that was ignored.
    const Case cases[] = {
        {"landed", mpHero, 30.0f, 0x2001, false, -5},
        {"dodged", mpHero, 30.0f, 0x2201, false, 0},
        {"no amount", mpHero, 0.0f, 0x2001, false, 0},
        {"invulnerable", mpHero, 30.0f, 0x2001, true, 0},
        {"someone else hit", foe, 30.0f, 0x2001, false, 0},
    };
    for (const Case& c : cases) {
        // Resets the balance to 100 for each row; the five scrap taken by the first would
        // otherwise carry into the rest.
        setScrap(100.0f, 0.0f);
        // This flag lives on the hero's component and is separate from the equal bit in the damage
        // record's own flags.
        Kiv::Gameplay::Component::setFlags(mpHero, 0x2000, c.invulnerable);
        Kiv::Gameplay::DamageRecord damage;
        // The source is the other one of the pair, so in the row where the foe is hit the hero is
        // the attacker and must still pay nothing.
        damage.mSource.set(c.victim == mpHero ? foe : mpHero);
        damage.mTarget.set(c.victim);
        damage.mBaseAmount[0] = damage.mBaseAmount[1] = c.amount;
        damage.mResult[0] = damage.mResult[1] = c.amount;
        damage.mFlags = c.flags;
        // Raises the event on the buff directly, without dealing real damage. The record is passed
        // as an integer address and lives on this loop's stack, so the handler must be done with
        // it when the call returns.
        pockets->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPostCalculateDamage, reinterpret_cast<uint64_t>(&damage),
                            true);
        EXPECT_EQ(balance(), 100 + c.change) << c.what;
    }
    Kiv::Gameplay::Component::setFlags(mpHero, 0x2000, false);
}

TEST_F(ShimmeringBuffsTest, DashesLeavesAtLeastOneCharge)
{
    EXPECT_EQ(HeroCore::dashChargeLimit(nullptr), 1);
    EXPECT_EQ(HeroCore::dashChargeLimit(mpHero), 1); // no "dash" ability
    CBuff* dashes = apply("Buff_Shimmering_Activated_Dashes");
    ASSERT_NE(dashes, nullptr); // and nothing breaks without the ability
    dashes->cancel();

    // The buff takes one charge but never goes below one: a maximum of 4 becomes 3, 3 becomes 2,
    // and 1 stays 1.
    struct Case {
        float maximum; // of the dash's charge
        float during;  // while the buff lasts
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{3.0f, 2.0f}, Case{4.0f, 3.0f}}) {
        // Static storage keeps the definitions alive beyond the loop and the fixture, as the
        // ability is initialised from a pointer to one. The slot is the maximum modulo 3, so 1 and
        // 4 both use slot 1; the later case refills it after the earlier one's checks are done.
        static std::vector<Kiv::Gameplay::AbilityDefinition> definitions(3);
        Kiv::Gameplay::AbilityDefinition& definition = definitions[size_t(c.maximum) % 3];
        definition.mpName = "ShimmeringTest_Dash";
        definition.mCharge = {nullptr, c.maximum, 1.0f, 2.0f, 3.0f, 1.0f, 0, 0, 0};
        CActor* hero = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
        Kiv::Gameplay::CAbility* dash = mWorld.addAbility(hero, hashFnv1a("dash"));
        ASSERT_NE(dash, nullptr);
        dash->initFromDefinition(&definition, hashFnv1a("dash"));
        ASSERT_FLOAT_EQ(dash->getMaxCharges(), c.maximum);
        // Asked before the buff is applied, while the ability still has its full maximum, because
        // the limit is derived from it.
        EXPECT_EQ(HeroCore::dashChargeLimit(hero), int32_t(c.during));
        dashes = apply("Buff_Shimmering_Activated_Dashes", hero);
        ASSERT_NE(dashes, nullptr);
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), c.during) << c.maximum;
        EXPECT_FLOAT_EQ(dash->getRechargeDuration(), 3.0f) << c.maximum; // 2 s times 1.5
        // Cancelling must restore both values, so the buff's changes may last no longer than the
        // buff.
        dashes->cancel();
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), c.maximum);
        EXPECT_FLOAT_EQ(dash->getRechargeDuration(), 2.0f);
    }
}

TEST_F(ShimmeringBuffsTest, RunEndPortalsOpenWhereTheHeroStoodWhenTheyEnd)
{
    struct Case {
        const char* name;
        uint8_t colour[3];
    };
    for (const Case& c : {Case{"Buff_VonnelPortalOnRunEnd", {56, 211, 183}},
                          Case{"Buff_VonnelPortalOnRunComplete", {112, 33, 198}}}) {
        gShown.clear();
        CBuff* portal = apply(c.name);
        ASSERT_NE(portal, nullptr) << c.name;
        EXPECT_TRUE(gShown.empty()) << c.name << ": nothing while it lasts";
        portal->cancel();
        // An assertion rather than an expectation, since the lines below index both entries and
        // would read past the end of a shorter list.
        ASSERT_EQ(gShown.size(), 2u) << c.name;
        EXPECT_EQ(gShown[0].block, "BB_Sound3D");
        EXPECT_EQ(gShown[0].path, "event:/PC/Character_Portal_Open_Narrative_Small");
        EXPECT_EQ(gShown[1].block, "BB_PlayPfx");
        EXPECT_EQ(gShown[1].path, "build://Effects/Environment/Portal/Level_Portal.pfx");
        EXPECT_EQ(gShown[1].bearer, mpHero);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gShown[1].colour[i], c.colour[i]) << c.name << " component " << i;
        EXPECT_FLOAT_EQ(gShown[1].radius, 1.1f);
        EXPECT_FLOAT_EQ(gShown[1].duration, 10.0f);
    }
}
