// The run choice's presentation in a host world with its game session and
// a plaque layer: what an offer builds (nothing without both ids), the two
// icons and the four portrait slots with their places, the voters' portraits
// in the manager's order, and the groups hidden without a camera and removed
// with the component.
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/ValueArray.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Image.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

// The tests drive the component by hand, with onInitChoice for an offer, updateVoters for the
// portraits and update for a frame, and read the nodes it hangs into the fixture's own layer.
// SetUp puts four rewards into the definition pool, makes sure the composite runs and creates the
// component on an actor. The game session is left to each test, since an offer without one must
// build nothing. Votes go through the global manager, which TearDown destroys so that none reach
// the next test.
constexpr uint64_t kVoterFlag = 1;

// Counts direct children only. The icons and portraits sit inside the groups, so a built choice
// adds exactly 2 to the layer.
uint32_t childCount(const Kiv::Composite::Node& node)
{
    uint32_t count = 0;
    for (const Kiv::Composite::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        ++count;
    return count;
}

// Reads the node's own flag and ignores its parents: a portrait can count as shown inside a hidden
// group. The node must not be null.
bool isShown(const Kiv::Composite::Node* node) { return node->hasFlag(Kiv::Composite::kNodeVisible); }

// Joins path and name with a space, so one comparison covers both and a failure prints both.
std::string visualOf(const Kiv::UI::Image* image)
{
    return image ? image->mImagePath + " " + image->mImageName : "none";
}

class FlexHexChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // gtest runs TearDown after a skip or a failed ASSERT here too, which is why mpChoice
        // starts as null and is checked there.
        if (G::CFlexHexChoiceClient::sTypeIndex == G::kNoTypeIndex)
            GTEST_SKIP() << "no client classes in this world";
        // The game's record types, so the pool takes the rewards below.
        S::DesignTypes::registerAll();
        Kiv::Testing::DesignImage image;
        // HexNoIcon has an atlas but no frame, which gives the tests a definition that exists and
        // still yields no icon.
        const struct {
            const char* mName;
            const char* mAtlas;
            const char* mFrame;
        } rewards[] = {{"FlexA", "build://Icons.atlas", "icon_flex_a"},
                       {"HexB", "build://Icons.atlas", "icon_hex_b"},
                       {"FlexC", "build://Icons.atlas", "icon_flex_c"},
                       {"HexNoIcon", "build://Icons.atlas", nullptr}};
        for (const auto& reward : rewards) {
            // record returns the place of the new record in the image, and the layout's offsets
            // are added to it. The text and symbol calls must use this same base.
            const uint32_t record = image.record(S::RewardLayout::kSize);
            image.text(record + S::RewardLayout::kIconAtlas, reward.mAtlas);
            if (reward.mFrame)
                image.text(record + S::RewardLayout::kIconFrame, reward.mFrame);
            image.symbol(record, "Reward", reward.mName);
        }
        ASSERT_TRUE(image.load());
        const G::DefinitionPools* pools = G::getDefinitionPools();
        ASSERT_NE(pools, nullptr);
        // Looks a reward up by the hash of its name, the same id that offer passes. If the load
        // had not reached the pool, the icon checks would fail for a misleading reason.
        ASSERT_NE(pools->find(0, Kiv::Base::hashFnv1a("FlexA"), nullptr), nullptr);
        // Remembers whether this fixture started the composite, so that TearDown does not shut
        // down one that was already running.
        mbOwnComposite = !Kiv::Composite::isRunning();
        if (mbOwnComposite)
            Kiv::Composite::initialize(nullptr);
        // The layer carries the name hash of the game's plaque layer and hangs under the root
        // before any offer is made, so that the component can find it there.
        mLayer.setNameHash(Kiv::Composite::hashNodeName(G::ClientWorld::kPlaqueLayer));
        Kiv::Composite::getRoot()->addChild(&mLayer, true);
        mpChoiceActor = actor();
        ASSERT_NE(mpChoiceActor, nullptr);
        mpChoice = G::componentAs<G::CFlexHexChoiceClient>(
            G::createComponent(mpChoiceActor, G::CFlexHexChoiceClient::sTypeIndex));
        ASSERT_NE(mpChoice, nullptr);
    }
    void TearDown() override
    {
        // Freed first, while the layer and the composite still exist, because the component
        // removes its groups from the layer as it goes.
        if (mpChoice)
            G::freeComponentNow(mpChoice);
        // The layer is a member of the fixture and not a heap node, so it is taken out of the tree
        // before the composite can shut down.
        mLayer.detachChildren(false, false);
        mLayer.removeFromParent(false);
        S::CFlexHexManager::destroy();
        if (mbOwnComposite)
            Kiv::Composite::shutdown();
    }
    G::CActor* actor() { return G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr)); }
    void session() { ASSERT_NE(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr), nullptr); }
    // A null name becomes id 0, which means no offer on that side. A name without a definition
    // still gives an id, but one that finds nothing in the pool.
    void offer(const char* flex, const char* hex)
    {
        mpChoice->onInitChoice(flex ? Kiv::Base::hashFnv1a(flex) : 0u, hex ? Kiv::Base::hashFnv1a(hex) : 0u);
    }

    // Declared first, so the world is built before the layer and destroyed after it. The
    // definition pool gets 1 << 20 bytes, 1 MiB.
    Kiv::Testing::RoleWorld mWorld{S::GameRole::kHost, {.mDefinitionBytes = 1u << 20}};
    Kiv::Composite::Node mLayer;
    G::CActor* mpChoiceActor = nullptr;
    G::CFlexHexChoiceClient* mpChoice = nullptr;
    bool mbOwnComposite = false;
};

} // namespace

