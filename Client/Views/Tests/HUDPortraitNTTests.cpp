// The co-op portrait over its shipped layout: the mirrored directions per
// corner, the tint that follows the hero's death and revive, the pause that
// needs a player, the HUD's element bits on the slots and the coin counter,
// the slots without a place in the layout, the empty player, the reload and
// the click.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitNT.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Box = C::LayoutBox;
using Kiv::Base::hashFnv1a;

// Adds what the co-op layout needs to the markup fixture: the scheduler and the embedded coin
// counter's element type. The helpers then drive a portrait through the same calls and events as
// the game, setPlayer and the game event bus.
class HUDPortraitNTTest : public Testing::HudMarkupTest {
protected:
    HUDPortraitNTTest() : HudMarkupTest({"UI/Layouts/HUD/HUDPortraitNT.xaml", "UI/Layouts/HUD/PortraitCoins.xaml"}, {})
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        C::Scheduler::create();
        // The game's tag for the embedded coin counter.
        const Kiv::RTTI::ITypeInfo* coins = Kiv::RTTI::typeOf<PortraitCoinsElement>();
        Kiv::UI::registerElementType<PortraitCoinsElement>(hashFnv1a("PortraitCoins"));
        // The creator is added only when none is found, so a SetUp that meets an earlier
        // registration leaves it alone.
        if (!Kiv::UI::findLayoutItemCreator(coins))
            Kiv::UI::registerLayoutItemCreator(coins, &Kiv::UI::addChildLayoutItem<PortraitCoins>);
    }
    void TearDown() override
    {
        // The local player is a pointer to an actor of this test's world, so it is cleared before
        // the base fixture is torn down.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        C::Scheduler::destroy();
        HudMarkupTest::TearDown();
    }
    std::unique_ptr<HUDPortraitNT> makePortrait()
    {
        auto portrait = std::make_unique<HUDPortraitNT>();
        portrait->setup(4, -1, "");
        return portrait;
    }
    // Passes the portrait's own hero key back to it, so the record changes the followed actor and
    // leaves the hero as it was.
    void follow(HUDPortraitNT& portrait, G::CActor* actor)
    {
        HUDPortraitNT::PlayerRecord record;
        record.mpActor = actor;
        record.mHeroKey = portrait.heroKey();
        portrait.setPlayer(&record);
    }
    // Sends the death event without setting the dead flag. Tests set the flag first, so that a
    // portrait which reads it on the event finds the new state. The casts give the null pointers
    // and the zero the exact argument types of the event.
    static void publishDeath(G::CActor* victim)
    {
        Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorDeath, victim, static_cast<G::CActor*>(nullptr),
                                         int32_t(0), 0.0f, static_cast<const void*>(nullptr));
    }
    // As with a death, the caller clears the dead flag before this is sent.
    static void publishRevive(G::CActor* actor)
    {
        Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorRevive, actor, uint32_t(0));
    }
};

// Relative to placement 9, placement 10 swaps the two horizontal directions, 17 the two vertical
// ones and 18 both. 12 and 0 are not stored as given but fall back to 9.
TEST_F(HUDPortraitNTTest, DirectionsMirrorPerCorner)
{
    struct Case {
        int32_t mPlacement;
        int32_t mStored;
        uint32_t mDirections[4]; // LTR, RTL, BTT, TTB
    };
    const Case cases[] = {
        {9, 9, {Box::LEFT_TO_RIGHT, Box::RIGHT_TO_LEFT, Box::BOTTOM_TO_TOP, Box::TOP_TO_BOTTOM}},
        {12, 9, {Box::LEFT_TO_RIGHT, Box::RIGHT_TO_LEFT, Box::BOTTOM_TO_TOP, Box::TOP_TO_BOTTOM}},
        {10, 10, {Box::RIGHT_TO_LEFT, Box::LEFT_TO_RIGHT, Box::BOTTOM_TO_TOP, Box::TOP_TO_BOTTOM}},
        {17, 17, {Box::LEFT_TO_RIGHT, Box::RIGHT_TO_LEFT, Box::TOP_TO_BOTTOM, Box::BOTTOM_TO_TOP}},
        {18, 18, {Box::RIGHT_TO_LEFT, Box::LEFT_TO_RIGHT, Box::TOP_TO_BOTTOM, Box::BOTTOM_TO_TOP}},
        {0, 9, {Box::LEFT_TO_RIGHT, Box::RIGHT_TO_LEFT, Box::BOTTOM_TO_TOP, Box::TOP_TO_BOTTOM}},
    };
    // One portrait goes through all the cases, so each placement has to set all four directions
    // again. The last case, 0 after 18, must undo both swaps.
    auto portrait = makePortrait();
    for (const Case& c : cases) {
        portrait->setPlacement(c.mPlacement);
        EXPECT_EQ(portrait->placement(), c.mStored) << c.mPlacement;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(portrait->directions()[i], c.mDirections[i]) << c.mPlacement << " direction " << i;
    }
}

