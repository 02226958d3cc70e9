// The music player element in a view, against a recording audio engine:
// states mapped to tracks and selectors, the playing switch, the volume,
// stopping with the view, and a parent that refuses the node.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/MusicPlayerElement.h"
#include "KivUIML/Elements/MusicPlayerNode.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/OptionElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Document = Kiv::UI::Testing::OwnedDocument;
using Kiv::Base::hashFnv1a;
using Lines = std::vector<std::string>;

// A view whose resources are a plain table.
class ResourceView : public ViewController {
public:
    // Unknown names give null. The fixture adds "Battle" alone, so "M" and "N" are not found here
    // and reach the engine as plain track names.
    BaseElement* findResource(uint32_t nameHash) const override
    {
        const auto found = mResources.find(nameHash);
        return found == mResources.end() ? nullptr : found->second;
    }
    // Keeps the pointer without owning it, so the resource has to outlive the view. Adding a name
    // again replaces the earlier entry.
    void add(const char* name, BaseElement* resource) { mResources[hashFnv1a(name)] = resource; }

private:
    std::map<uint32_t, BaseElement*> mResources;
};

// The condition is stored as a hash and the target as text. The returned option belongs to the
// player it is added to.
OptionElement* option(const char* condition, const char* target)
{
    auto* made = new OptionElement();
    made->mCondition.mHash = hashFnv1a(condition);
    made->mTarget = target;
    return made;
}

// Option A plays the track M, option B the selector "Battle" (T1, T2).
MusicPlayerElement* abPlayer()
{
    auto* player = new MusicPlayerElement();
    // The name set() searches the view for; without it no value could be pushed to the player.
    player->mName.mHash = hashFnv1a("music");
    player->addChild(option("A", "M"));
    player->addChild(option("B", "Battle"));
    return player;
}

class MusicPlayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        for (const char* name : {"T1", "T2"}) {
            auto* track = new TrackElement();
            track->mName = name;
            mBattle.addChild(track);
        }
        mView.add("Battle", &mBattle);
        // The selector picks at random: the lowest draw takes T1.
        Kiv::Base::setRandomSource([] { return 0; });
    }
    void TearDown() override
    {
        // The view goes while the audio engine, the document and the random source are still in
        // place, since dropping it can stop music and add lines to the log.
        mView.instantiate(nullptr);
        mpDocument.reset();
        Kiv::Base::setRandomSource(nullptr);
        mpHarness.reset();
    }
    MusicPlayerNode* instantiate(MusicPlayerElement* player)
    {
        auto* root = new LayoutNodeElement();
        root->addChild(player);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        C::LayoutNode* content = mView.getView();
        // Null if the view has no content or its first child is not a music player node.
        return content && content->mpFirstChild ? dynamic_cast<MusicPlayerNode*>(content->mpFirstChild) : nullptr;
    }
    // A value pushed by name to a member of the player, as a binding does.
    template <class T>
    void set(const char* member, const T& value)
    {
        // Looks up the live element and item by the player's name, and the setter by class and
        // member hash. It returns void because ASSERT_NE leaves the enclosing function; after a
        // failure the calling test itself goes on.
        const NamedItem* named = mView.findNamedItem(hashFnv1a("music"));
        ASSERT_NE(named, nullptr);
        MemberSetter setter = findMemberSetter(R::typeOf<MusicPlayerElement>(), hashFnv1a(member));
        ASSERT_NE(setter, nullptr);
        EXPECT_TRUE(setter(named->mpElement, named->mpItem, R::typeOf<T>(), &value, 0));
    }
    void setText(const char* member, const char* text) { set(member, Kiv::Base::String(text)); }
    // Swaps the log out, so each check sees just the lines recorded since the previous take().
    Lines take()
    {
        Lines out;
        out.swap(mEngine.mMusic);
        return out;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Kiv::Testing::RecordingAudioEngine mEngine;
    // Declared before the view, which holds a pointer to it, and so destroyed after it.
    MusicSelectorElement mBattle;
    std::unique_ptr<Document> mpDocument;
    ResourceView mView;
};

// One line per track that any option could play: the selector contributes both T1 and T2, not just
// the one it picked.
const Lines kStopEverything = {"stop M", "stop T1", "stop T2"};

