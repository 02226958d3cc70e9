// The effects layer over the world: damage numbers (words, colours, sides,
// peak scales, the amounts that show nothing), the sixteen pool nodes and
// their free list, flyouts that follow or stay, the damage-number setting,
// ping names and the missing record. A fixture camera at the origin looks
// down -z; draws are fixed.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Views/HUD/DamageTextRecord.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// Every draw answers half the range: U = 0.5.
int halfDraw() { return 1 << 30; }

// The keys are hashes of the event names, so a test publishes on the same bus entry as any sender
// that hashes the same string. A misspelt name still compiles and simply reaches no handler.
constexpr uint32_t kOnShowFlyoutText = Kiv::Base::hashFnv1a("gameEvent_onShowFlyoutText");
constexpr uint32_t kOnPing = Kiv::Base::hashFnv1a("gameEvent_onPing");

// Packs a colour with red in the lowest byte and full alpha in the highest. For example rgb(255,
// 180, 64) is 0xFF40B4FF, and rgb(255, 255, 255) is the 0xFFFFFFFF that the tests expect for plain
// white text.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16) | 0xFF000000u; }

// Drives the layer the way the game does, by publishing on the game event bus, and then reads the
// result from the layer's children and its pool counters. The handlers run inside publish, so a
// test may look at the layer straight after a call without stepping a frame.
class InGameViewUIFXTest : public ::testing::Test {
protected:
    // Runs in dependency order: the layout pool, the texts and the fixed draw are ready before the
    // layer exists. The layer is hosted and stepped once before it gets its camera. A fatal
    // failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Base::Localization::init();
        loadTexts({{"#3931E09E", "WEAK"},
                   {"#0DB36CD5", "BLOCK"},
                   {"#E20AFCC9", "CRIT"},
                   {"#3DFECBC0", "IMMUNE"},
                   {"#C60A1EDA", "+[VAR1] gold [VAR1]"},
                   {"#8548E70E", "Level up"}});
        Kiv::Base::setPresentationRandomSource(&halfDraw);
        mpHolder = mWorld.addActor();
        mpCamera = G::componentAs<G::CCamera3D>(G::createComponent(mpHolder, G::CCamera3D::sTypeIndex));
        ASSERT_NE(mpCamera, nullptr);
        // Matches the harness's 512 x 256 screen, so a projected point is not stretched on either
        // axis.
        mpCamera->setAspectRatio(2.0f);
        mpLayer = new InGameViewUIFX();
        mHarness.host(*mpLayer);
        mHarness.step();
        mpLayer->setCamera(mpCamera);
        // Twenty units straight ahead of the camera, so the target projects to the centre of the
        // screen.
        mpTarget = mWorld.addActor(0, {0.0f, 0.0f, -20.0f});
    }
    // The layer goes first, while the texts and the layout pool it was built with still exist. The
    // pointer is null if SetUp stopped early or if a test has already deleted the layer itself.
    // Clearing the random source keeps the fixed draw from reaching later tests.
    void TearDown() override
    {
        if (mpLayer) {
            mHarness.unhost(*mpLayer);
            delete mpLayer;
        }
        Kiv::Base::setPresentationRandomSource(nullptr);
        Kiv::Base::Localization::shutdown();
        Kiv::Composite::LayoutPool::destroy();
    }
    // Joins one record per key and text into a single table and loads it in one call. The
    // assertion ends only this helper, not the test that called it.
    void loadTexts(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string table;
        for (const auto& [key, text] : entries)
            table += Kiv::Testing::stringsRecord(key, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    // Publishes a hit whose first result slot is the amount. The record lives on the stack and is
    // gone when this returns, so a handler must take what it needs during the call and must not
    // keep the pointer.
    void damage(G::CActor* actor, float amount, uint64_t flags)
    {
        G::DamageRecord hit;
        hit.mResult[0] = amount;
        hit.mFlags = flags;
        Kiv::Base::gGameEventBus.publish(kEventOnShowDamageText, actor, static_cast<const G::DamageRecord*>(&hit));
    }
    void flyout(G::CActor* actor, int32_t type, int32_t value)
    {
        Kiv::Base::gGameEventBus.publish(kOnShowFlyoutText, actor, type, value);
    }
    // The position is passed by pointer to the parameter, so like the damage record it is valid
    // only while publish runs.
    void ping(G::CActor* actor, Vector3 position, float seconds)
    {
        const Vector3* at = &position;
        Kiv::Base::gGameEventBus.publish(kOnPing, actor, uint8_t(0), uint8_t(0), at, seconds, uint8_t(0));
    }
    // The shown pool nodes, in child order.
    std::vector<FlyoutNode*> shown()
    {
        std::vector<FlyoutNode*> nodes;
        for (Kiv::Composite::Node* child = mpLayer->mpFirstChild; child; child = child->mpNextSibling)
            if (auto* node = dynamic_cast<FlyoutNode*>(child))
                nodes.push_back(node);
        return nodes;
    }
    // Ping labels are separate children that do not come from the node pool, so inUse() does not
    // count them and they need their own search.
    std::vector<PingNameLabel*> pings()
    {
        std::vector<PingNameLabel*> labels;
        for (Kiv::Composite::Node* child = mpLayer->mpFirstChild; child; child = child->mpNextSibling)
            if (auto* label = dynamic_cast<PingNameLabel*>(child))
                labels.push_back(label);
        return labels;
    }
    // Where a world point lands in the layer.
    Vector2 layerPoint(Vector3 world)
    {
        Vector2 screen{0.0f, 0.0f};
        EXPECT_TRUE(mpLayer->project(world, screen));
        return mpLayer->toLayer(screen);
    }
    // Steps frames of dt until the layer shows no pool node (at most 600).
    void runOut(float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < 600 && mpLayer->inUse() > 0; ++i)
            mHarness.step(1, 1.0f / dt);
    }

    // Members are destroyed in reverse order, so the harness goes before the world and the user
    // settings go last. The raw pointers below point to objects that the world or SetUp and
    // TearDown look after.
    Kiv::Testing::UserSettingsFile mUser;
    Testing::ContentWorld mWorld;
    Kiv::Testing::UiHarness mHarness{512, 256};
    G::CActor* mpHolder = nullptr;
    G::CCamera3D* mpCamera = nullptr;
    G::CActor* mpTarget = nullptr;
    InGameViewUIFX* mpLayer = nullptr;
};