// The portrait hears the deaths of all heroes on the bus and has to pick out its own. Death
// changes the tint and takes the saturation to 0, and a revive restores both.
TEST_F(HUDPortraitNTTest, TheTintFollowsDeathAndReviveOfTheFollowedHeroOnly)
{
    auto portrait = makePortrait();
    ASSERT_NE(portrait->controller().document(), nullptr);
    G::CActor* hero = mWorld->addActor();
    G::CActor* other = mWorld->addActor();
    EXPECT_EQ(portrait->tint().mValue, 0xFF000000u) << "opaque black before any player";
    follow(*portrait, hero);
    // The living tint is taken from the portrait and not written out, so the test does not depend
    // on the colour in the shipped layout.
    const uint32_t alive = portrait->tint().mValue;
    EXPECT_EQ(portrait->saturation(), 1.0f);

    // The other hero is really flagged dead as well, so what keeps the tint unchanged is the
    // choice of actor and not a missing flag.
    G::Component::setFlags(other, G::kActorFlagDead, true);
    publishDeath(other);
    EXPECT_EQ(portrait->tint().mValue, alive) << "another hero's death";

    G::Component::setFlags(hero, G::kActorFlagDead, true);
    publishDeath(hero);
    EXPECT_NE(portrait->tint().mValue, alive);
    EXPECT_EQ(portrait->saturation(), 0.0f);

    G::Component::setFlags(hero, G::kActorFlagDead, false);
    publishRevive(hero);
    EXPECT_EQ(portrait->tint().mValue, alive);
    EXPECT_EQ(portrait->saturation(), 1.0f);

    // Without a player the picture empties and the tint stays.
    G::Component::setFlags(hero, G::kActorFlagDead, true);
    publishDeath(hero);
    // The dead tint is kept because clearing the player must leave it as it is, while the picture
    // and the active state do change.
    const uint32_t down = portrait->tint().mValue;
    portrait->setPlayer(nullptr);
    EXPECT_EQ(portrait->portraitImage(), "build://HudImages:portrait_empty");
    EXPECT_EQ(portrait->tint().mValue, down);
    EXPECT_FALSE(portrait->isActive());
    publishRevive(hero);
    EXPECT_EQ(portrait->tint().mValue, down) << "no player, no refresh";
}

