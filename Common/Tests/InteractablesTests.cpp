// The interact button's trigger volume with the game's real blocks on a
// headless level: the local player's hero at an interactable with dialogue
// gets the button buff (element 27 shown), leaving takes it away at once;
// no dialogue or another player's hero: nothing; the NPC buff does nothing
// without an interaction animation.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/Interactables.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The bus holds this object's address both as callback argument and as the key for unsubscribing.
// The destructor therefore has to remove it, and copying is deleted because a copy would not be
// subscribed.
struct HudLog {
    HudLog() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &onVisibility); }
    ~HudLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HudLog(const HudLog&) = delete;
    HudLog& operator=(const HudLog&) = delete;
    // Static, so that it can be passed as a plain function pointer; the object comes back through
    // the untyped first argument.
    static void onVisibility(void* self, int32_t element, bool visible)
    {
        static_cast<HudLog*>(self)->events.push_back((visible ? "show " : "hide ") + std::to_string(element));
    }
    std::vector<std::string> events;
};

// The actors form two pairs: mpHero is the local player and mpRemote is not, mpNpc carries the
// dialogue buff and mpMute does not. The tests combine them and read back the button's stacks.
class InteractPromptTest : public ::testing::Test {
protected:
    InteractPromptTest()
    {
        mWorld.addLevel();
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{InteractablePrompt::kShowButtonBuff, 0, 1u, true},
                                                       {InteractablePrompt::kNpcBuff, 0, 1u, true},
                                                       {"Buff_HasDialog", 0, 1u, true}}));
        // Clearing has to come before the registrations below, or it would wipe them.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::registerBuildingBlock(BB_ShowHUDElement::kHash, &G::makeBuffBlock<BB_ShowHUDElement, Int32Param>);
        G::registerBuildingBlock(BB_HideHUDElement::kHash, &G::makeBuffBlock<BB_HideHUDElement, Int32Param>);
        InteractablePrompt::linkDefinitions();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        mpHero = mWorld.addActor();
        mpRemote = mWorld.addActor();
        mpNpc = mWorld.addActor();
        mpMute = mWorld.addActor();
        G::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mWorld.grant(mpNpc, "Buff_HasDialog");
        // The volume logic is started by name on a level component, after its definition was
        // registered above. Without the component nothing would answer the volume events.
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(InteractablePrompt::kLogicName));
    }
    ~InteractPromptTest() override
    {
        // The local player and the registries are global. This body runs before mWorld is
        // destroyed, so the global is not left pointing at a dead actor.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Testing::clearRegistries();
    }

    // The event is fired directly, so no movement or collision is needed. Actor A is the one in
    // the volume and actor B its owner; both have the same type, so a swap would still compile.
    void volume(uint32_t event, G::CActor* actor, G::CActor* owner)
    {
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(actor);
        arguments.mActorB = G::WeakHandle(owner);
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    int32_t button(G::CActor* actor)
    {
        const int32_t stacks = G::getBuffStacks(actor, hashFnv1a(InteractablePrompt::kShowButtonBuff));
        return stacks < 0 ? 0 : stacks; // -1: not borne
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpHero = nullptr;
    G::CActor* mpRemote = nullptr;
    G::CActor* mpNpc = nullptr;
    G::CActor* mpMute = nullptr;
};

TEST_F(InteractPromptTest, OnlyTheLocalHeroAtADialogueInteractableGetsTheButton)
{
    using namespace G::LevelEvents;
    struct Case {
        const char* what;
        uint32_t event;
        bool remote;
        bool dialogue;
        int32_t stacks;
        std::vector<std::string> hud;
    };
    // The rows share one world, so their order counts: those expecting nothing come first, and the
    // last leaves the button on the hero for the steps after the loop.
    const Case cases[] = {
        {"entering alone", kOnVolumeEnter, false, true, 0, {}},
        {"overlap without dialogue", kOnVolumeInside, false, false, 0, {}},
        {"another player's hero", kOnVolumeInside, true, true, 0, {}},
        {"overlap at an npc", kOnVolumeInside, false, true, 1, {"show 27"}},
    };
    for (const Case& c : cases) {
        // A fresh log for each row, so that a row sees just its own events.
        HudLog log;
        G::CActor* who = c.remote ? mpRemote : mpHero;
        volume(c.event, who, c.dialogue ? mpNpc : mpMute);
        EXPECT_EQ(button(who), c.stacks) << c.what;
        EXPECT_EQ(log.events, c.hud) << c.what;
    }

    // Overlaps keep it; leaving hides it at once; a new overlap shows it again.
    HudLog log;
    // The button is still there from the last row, so this overlap adds neither a stack nor a
    // second "show 27".
    volume(kOnVolumeInside, mpHero, mpNpc);
    EXPECT_EQ(button(mpHero), 1);
    volume(kOnVolumeExit, mpRemote, mpNpc);
    volume(kOnVolumeExit, mpHero, mpNpc);
    EXPECT_EQ(button(mpHero), 0);
    volume(kOnVolumeInside, mpHero, mpNpc);
    EXPECT_EQ(button(mpHero), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hide 27", "show 27"}));
}

TEST_F(InteractPromptTest, TheNpcBuffWithoutAnInteractionAnimationDoesNothing)
{
    // An unknown character name yields 0, meaning no animation.
    EXPECT_EQ(InteractablePrompt::interactionAnimation(hashFnv1a("Nobody")), 0u);
    const auto* descriptor = static_cast<const G::BuffDescriptor*>(
        G::findNamedDefinition(hashFnv1a(InteractablePrompt::kNpcBuff), "*AllBuffs*"));
    ASSERT_NE(descriptor, nullptr);
    // The set exists because the constructor already granted this actor its dialogue buff.
    auto* set = G::findBuffSet(mpNpc);
    G::BuffApplyArgs args;
    args.mpDescriptor = descriptor;
    bool created = false;
    set->applyBuff(created, args);
    G::CBuff* npc = set->findByNetId(set->getNetId(hashFnv1a(InteractablePrompt::kNpcBuff)));
    // The buff has to be borne and still hold no operation; a failed apply must not pass as doing
    // nothing.
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->mpFirstOperation, nullptr);
}

} // namespace
} // namespace Kiv::Solvane