// The amount is compared with one before it is rounded: 0.6 would round to 1, yet nothing is
// shown. The upper clamp comes before the conversion to a 32-bit integer, which could not hold
// 1e20 or infinity. NaN also shows nothing.
TEST_F(InGameViewUIFXTest, AmountsBelowOneShowNothingButStillFlipTheSide)
{
    struct Case {
        const char* mWhat;
        float mAmount;
        const char* mText; // null: nothing shown
    };
    const Case cases[] = {
        {"0.6", 0.6f, nullptr},
        {"12.5 rounds half away from zero", 12.5f, "13"},
        {"1", 1.0f, "1"},
        {"negative", -7.4f, nullptr},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), nullptr},
        {"1e20 is clamped", 1e20f, "2147483647"},
        {"infinity is clamped", std::numeric_limits<float>::infinity(), "2147483647"},
    };
    // Follows the layer's own flag, which starts at false and turns with each damage event,
    // including those that show no text. The cases run without a frame between them, so the four
    // visible texts pile up in the pool and each is checked against the count before it.
    bool side = false;
    for (const Case& c : cases) {
        EXPECT_EQ(mpLayer->nextSideLeft(), side) << c.mWhat;
        const uint32_t before = mpLayer->inUse();
        damage(mpTarget, c.mAmount, 0);
        side = !side;
        EXPECT_EQ(mpLayer->nextSideLeft(), side) << c.mWhat;
        if (!c.mText) {
            EXPECT_EQ(mpLayer->inUse(), before) << c.mWhat;
            continue;
        }
        ASSERT_EQ(mpLayer->inUse(), before + 1) << c.mWhat;
        FlyoutNode* node = shown().back();
        EXPECT_EQ(node->mLabel.getText().str(), c.mText) << c.mWhat;
        EXPECT_EQ(node->mLabel.mTextNode.mColor, 0xFFFFFFFFu) << c.mWhat;
    }
}

