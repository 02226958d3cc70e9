// The actor's plaque in a world started as the game starts it: the plaque
// the actor decorator makes, its placement under the top edge, the bars
// from the attributes, its messages, name and script variables, its
// attachment slots; the text overlay and the buff counter hung on it; and
// the scene blocks that drive them.
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/Helpers/ClientHelperBlocks.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Events/EventId.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/BuffCounterStyleFixtures.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Testing::StillCamera;

namespace {

namespace Attr = Kiv::Solvane;

// Checks an actor's plaque inside a running scene, from the attributes, messages, events and
// blocks that feed it to the widget that shows the result. SetUp spawns one figure with its
// plaque, a still camera and an attribute set. A test changes an input, calls frame() to advance
// the scene and update the world, then reads the widget. Names, captions and messages take effect
// at once, while bars and placement wait for a frame. Destroyed components are swept in a later
// frame too, so checks for absence run one first.
std::string narrow(const Kiv::Base::WString& text) { return text.str().c_str(); }

// One record of a text table: key length, value length (little-endian),
// key, value.
std::string record(const std::string& key, const std::string& value)
{
    // The key length takes one byte and the value length two, low byte first, so keys may have up
    // to 255 characters and values up to 65535; neither is checked here. ROOM_LEFT with "[VAR1]
    // left" starts with the bytes 9, 11, 0.
    std::string bytes;
    bytes += static_cast<char>(key.size());
    bytes += static_cast<char>(value.size() & 0xFF);
    bytes += static_cast<char>(value.size() >> 8);
    return bytes + key + value;
}

// Describes the test actor. Its name is the one spawn() asks the scene for, and its Plaque
// locator, 1.5 above the origin, is where the plaque's anchor offset comes from.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "PlaqueFigure";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

// The camera looks down -z from the origin; actors stand at depth 2.
constexpr float kDepth = 2.0f;

class PlaqueComponentTest : public Kiv::Testing::PlaqueTest {
public:
    // Builds the world in the order its parts need each other: theme and texts first, then the
    // scene, then the actor, and last the view, style and attributes of the plaque. No frame runs
    // here, so each test starts with the plaque's countdown untouched.
    void SetUp() override
    {
        PlaqueTest::SetUp();
        Kiv::Base::Localization::init();
        const std::string table = record("ROOM_LEFT", "[VAR1] left") + record("TWO_SLOTS", "[VAR1] of [VAR1]") +
                                  record("PORTAL_NAME", "Sewers") + record("KEYS_NAME", "Keys [keys_found]");
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
        // The game's own data: its buffs are applied by name.
        Kiv::Testing::SceneRole role;
        role.mbShippedData = true;
        mpScene = std::make_unique<Kiv::Testing::ActorScene>(std::vector<Kiv::Testing::TestActor>{figure()}, role);
        ASSERT_TRUE(mpScene->loaded());
        mCamera.emplace();
        // The view refers to the camera without owning it. A test can therefore take the camera
        // away with reset() while the object itself lives on in the fixture.
        mView.mCamera.set(&*mCamera);
        mpActor = spawn();
        ASSERT_NE(mpActor, nullptr);
        mpPlaque = CPlaque::of(mpActor);
        ASSERT_NE(mpPlaque, nullptr) << "the actor decorator gives every actor a plaque";
        mpPlaque->mpView = &mView;
        mpPlaque->setStyleName("plaque");
        mpAttributes = findChild<CAttributeSet>(mpActor);
        // The actor may already have an attribute set; a second one beside it would leave it open
        // which of them the plaque reads.
        if (!mpAttributes)
            mpAttributes = componentAs<CAttributeSet>(createComponent(mpActor, CAttributeSet::sTypeIndex));
        ASSERT_NE(mpAttributes, nullptr);
        mpAttributes->initFromSchema(Attr::kDefaultAttributeSchemaName);
        setAttribute(Attr::kAttributeHealthMax, 100.0f);
        setAttribute(Attr::kAttributeHealth, 100.0f);
    }
    void TearDown() override
    {
        // The scene goes first, while the camera, the view, the styles and the texts its
        // components use still exist. The static styles and local players are cleared because they
        // would otherwise carry over into the next test.
        mpScene.reset();
        BuffCounterControl::styles().clear();
        ActorHelpers::clearLocalPlayers();
        Kiv::Base::Localization::shutdown();
        PlaqueTest::TearDown();
    }

    // Places the actor on the camera's axis at x 0, so its plaque is centred across the screen; y
    // alone moves it up or down.
    CActor* spawn(float y = 0.0f) { return mpScene->spawnStandard("PlaqueFigure", {0.0f, y, -kDepth}, {0, 0, 1}); }
    void setAttribute(uint32_t index, float value) { mpAttributes->setOverride(index, value); }
    // One world frame: every component phase.
    void frame()
    {
        mpScene->advance(1.0f / 30.0f);
        updateWorld();
    }
    // The actor's height that puts its anchor at screen y.
    float heightFor(float screenY) const
    {
        // Inverts the camera's projection: at depth 2, half the screen's height spans 2 world
        // units. With a screen 300 high, the middle (150) needs an anchor at 0 and the top edge
        // (0) one at 2. Taking off the anchor offset of 1.5 gives the actor's own height, -1.5 and
        // 0.5.
        const float half = Kiv::Composite::getScreenSize().y * 0.5f;
        return (half - screenY) * kDepth / half - mpPlaque->mAnchorOffset.y;
    }
    EvalContext onActor()
    {
        EvalContext context;
        context.init(mpActor);
        return context;
    }
    // Dereferences without a check, so the index has to be below kPlaqueRows.
    Kiv::UI::PlaqueBar& row(uint32_t index) { return *mpPlaque->mWidget.row(index); }

    std::unique_ptr<Kiv::Testing::ActorScene> mpScene;
    std::optional<StillCamera> mCamera;
    GameWorldView mView;
    // These three point into the scene and are not owned; they dangle once the scene is reset or,
    // for the plaque, once a test has destroyed it and run a frame.
    CActor* mpActor = nullptr;
    CPlaque* mpPlaque = nullptr;
    CAttributeSet* mpAttributes = nullptr;
};

} // namespace

TEST_F(PlaqueComponentTest, TheDecoratorsPlaqueFollowsTheActorsPlaqueLocator)
{
    // Exactly one plaque, so the decorator made it and nothing added another.
    EXPECT_EQ(childrenOfType(mpActor, CPlaque::sTypeIndex, nullptr, 0), 1u);
    EXPECT_EQ(mpPlaque->mpActor, mpActor);
    EXPECT_EQ(mpPlaque->mpView, &mView);
    EXPECT_EQ(mpPlaque->mbEnabled, 1);
    EXPECT_EQ(mpPlaque->mCountdown, CPlaque::kInitialCountdown);
    EXPECT_FLOAT_EQ(mpPlaque->mAnchorOffset.y, 1.5f);
    // A second init on a scaled actor scales the locator's offset.
    mpActor->mScale = 2.0f;
    // The scale is read during init, which turns the locator's 1.5 into 3.0. Init also fills the
    // bars from the attributes by itself: the 100s below are there without a frame.
    mpPlaque->init(mpActor, &mView, nullptr, "PORTAL_NAME", {1.5f, 1.5f});
    EXPECT_FLOAT_EQ(mpPlaque->mAnchorOffset.y, 3.0f);
    EXPECT_EQ(narrow(mpPlaque->mWidget.mNameLabel.getText()), "Sewers");
    EXPECT_FLOAT_EQ(mpPlaque->mWidget.mScale.x, 1.5f);
    EXPECT_FLOAT_EQ(row(0).slot(0).mMaximum, 100.0f);
    EXPECT_FLOAT_EQ(row(0).slot(0).mValue, 100.0f);
}