// Being active decides whether the portrait takes part in the layout. It starts inactive, becomes
// active with a player, stays so while the pause animation runs and drops out when that ends.
TEST_F(HUDPortraitNTTest, APauseNeedsAPlayerAndDropsOutAfterItsAnimation)
{
    auto portrait = makePortrait();
    C::Node* main = portrait->controller().getView()->existingMember(hashFnv1a("MainNode"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(portrait->isActive()) << "inactive from construction";
    portrait->setPaused(true, 0);
    EXPECT_FALSE(portrait->isActive());
    // No action may be started on the main node here, since there is no player whose portrait
    // could shrink.
    EXPECT_EQ(main->mpActions, nullptr) << "no Pause without a player";

    G::CActor* hero = mWorld->addActor();
    follow(*portrait, hero);
    EXPECT_TRUE(portrait->isActive());
    portrait->setPaused(true, 0);
    EXPECT_TRUE(portrait->isActive());
    EXPECT_NE(main->mpActions, nullptr);
    // 60 frames of 1/60 s make one second, enough for the pause animation to end and switch the
    // portrait off.
    for (int frame = 0; frame < 60; ++frame)
        main->update(1.0f / 60.0f);
    EXPECT_FALSE(portrait->isActive()) << "out of the layout once Pause ended";

    portrait->setPaused(false, 3);
    // Index 3 delays the animation but not the return to the layout, so the portrait is active at
    // once.
    EXPECT_TRUE(portrait->isActive());
}

// Here a pause shrinks the portrait to 0 and takes it out of the layout. Coming back, its place is
// reserved at once and only the growth is staggered, by 0.1 s for each index.
TEST_F(HUDPortraitNTTest, FourPortraitsComeBackOneTenthOfASecondApart)
{
    std::vector<std::unique_ptr<HUDPortraitNT>> portraits;
    std::vector<C::Node*> mains;
    for (uint32_t i = 0; i < 4; ++i) {
        portraits.push_back(makePortrait());
        // Each portrait needs a hero, because a pause without a player is ignored and the scale
        // would never reach 0.
        follow(*portraits.back(), mWorld->addActor());
        mains.push_back(portraits.back()->controller().getView()->existingMember(hashFnv1a("MainNode")));
        ASSERT_NE(mains.back(), nullptr);
        portraits.back()->setPaused(true, i);
    }
    // All four must be fully shrunk after 0.3 s, whatever index they were paused with.
    for (int frame = 0; frame < 30; ++frame)
        for (C::Node* main : mains)
            main->update(0.01f);
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_NEAR(mains[i]->mScale.x, 0.0f, 1e-4f) << "paused " << i;
        EXPECT_FALSE(portraits[i]->isActive()) << "out of the layout " << i;
        portraits[i]->setPaused(false, i);
        EXPECT_TRUE(portraits[i]->isActive()) << "back in the layout at once " << i;
    }
    std::vector<float> started(4, -1.0f);
    for (int frame = 1; frame <= 60; ++frame)
        for (uint32_t i = 0; i < 4; ++i) {
            mains[i]->update(0.01f);
            // Growth counts from just above 0, the paused scale. The first frame that passes it is
            // kept as the start time.
            if (started[i] < 0.0f && mains[i]->mScale.x > 1e-4f)
                started[i] = frame * 0.01f;
        }
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(started[i], 0.1f * float(i), 0.025f) << "portrait " << i;
}

// Switching a slot on or off must mark the main node's world transform for recalculation. Slots 0
// and 5 have no button and must leave it untouched.
TEST_F(HUDPortraitNTTest, EnablingASlotMovesThePortraitsWorldTransform)
{
    auto portrait = makePortrait();
    C::Node* main = portrait->controller().getView()->existingMember(hashFnv1a("MainNode"));
    ASSERT_NE(main, nullptr);
    for (uint32_t slot : {0u, 1u, 2u, 3u, 5u}) {
        // Reading the world transform brings it up to date and clears the dirty mark, so a mark
        // found later comes from the slot call.
        main->getWorldTransform();
        ASSERT_FALSE(main->isWorldDirty());
        portrait->setAbilitySlotEnabled(slot, false);
        EXPECT_EQ(main->isWorldDirty(), slot >= 1 && slot <= 3) << "slot " << slot;
    }
}

// The coin counter's focus engine is registered while bit 18 shows the counter and removed when
// the bit hides it. A repeated call with the same bits must not register it twice.
TEST_F(HUDPortraitNTTest, TheCoinCountersFocusFollowsBit18)
{
    auto portrait = makePortrait();
    PortraitCoins* coins = portrait->coinCounter();
    ASSERT_NE(coins, nullptr);
    auto* engine = new C::FocusEngine();
    coins->setFocusEngine(engine);
    const uint32_t before = C::getFocusEngineCount();
    const uint8_t off[6] = {0, 0, 0, 0, 0, 0};
    // Bit 18 is byte 18 / 8 = 2 and, within it, bit 18 % 8 = 2, which is 0x04.
    const uint8_t on[6] = {0, 0, 0x04, 0, 0, 0};
    portrait->applyHudVisibility(off);
    EXPECT_FALSE(coins->isVisible());
    // The count without the counter is the base for the checks below. It may be lower than before,
    // if hiding the counter removed an engine.
    const uint32_t without = C::getFocusEngineCount();
    EXPECT_LE(without, before);
    portrait->applyHudVisibility(on);
    EXPECT_TRUE(coins->isVisible());
    EXPECT_EQ(C::getFocusEngineCount(), without + 1);
    EXPECT_TRUE(C::isTopFocusEngine(engine));
    portrait->applyHudVisibility(on);
    EXPECT_EQ(C::getFocusEngineCount(), without + 1) << "registered once";
    portrait->applyHudVisibility(off);
    EXPECT_EQ(C::getFocusEngineCount(), without);
}

// Bits are numbered from the lowest bit of byte 0, so 0x10 is bit 4 and 0x28 is bits 3 and 5. The
// order is not that of the slots: bit 4 belongs to slot 3, and bits 3 and 5 to slots 1 and 2.
TEST_F(HUDPortraitNTTest, TheElementBitsShowTheSlotsAndTheCoinCounter)
{
    struct Case {
        const char* mWhat;
        uint8_t mBits[6];
        // Indexed by slot number. Entry 0 is filler, because slot 0 has no button and the loop
        // starts at 1.
        bool mShown[4]; // slots 1..3 at 1..3
        bool mbCoins;
    };
    const Case cases[] = {
        {"only bit 4", {0x10, 0, 0, 0, 0, 0}, {false, false, false, true}, false},
        {"bits 3 and 5", {0x28, 0, 0, 0, 0, 0}, {false, true, true, false}, false},
        {"bit 18 only", {0, 0, 0x04, 0, 0, 0}, {false, false, false, false}, true},
        {"all", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {false, true, true, true}, true},
    };
    // The portrait is shared by the cases, so a call must hide what the previous one showed as
    // well as show the new bits.
    auto portrait = makePortrait();
    ASSERT_NE(portrait->coinCounter(), nullptr);
    for (const Case& c : cases) {
        portrait->applyHudVisibility(c.mBits);
        for (uint32_t slot = 1; slot < 4; ++slot)
            EXPECT_EQ(portrait->abilityButton(slot)->isShown(), c.mShown[slot]) << c.mWhat << " slot " << slot;
        EXPECT_EQ(portrait->coinCounter()->isVisible(), c.mbCoins) << c.mWhat;
    }
}

// Slots 1 to 3 own a button, and other numbers give null. The commands take any slot number and
// must ignore the ones without a button instead of reaching through that null.
TEST_F(HUDPortraitNTTest, SlotCommandsReachTheButtonsOfSlotsOneToThreeOnly)
{
    auto portrait = makePortrait();
    EXPECT_EQ(portrait->abilityButton(0), nullptr);
    EXPECT_EQ(portrait->abilityButton(4), nullptr);
    portrait->setAbilitySlotEnabled(0, false);
    portrait->setAbilitySlotEnabled(7, false);
    portrait->setAbilityHighlight(true, 0, false);
    portrait->playChargeGained(0);
    // After the calls for slots 0 and 7 none of the real buttons may have changed, so an unknown
    // slot is not mapped onto a valid one.
    for (uint32_t slot = 1; slot < 4; ++slot)
        EXPECT_FALSE(portrait->abilityButton(slot)->isDisabled()) << slot;

    portrait->setAbilitySlotEnabled(2, false);
    EXPECT_TRUE(portrait->abilityButton(2)->isDisabled());
    EXPECT_FALSE(portrait->abilityButton(1)->isDisabled());
    portrait->setAbilitySlotEnabled(2, true);
    EXPECT_FALSE(portrait->abilityButton(2)->isDisabled());

    // This view pointer holds as long as the portrait does not rebuild. A reload makes new
    // buttons.
    AbilityButtonVC* dash = portrait->abilityButton(3)->getView();
    EXPECT_FALSE(dash->mpTutorialRings->isVisible());
    portrait->setAbilityHighlight(true, 3, false);
    EXPECT_TRUE(dash->mpTutorialRings->isVisible());
    portrait->setAbilityHighlight(false, 3, false);
    EXPECT_FALSE(dash->mpTutorialRings->isVisible());

    // The charge call goes to all three slots, and slot 3 must take it without showing a pulse.
    for (uint32_t slot : {1u, 2u, 3u})
        portrait->playChargeGained(slot);
    EXPECT_TRUE(portrait->abilityButton(1)->getView()->mpPulse->isVisible());
    EXPECT_TRUE(portrait->abilityButton(2)->getView()->mpPulse->isVisible());
    EXPECT_FALSE(dash->mpPulse->isVisible()) << "the dash slot has no pulse";
}

// The portrait makes the buttons in code and puts them into the layout's row. Their side of 40
// comes from the layout, and it sets the size and also the limits, so the row cannot stretch or
// shrink them.
TEST_F(HUDPortraitNTTest, TheShippedLayoutPlacesThreeButtonsAtItsButtonSize)
{
    auto portrait = makePortrait();
    C::Layout* row = portrait->abilityLayout();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(portrait->buttonSide(), 40);
    ASSERT_EQ(row->getItemCount(), 3u);
    for (uint32_t slot = 1; slot < 4; ++slot) {
        AbilityButtonMC* button = portrait->abilityButton(slot);
        ASSERT_NE(button, nullptr) << slot;
        EXPECT_EQ(button->getSlotIndex(), slot);
        AbilityButtonVC* view = button->getView();
        // The row counts from 0 and the slots from 1, hence slot - 1. The order matters, as it
        // decides where each ability appears.
        EXPECT_EQ(row->getItemAt(slot - 1)->getNode(), view) << "slots in order";
        EXPECT_TRUE(view->hasParent()) << slot;
        EXPECT_EQ(view->getSize().x, 40.0f);
        EXPECT_EQ(view->getSize().y, 40.0f);
        EXPECT_EQ(view->minimumSize().mWidth, 40u);
        EXPECT_EQ(view->maximumSize().mHeight, 40u);
        const C::LayoutItem* item = row->getItemAt(slot - 1);
        EXPECT_EQ(item->getAlignment(), 0u);
        EXPECT_TRUE(item->hasItemFlag(0x1000));
    }
}

// A layout with neither the ability layout, the button size nor the coin
// counter.
class HUDPortraitNTBareTest : public HUDPortraitNTTest {
protected:
    // The replacement is served after the base SetUp and before a test makes its portrait, so the
    // portrait loads this text for the shipped path.
    void SetUp() override
    {
        HUDPortraitNTTest::SetUp();
        serve("build://UI/Layouts/HUD/HUDPortraitNT.xaml",
              "<ContentPage><StackLayout><LayoutNode Name=\"MainNode\" Width=\"10\" Height=\"10\"/></StackLayout>"
              "</ContentPage>");
    }
};

// Without a row the buttons are still made, with the default side of 75, but they have no parent.
// No layout deletes them then, so the portrait has to.
TEST_F(HUDPortraitNTBareTest, ALayoutWithoutAbilityLayoutOrButtonSizeStillOwnsItsButtons)
{
    auto bare = makePortrait();
    ASSERT_NE(bare->controller().document(), nullptr);
    EXPECT_EQ(bare->abilityLayout(), nullptr);
    EXPECT_EQ(bare->coinCounter(), nullptr);
    EXPECT_EQ(bare->buttonSide(), 75);
    for (uint32_t slot = 1; slot < 4; ++slot) {
        ASSERT_TRUE(bare->hasSlot(slot));
        AbilityButtonVC* view = bare->abilityButton(slot)->getView();
        EXPECT_FALSE(view->hasParent()) << "not placed";
        EXPECT_EQ(view->getSize().x, 75.0f);
        EXPECT_EQ(view->getSize().y, 75.0f);
    }
    // No coin counter: the coin calls do nothing.
    bare->updateCoins();
    // Both coin calls run with a null counter and must return without using it.
    bare->snapCoins();
    const uint8_t bits[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bare->applyHudVisibility(bits);
    EXPECT_TRUE(bare->abilityButton(3)->isShown());
    // The rebuild has to replace buttons that were never placed, and afterwards the slots must be
    // filled again.
    bare->controller().reload();
    EXPECT_TRUE(bare->hasSlot(1));
    // The unplaced buttons go with the portrait (ASan watches).
}

// The tint and saturation resources of a kind other than colour and float.
class HUDPortraitNTWrongKindsTest : public HUDPortraitNTTest {
protected:
    // Both default resources have their kinds exchanged, the dead tint is a proper colour, and a
    // dead saturation is left out. That gives one portrait a wrong kind, a right one and a missing
    // one.
    void SetUp() override
    {
        HUDPortraitNTTest::SetUp();
        serve("build://UI/Layouts/HUD/HUDPortraitNT.xaml",
              "<ContentPage><ContentPage.Resources>"
              "<Float Key=\"DefaultPortraitTint\" Value=\"1\"/>"
              "<Color Key=\"DefaultPortraitSaturation\" Value=\"#FF0000FF\"/>"
              "<Color Key=\"DeadPortraitTint\" Value=\"#404040FF\"/>"
              "</ContentPage.Resources>"
              "<StackLayout><LayoutNode Name=\"MainNode\" Width=\"10\" Height=\"10\"/></StackLayout>"
              "</ContentPage>");
    }
};

// Each resource falls back by itself: a tint to opaque black and a saturation to 1. A bad default
// must not keep the valid dead tint from being used.
TEST_F(HUDPortraitNTWrongKindsTest, ResourcesOfAnotherKindOrMissingGiveOpaqueBlackAndNeutralSaturation)
{
    auto portrait = makePortrait();
    ASSERT_NE(portrait->controller().document(), nullptr);
    G::CActor* hero = mWorld->addActor();
    follow(*portrait, hero);
    EXPECT_EQ(portrait->tint().mValue, 0xFF000000u) << "a float is no tint";
    EXPECT_EQ(portrait->saturation(), 1.0f) << "a colour is no saturation";
    G::Component::setFlags(hero, G::kActorFlagDead, true);
    publishDeath(hero);
    EXPECT_NE(portrait->tint().mValue, 0xFF000000u) << "the dead tint exists";
    EXPECT_EQ(portrait->saturation(), 1.0f) << "no dead saturation: neutral";
}

// Abilities are shown when the followed actor is a local player. The portrait first follows the
// remote hero and then the local one, so the visibility has to be worked out again on each change
// of player.
TEST_F(HUDPortraitNTTest, OnlyALocalHeroShowsItsAbilities)
{
    auto portrait = makePortrait();
    G::CActor* local = mWorld->addActor();
    G::CActor* remote = mWorld->addActor();
    // The local player is set before the portrait follows anyone, so it is known when setPlayer
    // decides about the abilities.
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    follow(*portrait, remote);
    EXPECT_FALSE(portrait->abilitiesVisible());
    follow(*portrait, local);
    EXPECT_TRUE(portrait->abilitiesVisible());
    EXPECT_TRUE(portrait->showsActor(G::getWorldId(local)));
    EXPECT_FALSE(portrait->showsActor(0));
}

// A reload throws the tree away, so the portrait has to make its buttons again, place them in the
// new row and find the new coin counter.
TEST_F(HUDPortraitNTTest, AReloadRebuildsAndFindsTheCoinCounterAgain)
{
    auto portrait = makePortrait();
    const uint32_t before = portrait->rebuilds();
    PortraitCoins* first = portrait->coinCounter();
    ASSERT_NE(first, nullptr);
    // Disabling slot 1 marks the old button. If the button is enabled after the reload, it was
    // made anew and not carried over.
    portrait->setAbilitySlotEnabled(1, false);
    G::CActor* hero = mWorld->addActor();
    follow(*portrait, hero);
    portrait->controller().reload();
    EXPECT_EQ(portrait->rebuilds(), before + 1);
    EXPECT_NE(portrait->coinCounter(), nullptr);
    ASSERT_NE(portrait->abilityLayout(), nullptr);
    EXPECT_EQ(portrait->abilityLayout()->getItemCount(), 3u) << "the new layout holds only the new buttons";
    for (uint32_t slot = 1; slot < 4; ++slot) {
        ASSERT_TRUE(portrait->hasSlot(slot));
        EXPECT_FALSE(portrait->abilityButton(slot)->isDisabled()) << "the buttons were made again";
        EXPECT_TRUE(portrait->abilityButton(slot)->getView()->hasParent());
    }
    // A second reload: the old buttons are deleted once (ASan watches).
    portrait->controller().reload();
    EXPECT_EQ(portrait->abilityLayout()->getItemCount(), 3u);
}

// The press callback must hand back the user value given at registration and the portrait itself,
// so that one handler can serve several portraits.
TEST_F(HUDPortraitNTTest, AClickReachesTheCallbackWithThePortrait)
{
    struct Seen {
        static void on(void* owner, uint64_t userValue, HUDPortraitBase* from)
        {
            static_cast<Seen*>(owner)->mValue = userValue;
            static_cast<Seen*>(owner)->mpFrom = from;
        }
        // The values start at 0 and null, so a callback that never comes fails both checks.
        uint64_t mValue = 0;
        HUDPortraitBase* mpFrom = nullptr;
    } seen;
    auto portrait = makePortrait();
    portrait->setPressCallback(&seen, 3, &Seen::on);
    C::Event click(C::eventIdFromName("OnClicked"));
    portrait->controller().getView()->sendEvent(click, false);
    EXPECT_EQ(seen.mValue, 3u);
    EXPECT_EQ(seen.mpFrom, portrait.get());
}

} // namespace
} // namespace Kiv::Solvane