// Pins which flag wins when several are set. Bit 28 takes away both the word and the colour of bit
// 11, but leaves the word of bit 8 alone. Bit 24 recolours a bit 11 hit and keeps its word, and
// bit 22 beats bit 24. With bit 9 the word replaces the number, so an amount of 0 or NaN still
// shows something.
TEST_F(InGameViewUIFXTest, FlagsChooseColourAndWords)
{
    struct Case {
        const char* mWhat;
        float mAmount;
        uint64_t mFlags;
        const char* mText;
        uint32_t mColour;
    };
    const uint64_t b8 = 1ull << 8, b9 = 1ull << 9, b10 = 1ull << 10, b11 = 1ull << 11, b28 = 1ull << 28;
    const Case cases[] = {
        {"bit 9 without a number", 0.0f, b9, "IMMUNE", 0xFFFFFFFFu},
        {"bit 9 with NaN", std::numeric_limits<float>::quiet_NaN(), b9, "IMMUNE", 0xFFFFFFFFu},
        {"bit 11 alone", 20.0f, b11, "20 WEAK", rgb(128, 255, 0)},
        {"bits 11 and 28", 20.0f, b11 | b28, "20", 0xFFFFFFFFu},
        {"bits 11, 28 and 8", 20.0f, b11 | b28 | b8, "20 CRIT", rgb(255, 92, 92)},
        {"bit 10", 20.0f, b10, "20 BLOCK", 0xFFFFFFFFu},
        {"bit 11 and 24", 20.0f, b11 | (1ull << 24), "20 WEAK", rgb(30, 162, 255)},
        {"bit 22 before 24", 20.0f, (1ull << 22) | (1ull << 24), "20", rgb(255, 128, 0)},
        {"bit 17", 20.0f, 1ull << 17, "20", rgb(192, 192, 192)},
        {"bit 27", 20.0f, 1ull << 27, "20", rgb(57, 255, 20)},
    };
    for (const Case& c : cases) {
        damage(mpTarget, c.mAmount, c.mFlags);
        ASSERT_FALSE(shown().empty()) << c.mWhat;
        FlyoutNode* node = shown().back();
        EXPECT_EQ(node->mLabel.getText().str(), c.mText) << c.mWhat;
        EXPECT_EQ(node->mLabel.mTextNode.mColor, c.mColour) << c.mWhat;
        // Empties the pool between cases, so that a case which wrongly showed nothing would fail
        // on an empty list and not pass on the text of the case before.
        runOut();
    }
}

// The label's position is its offset from the node, so these checks see the flight alone and not
// where the actor stands. The side flag starts at false, which sends the first number right and
// the second left.
TEST_F(InGameViewUIFXTest, ConsecutiveNumbersFlyToOppositeSides)
{
    damage(mpTarget, 20.0f, 0);
    damage(mpTarget, 20.0f, 0);
    std::vector<FlyoutNode*> nodes = shown();
    ASSERT_EQ(nodes.size(), 2u);
    mHarness.step(6);
    // U = 0.5: 330 degrees (right and up), then 210 degrees (left and down).
    EXPECT_GT(nodes[0]->mLabel.mPosition.x, 1.0f);
    EXPECT_LT(nodes[0]->mLabel.mPosition.y, -1.0f);
    EXPECT_LT(nodes[1]->mLabel.mPosition.x, -1.0f);
}

TEST_F(InGameViewUIFXTest, InAScaledRootANumberStandsOverItsActorOnTheScreen)
{
    // The game's layer fills the root, which scales the design size to the
    // screen: the projection is in screen pixels, the node's place in the
    // layer's design units. The actor straight ahead of the camera is at the
    // screen's centre, (256, 128) pixels, whatever the design size.
    struct Case {
        Vector2 mDesign;
        Vector2 mExpected; // the node's place in the layer
    };
    const Case cases[] = {
        {{512.0f, 256.0f}, {256.0f, 128.0f}},   // unscaled: pixels and units agree
        {{1536.0f, 768.0f}, {768.0f, 384.0f}},  // a third: three units a pixel
    };
    for (const Case& c : cases) {
        Kiv::Composite::setDesignSize(c.mDesign.x, c.mDesign.y);
        // The new design size has to pass through a frame before the number is made, since the
        // node is placed in the layer's units at the moment of the event.
        mHarness.step();
        damage(mpTarget, 20.0f, 0);
        ASSERT_FALSE(shown().empty()) << "design " << c.mDesign.x;
        FlyoutNode* node = shown().back();
        EXPECT_NEAR(node->mPosition.x, c.mExpected.x, 0.5f) << "design " << c.mDesign.x;
        EXPECT_NEAR(node->mPosition.y, c.mExpected.y, 0.5f) << "design " << c.mDesign.x;
        // Takes the node's place back through the root's scale. In the second case 768 units at
        // three units a pixel give 256, so both design sizes must land on the same pixel.
        const Vector2 pixel = mpLayer->localToWorld(node->mPosition);
        EXPECT_NEAR(pixel.x, 256.0f, 0.5f) << "design " << c.mDesign.x;
        EXPECT_NEAR(pixel.y, 128.0f, 0.5f) << "design " << c.mDesign.x;
        runOut();
    }
}