// Works backwards from a wanted top edge to the actor's height, then checks where the clamp leaves
// the plaque. It aims for a top of 48 but pushes no further than a limit that shrinks with the
// vertical offset.
TEST_F(PlaqueComponentTest, TheTopEdgePushesPlaquesDownOrLetsThemLeave)
{
    struct Case {
        int32_t mOffset;
        float mTop;      // before the clamp
        float mExpected; // after it
    };
    const Case cases[] = {
        {0, 10.0f, 48.0f},    // push 172.5 covers 38
        {0, -200.0f, -27.5f}, // 248 is more than 172.5: pushed by it
        {0, 47.0f, 48.0f},
        {0, 100.0f, 100.0f}, // below the edge: unchanged
        {10, 10.0f, 48.0f},  // push 149.5
        {10, -150.0f, -0.5f},
    };
    setAttribute(Attr::kAttributeSecondaryResourceMax, 0.0f);
    // Hiding row 1 changes the preferred height, and every case derives its positions from that
    // height, so the change has to be settled before the loop.
    frame(); // row 1 goes: the widget's height is final
    for (const Case& c : cases) {
        mpPlaque->mWidget.mVerticalOffset = c.mOffset;
        const float half = 0.5f * mpPlaque->mWidget.preferredSize().y;
        // Undoes the placement, which puts the widget's centre at the anchor plus the offset minus
        // 75. Both push limits are 2.3 times that lift: 75 x 2.3 = 172.5 for offset 0 and 65 x 2.3
        // = 149.5 for offset 10. A top of -150 thus ends at -0.5, short of 48.
        const float screenY = c.mTop - (float(c.mOffset) - CPlaque::kBaseOffset) + half;
        Kiv::Math::Matrix4& at = mpActor->mTransform;
        // Element 13 of the transform is the height; 12 and 14 are used for x and depth further
        // down.
        at.m[13] = heightFor(screenY);
        frame();
        EXPECT_NEAR(mpPlaque->mWidget.mPosition.y - half, c.mExpected, 1e-3f) << "offset " << c.mOffset << " top "
                                                                              << c.mTop;
        EXPECT_NEAR(mpPlaque->mWidget.mPosition.x, Kiv::Composite::getScreenSize().x * 0.5f, 1e-3f);
        // The plaque stays shown even when the push was not enough and part of it lies above the
        // screen.
        EXPECT_TRUE(mpPlaque->mWidget.isVisible());
    }
}

TEST_F(PlaqueComponentTest, InTheScaledLayerThePlaqueStandsOverItsActor)
{
    // The game's plaque layer fills the root, which scales the design size
    // to the screen: the projection is in screen pixels, the widget's
    // place in the layer's design units.
    struct Case {
        Vector2 mDesign;
        Vector2 mExpected; // the widget's place in the layer
    };
    constexpr Vector2 kScreen{600.0f, 300.0f};
    constexpr Vector2 kAnchor{337.5f, 200.0f}; // the anchor's projection, in pixels
    const Case cases[] = {
        {{600.0f, 300.0f}, {337.5f, 125.0f}},   // unscaled: pixels and units agree
        {{1800.0f, 900.0f}, {1012.5f, 525.0f}}, // a third: three units a pixel
    };
    setAttribute(Attr::kAttributeSecondaryResourceMax, 0.0f);
    Kiv::Composite::initialize(nullptr);
    Kiv::Composite::LayoutNode layer;
    Kiv::Composite::getRoot()->addChild(&layer, true);
    // A second init moves the widget into the layer. Without that parent there would be no scale
    // between pixels and design units to convert by.
    mpPlaque->init(mpActor, &mView, &layer, nullptr, {1.0f, 1.0f});
    for (const Case& c : cases) {
        // Screen and design size are both set before the update, since the root works out its
        // scale from the two of them.
        Kiv::Composite::setScreenSize(kScreen.x, kScreen.y);
        Kiv::Composite::setDesignSize(c.mDesign.x, c.mDesign.y);
        Kiv::Composite::update(0.0f); // applies the root's scale
        // The anchor (1.5 above the actor) at depth 2, where the camera
        // sees a height of 2 over the screen's height.
        mpActor->mTransform.m[12] = (kAnchor.x - 0.5f * kScreen.x) * kDepth / (0.5f * kScreen.y);
        // For the anchor at (337.5, 200) on a 600 x 300 screen, x is 37.5 x 2 / 150 = 0.5 and y is
        // -50 x 2 / 150 - 1.5, about -2.17. Half the height divides both, because a pixel covers
        // the same distance in either direction.
        mpActor->mTransform.m[13] = (0.5f * kScreen.y - kAnchor.y) * kDepth / (0.5f * kScreen.y) - 1.5f;
        frame();
        EXPECT_TRUE(mpPlaque->mWidget.isVisible());
        EXPECT_NEAR(mpPlaque->mWidget.mPosition.x, c.mExpected.x, 1e-3f) << "design " << c.mDesign.x;
        // The lift of 75 is counted in design units after the conversion: 200 x 3 - 75 = 525.
        // Taking it off in pixels first would give 375.
        EXPECT_NEAR(mpPlaque->mWidget.mPosition.y, c.mExpected.y, 1e-3f) << "design " << c.mDesign.x;
        // On the screen (whole pixels) the widget is centred over the
        // anchor and stands 75 units (25 pixels at a third) above it.
        Vector2 topLeft, bottomRight;
        mpPlaque->mWidget.getPixelRect(topLeft, bottomRight);
        EXPECT_NEAR(0.5f * (topLeft.x + bottomRight.x), kAnchor.x, 1.0f) << "design " << c.mDesign.x;
        EXPECT_NEAR(0.5f * (topLeft.y + bottomRight.y),
                    kAnchor.y - CPlaque::kBaseOffset * kScreen.y / c.mDesign.y, 1.0f)
            << "design " << c.mDesign.x;
    }
    // The widget belongs to the plaque and the layer is a local, so both are taken out of the tree
    // before it is shut down; otherwise it would still refer to nodes it does not own.
    mpPlaque->mWidget.removeFromParent(false);
    layer.removeFromParent(false);
    Kiv::Composite::shutdown();
}