TEST_F(FlexHexChoice, AnOfferBuildsOnlyWithBothIdsASessionViewAndTheLayer)
{
    // Without a session there is no view: nothing is built, and a later
    // offer may still build.
    offer("FlexA", "HexB");
    EXPECT_FALSE(mpChoice->mbBuilt);
    EXPECT_EQ(mpChoice->mpGameView, nullptr);
    session();
    offer(nullptr, "HexB");
    EXPECT_FALSE(mpChoice->mbBuilt) << "flex id 0";
    EXPECT_NE(mpChoice->mpGameView, nullptr) << "the view is looked up on every offer";
    EXPECT_EQ(childCount(mLayer), 0u);

    offer("FlexA", "HexB");
    ASSERT_TRUE(mpChoice->mbBuilt);
    // One group for the icons and one for the voters.
    EXPECT_EQ(childCount(mLayer), 2u);
    ASSERT_NE(mpChoice->mpChoiceGroup, nullptr);
    ASSERT_NE(mpChoice->mpVoterGroup, nullptr);
    EXPECT_EQ(mpChoice->mpChoiceGroup->mpParent, &mLayer);
    EXPECT_EQ(mpChoice->mpVoterGroup->mpParent, &mLayer);
    EXPECT_FALSE(mpChoice->mpChoiceGroup->hasFlag(Kiv::Composite::kNodeVisible)) << "hidden until placed";

    // With the anchor at 0.5 and a width of 96, the icons reach from -104 to -8 and from 8 to 104,
    // which leaves a gap of 16 around the middle.
    const struct {
        const Kiv::UI::Image* mpIcon;
        const char* mVisual;
        float mX;
    } icons[] = {{mpChoice->mpFlexIcon, "build://Icons.atlas icon_flex_a", -56.0f},
                 {mpChoice->mpHexIcon, "build://Icons.atlas icon_hex_b", 56.0f}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.mVisual);
        ASSERT_NE(icon.mpIcon, nullptr);
        EXPECT_EQ(visualOf(icon.mpIcon), icon.mVisual);
        EXPECT_EQ(icon.mpIcon->mpParent, mpChoice->mpChoiceGroup);
        EXPECT_EQ(icon.mpIcon->mPosition.x, icon.mX);
        EXPECT_EQ(icon.mpIcon->mPosition.y, 0.0f);
        EXPECT_EQ(icon.mpIcon->mWidth, 96.0f);
        EXPECT_EQ(icon.mpIcon->mHeight, 96.0f);
        EXPECT_EQ(icon.mpIcon->mAnchor.x, 0.5f);
        EXPECT_EQ(icon.mpIcon->mAnchor.y, 0.5f);
    }
    // The slots are 120 apart starting at -120, so slot i stands at -120 + 120 * i and slot 3 at
    // 240.
    const float portraitX[] = {-120.0f, 0.0f, 120.0f, 240.0f};
    for (uint32_t i = 0; i < G::CFlexHexChoiceClient::kPortraits; ++i) {
        const Kiv::UI::Image* portrait = mpChoice->mpVoterPortraits[i];
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(visualOf(portrait), "build://HudImages.atlas whiteSquare");
        EXPECT_EQ(portrait->mPosition.x, portraitX[i]);
        EXPECT_EQ(portrait->mPosition.y, -100.0f);
        EXPECT_FALSE(isShown(portrait));
    }

    // A second offer changes no icon.
    const Kiv::UI::Image* flex = mpChoice->mpFlexIcon;
    offer("FlexC", "HexNoIcon");
    EXPECT_EQ(mpChoice->mpFlexIcon, flex);
    EXPECT_EQ(visualOf(mpChoice->mpFlexIcon), "build://Icons.atlas icon_flex_a");
    EXPECT_EQ(childCount(mLayer), 2u);

    // The component takes its groups along.
    G::freeComponentNow(mpChoice);
    // Set to null so that TearDown does not free the component a second time.
    mpChoice = nullptr;
    EXPECT_EQ(childCount(mLayer), 0u);
}