// Bit 0 of the actor's world flags picks the base scale, 1.45 when set and 1.15 when clear. The
// amount adds at most 0.5 to it: 30 on an untagged actor gives 1.15 + 0.15 = 1.30, 10 adds
// nothing, and 1000 stops at 1.65.
TEST_F(InGameViewUIFXTest, PeakScaleGrowsWithTheAmountAboveTheThreshold)
{
    struct Case {
        const char* mWhat;
        bool mbTagged;
        float mAmount;
        float mPeak;
    };
    const Case cases[] = {
        {"tagged, 250", true, 250.0f, 1.45f + 0.5f},
        {"untagged, 30", false, 30.0f, 1.15f + 0.15f},
        {"untagged, below the threshold", false, 10.0f, 1.15f},
        {"untagged, capped", false, 1000.0f, 1.15f + 0.5f},
    };
    for (const Case& c : cases) {
        G::changeWorldFlags(mpTarget, 1u, c.mbTagged);
        damage(mpTarget, c.mAmount, 0);
        ASSERT_EQ(shown().size(), 1u) << c.mWhat;
        FlyoutNode* node = shown().back();
        float peak = 0.0f;
        // Frames of one millisecond sample the curve finely enough to catch its top within the
        // 0.01 tolerance, for at most 0.4 s. The loop also ends when the label has shrunk to zero
        // or its node is back in the pool, and the scale is read only while a node is in use.
        for (int i = 0; i < 400 && node->mLabel.mScale.x > 0.0f && mpLayer->inUse() > 0; ++i) {
            mHarness.step(1, 1000.0f);
            if (mpLayer->inUse() > 0)
                peak = std::max(peak, node->mLabel.mScale.x);
        }
        EXPECT_NEAR(peak, c.mPeak, 0.01f) << c.mWhat;
        runOut();
    }
}

// The free list is a queue. It starts as 0 to 15, so the first text takes node 0, which rejoins
// behind 15. The next sixteen texts then take 1 to 15 and finally 0, and the seventeenth finds the
// list empty and is dropped without disturbing those on show.
TEST_F(InGameViewUIFXTest, SeventeenTextsDropTheLastAndFreedNodesQueueAtTheTail)
{
    damage(mpTarget, 20.0f, 0);
    EXPECT_EQ(mpLayer->indexOf(shown().back()), 0u);
    runOut();
    EXPECT_EQ(mpLayer->inUse(), 0u);
    // Node 0 went to the tail: 1 to 15 come first.
    EXPECT_EQ(mpLayer->freeHead(), 1u);
    EXPECT_EQ(mpLayer->freeTail(), 0u);
    for (int i = 0; i < 17; ++i)
        damage(mpTarget, 20.0f, 0);
    EXPECT_EQ(mpLayer->inUse(), 16u);
    EXPECT_EQ(mpLayer->freeHead(), InGameViewUIFX::kNoNode);
    std::vector<FlyoutNode*> nodes = shown();
    ASSERT_EQ(nodes.size(), 16u);
    EXPECT_EQ(mpLayer->indexOf(nodes.front()), 1u);
    EXPECT_EQ(mpLayer->indexOf(nodes.back()), 0u);
    runOut();
    EXPECT_EQ(mpLayer->inUse(), 0u);
    // Finished texts must also hand back their actions, or the shared action pool would slowly
    // drain.
    EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u);
}

