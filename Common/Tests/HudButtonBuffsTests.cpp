// The HUD button buffs on a hero: the element shown on application and
// hidden on the end, only for the local player's hero; reapplications keep
// the longer time; only the flex-hex button stores the latest parameters.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/HudButtonBuffs.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

namespace {

// Records the visibility events for as long as it lives. The bus keeps this object's address, so
// the log must exist before the buff is applied, must not be copied, and unsubscribes before it
// goes.
struct HudLog {
    HudLog() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &onVisibility); }
    ~HudLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HudLog(const HudLog&) = delete;
    HudLog& operator=(const HudLog&) = delete;
    // The bus calls a plain function, so the log comes back through the self pointer. Element 17
    // is recorded as "show 17" or "hide 17", which lets a test compare the events and their order
    // in one go.
    static void onVisibility(void* self, int32_t element, bool visible)
    {
        static_cast<HudLog*>(self)->events.push_back((visible ? "show " : "hide ") + std::to_string(element));
    }
    std::vector<std::string> events;
};

class HudButtonBuffsTest : public ::testing::Test {
protected:
    // The order matters: descriptors first, then the factories for the blocks, then linking and
    // folding the definitions, and the actors last, so that buffs are complete before anything can
    // bear them.
    HudButtonBuffsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        // The descriptors come from the table itself, so a button added there is loaded here
        // without a change.
        for (const HudButtonBuffs::Row& row : HudButtonBuffs::kRows)
            descriptors.push_back({row.mpName, 0, 1u, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        // Factories are global to the process. Clearing them first leaves just the four blocks
        // registered below.
        Kiv::Gameplay::clearBuildingBlockFactories();
        for (const GameBlockRow& row : gameBlockTable())
            for (const char* name :
                 {"BB_ExpandDuration", "BB_SaveReapplyVariables"})
                if (row.mKey == hashFnv1a(name) && row.mpBuff)
                    Kiv::Gameplay::registerBuildingBlock(row.mKey, row.mpBuff);
        // The client's forms of the HUD blocks.
        Kiv::Gameplay::registerBuildingBlock(BB_ShowHUDElement::kHash,
                                             &Kiv::Gameplay::makeBuffBlock<BB_ShowHUDElement, Int32Param>);
        Kiv::Gameplay::registerBuildingBlock(BB_HideHUDElement::kHash,
                                             &Kiv::Gameplay::makeBuffBlock<BB_HideHUDElement, Int32Param>);
        HudButtonBuffs::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpHero = mWorld.addActor();
        mpOther = mWorld.addActor();
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    }
    // The local player and the registries are global and would reach into the next test. This body
    // runs before the members are destroyed, so the local player is reset while its actor still
    // exists.
    ~HudButtonBuffsTest() override
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Kiv::Solvane::Testing::clearRegistries();
    }

    // Returns the buff as it stands on the actor, looked up again after the application. For a
    // reapplication this is the instance already there, so tests may keep the pointer from the
    // first call. An unknown name records a failure and gives null, which the caller's own check
    // then stops on.
    CBuff* apply(CActor* actor, const char* name, float duration, int32_t intParam = 0, float floatParam = 0.0f)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mDuration = duration;
        args.mIntParam1 = intParam;
        args.mFloatParam1 = floatParam;
        bool created = false;
        set->applyBuff(created, args);
        const uint64_t id = set->getNetId(hashFnv1a(name));
        // An id of 0 means that the actor does not bear the buff.
        return id ? set->findByNetId(id) : nullptr;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
};

} // namespace

TEST_F(HudButtonBuffsTest, EachButtonShowsItsElementForTheLocalHeroOnlyAndHidesOnTheEnd)
{
    // One element per row, in the order of the table; the size check makes a new row fail until
    // its element is added here. 23 stands twice because the two upgrade buttons share it.
    const int32_t expected[] = {16, 15, 17, 23, 23, 24, 25, 9, 35, 37, 38, 39, 40, 28};
    ASSERT_EQ(std::size(HudButtonBuffs::kRows), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const char* name = HudButtonBuffs::kRows[i].mpName;
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(name))) << name;
        HudLog log;
        // The other actor goes first with the same log, so that events published for it would be
        // caught before the hero adds his own.
        CBuff* remote = apply(mpOther, name, 0.2f);
        ASSERT_NE(remote, nullptr) << name;
        remote->cancel();
        EXPECT_TRUE(log.events.empty()) << name << ": another player's hero publishes nothing";
        CBuff* buff = apply(mpHero, name, 0.2f);
        ASSERT_NE(buff, nullptr) << name;
        buff->cancel();
        const std::string element = std::to_string(expected[i]);
        EXPECT_EQ(log.events, (std::vector<std::string>{"show " + element, "hide " + element})) << name;
    }
}