// Sets attributes, runs one frame and reads the rows. Row 0 holds health in slot 0 and the barrier
// in slot 1, and row 1 holds the secondary resource.
TEST_F(PlaqueComponentTest, BarsFollowTheAttributes)
{
    struct Case {
        const char* mpWhat;
        std::function<void(PlaqueComponentTest&)> mSet;
        std::function<void(PlaqueComponentTest&)> mCheck;
    };
    const Case cases[] = {
        {"a secondary-resource maximum of 0 hides row 1",
         [](PlaqueComponentTest& t) { t.setAttribute(Attr::kAttributeSecondaryResourceMax, 0.0f); },
         [](PlaqueComponentTest& t) { EXPECT_FALSE(t.row(1).isVisible()); }},
        {"a secondary resource shows row 1 with its values",
         [](PlaqueComponentTest& t) {
             t.setAttribute(Attr::kAttributeSecondaryResourceMax, 0.8f);
             t.setAttribute(Attr::kAttributeSecondaryResource, 0.25f);
         },
         [](PlaqueComponentTest& t) {
             EXPECT_TRUE(t.row(1).isVisible());
             EXPECT_FLOAT_EQ(t.row(1).slot(0).mMaximum, 0.8f);
             EXPECT_FLOAT_EQ(t.row(1).slot(0).mValue, 0.25f);
         }},
        {"health above its maximum shows a full bar",
         [](PlaqueComponentTest& t) {
             // Values are held to their maximum on the way to the bar: 120 of 80 shows as 80. The
             // attribute itself keeps its 120.
             t.setAttribute(Attr::kAttributeHealthMax, 80.0f);
             t.setAttribute(Attr::kAttributeHealth, 120.0f);
         },
         [](PlaqueComponentTest& t) {
             EXPECT_FLOAT_EQ(t.row(0).slot(0).mMaximum, 80.0f);
             EXPECT_FLOAT_EQ(t.row(0).slot(0).mValue, 80.0f);
         }},
        {"the barrier is slot 1 of row 0, held to its maximum",
         [](PlaqueComponentTest& t) {
             t.setAttribute(Attr::kAttributeBarrierMax, 30.0f);
             t.setAttribute(Attr::kAttributeBarrier, 45.0f);
         },
         [](PlaqueComponentTest& t) {
             EXPECT_FLOAT_EQ(t.row(0).slot(1).mMaximum, 30.0f);
             EXPECT_FLOAT_EQ(t.row(0).slot(1).mValue, 30.0f);
         }},
        {"fixed values replace the attributes",
         [](PlaqueComponentTest& t) { t.mpPlaque->setFixedValues(true, 7.0f, 9.0f); },
         [](PlaqueComponentTest& t) {
             EXPECT_FLOAT_EQ(t.row(0).slot(0).mMaximum, 9.0f);
             EXPECT_FLOAT_EQ(t.row(0).slot(0).mValue, 7.0f);
             EXPECT_FLOAT_EQ(t.row(0).slot(1).mValue, 0.0f);
         }},
        {"the health attribute message picks another maximum",
         [](PlaqueComponentTest& t) {
             t.setAttribute(Attr::kAttributeBarrierMax, 55.0f);
             // The message carries the index of an attribute, not a value. From then on slot 0
             // takes its maximum from that attribute, here 55.
             sendToChildren(t.mpActor, CPlaque::kMsgSetHealthAttribute, uint32_t(Attr::kAttributeBarrierMax));
         },
         [](PlaqueComponentTest& t) { EXPECT_FLOAT_EQ(t.row(0).slot(0).mMaximum, 55.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // Undoes what an earlier case may have left: fixed values, the redirected maximum, the
        // secondary resource and the barrier. The last case redirects the maximum, so without the
        // reset a case added after it would read the wrong attribute.
        mpPlaque->setFixedValues(false, 0.0f, 0.0f);
        mpPlaque->mHealthMaxIndex = CPlaque::kAttrHealthMax;
        for (uint32_t index : {Attr::kAttributeSecondaryResourceMax, Attr::kAttributeBarrierMax})
            setAttribute(index, 0.0f);
        setAttribute(Attr::kAttributeHealthMax, 100.0f);
        setAttribute(Attr::kAttributeHealth, 100.0f);
        c.mSet(*this);
        frame();
        c.mCheck(*this);
    }
}

TEST_F(PlaqueComponentTest, TheFirstThreeUpdatesSetTheBarsWithoutATrail)
{
    // Drops of half the maximum leave a trail once the countdown ran out
    // (the fixture's limits are 0.1 and 0.9).
    float health = 100.0f;
    for (int update = 1; update <= 4; ++update) {
        // Health goes 80, 60, 40, 20. Each drop is 0.2 of the maximum, between the two limits, so
        // the size of the drop would allow a trail every time and the countdown alone suppresses
        // the first three. In the fourth update the trail stays above the new 20.
        health -= 20.0f;
        setAttribute(Attr::kAttributeHealth, health);
        frame();
        const Kiv::UI::PlaqueBar::Slot& slot = row(0).slot(0);
        EXPECT_FLOAT_EQ(slot.mValue, health) << "update " << update;
        if (update <= 3)
            EXPECT_FLOAT_EQ(slot.mTrail, health) << "update " << update;
        else
            EXPECT_GT(slot.mTrail, health) << "the fourth update animates";
    }
    // The fourth update does not take the countdown below 0.
    EXPECT_EQ(mpPlaque->mCountdown, 0);
}

// Takes the plaque through the reasons for hiding one at a time and brings it back in between, so
// that each check depends on a single cause.
TEST_F(PlaqueComponentTest, OffScreenAndDisabledPlaquesStayHidden)
{
    auto* text = componentAs<CTextOverlayPlaqueAttachment>(
        createComponent(mpActor, CTextOverlayPlaqueAttachment::sTypeIndex));
    ASSERT_NE(text, nullptr);
    text->attachText("PORTAL_NAME", 4);
    frame();
    EXPECT_TRUE(mpPlaque->mWidget.isVisible());
    EXPECT_TRUE(text->mWidget.isVisible());
    // Behind the camera.
    mpActor->mTransform.m[14] = 1.0f;
    // The camera looks down -z, so a depth of +1 is behind it. A projection that ignored the sign
    // would still give a point on the screen.
    frame();
    EXPECT_FALSE(mpPlaque->mWidget.isVisible());
    EXPECT_FALSE(text->mWidget.isVisible()) << "the attachments hide with it";
    mpActor->mTransform.m[14] = -kDepth;
    mpPlaque->setEnabled(false);
    // The actor is back in view here, so the plaque stays hidden because it is disabled and for no
    // other reason.
    frame();
    EXPECT_FALSE(mpPlaque->mWidget.isVisible()) << "a disabled plaque stays hidden";
    mpPlaque->setEnabled(true);
    frame();
    EXPECT_TRUE(mpPlaque->mWidget.isVisible());
    // Without a camera nothing is on screen.
    mView.mCamera.reset();
    frame();
    EXPECT_FALSE(mpPlaque->mWidget.isVisible());
    // A fixed position needs none.
    mpPlaque->setFixedPosition(true, {30.0f, 40.0f});
    // The fixed position is used as it stands, without the projection, the lift of 75 or the clamp
    // at the top edge, and so works while the camera is still missing.
    frame();
    EXPECT_TRUE(mpPlaque->mWidget.isVisible());
    EXPECT_FLOAT_EQ(mpPlaque->mWidget.mPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(mpPlaque->mWidget.mPosition.y, 40.0f);
}

// Slots are filled from 0 and kept without gaps. The nodes are locals of the test, so the plaque
// may link them but must not delete them.
TEST_F(PlaqueComponentTest, AttachmentSlotsFillFrontToBackAndCloseUp)
{
    Kiv::Composite::Node nodes[5];
    for (Kiv::Composite::Node& node : nodes)
        mpPlaque->addAttachment(&node);
    EXPECT_EQ(mpPlaque->attachmentCount(), 4u);
    EXPECT_FALSE(nodes[4].hasParent()) << "a fifth attachment is ignored";
    // Adding a node twice has to be caught before the check for a free slot matters: it neither
    // takes a second slot nor changes the count.
    mpPlaque->addAttachment(&nodes[1]);
    EXPECT_EQ(mpPlaque->attachmentCount(), 4u) << "a node is held once";
    // Removing slot 3 and then slot 0 leaves nodes 1 and 2, which move up to slots 0 and 1; slot 2
    // then reads as null.
    mpPlaque->removeAttachment(&nodes[3]);
    mpPlaque->removeAttachment(&nodes[0]);
    EXPECT_FALSE(nodes[0].hasParent());
    EXPECT_EQ(mpPlaque->attachment(0), &nodes[1]);
    EXPECT_EQ(mpPlaque->attachment(1), &nodes[2]);
    EXPECT_EQ(mpPlaque->attachment(2), nullptr);
    // Removing a node that was refused earlier, or null, changes nothing.
    mpPlaque->removeAttachment(&nodes[4]); // never attached
    mpPlaque->removeAttachment(nullptr);
    EXPECT_EQ(mpPlaque->attachmentCount(), 2u);
    frame();
    EXPECT_TRUE(nodes[1].isVisible());
    // The plaque goes first: the attachments are let go, not taken along.
    mpPlaque->destroy(0);
    // destroy() marks the component and this frame sweeps it. The nodes have to be without a
    // parent before the test returns, or their links would lead into a widget that is gone.
    frame();
    EXPECT_FALSE(nodes[1].hasParent());
    EXPECT_FALSE(nodes[2].hasParent());
}

// The cases share one plaque and run in order. Several of them overwrite the label behind the
// plaque's back, so that a name set again can be told from a name left alone.
TEST_F(PlaqueComponentTest, NamesKeysAndScriptVariables)
{
    const uint32_t keys = Kiv::Base::hashFnv1a("keys_found");
    struct Case {
        const char* mpWhat;
        std::function<void(PlaqueComponentTest&)> mAct;
        const char* mpShown;
    };
    const Case cases[] = {
        {"a key shows its localised text",
         [](PlaqueComponentTest& t) { t.mpPlaque->setName(Kiv::Base::WString("ignored"), "PORTAL_NAME", 1); },
         "Sewers"},
        {"without a key the name is shown as given",
         [](PlaqueComponentTest& t) { t.mpPlaque->setName(Kiv::Base::WString("Ada"), nullptr, 0); }, "Ada"},
        {"the name message", [](PlaqueComponentTest& t) {
             const Kiv::Base::WString name("Bea");
             // The name is passed by pointer to a local. That holds because the message is handled
             // inside the call, as the check without a frame in between shows.
             sendToChildren(t.mpActor, CPlaque::kMsgSetName, &name, static_cast<const char*>(nullptr), uint32_t(1));
         },
         "Bea"},
        {"a language change shows the key again",
         [](PlaqueComponentTest& t) {
             t.mpPlaque->setName(Kiv::Base::WString(), "PORTAL_NAME", 0);
             t.mpPlaque->mWidget.setNameText(Kiv::Base::WString("stale"), false);
             t.mpPlaque->onLanguageChanged();
         },
         "Sewers"},
        {"another variable leaves the name alone",
         [keys](PlaqueComponentTest& t) {
             t.mpPlaque->setName(Kiv::Base::WString(), "KEYS_NAME", 0);
             // This text is put straight into the widget, past the plaque's own name and key. If
             // the event for another variable caused a refresh, it would be replaced by the text
             // of KEYS_NAME.
             t.mpPlaque->mWidget.setNameText(Kiv::Base::WString("untouched"), false);
             Kiv::Base::gGameEventBus.publish(kEventOnModifyLevelScriptVar, static_cast<BehaviorMemory*>(nullptr),
                                             keys + 1);
         },
         "untouched"},
        {"the plaque's variable sets the name again with substitution",
         [keys](PlaqueComponentTest& t) {
             t.mpPlaque->setName(Kiv::Base::WString(), "KEYS_NAME", 0);
             t.mpPlaque->mWidget.setNameText(Kiv::Base::WString("stale"), false);
             Kiv::Base::gGameEventBus.publish(kEventOnModifyLevelScriptVar, static_cast<BehaviorMemory*>(nullptr),
                                             keys);
         },
         // No level holds the variable here: the token stays.
         "Keys [keys_found]"},
    };
    for (const Case& c : cases) {
        c.mAct(*this);
        EXPECT_EQ(narrow(mpPlaque->mWidget.mNameLabel.getText()), c.mpShown) << c.mpWhat;
    }
    // The plaque remembers the hash of the variable named in brackets in its text, which lets it
    // tell its own variable's event from others. It is still set from the last case.
    EXPECT_EQ(mpPlaque->mScriptVariableHash, keys);
    // A hash of 0 stands for no variable: a text without brackets and one whose bracket is never
    // closed both give it.
    EXPECT_EQ(bracketedVariableHash(Kiv::Base::WString("no token")), 0u);
    EXPECT_EQ(bracketedVariableHash(Kiv::Base::WString("open [only")), 0u);
}

TEST_F(PlaqueComponentTest, ALevelVariableChangeRenamesThePlaqueThatShowsIt)
{
    // The level holds the script variables; without one, the token in the name would stay as it
    // is.
    ASSERT_NE(spawnComponent(CLevel::sTypeIndex, nullptr), nullptr);
    mpPlaque->setName(Kiv::Base::WString(), "KEYS_NAME", 0);
    ActionModifyLevelScriptInt other(ScriptVariables::kOpSet, Kiv::Base::hashFnv1a("doors_open"), 2);
    // Applying the action announces the change. The hash of doors_open is not the one the plaque
    // remembers, so the name keeps its token.
    other.apply();
    EXPECT_EQ(narrow(mpPlaque->mWidget.mNameLabel.getText()), "Keys [keys_found]") << "another variable";
    ActionModifyLevelScriptInt keys(ScriptVariables::kOpSet, Kiv::Base::hashFnv1a("keys_found"), 5);
    // The plaque hears of the change within the call and substitutes the number, so the new name
    // can be read without a frame.
    keys.apply();
    EXPECT_EQ(narrow(mpPlaque->mWidget.mNameLabel.getText()), "Keys 5");
}

TEST_F(PlaqueComponentTest, MessagesReachTheWidget)
{
    frame();
    sendToChildren(mpActor, CPlaque::kMsgAddRowMarker, 40.0, uint32_t(0));
    // A row number past the last row has to be refused before it is used as an index.
    sendToChildren(mpActor, CPlaque::kMsgAddRowMarker, 40.0, uint32_t(9)); // no such row
    DamageRecord hit;
    hit.mFlags = 5;
    sendToChildren(mpActor, CPlaque::kMsgHit, &hit);
    EXPECT_FLOAT_EQ(row(0).hitStrength(), PlaqueWidget::kDefaultHitStrength);
    sendToChildren(mpActor, CPlaque::kMsgFadeOutFast);
    // The fade out runs as actions on the outer node and flashes the rows as it starts. The hit
    // sent just before does not stop the flash.
    EXPECT_GT(row(0).flashTimer(), 0.0f) << "a fade out flashes the rows";
    EXPECT_TRUE(mpPlaque->mWidget.mOuter.hasActions());
    sendToChildren(mpActor, CPlaque::kMsgFadeIn);
    EXPECT_TRUE(mpPlaque->mWidget.mOuter.isVisible());
    sendToChildren(mpActor, CPlaque::kMsgSetVisible, 0);
    EXPECT_FALSE(mpPlaque->mWidget.isVisible());
    mpPlaque->setEnabled(false);
    // Enabling outranks the message: a request to show a disabled plaque is dropped. After it is
    // enabled again, the same message works at once.
    sendToChildren(mpActor, CPlaque::kMsgSetVisible, 1);
    EXPECT_FALSE(mpPlaque->mWidget.isVisible()) << "a disabled plaque is not shown";
    mpPlaque->setEnabled(true);
    sendToChildren(mpActor, CPlaque::kMsgSetVisible, 1);
    EXPECT_TRUE(mpPlaque->mWidget.isVisible());
    // The third text is the key that ends up, localised, in the caption.
    sendToChildren(mpActor, CPlaque::kMsgSetSideLabel, "", "", "PORTAL_NAME");
    EXPECT_EQ(narrow(mpPlaque->mWidget.mCaption.getText()), "Sewers");
    // The indicator goes to slot 0 of row 1, not to the health row.
    mpPlaque->showRowIndicator(0.25f);
    EXPECT_EQ(row(1).slot(0).mbIndicatorShown, 1);
    EXPECT_FLOAT_EQ(row(1).slot(0).mIndicatorPosition, 0.25f);
    mpPlaque->hideRowIndicator();
    EXPECT_EQ(row(1).slot(0).mbIndicatorShown, 0);
}

TEST_F(PlaqueComponentTest, TextOverlaysShowKeysAndCounters)
{
    struct Case {
        const char* mpKey;
        int64_t mNumber;
        const char* mpShown;
    };
    const Case cases[] = {
        {"ROOM_LEFT", 3, "3 left"},
        {"ROOM_LEFT", -1, "-1 left"},
        {"TWO_SLOTS", 2, "2 of [VAR1]"}, // only the first placeholder
        {"PORTAL_NAME", 5, "Sewers"},    // no placeholder
        {"NO_SUCH_KEY", 5, ""},
    };
    // The number goes into the first [VAR1] alone, negative numbers included. A text without the
    // placeholder is returned as it is, and a key the table lacks gives an empty text instead of
    // the key itself.
    for (const Case& c : cases)
        EXPECT_EQ(narrow(counterText(c.mpKey, c.mNumber)), c.mpShown) << c.mpKey << " " << c.mNumber;

    auto make = [this] {
        return componentAs<CTextOverlayPlaqueAttachment>(
            createComponent(mpActor, CTextOverlayPlaqueAttachment::sTypeIndex));
    };
    CTextOverlayPlaqueAttachment* first = make();
    CTextOverlayPlaqueAttachment* second = make();
    CTextOverlayPlaqueAttachment* third = make();
    ASSERT_TRUE(first && second && third);
    first->attachCounter("ROOM_LEFT", 3, 4);
    second->attachText("PORTAL_NAME", 3);
    // A missing key still takes a slot: the overlay is attached with an empty text, which is why
    // three attachments are counted.
    third->attachText("NO_SUCH_KEY", 4);
    EXPECT_EQ(narrow(first->mWidget.mText.getText()), "3 left");
    EXPECT_EQ(first->mWidget.styleValue(), 4);
    EXPECT_EQ(narrow(second->mWidget.mText.getText()), "Sewers");
    EXPECT_TRUE(third->mWidget.mText.getText().isEmpty());
    ASSERT_EQ(mpPlaque->attachmentCount(), 3u);
    // Destroying one takes its widget off the plaque; the later ones move up.
    first->destroy(0);
    // The sweep runs the overlay's clean-up, which removes its widget from the plaque. The second
    // and third move from slots 1 and 2 to 0 and 1.
    frame();
    EXPECT_EQ(mpPlaque->attachmentCount(), 2u);
    EXPECT_EQ(mpPlaque->attachment(0), &second->mWidget);
    EXPECT_EQ(mpPlaque->attachment(1), &third->mWidget);

    // An actor without a plaque: nothing is attached, nothing breaks.
    CActor* bare = spawn(1.0f);
    ASSERT_NE(bare, nullptr);
    // The new actor gets a plaque like any other, so it is destroyed and swept before the overlay
    // is made.
    CPlaque::of(bare)->destroy(0);
    frame();
    auto* lone = componentAs<CTextOverlayPlaqueAttachment>(
        createComponent(bare, CTextOverlayPlaqueAttachment::sTypeIndex));
    ASSERT_NE(lone, nullptr);
    // Without a plaque the counter can still be set, and destroying the overlay afterwards must
    // cope with a widget that was never attached.
    lone->attachCounter("ROOM_LEFT", 1, 4);
    EXPECT_FALSE(lone->mWidget.hasParent());
    lone->destroy(0);
    frame();
}

namespace {

// Applies a buff of the game's data by name. The descriptor is found by the name's hash, and varA
// and varB become the buff's two integer counters. Returns null when the actor has no buff set;
// the buff returned belongs to the set.
CBuff* give(CActor* actor, const char* name, int32_t stacks, int32_t varA = 0, int32_t varB = 0)
{
    CBuffSet* set = findChild<CBuffSet>(actor);
    if (!set)
        return nullptr;
    BuffApplyArgs args;
    args.mpDescriptor =
        static_cast<const BuffDescriptor*>(findNamedDefinition(Kiv::Base::hashFnv1a(name), "*AllBuffs*"));
    args.mStacks = stacks;
    args.mIntParam1 = varA;
    args.mIntParam2 = varB;
    bool created = false;
    return set->applyBuff(created, args);
}

// A buff of the game's that changes nothing on the plaque.
constexpr const char* kCountedBuff = "Buff_LockMovement";

} // namespace

// Checks which number a counter shows and that it follows the buff by id, through expiry and a new
// application, instead of holding on to one instance.
TEST_F(PlaqueComponentTest, BuffCountersFollowTheBuff)
{
    ASSERT_NE(CBuffCounterPlaque::countSetter(), nullptr) << "the game installs its count setter";
    auto* counter = componentAs<CBuffCounterPlaque>(createComponent(mpActor, CBuffCounterPlaque::sTypeIndex));
    ASSERT_NE(counter, nullptr);
    counter->mBuffId = Kiv::Base::hashFnv1a(kCountedBuff);
    frame();
    EXPECT_EQ(counter->currentNumber(), 0) << "without the buff";
    // An actor without a buff set.
    auto* bare = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(findChild<CBuffSet>(bare), nullptr);
    auto* lone = componentAs<CBuffCounterPlaque>(createComponent(bare, CBuffCounterPlaque::sTypeIndex));
    ASSERT_NE(lone, nullptr);
    lone->mBuffId = counter->mBuffId;
    EXPECT_EQ(lone->currentNumber(), 0) << "without a buff set";
    CBuff* buff = give(mpActor, kCountedBuff, 3, 7, 9);
    ASSERT_NE(buff, nullptr);
    struct Case {
        const char* mpWhat;
        uint32_t mVariableHash;
        uint8_t mbFirst;
        uint8_t mbSecond;
        int32_t mExpected;
    };
    const uint32_t named = Kiv::Base::hashFnv1a("counted_things");
    // The second argument makes the variable if the buff does not have it. The slot is untyped
    // memory, so the number is copied in by its bytes.
    if (void* slot = buff->mVariables.find(named, true)) {
        const int32_t eleven = 11;
        std::memcpy(slot, &eleven, sizeof eleven);
    }
    const Case cases[] = {
        {"the stack count", 0, 0, 0, buff->getStackCount()},
        {"the first counter", 0, 1, 0, 7},
        {"the first counter wins over the second", 0, 1, 1, 7},
        {"the second counter", 0, 0, 1, 9},
        {"a named variable", named, 1, 1, 11},
        {"a variable the buff does not hold", named + 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The sources have a fixed order: a named variable first, then the first counter, then the
        // second, then the stacks. A named variable the buff lacks gives 0 and does not fall back
        // to the stacks.
        counter->mVariableHash = c.mVariableHash;
        counter->mbFirstCounter = c.mbFirst;
        counter->mbSecondCounter = c.mbSecond;
        frame();
        EXPECT_EQ(counter->currentNumber(), c.mExpected) << c.mpWhat;
    }
    // Expiry: 0 the next frame, and back on reapplication.
    counter->mVariableHash = 0;
    counter->mbFirstCounter = 1;
    findChild<CBuffSet>(mpActor)->cancelByTag(counter->mBuffId);
    // Cancelling may free the buff, so the earlier pointer is not used from here on. The counter
    // looks for the buff by id, finds none and shows 0.
    frame();
    EXPECT_EQ(counter->currentNumber(), 0);
    // This is a new application with a first counter of 4, and the counter picks it up without
    // being told.
    ASSERT_NE(give(mpActor, kCountedBuff, 1, 4), nullptr);
    frame();
    EXPECT_EQ(counter->currentNumber(), 4);

    // Destruction takes the control off the plaque.
    Kiv::Composite::Node other;
    mpPlaque->addAttachment(&counter->mControl);
    // The second node shows that the slots close up: it stands in slot 1 and has to move to 0 when
    // the counter's control goes.
    mpPlaque->addAttachment(&other);
    counter->destroy(0);
    frame();
    EXPECT_EQ(mpPlaque->attachmentCount(), 1u);
    EXPECT_EQ(mpPlaque->attachment(0), &other);
    // This node is a local, so it is taken off before it ends; the plaque lives on until the
    // tear-down.
    mpPlaque->removeAttachment(&other);
}

// ---- scene blocks ---------------------------------------------------------------

TEST_F(PlaqueComponentTest, SceneBlocksDriveThePlaqueAndItsOverlay)
{
    // The cases share the actor and this context and run in order. The first leaves its overlay
    // behind, and the second relies on removing it.
    EvalContext context = onActor();
    struct Case {
        const char* mpWhat;
        std::function<void(PlaqueComponentTest&, EvalContext&)> mRun;
    };
    const Case cases[] = {
        {"the overlay is made once and only its text changes the second time",
         [](PlaqueComponentTest& t, EvalContext& c) {
             BB_SetPlaqueTextOverlay block;
             block.mParams.init("ROOM_LEFT", 0, 0).setValue(makeIntValue(3));
             block.execute(c);
             CTextOverlayPlaqueAttachment* overlay = CTextOverlayPlaqueAttachment::of(t.mpActor);
             ASSERT_NE(overlay, nullptr);
             EXPECT_EQ(overlay->mWidget.styleValue(), BB_SetPlaqueTextOverlay::kStyleValue);
             EXPECT_EQ(narrow(overlay->mWidget.mText.getText()), "3 left");
             EXPECT_EQ(t.mpPlaque->attachment(0), &overlay->mWidget);
             block.mParams.init("PORTAL_NAME", 0x1234, 0x5678);
             // The second run finds the overlay already on the actor and changes its text and its
             // two styles. A block that made a new one each time would use up the plaque's four
             // slots.
             block.execute(c);
             EXPECT_EQ(CTextOverlayPlaqueAttachment::of(t.mpActor), overlay);
             EXPECT_EQ(childrenOfType(t.mpActor, CTextOverlayPlaqueAttachment::sTypeIndex, nullptr, 0), 1u);
             EXPECT_EQ(narrow(overlay->mWidget.mText.getText()), "Sewers");
             EXPECT_EQ(overlay->mWidget.mText.mStyleId, 0x1234u);
             EXPECT_EQ(overlay->mWidget.mBadge.mStyleId, 0x5678u);
             EXPECT_EQ(t.mpPlaque->attachmentCount(), 1u);
         }},
        {"the alternate style byte gives style value 3",
         [](PlaqueComponentTest& t, EvalContext& c) {
             if (CTextOverlayPlaqueAttachment* old = CTextOverlayPlaqueAttachment::of(t.mpActor))
                 old->destroy(0);
             // The overlay has to be swept before the block runs, or the block would find the old
             // one and keep its style value instead of choosing a new one.
             t.frame();
             BB_SetPlaqueTextOverlay block;
             block.mParams.init("PORTAL_NAME", 0, 0);
             // The extra field holds two flags in separate bytes: the second byte picks the
             // alternate style, and the lowest, used in the next case, turns the text into the
             // caption.
             block.mParams.mExtra = 0x0100;
             block.execute(c);
             ASSERT_NE(CTextOverlayPlaqueAttachment::of(t.mpActor), nullptr);
             EXPECT_EQ(CTextOverlayPlaqueAttachment::of(t.mpActor)->mWidget.styleValue(),
                       BB_SetPlaqueTextOverlay::kAlternateStyleValue);
         }},
        {"as caption the key becomes the plaque's caption",
         [](PlaqueComponentTest& t, EvalContext& c) {
             BB_SetPlaqueTextOverlay block;
             block.mParams.init("PORTAL_NAME", 0, 0);
             block.mParams.mExtra = 1;
             block.execute(c);
             EXPECT_EQ(narrow(t.mpPlaque->mWidget.mCaption.getText()), "Sewers");
             EXPECT_TRUE(t.mpPlaque->mWidget.mCaption.isVisible());
         }},
        {"the name block shows its name and applies a visual state",
         [](PlaqueComponentTest& t, EvalContext& c) {
             BB_SetPlaqueName block;
             block.mParams.mpText = "Ostravel";
             // The value of this block is the visual state to apply, not a number for the text.
             block.mParams.mValue = makeIntValue(2);
             block.execute(c);
             EXPECT_EQ(narrow(t.mpPlaque->mWidget.mNameLabel.getText()), "Ostravel");
             EXPECT_EQ(t.mpPlaque->mWidget.getState(), 2);
         }},
        {"the icon block shows or hides the side label",
         [](PlaqueComponentTest& t, EvalContext& c) {
             BB_SetPlaqueIcon block;
             block.mParams.mpAtlas = "";
             block.mParams.mpIconName = "plaque_elite1";
             // Without the flag the block hides the side label, even though an icon is named; the
             // flag set below shows it.
             block.execute(c);
             EXPECT_FALSE(t.mpPlaque->mWidget.mSideLabel.isVisible());
             block.mParams.setFlag();
             block.execute(c);
             EXPECT_TRUE(t.mpPlaque->mWidget.mSideLabel.isVisible());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        c.mRun(*this, context);
    }
}

TEST_F(PlaqueComponentTest, HidePlaqueHidesPartsForTheBuffsLife)
{
    EvalContext context = onActor();
    frame();
    PlaqueWidget& widget = mpPlaque->mWidget;
    mpPlaque->setCaptionKey("PORTAL_NAME");

    BB_HidePlaque whole; // parts 255
    whole.apply(context);
    // The block switches the plaque off at once, but the widget disappears with the next frame,
    // when the plaque applies its state. Removing the block works the same way round.
    EXPECT_EQ(mpPlaque->mbEnabled, 0);
    frame();
    EXPECT_FALSE(widget.isVisible()) << "disabled for the buff's life";
    whole.remove(context);
    EXPECT_EQ(mpPlaque->mbEnabled, 1);
    frame();
    EXPECT_TRUE(widget.isVisible());

    BB_HidePlaque parts;
    // The parts are bits. 0x03 hides the name and the rows, while 0x04 and 0x08 together, used
    // further down, hide the side label and row 0 and leave the name. The value 255 above disables
    // the plaque as a whole.
    parts.mParams.mParts = 0x03;
    parts.mParams.mSecond = 1;
    parts.apply(context);
    EXPECT_FALSE(widget.mNameLabel.isVisible());
    for (uint32_t i = 0; i < kPlaqueRows; ++i)
        EXPECT_FALSE(row(i).isVisible()) << "row " << i;
    EXPECT_TRUE(widget.mCaption.isVisible()) << "the caption replaces the rows";
    // Ending the block brings the name and row 0 back and hides the caption again, since the
    // caption was shown in place of the rows.
    parts.remove(context);
    EXPECT_TRUE(widget.mNameLabel.isVisible());
    EXPECT_TRUE(row(0).isVisible());
    EXPECT_FALSE(widget.mCaption.isVisible());

    BB_HidePlaque side;
    side.mParams.mParts = 0x04 | 0x08;
    side.apply(context);
    EXPECT_FALSE(widget.mSideLabel.isVisible());
    EXPECT_FALSE(row(0).isVisible());
    EXPECT_TRUE(widget.mNameLabel.isVisible());
    side.remove(context);
    EXPECT_TRUE(widget.mSideLabel.isVisible());

    // The game's buff that hides the whole plaque, through its own blocks.
    ASSERT_NE(give(mpActor, "Buff_HidePlaque", 1), nullptr);
    // Gives the buff a few frames to start and run its blocks; the same number is left after the
    // cancel for them to end.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(mpPlaque->mbEnabled, 0);
    findChild<CBuffSet>(mpActor)->cancelByTag(Kiv::Base::hashFnv1a("Buff_HidePlaque"));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(mpPlaque->mbEnabled, 1);
}

TEST_F(PlaqueComponentTest, CompositeEventsGoToTheInGameViewOnly)
{
    BB_CompositeEvent block;
    block.mParams.mpEvent = "SOLVANE::EVENT_FADEIN_GAME";
    EvalContext context = onActor();
    // The block reports 1 even though nobody receives the event, so a missing view does not look
    // like a failure to the caller.
    EXPECT_EQ(block.execute(context), 1) << "without an in-game view nothing happens";
    // An event id is the low 24 bits of the hash of the 26-character name, plus 128. Ids made from
    // names therefore start at 128 and leave the lower ones free.
    EXPECT_EQ(Kiv::Composite::eventIdFromName("SOLVANE::EVENT_FADEIN_GAME"),
              (Kiv::Base::hashLookup2("SOLVANE::EVENT_FADEIN_GAME", 26, 0x12345678) & 0xFFFFFFu) + 128);
}

namespace {

// The listener is a plain function without room for state, so the ids it hears are collected here;
// the test empties the list before it fires anything.
std::vector<uint32_t> gViewEvents;

void heardByView(uint64_t, Kiv::Composite::Event& event, uint64_t) { gViewEvents.push_back(event.mId); }

} // namespace

// Uses the interface root directly, without the plaque fixture, and so starts it up and shuts it
// down itself.
TEST(SceneEventBlockTest, NamedEventsReachTheInGameViewByTheirIds)
{
    Kiv::Composite::initialize(nullptr);
    Kiv::Composite::Node view;
    // The blocks find the view by the hash of its node name below the root, so a node with that
    // name is enough to stand in for the game's view.
    view.setNameHash(Kiv::Composite::hashNodeName(kInGameViewNode));
    Kiv::Composite::getRoot()->addChild(&view, true);
    const uint32_t id =
        (Kiv::Base::hashLookup2("SOLVANE::EVENT_FADEIN_GAME", 26, 0x12345678) & 0xFFFFFFu) + 128;
    view.addListener(id, Kiv::Composite::EventHandler::function(&heardByView));
    gViewEvents.clear();
    EvalContext context;
    // No actor is needed: the event goes to the view, whoever runs the block.
    context.init(nullptr);
    BB_CompositeEvent buffBlock;
    buffBlock.mParams.mpEvent = "SOLVANE::EVENT_FADEIN_GAME";
    EXPECT_EQ(buffBlock.execute(context), 1);
    AB_CompositeEvent timelineBlock;
    timelineBlock.mParams = buffBlock.mParams;
    TimelineContext timeline;
    timelineBlock.update(timeline);
    // The buff block and the timeline block each send the event once and derive the same id from
    // the name.
    EXPECT_EQ(gViewEvents, (std::vector<uint32_t>{id, id}));
    // The view is a local node, so it leaves the tree before the root is shut down.
    view.removeFromParent(false);
    Kiv::Composite::shutdown();
}

TEST_F(PlaqueComponentTest, TheRevealBlockGivesTheBearerASourceOnItsTeamsMachines)
{
    EvalContext context = onActor();
    // The local player is on team 2. A block for team 255 or 2 therefore makes a reveal source
    // here, and one for team 3 makes none.
    ActorHelpers::setLocalPlayerTeam(0, 2);
    struct Case {
        int32_t mTeam; // 255: every team
        bool mbReveals;
    };
    const Case cases[] = {{255, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        FogRevealBlock block;
        block.mParams.mTeam = makeIntValue(c.mTeam);
        block.mParams.mRadius = 12.0f;
        block.apply(context);
        CFogOfWarRep* reveal = findChild<CFogOfWarRep>(mpActor);
        EXPECT_EQ(reveal != nullptr, c.mbReveals) << "team " << c.mTeam;
        if (reveal) {
            EXPECT_EQ(block.mpReveal, reveal);
            EXPECT_FLOAT_EQ(reveal->mRadius, 12.0f);
            // A second reveal on the same bearer makes nothing.
            FogRevealBlock again;
            // The bearer already has a source, so this block makes nothing and keeps a null
            // pointer. When it ends it has nothing to destroy, and the first block's source is
            // left alone.
            again.apply(context);
            EXPECT_EQ(again.mpReveal, nullptr);
        }
        // Also runs for team 3, where the block made nothing and the removal has to do nothing.
        block.remove(context);
        EXPECT_EQ(block.mpReveal, nullptr);
        frame();
        EXPECT_EQ(findChild<CFogOfWarRep>(mpActor), nullptr) << "the end destroys the component";
    }
}

// An actor's plaque carrying a buff counter and a counted text overlay over
// five frames: placed below the top edge, the counter going from 2 to 3, a
// drop of 40 health leaving a trail once the first three updates are over.
// The quads of the widget, its shown rows and the attachments.
TEST_F(PlaqueComponentTest, APlaqueWithACounterAndATextOverlayOverFiveFramesMatchesTheGolden)
{
    // The styles have to be in the theme before the counter is made and given its icon.
    Kiv::Testing::registerBuffCounterStyles(mpTheme);
    auto* counter = componentAs<CBuffCounterPlaque>(createComponent(mpActor, CBuffCounterPlaque::sTypeIndex));
    ASSERT_NE(counter, nullptr);
    // The game's buff-counter set-up.
    Kiv::Client::watchBuff(*counter, Kiv::Base::hashFnv1a(kCountedBuff), 0, true, false);
    Kiv::Client::setBuffCounterIcon(*counter, "counter");
    // One stack and a first counter of 2. The counter watches the first counter, so it starts at 2
    // and not at 1.
    CBuff* buff = give(mpActor, kCountedBuff, 1, 2);
    ASSERT_NE(buff, nullptr);
    EvalContext context = onActor();
    BB_SetPlaqueTextOverlay overlay;
    overlay.mParams.init("ROOM_LEFT", 0, int32_t(Kiv::Base::hashFnv1a("icon-label"))).setValue(makeIntValue(4));
    overlay.execute(context);
    CTextOverlayPlaqueAttachment* text = CTextOverlayPlaqueAttachment::of(mpActor);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(mpPlaque->attachmentCount(), 2u);

    PlaqueWidget& widget = mpPlaque->mWidget;
    std::string lines;
    for (int i = 0; i < 5; ++i) {
        // Changes the buff and not the counter, so frame 2 shows 3 because the counter reads the
        // buff again.
        if (i == 2)
            buff->setIntParam1(3);
        // Frame 3 is the fourth update. The countdown has run out by then, so the drop from 100 to
        // 60 leaves a trail; a frame earlier the bar would have snapped.
        if (i == 3)
            setAttribute(Attr::kAttributeHealth, 60.0f);
        frame();
        // The plaque layer's passes.
        widget.update(1.0f / 30.0f);
        // The plaque has no layer here to drive it, so its update and layout passes are run by
        // hand. The layout has to be done before the quads are recorded, or they would show the
        // positions of the frame before.
        widget.runLayoutPass(1.0f / 30.0f);
        std::vector<Kiv::Testing::RecordedQuad> quads = Kiv::Testing::recordQuads(widget);
        // Rows and attachments are recorded one after the other in a fixed order. The golden text
        // depends on that order as much as on the coordinates.
        for (uint32_t r = 0; r < kPlaqueRows; ++r)
            if (widget.row(r)->isVisible())
                for (const Kiv::Testing::RecordedQuad& quad : Kiv::Testing::recordQuads(*widget.row(r)))
                    quads.push_back(quad);
        for (const Kiv::Testing::RecordedQuad& quad : Kiv::Testing::recordQuads(counter->mControl))
            quads.push_back(quad);
        for (const Kiv::Testing::RecordedQuad& quad : Kiv::Testing::recordQuads(text->mWidget.mBadge))
            quads.push_back(quad);
        char head[160];
        std::snprintf(head, sizeof head, "frame %d: plaque at (%.3f, %.3f) counter %d \"%s\"\n", i,
                      double(widget.mPosition.x), double(widget.mPosition.y), counter->mControl.count,
                      narrow(text->mWidget.mText.getText()).c_str());
        lines += head + Kiv::Testing::quadLines(quads);
    }
    Kiv::Testing::expectGoldenText("Libraries/KivGameplay/Client/Tests/Golden/ActorPlaque.golden", lines);
}

// ---- the buff-counter block ------------------------------------------------------

namespace {

// The game's buff that shows its counter over the bearer while it lasts.
constexpr const char* kMarkerBuff = "Buff_Radar_ArtifactStation_NewArtifact";

} // namespace

TEST_F(PlaqueComponentTest, TheGamesMarkerBuffPutsItsCounterOnTheBearersPlaque)
{
    ASSERT_NE(give(mpActor, kMarkerBuff, 1), nullptr);
    // The buff's block makes the counter while the world runs, so it is looked for after a few
    // frames and not straight after the buff was given.
    for (int i = 0; i < 3; ++i)
        frame();
    Kiv::Solvane::CBuffCounterPlaque* counter = findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor);
    ASSERT_NE(counter, nullptr) << "the buff's counter block made it";
    EXPECT_EQ(counter->mBuffId, Kiv::Base::hashFnv1a(kMarkerBuff));
    EXPECT_EQ(counter->mVariableHash, 0u);
    // The block names no variable and no counter, so the number is the stack count of 1.
    EXPECT_EQ(counter->currentNumber(), 1) << "the stacks";
    EXPECT_EQ(counter->mControl.mStyleId, Kiv::Base::hashFnv1a("plaqueattachment_solvane_hasdialog"));
    EXPECT_EQ(mpPlaque->attachmentCount(), 1u);
    EXPECT_EQ(mpPlaque->attachment(0), &counter->mControl);
    // Attachments hang below the widget's attachment node, not directly below the widget.
    EXPECT_EQ(counter->mControl.mpParent, &mpPlaque->mWidget.mAttachments);

    findChild<CBuffSet>(mpActor)->cancelByTag(Kiv::Base::hashFnv1a(kMarkerBuff));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor), nullptr) << "gone with the buff";
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
}

// The dialog marker's counter shows only on the kept player's machine.
TEST_F(PlaqueComponentTest, TheDialogMarkerShowsItsCounterForTheKeptPlayerOnly)
{
    constexpr const char* kDialog = "Buff_HasDialog";
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept player" : "no kept player");
        // The session globals and the local players are shared by the whole process, so each round
        // clears both before it sets its own.
        Kiv::Solvane::SessionGlobals::instance().reset();
        ActorHelpers::clearLocalPlayers();
        if (kept) {
            // The counter appears when the session's host player and local player 0 carry the same
            // id; the round before has neither.
            Kiv::Solvane::SessionGlobals::instance().setHostPlayer(nullptr, "host-player");
            ActorHelpers::setLocalPlayerUuid(0, "host-player");
        }
        ASSERT_NE(give(mpActor, kDialog, 1), nullptr);
        for (int i = 0; i < 3; ++i)
            frame();
        Kiv::Solvane::CBuffCounterPlaque* counter = findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor);
        EXPECT_EQ(counter != nullptr, kept);
        EXPECT_EQ(mpPlaque->attachmentCount(), kept ? 1u : 0u);
        if (counter) {
            EXPECT_EQ(counter->mBuffId, Kiv::Base::hashFnv1a(kDialog));
        }
        // Ends the buff in both rounds, so the second starts without a leftover marker or
        // attachment.
        findChild<CBuffSet>(mpActor)->cancelByTag(Kiv::Base::hashFnv1a(kDialog));
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor), nullptr);
        EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
    }
    Kiv::Solvane::SessionGlobals::instance().reset();
}

TEST_F(PlaqueComponentTest, TheCounterBlockCountsWhatItsRecordSays)
{
    CBuff* buff = give(mpActor, kCountedBuff, 2, 7, 9);
    ASSERT_NE(buff, nullptr);
    const uint32_t named = Kiv::Base::hashFnv1a("counted_things");
    if (void* slot = buff->mVariables.find(named, true)) {
        const int32_t eleven = 11;
        std::memcpy(slot, &eleven, sizeof eleven);
    }
    // The context starts from the buff, not the actor. This is how the block learns which buff to
    // count, while the bearer's plaque gets the control.
    EvalContext context;
    context.init(buff);
    // Without an icon the counter keeps the style its set-up applies.
    const uint32_t plainStyle = Kiv::Base::hashFnv1a("plaqueattachment_solvane_buffcounter_default");
    const uint32_t mine = Kiv::Base::hashFnv1a("counter_mine");
    const uint32_t theirs = Kiv::Base::hashFnv1a("counter_theirs");
    struct Case {
        const char* mpWhat;
        // The record holds, in order: the variable's name, the icon, the icon for others, the two
        // counter flags and the owner flag. A name given there clears both flags on the counter,
        // which is why the second case expects 0 and 0 despite its ones.
        Kiv::Solvane::DisplayBuffCounterParams mRecord;
        bool mbBearerIsLocal;
        uint32_t mVariable;
        uint8_t mbFirst;
        uint8_t mbSecond;
        int32_t mNumber;
        uint32_t mStyle;
    };
    const Case cases[] = {
        {"nothing asked: the stacks", {}, false, 0, 0, 0, 2, plainStyle},
        {"a paired name: that variable, whatever the flags", {"counted_things", nullptr, nullptr, 1, 1, 0}, false,
         named, 0, 0, 11, plainStyle},
        {"the first counter", {nullptr, nullptr, nullptr, 1, 0, 0}, false, 0, 1, 0, 7, plainStyle},
        {"the first counter before the second", {nullptr, nullptr, nullptr, 1, 1, 0}, false, 0, 1, 0, 7, plainStyle},
        {"the second counter", {nullptr, nullptr, nullptr, 0, 1, 0}, false, 0, 0, 1, 9, plainStyle},
        {"an empty paired name counts as none", {"", nullptr, nullptr, 0, 1, 0}, false, 0, 0, 1, 9, plainStyle},
        {"the icon without the owner flag", {nullptr, "counter_mine", "counter_theirs", 0, 0, 0}, false, 0, 0, 0, 2,
         mine},
        {"by owner, on a local player's actor", {nullptr, "counter_mine", "counter_theirs", 0, 0, 1}, true, 0, 0, 0,
         2, mine},
        {"by owner, on anyone else", {nullptr, "counter_mine", "counter_theirs", 0, 0, 1}, false, 0, 0, 0, 2,
         theirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // The owner flag compares the bearer with the local players, so a player left from an
        // earlier case would turn "anyone else" into the owner.
        ActorHelpers::clearLocalPlayers();
        if (c.mbBearerIsLocal)
            ActorHelpers::setLocalPlayerActor(mpActor, 0, 0);
        Kiv::Solvane::BB_DisplayBuffCounter block;
        block.mParams = c.mRecord;
        block.apply(context);
        // The block sets the counter up, but the number and style are read after a frame.
        frame();
        Kiv::Solvane::CBuffCounterPlaque* counter = findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->mBuffId, Kiv::Base::hashFnv1a(kCountedBuff)) << "the owning buff";
        EXPECT_EQ(counter->mVariableHash, c.mVariable);
        EXPECT_EQ(counter->mbFirstCounter, c.mbFirst);
        EXPECT_EQ(counter->mbSecondCounter, c.mbSecond);
        EXPECT_EQ(counter->currentNumber(), c.mNumber);
        EXPECT_EQ(counter->mControl.mStyleId, c.mStyle);
        EXPECT_EQ(mpPlaque->attachment(0), &counter->mControl);
        block.remove(context);
        frame();
        EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor), nullptr);
        EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
    }
}