// The text holds the value token twice, and only the first is replaced. The node's height of 1 is
// in world units, added before projection, so the expected place is the projection of a point one
// unit above the actor.
TEST_F(InGameViewUIFXTest, FlyoutReplacesTheFirstValueTokenAndRisesAboveTheActor)
{
    flyout(mpTarget, 7, 25);
    ASSERT_EQ(shown().size(), 1u);
    FlyoutNode* node = shown().back();
    EXPECT_EQ(node->mLabel.getText().str(), "+25 gold [VAR1]");
    EXPECT_EQ(node->mLabel.mTextNode.mColor, rgb(255, 180, 64));
    EXPECT_FLOAT_EQ(node->mHeight, 1.0f);
    mHarness.step();
    const Vector2 above = layerPoint({0.0f, 1.0f, -20.0f});
    EXPECT_NEAR(node->mPosition.x, above.x, 0.01f);
    EXPECT_NEAR(node->mPosition.y, above.y, 0.01f);
    // The follow lasts 1.8 s.
    mHarness.step(100);
    EXPECT_EQ(mpLayer->inUse(), 1u);
    // 101 frames at 60 Hz are 1.68 s, just short of the follow's end, and these twelve bring it to
    // 1.88 s, just past it.
    mHarness.step(12);
    EXPECT_EQ(mpLayer->inUse(), 0u);
}

// The type arrives as a signed number from the event, so both ends need a check before it is used
// as an index. The last call uses type 0, which does show a text elsewhere, so there the null
// actor alone is the reason for showing nothing.
TEST_F(InGameViewUIFXTest, FlyoutTypesOutsideTheTableShowNothing)
{
    for (int32_t type : {-1, 15, 127}) {
        flyout(mpTarget, type, 3);
        EXPECT_EQ(mpLayer->inUse(), 0u) << type;
    }
    flyout(nullptr, 0, 0);
    EXPECT_EQ(mpLayer->inUse(), 0u);
}

// While the actor lives the node follows it, here to x = 3. Once it is gone the node falls back to
// the point stored when the text appeared, x = 0, and not to the last place it was seen. The
// flyout must therefore notice the actor's death and not read through a stale pointer.
TEST_F(InGameViewUIFXTest, FlyoutOfADestroyedActorStaysWhereTheActorAppeared)
{
    flyout(mpTarget, 0, 0);
    FlyoutNode* node = shown().back();
    mpTarget->setTransformFromFacing({3.0f, 0.0f, -20.0f}, {1.0f, 0.0f, 0.0f});
    mHarness.step();
    const Vector2 moved = layerPoint({3.0f, 0.0f, -20.0f});
    EXPECT_NEAR(node->mPosition.x, moved.x, 0.01f);
    G::freeComponentNow(mpTarget);
    mpTarget = nullptr;
    mHarness.step();
    const Vector2 spawn = layerPoint({0.0f, 0.0f, -20.0f});
    EXPECT_NEAR(node->mPosition.x, spawn.x, 0.01f);
    EXPECT_NEAR(node->mPosition.y, spawn.y, 0.01f);
    runOut();
    EXPECT_EQ(mpLayer->inUse(), 0u);
}

// The setting is tested before the side flips and before a node is taken. Flyouts and pings ignore
// it. The final count of 2 is the flyout and the second number; the ping's label is still not
// counted.
TEST_F(InGameViewUIFXTest, TheDamageSettingHidesOnlyDamageNumbers)
{
    CPlayerInfo* info = nullptr;
    G::CActor* player = mWorld.addPlayer(&info);
    ASSERT_NE(info, nullptr);
    ClientSettings::setShowDamageNumbers(false);
    damage(mpTarget, 40.0f, 0);
    EXPECT_EQ(mpLayer->inUse(), 0u);
    // An event stopped by the setting does not flip the side.
    EXPECT_FALSE(mpLayer->nextSideLeft());
    flyout(mpTarget, 0, 0);
    EXPECT_EQ(mpLayer->inUse(), 1u);
    ping(player, {0.0f, 0.0f, -20.0f}, 2.0f);
    EXPECT_EQ(pings().size(), 1u);
    ClientSettings::setShowDamageNumbers(true);
    damage(mpTarget, 40.0f, 0);
    EXPECT_EQ(mpLayer->inUse(), 2u);
}