TEST_F(HudButtonBuffsTest, ReapplicationsKeepTheLongerTime)
{
    struct Case {
        float first;
        float again;
        float left; // negative: no end
    };
    // A negative time means no end and counts as longer than any other, whichever comes first: 0.2
    // then -1 becomes endless, and -1 then 0.2 stays endless. No frame runs in between, so the
    // remaining time can be compared almost exactly.
    for (const Case& c : {Case{0.2f, 0.1f, 0.2f}, Case{0.2f, 0.5f, 0.5f}, Case{0.2f, -1.0f, -1.0f},
                          Case{-1.0f, 0.2f, -1.0f}}) {
        HudLog log;
        CBuff* buff = apply(mpHero, "Buff_Rogue_Shop_ShowButton", c.first);
        ASSERT_NE(buff, nullptr);
        apply(mpHero, "Buff_Rogue_Shop_ShowButton", c.again);
        if (c.left < 0.0f)
            EXPECT_LT(buff->getRemaining(), 0.0f) << c.first << " then " << c.again;
        else
            EXPECT_NEAR(buff->getRemaining(), c.left, 1e-5f) << c.first << " then " << c.again;
        EXPECT_EQ(log.events, std::vector<std::string>{"show 17"}) << "a reapplication shows nothing again";
        buff->cancel();
    }
}

TEST_F(HudButtonBuffsTest, RemovingOneOfTheTwoUpgradeButtonsHidesTheSharedElement)
{
    HudLog log;
    CBuff* combat = apply(mpHero, "Buff_Rogue_PermaUpgrade_Combat_ShowButton", -1.0f);
    CBuff* vonnels = apply(mpHero, "Buff_Rogue_PermaUpgrade_Vonnels_ShowButton", -1.0f);
    ASSERT_NE(combat, nullptr);
    ASSERT_NE(vonnels, nullptr);
    // Uses of the shared element are not counted: ending one buff hides 23 although the other is
    // still on the hero.
    combat->cancel();
    EXPECT_EQ(log.events, (std::vector<std::string>{"show 23", "show 23", "hide 23"}));
    EXPECT_EQ(Kiv::Gameplay::getBuffStacks(mpHero, hashFnv1a("Buff_Rogue_PermaUpgrade_Vonnels_ShowButton")), 1);
}

TEST_F(HudButtonBuffsTest, OnlyTheFlexHexButtonKeepsTheLatestParameters)
{
    struct Case {
        const char* name;
        int32_t kept;
        float keptFloat;
    };
    for (const Case& c : {Case{"Buff_Rogue_FlexHex_ShowButton", 7, 2.5f}, Case{"Buff_Rogue_Pickupable_ShowButton", 3, 1.5f}}) {
        CBuff* buff = apply(mpHero, c.name, 0.2f, 3, 1.5f);
        ASSERT_NE(buff, nullptr);
        // The same buff is applied again with 7 and 2.5. The flex-hex button takes these over,
        // while the other keeps the 3 and 1.5 of its first application.
        apply(mpHero, c.name, 0.2f, 7, 2.5f);
        EXPECT_EQ(buff->getIntParam1(), c.kept) << c.name;
        EXPECT_FLOAT_EQ(buff->getFloatParam1(), c.keptFloat) << c.name;
        buff->cancel();
    }
}

TEST_F(HudButtonBuffsTest, WithoutALocalPlayerNothingIsPublished)
{
    // The fixture has made the hero the local player, so this undoes it. The buff must still be
    // applied and cancelled normally; just the events stay away.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    HudLog log;
    CBuff* buff = apply(mpHero, "Buff_Rogue_Reward_ShowButton", 0.2f);
    ASSERT_NE(buff, nullptr);
    buff->cancel();
    EXPECT_TRUE(log.events.empty());
}