// A bearer shows one counter at a time. A new block replaces the counter before it, and a block
// that ends later must not take away a counter it did not make.
TEST_F(PlaqueComponentTest, ACounterBlockEndsOnlyTheCounterItMade)
{
    CBuff* buff = give(mpActor, kCountedBuff, 1);
    ASSERT_NE(buff, nullptr);
    EvalContext context;
    context.init(buff);
    Kiv::Solvane::BB_DisplayBuffCounter first;
    Kiv::Solvane::BB_DisplayBuffCounter second;
    Kiv::Solvane::BB_DisplayBuffCounter third;
    first.apply(context);
    frame();
    second.apply(context);
    // The second block has marked the first counter for destruction, but it stays in the list
    // until the next frame sweeps it.
    EXPECT_EQ(childrenOfType(mpActor, Kiv::Solvane::CBuffCounterPlaque::sTypeIndex, nullptr, 0), 2u) << "until the sweep";
    frame();
    ASSERT_EQ(childrenOfType(mpActor, Kiv::Solvane::CBuffCounterPlaque::sTypeIndex, nullptr, 0), 1u) << "one per bearer";
    EXPECT_EQ(mpPlaque->attachmentCount(), 1u) << "the replaced one took its control away";
    // A third replaces the second; its instance may stand where the first's
    // stood.
    third.apply(context);
    frame();
    Kiv::Solvane::CBuffCounterPlaque* last = findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor);
    ASSERT_NE(last, nullptr);
    // Both blocks still remember counters that are gone, and the third may occupy the same memory
    // as the first. Comparing addresses alone would let the first block destroy the last counter.
    first.remove(context);
    second.remove(context);
    frame();
    EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor), last) << "the earlier blocks leave the last counter";
    EXPECT_EQ(mpPlaque->attachment(0), &last->mControl);
    third.remove(context);
    frame();
    EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(mpActor), nullptr);
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
    // Ended twice, or without a begin: nothing.
    third.remove(context);
    Kiv::Solvane::BB_DisplayBuffCounter unstarted;
    // A block that never began has no counter to end, and the third has already let go of its own.
    unstarted.remove(context);
    frame();
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
}