// The two fades need 0.25 s each, so a ping of 0.4 s leaves a delay of -0.1 s between them. That
// must count as no wait at all, and the label then lives about 0.5 s, or ten frames of 0.05 s.
TEST_F(InGameViewUIFXTest, AShortPingFadesInAndStraightOut)
{
    CPlayerInfo* info = nullptr;
    G::CActor* player = mWorld.addPlayer(&info);
    ASSERT_NE(info, nullptr);
    info->mDisplayName.assign("Ondra");
    ping(player, {2.0f, 0.0f, -20.0f}, 0.4f);
    std::vector<PingNameLabel*> labels = pings();
    ASSERT_EQ(labels.size(), 1u);
    PingNameLabel* label = labels.front();
    EXPECT_EQ(label->getText().str(), "Ondra");
    EXPECT_EQ(label->getAlpha(), 0u);
    std::vector<int> alphas;
    for (int frame = 0; frame < 60 && !pings().empty(); ++frame) {
        mHarness.step(1, 20.0f);
        // The label is gone once the list is empty, so its alpha may be read only after this
        // check.
        if (!pings().empty())
            alphas.push_back(label->getAlpha());
    }
    EXPECT_TRUE(pings().empty());
    // 0.05 s frames: 0.25 s in, the negative delay ends at once, 0.25 s out.
    ASSERT_GE(alphas.size(), 9u);
    EXPECT_EQ(alphas[4], 255);
    EXPECT_LT(alphas[6], 255);
    EXPECT_LE(alphas.size(), 12u);
}

// The target is a live actor but belongs to no player, so there is no display name to show.
TEST_F(InGameViewUIFXTest, PingsNeedAPlayerActor)
{
    ping(nullptr, {0.0f, 0.0f, -20.0f}, 1.0f);
    ping(mpTarget, {0.0f, 0.0f, -20.0f}, 1.0f);
    EXPECT_TRUE(pings().empty());
}

TEST_F(InGameViewUIFXTest, AMissingRecordIsAnInconsistency)
{
    // The error text is shared state, so it is reset first and the comparison below sees only what
    // this publish reported. The record is checked before the side flips, as the last line shows.
    Kiv::Base::setErrorText("");
    Kiv::Base::gGameEventBus.publish(kEventOnShowDamageText, mpTarget, static_cast<const G::DamageRecord*>(nullptr));
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    EXPECT_EQ(mpLayer->inUse(), 0u);
    EXPECT_FALSE(mpLayer->nextSideLeft());
}

TEST_F(InGameViewUIFXTest, WithoutACameraNothingShows)
{
    // Without a camera no world point can be projected, so both kinds of text give up before they
    // take a node.
    mpLayer->setCamera(nullptr);
    damage(mpTarget, 40.0f, 0);
    flyout(mpTarget, 0, 0);
    EXPECT_EQ(mpLayer->inUse(), 0u);
}

// There are few checks to read here: the test passes if nothing touches the layer after its
// deletion. Numbers, a flyout and a ping are all still running when it goes.
TEST_F(InGameViewUIFXTest, ALayerDestroyedWithTextsInFlightFreesThem)
{
    CPlayerInfo* info = nullptr;
    G::CActor* player = mWorld.addPlayer(&info);
    for (int i = 0; i < 5; ++i)
        damage(mpTarget, 40.0f, 0);
    flyout(mpTarget, 0, 0);
    ping(player, {0.0f, 0.0f, -20.0f}, 2.0f);
    // Let one text reach its remove-self, so that it waits for the release.
    mHarness.step(20);
    mHarness.unhost(*mpLayer);
    delete mpLayer;
    // Tells TearDown that there is no layer left to unhost or delete.
    mpLayer = nullptr;
    // The layer's handlers are gone from the bus.
    damage(mpTarget, 40.0f, 0);
    // Carries out the releases that were still waiting when the layer was deleted, so that a stale
    // entry would show up here.
    Kiv::Composite::flushDeferredReleases();
    mHarness.step();
}

} // namespace
} // namespace Kiv::Solvane
