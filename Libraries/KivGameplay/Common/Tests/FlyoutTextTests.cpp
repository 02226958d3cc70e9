// The flyout text blocks over a context's selection and the plaque records.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::ActorBlockTests;
using Lines = std::vector<std::string>;

namespace {

// The actors amountFor was called with, in call order. It is a global because the callback is a
// free function with no object to record into; SetUp empties it for the next test.
std::vector<CActor*> gAsked;

// Ten times the team number, so the amount in a flyout line tells which actor it was computed for;
// -1 would mark a call without an actor.
ValueWord amountFor(EvalContext&, CActor* actor)
{
    gAsked.push_back(actor);
    return ValueWord::ofInt(actor ? actor->getTeam() * 10 : -1);
}

class FlyoutTest : public ActorBlockWorld {
protected:
    // The context starts on the hero and selects hero, grunt A, grunt B. Expected lines and
    // callback records follow that order.
    void SetUp() override
    {
        ActorBlockWorld::SetUp();
        gAsked.clear();
        mBuff.init(mpHero);
        for (CActor* actor : {mpHero, mpGruntA, mpGruntB})
            mBuff.mSelection.add(actor);
    }
    EvalContext mBuff;
};

} // namespace

TEST_F(FlyoutTest, OneActionPerLiveSelectedActor)
{
    // The freed actor is not taken out of the selection, so apply has to pass over its entry:
    // three selected, two lines. The fixture's pointer is cleared because it would dangle.
    freeComponentNow(mpGruntA);
    mpGruntA = nullptr;
    BB_ShowFlyoutText block;
    block.mParams.setKind(4);
    block.mParams.mAmount = 7;
    block.apply(mBuff);
    EXPECT_EQ(actions(), (Lines{"flyout 4 7", "flyout 4 7"}));
}

// An event's chain runs its blocks once each (not as a first application):
// the flyout shows there too, and a lasting operation's refire shows none.
TEST_F(FlyoutTest, AnEventChainShowsItAsAFirstApplicationDoes)
{
    BB_ShowFlyoutText block;
    block.mParams.setKind(13);
    EXPECT_EQ(block.execute(mBuff), 1);
    EXPECT_EQ(actions(), (Lines{"flyout 13 0", "flyout 13 0", "flyout 13 0"}));
    // The check above already took the three lines from actions(), which hands over what was
    // queued since its last call, so an empty list here means update queued nothing new.
    block.update(mBuff);
    EXPECT_TRUE(actions().empty());
}

TEST_F(FlyoutTest, TheAmountCallbackIsAskedOncePerActor)
{
    BB_ShowFlyoutText block;
    TypedValue32 amount;
    amount.setCallback(&amountFor);
    block.mParams.setKind(1).setAmount(amount);
    block.apply(mBuff);
    EXPECT_EQ(gAsked, (std::vector<CActor*>{mpHero, mpGruntA, mpGruntB}));
    // Teams 3, 1 and 2 times ten, in selection order.
    EXPECT_EQ(actions(), (Lines{"flyout 1 30", "flyout 1 10", "flyout 1 20"}));
}

TEST_F(FlyoutTest, UseValueWithoutAValueShowsTheConstant)
{
    LB_ShowFlyoutText block;
    block.mParams.mAmount = 12;
    block.mParams.mbUseValue = 1;
    LevelLogicRunContext run;
    run.mSelection.add(mpGruntB);
    EXPECT_EQ(block.execute(run), kBlockDone);
    // With the use-value flag set but no value in the run context, the amount falls back to
    // mAmount, 12. The kind was not set, and 255 is what it then shows as.
    EXPECT_EQ(actions(), (Lines{"flyout 255 12"}));
    LevelLogicRunContext empty;
    block.execute(empty);
    EXPECT_TRUE(actions().empty());
}

TEST_F(FlyoutTest, ALocalPlayerOnlyFlyoutOverARemoteActorRaisesNoEventOnTheServer)
{
    static int raised = 0;
    // The lambda converts to a plain function pointer and so cannot capture; the counter must be
    // static, and is reset in case the test runs again in the same process.
    raised = 0;
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, kEventOnShowFlyoutText,
                                       +[](void*, CActor*, int32_t, int32_t) { ++raised; });
    setServer(true);
    BB_ShowFlyoutText block;
    block.mParams.setLocalPlayerOnly();
    block.apply(mBuff);
    // The flag holds back the event, not the actions: three are queued either way. With the flag
    // cleared, the same three actors raise three events.
    EXPECT_EQ(actions().size(), 3u);
    EXPECT_EQ(raised, 0);
    block.mParams.mbLocalPlayerOnly = 0;
    block.apply(mBuff);
    EXPECT_EQ(raised, 3);
    // The bus outlives this test, while the subscriber key is the address of a local.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
}

TEST(PlaqueRecords, ClearAndInit)
{
    PlaqueTextOverlayParams overlay;
    overlay.init("Elite", 0x1234, 3).setValue(makeIntValue(9)).setOption(5);
    overlay.mExtra = 2;
    EXPECT_EQ(overlay.mKey, 0x1234u);
    EXPECT_EQ(overlay.mOption, 5);
    EXPECT_EQ(overlay.mValue.kind(), kValueConstant);
    // A second init must not let the earlier value and extra show through, so a record can be
    // reused without calling clear first.
    overlay.init("Boss", 7, 1);
    EXPECT_EQ(overlay.mValue.kind(), kValueNone);
    EXPECT_EQ(overlay.mExtra, 0);
    overlay.setValue(makeIntValue(1)).clear();
    EXPECT_EQ(overlay.mpText, nullptr);
    EXPECT_EQ(overlay.mKey, 0u);
    EXPECT_EQ(overlay.mOption, 0);
    EXPECT_EQ(overlay.mValue.kind(), kValueNone);

    PlaqueIconParams icon;
    icon.mpAtlas = "build://HudImages.atlas";
    icon.mpIconName = "plaque_elite1";
    icon.setFlag();
    EXPECT_EQ(icon.mbFlag, 1);
    icon.clear();
    EXPECT_EQ(icon.mpAtlas, nullptr);
    EXPECT_EQ(icon.mpIconName, nullptr);
    EXPECT_EQ(icon.mbFlag, 0);

    PlaqueTextValueParams value;
    value.mpText = "x";
    value.mValue = makeIntValue(3);
    value.clear();
    EXPECT_EQ(value.mpText, nullptr);
    EXPECT_EQ(value.mValue.kind(), kValueNone);
}