TEST_F(FlexHexChoice, ADefinitionWithoutAnIconLeavesItsIconOut)
{
    session();
    // The hex definition is found but has no frame. The choice still counts as built, with a null
    // icon that later code has to expect.
    offer("FlexC", "HexNoIcon");
    ASSERT_TRUE(mpChoice->mbBuilt);
    EXPECT_NE(mpChoice->mpFlexIcon, nullptr);
    EXPECT_EQ(mpChoice->mpHexIcon, nullptr);
    // The choice is already built, so this offer adds nothing and the missing icon stays missing.
    offer("FlexA", "NoSuchHex");
    EXPECT_EQ(mpChoice->mpHexIcon, nullptr);
}

TEST_F(FlexHexChoice, VotersFillTheSlotsInTheManagersOrderWithoutGaps)
{
    session();
    offer("FlexA", "HexB");
    ASSERT_TRUE(mpChoice->mbBuilt);
    // Without a manager the portraits stay as they are.
    mpChoice->updateVoters();
    S::CFlexHexManager::create();
    S::CFlexHexManager* manager = S::FlexHex::manager();
    ASSERT_NE(manager, nullptr);
    // Votes are kept by world id and not by pointer, so an actor can go while its vote remains.
    const uint64_t choiceId = G::getWorldId(mpChoiceActor);
    std::vector<G::CActor*> voters;
    // Six votes exceed the four slots even after one voter is freed, so the test covers both the
    // skipped voter and the cut at four.
    for (int i = 0; i < 6; ++i) {
        G::CActor* voter = actor();
        ASSERT_NE(voter, nullptr);
        G::changeWorldFlags(voter, kVoterFlag, true);
        manager->castVote(G::getWorldId(voter), choiceId);
        voters.push_back(voter);
    }
    // One more who votes for another choice shows nowhere.
    G::CActor* elsewhere = actor();
    ASSERT_NE(elsewhere, nullptr);
    // This voter gets the same flag as the others, so the choice id is all that sets it apart.
    G::changeWorldFlags(elsewhere, kVoterFlag, true);
    manager->castVote(G::getWorldId(elsewhere), choiceId + 1000);

    S::ValueArray<uint64_t> order;
    // The expected order is asked of the manager and not assumed to be the order in which the
    // votes were cast.
    manager->getVoters(choiceId, order);
    ASSERT_EQ(order.count(), 6u);
    // The manager's second voter is gone: the third takes its slot.
    G::CActor* gone = G::findByWorldId<G::CActor>(order[1]);
    ASSERT_NE(gone, nullptr);
    // The vote stays in the manager but its id no longer leads to an actor. updateVoters must pass
    // over it without using up a slot.
    G::freeComponentNow(gone);

    mpChoice->updateVoters();
    for (uint32_t i = 0; i < G::CFlexHexChoiceClient::kPortraits; ++i) {
        SCOPED_TRACE(i);
        const Kiv::UI::Image* portrait = mpChoice->mpVoterPortraits[i];
        EXPECT_TRUE(isShown(portrait)) << "four of five live voters shown";
        // The test's voters have no hero record.
        EXPECT_EQ(visualOf(portrait), "build://HudImages.atlas portrait_zev");
    }

    // Fewer voters: the rest of the slots are hidden.
    manager->resetVotes();
    manager->castVote(G::getWorldId(voters[0]), choiceId);
    mpChoice->updateVoters();
    // Slots 1 to 3 were filled by the update before, so they have to be hidden actively and not
    // just left alone.
    const bool shown[] = {true, false, false, false};
    for (uint32_t i = 0; i < G::CFlexHexChoiceClient::kPortraits; ++i)
        EXPECT_EQ(isShown(mpChoice->mpVoterPortraits[i]), shown[i]) << i;
}

TEST_F(FlexHexChoice, WithoutACameraTheIconsAreHiddenAndThePortraitsKeepTheirState)
{
    session();
    offer("FlexA", "HexB");
    ASSERT_TRUE(mpChoice->mbBuilt);
    ASSERT_NE(mpChoice->mpGameView, nullptr);
    mpChoice->mpGameView->mCamera.set(nullptr);
    // Both groups are switched on by hand first. They start hidden, so without this the update's
    // hiding of the icons could not be seen.
    Kiv::UI::setNodeVisible(mpChoice->mpChoiceGroup, true);
    Kiv::UI::setNodeVisible(mpChoice->mpVoterGroup, true);
    G::CFlexHexChoiceClient::update(mpChoice);
    EXPECT_FALSE(mpChoice->mpChoiceGroup->hasFlag(Kiv::Composite::kNodeVisible));
    // Without a camera, update hides the icons' group and leaves the voters' group as it found it,
    // here visible.
    EXPECT_TRUE(mpChoice->mpVoterGroup->hasFlag(Kiv::Composite::kNodeVisible));
}