// The steps share one node and build on each other, so their order matters. Going from A to B logs
// only the new start, with no stop for M. After state C, setting playing to true repeats C, which
// has no option, and so stops everything once more.
TEST_F(MusicPlayers, StatesPlayTheirMusicAndTheSwitchStopsAndRestarts)
{
    MusicPlayerNode* node = instantiate(abPlayer());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(take(), Lines{}) << "no state in markup: nothing starts";
    struct Step {
        const char* mName;
        const char* mMember;
        const char* mText;
        Lines mExpected;
    } steps[] = {
        {"state A plays its track", "mState", "A", {"play M 1.00"}},
        {"state B plays the selector's choice", "mState", "B", {"play T1 1.00"}},
        {"a state without option stops every option's music", "mState", "C", kStopEverything},
        {"playing false stops them again", "mPlaying", "false", kStopEverything},
        {"playing false again changes nothing", "mPlaying", "false", {}},
        {"playing true plays state C again, which stops everything", "mPlaying", "true", kStopEverything},
        {"a volume applies from the next start", "mVolume", "0.5", {}},
        {"the next start takes it", "mState", "A", {"play M 0.50"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mName);
        setText(step.mMember, step.mText);
        EXPECT_EQ(take(), step.mExpected);
    }
    // The node keeps the hash of the last state set, not its text.
    EXPECT_EQ(node->mState, hashFnv1a("A"));
}

TEST_F(MusicPlayers, MarkupValuesStartTheStateEvenWhenNotPlaying)
{
    struct Row {
        const char* mName;
        const char* mState;
        bool mbPlaying;
        float mVolume;
        Lines mExpected;
    } rows[] = {
        {"a state in markup starts", "A", true, 1.0f, {"play M 1.00"}},
        {"not playing still starts the state", "B", false, 0.25f, {"play T1 0.25"}},
        {"a state without option stops all", "C", true, 1.0f, kStopEverything},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // A new player for each row, because the previous one was freed with its document.
        MusicPlayerElement* player = abPlayer();
        // Written straight into the element before instantiation, as markup values would be, so
        // the start happens while the node is being made.
        player->mState.mHash = hashFnv1a(row.mState);
        player->mPlaying = row.mbPlaying;
        player->mVolume = row.mVolume;
        MusicPlayerNode* node = instantiate(player);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(take(), row.mExpected);
        EXPECT_EQ(node->mbPlaying, row.mbPlaying) << "the flag stays as the markup gave it";
        // The flag came in as false from markup, so pushing false is no change and must not log
        // any stops, although T1 was started.
        if (!row.mbPlaying) {
            setText("mPlaying", "false");
            EXPECT_EQ(take(), Lines{}) << "false again changes nothing";
        }
        mView.instantiate(nullptr);
        EXPECT_EQ(take(), Lines{}) << "no stop on destroy";
    }
}

TEST_F(MusicPlayers, StopOnDestroyStopsEveryOptionsMusicWithTheView)
{
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        MusicPlayerElement* player = abPlayer();
        player->mStopOnDestroy = stop;
        ASSERT_NE(instantiate(player), nullptr);
        setText("mState", "A");
        // Throws away the "play M" line, leaving only what dropping the view records.
        take();
        mView.instantiate(nullptr);
        // M alone was playing, yet all three tracks are stopped; with the flag off nothing is
        // logged.
        EXPECT_EQ(take(), stop ? kStopEverything : Lines{});
    }
}

TEST_F(MusicPlayers, ALaterOptionOfTheSameConditionReplacesTheTarget)
{
    MusicPlayerElement* player = abPlayer();
    // The third option repeats condition A, so N takes the place of M. In the stop list below N
    // stands first, where M was, and M no longer appears.
    player->addChild(option("A", "N"));
    TrackElement track;
    // A track on the stack is enough here, because the player must refuse it and so never own it.
    EXPECT_FALSE(player->addChild(&track)) << "options only";
    ASSERT_NE(instantiate(player), nullptr);
    setText("mState", "A");
    EXPECT_EQ(take(), Lines{"play N 1.00"});
    setText("mState", "D");
    EXPECT_EQ(take(), (Lines{"stop N", "stop T1", "stop T2"}));
}

TEST_F(MusicPlayers, WithoutAnEngineTheStateIsNotKept)
{
    MusicPlayerNode node;
    // The result says whether the condition is new. The second call returns false but still
    // replaces the target, as "play N" at the end shows.
    ASSERT_TRUE(node.addOption(hashFnv1a("A"), "M"));
    EXPECT_FALSE(node.addOption(hashFnv1a("A"), "N"));
    Kiv::Composite::setAudioEngine(nullptr);
    node.playState(hashFnv1a("A"));
    // A state that could not be played is not remembered. Were it kept, the node would claim to be
    // in A with nothing started.
    EXPECT_EQ(node.mState, 0u);
    // Has to cope with the missing engine as well; there is nothing to compare, only that it
    // returns.
    node.stopAll();
    // The same call now succeeds, which shows that the failed attempt left the node usable.
    Kiv::Composite::setAudioEngine(&mEngine);
    node.playState(hashFnv1a("A"));
    EXPECT_EQ(node.mState, hashFnv1a("A"));
    EXPECT_EQ(take(), Lines{"play N 1.00"});
}

TEST_F(MusicPlayers, ARefusedNodeLeavesNothingBehind)
{
    Kiv::UI::Testing::RefusingParent parent;
    parent.mbRefuse = true;
    // No document takes this player, so the test owns it.
    std::unique_ptr<MusicPlayerElement> player(abPlayer());
    // With a state set, a node that started its music before being placed would leave a line in
    // the log.
    player->mState.mHash = hashFnv1a("A");
    // The leak check of the sanitizer run shows the node was freed.
    EXPECT_EQ(player->createLayoutItem(&mView, &parent, nullptr), nullptr);
    EXPECT_EQ(take(), Lines{}) << "nothing played";
}

} // namespace