TEST_F(PlaqueComponentTest, ACounterBlockWithoutABearerOrPlaqueShowsNothing)
{
    // No bearer at all.
    EvalContext nobody;
    Kiv::Solvane::BB_DisplayBuffCounter block;
    block.apply(nobody);
    // Without a bearer the block made nothing, so its end has nothing to destroy, and the same
    // block can be used again below.
    block.remove(nobody);
    // A bearer without a plaque: the counter is made, but stands nowhere.
    auto* bare = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    // The plaque is removed if this actor was given one, so the case holds whether or not the bare
    // component gets a plaque.
    if (CPlaque* plaque = CPlaque::of(bare))
        plaque->destroy(0);
    frame();
    ASSERT_EQ(CPlaque::of(bare), nullptr);
    EvalContext context;
    // This context starts from the actor and so names no buff. The counter gets the id 0, finds
    // nothing to count and shows 0.
    context.init(bare);
    block.apply(context);
    frame();
    Kiv::Solvane::CBuffCounterPlaque* counter = findChild<Kiv::Solvane::CBuffCounterPlaque>(bare);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->mBuffId, 0u) << "no owning buff";
    EXPECT_FALSE(counter->mControl.hasParent());
    EXPECT_EQ(counter->currentNumber(), 0);
    // Ending the block destroys the counter although its control was never attached to a plaque.
    block.remove(context);
    frame();
    EXPECT_EQ(findChild<Kiv::Solvane::CBuffCounterPlaque>(bare), nullptr);
}
