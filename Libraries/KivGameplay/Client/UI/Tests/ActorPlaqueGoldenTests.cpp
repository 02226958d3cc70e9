// An actor's plaque as the game makes it (the actor decorator), with a
// buff counter and a counted text overlay on it, after five world frames
// with a hit on the fourth, drawn through the Metal stand-in and read back
// against its image golden.
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivUI/Theme.h"
#include "Testing/BuffCounterStyleFixtures.h"
#include "Testing/CompositeFrame.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace Kiv::Gameplay;
namespace Attr = Kiv::Solvane;

// The render target, the screen node, the screen size and the design size all take these two
// numbers, so one design unit is one pixel of the golden; a new value needs a new golden.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 160;

// The test spawns the actor by this same name, so the two strings have to change together.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "PlaqueFigure";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

class ActorPlaqueGoldenTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but gtest still runs TearDown,
    // so the pointers reset there can be empty.
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        Kiv::Composite::setScreenSize(float(kWidth), float(kHeight));
        Kiv::Composite::setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        // The counter styles go into the theme returned here, so this call comes first; both sets
        // have to exist before the test picks "plaque" and "pips" by name.
        Kiv::UI::Theme* theme = Kiv::Testing::registerPlaqueTestTheme();
        Kiv::Testing::registerBuffCounterStyles(theme);
        Kiv::Composite::ActionPool::create();
        // The game's own data: its buffs are applied by name.
        Kiv::Testing::SceneRole role;
        // Set before the scene is built, because the role is passed to the scene's constructor.
        role.mbShippedData = true;
        mpScene = std::make_unique<Kiv::Testing::ActorScene>(std::vector<Kiv::Testing::TestActor>{figure()}, role);
        ASSERT_TRUE(mpScene->loaded());
    }
    void TearDown() override
    {
        // The screen's child is a widget inside the actor's plaque component, which the screen
        // does not own, so it is detached before the scene goes.
        mScreen.detachChildren(false, false);
        mpScene.reset();
        // The style table is reached through the class and not through the fixture, so without
        // this its entries would stay for the next test in the process.
        BuffCounterControl::styles().clear();
        Kiv::Testing::clearPlaqueTestTheme();
        Kiv::Composite::ActionPool::destroy();
        mpTextures.reset();
        mpFrame.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    Kiv::Composite::ScreenNode mScreen;
    std::unique_ptr<Kiv::Testing::ActorScene> mpScene;
    // Empty until the test body fills it, so the camera is built after SetUp has run; declared
    // before mView, which is given its address, it is destroyed after it.
    std::optional<Kiv::Testing::StillCamera> mCamera;
    GameWorldView mView;
};

TEST_F(ActorPlaqueGoldenTest, APlaqueWithACounterAndATextOverlayAfterFiveFrames)
{
    CActor* actor = mpScene->spawnStandard("PlaqueFigure", {-0.5f, -0.2f, -2.0f}, {0, 0, 1});
    ASSERT_NE(actor, nullptr);
    CPlaque* plaque = CPlaque::of(actor);
    ASSERT_NE(plaque, nullptr);
    mCamera.emplace();
    mView.mCamera.set(&*mCamera);
    plaque->mpView = &mView;
    // The screen stands in for the plaque layer.
    mScreen.addChild(&plaque->mWidget, true);
    plaque->setStyleName("plaque");
    plaque->mWidget.setColourIndex(1);
    auto* attributes = findChild<CAttributeSet>(actor);
    // An attribute set the spawned actor already has is used again; one is created only when none
    // is found, so the actor does not end up with two.
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    ASSERT_NE(attributes, nullptr);
    attributes->initFromSchema(Attr::kDefaultAttributeSchemaName);
    attributes->setOverride(Attr::kAttributeHealthMax, 100.0f);
    // Health starts full at 100 of 100 and the barrier at 25 of 40, which is 62.5 per cent, so the
    // two bars differ in the picture.
    attributes->setOverride(Attr::kAttributeHealth, 100.0f);
    attributes->setOverride(Attr::kAttributeBarrierMax, 40.0f);
    attributes->setOverride(Attr::kAttributeBarrier, 25.0f);

    auto* counter = componentAs<CBuffCounterPlaque>(createComponent(actor, CBuffCounterPlaque::sTypeIndex));
    ASSERT_NE(counter, nullptr);
    // The game's buff-counter set-up.
    Kiv::Client::setBuffCounterIcon(*counter, "pips");
    // The watch is set before the buff is applied, since the lookup below takes its id from
    // counter->mBuffId: the buff applied is then the one being counted.
    Kiv::Client::watchBuff(*counter, Kiv::Base::hashFnv1a("Buff_LockMovement"), 0, true, false);
    BuffApplyArgs args;
    args.mpDescriptor =
        static_cast<const BuffDescriptor*>(findNamedDefinition(counter->mBuffId, "*AllBuffs*"));
    args.mIntParam1 = 3;
    bool created = false;
    ASSERT_NE(findChild<CBuffSet>(actor)->applyBuff(created, args), nullptr);
    EvalContext context;
    context.init(actor);
    BB_SetPlaqueTextOverlay overlay;
    // The style hash travels in a signed parameter; the cast keeps its 32 bits, so the id survives
    // even when the hash is above the signed range.
    overlay.mParams.init("ROOM_LEFT", 0, int32_t(Kiv::Base::hashFnv1a("icon-label"))).setValue(makeIntValue(3));
    overlay.execute(context);
    CTextOverlayPlaqueAttachment* text = CTextOverlayPlaqueAttachment::of(actor);
    ASSERT_NE(text, nullptr);
    text->mWidget.mBadge.selectStyleImage(1);

    // The index counts from 0, so i == 3 is the fourth frame: health drops from 100 to 55 before
    // that frame advances, and the picture shows the plaque two steps later, 2/15 of a second or
    // about 0.13 s.
    for (int i = 0; i < 5; ++i) {
        if (i == 3)
            attributes->setOverride(Attr::kAttributeHealth, 55.0f);
        mpScene->advance(1.0f / 15.0f);
        updateWorld();
        // The screen is updated after the world, so the widgets work from this frame's values, and
        // layout runs before drawing, so what is drawn has its final place.
        mScreen.update(1.0f / 15.0f);
        mScreen.runLayoutPass(1.0f / 15.0f);
        mpFrame->drawFrames(mHarness, mScreen, 1);
    }
    // Only the state after the fifth frame is compared; an empty string means a match, and any
    // other text is printed by the failed expectation.
    EXPECT_EQ(mHarness.matchPresented("level/plaque"), "");
}

} // namespace
