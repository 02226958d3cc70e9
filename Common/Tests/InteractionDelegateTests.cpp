// The lair's interaction delegate: marking characters per active
// interaction, the dialogue and marker removal on completion, rewards once
// per player, the scripted trigger and the save point after every completion.
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/ProgressionStore.h"
#include "KivBase/Events/EventBus.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::NarrativeWorld;

// SetUp places just the vendor in the world. The other two ids belong to interactions whose
// character is absent.
constexpr uint32_t kVendor = 0x7001;
constexpr uint32_t kHermit = 0x7002;
constexpr uint32_t kJex = 0x7003;

std::string hex(uint32_t value)
{
    // Eight digits and the terminator fit easily, and the zero padding lets logged ids match
    // literals such as f7bdd513.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The game actions the delegate executes, one line each.
class LairLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // The observer is one global slot, filled here and emptied in the destructor, so a second log
    // alive at the same time would displace this one.
    LairLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~LairLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // Lines follow the order in which the actions are dispatched, and an action type not handled
    // here leaves none. The marker lines name the bearer and not the buff, so any applied buff is
    // logged as a marker.
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* a = dynamic_cast<const ActionArtifactPurchased*>(&action))
            mLines.push_back("artifact " + name(a->mActor) + " " + hex(a->mArtifactId));
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            mLines.push_back("collected " + name(a->mActor) + " " + std::to_string(a->mAttribute) + " mode " +
                             std::to_string(a->mMode) + " key " + hex(a->mKey) + " +" +
                             std::to_string(int(a->mDelta)));
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mLines.push_back("marker on " + name(a->mTarget));
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionCancelBuff*>(&action))
            mLines.push_back("marker off " + name(a->mActor));
        else if (const auto* a = dynamic_cast<const ActionNarrativeDialog*>(&action))
            mLines.push_back("dialog " + hex(a->mDialogId));
    }
    std::string name(const ActorRef& reference) const
    {
        ActorRef copy = reference;
        const auto found = mNames.find(copy.resolve());
        return found == mNames.end() ? "?" : found->second;
    }

    std::map<CActor*, std::string> mNames;
    std::vector<std::string> mLines;
};

// The lines from `from` on, sorted: players are visited in the world's
// order, which the tests do not fix.
std::vector<std::string> sortedFrom(std::vector<std::string> lines, size_t from)
{
    // The min keeps the start inside the vector, so a log shorter than expected fails the
    // comparison and does not sort out of bounds. The vector is a copy, which leaves the log
    // itself in its real order.
    std::sort(lines.begin() + std::ptrdiff_t(std::min(from, lines.size())), lines.end());
    return lines;
}

// The save point's saves, counted through the saved-state event.
int gSaves = 0;
// Its address is what counts: the key under which countSave is subscribed and removed.
int gSaveListener = 0;
void countSave(void*, GameStateRecord*, int32_t, uint32_t option)
{
    EXPECT_EQ(option, 0u);
    ++gSaves;
}

class InteractionDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // An entry holds the name, its character, the dialogue and the reward artifacts; an empty
        // dialogue or list means none. The entries are added before loadImage().
        mWorld.addInteraction({"Vendor_Hello", kVendor, "Dialog_Hello", {}});
        mWorld.addInteraction({"Vendor_Gift", kVendor, "Dialog_Gift", {"Art_Lamp", "Art_Coin"}});
        mWorld.addInteraction({"Hermit_Nod", kHermit, "", {"Art_Coin"}});
        mWorld.addInteraction({"KettlejawInteraction_Jex_ZORWin_First", kJex, "Dialog_Jex", {}});
        ASSERT_TRUE(mWorld.loadImage());
        mpVendor = mWorld.addCharacter(kVendor);
        mpAnn = mWorld.addPlayer(0, &mpAnnInfo);
        mpBo = mWorld.addPlayer(0, &mpBoInfo);
        ASSERT_TRUE(mpVendor && mpAnn && mpBo && mpAnnInfo && mpBoInfo);
        mLog.mNames = {{mpVendor, "vendor"}, {mpAnn, "ann"}, {mpBo, "bo"}};
        // The counter is global and keeps its value between tests. The subscription comes last, so
        // nothing earlier in the setup is counted.
        gSaves = 0;
        // Ann is the primary player the save point needs.
        PlayerSlots::assign(mpAnn, 0);
        Kiv::Base::gGameEventBus.subscribe(&gSaveListener, ProgressionStore::kSaveGameState, &countSave);
    }
    void TearDown() override
    {
        // The bus and the player slots outlive the fixture and would carry this listener and a
        // dead actor into the next test.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSaveListener);
        PlayerSlots::assign(nullptr, 0);
    }

    // The store's active interactions, activated by attaching.
    void attachWith(const std::vector<const char*>& active)
    {
        // The facts are written first because attaching reads them.
        FactsRecord& facts = GameStateRecord::instance()->mLifetime.mNarrative;
        for (const char* name : active)
            facts.mActiveInteractions.add(hashFnv1a(name));
        InteractionDelegate::attach(*mWorld.mpInteractions);
    }
    // Completion goes through the manager's history and reaches the delegate from there.
    void complete(const char* name) { mWorld.mpManager->history().consume(hashFnv1a(name)); }
    uint32_t markerStacks() const { return NarrativeWorld::stacksOf(mpVendor, NarrativeWorld::kDialogBuff); }

    NarrativeWorld mWorld;
    LairLog mLog;
    CActor* mpVendor = nullptr;
    CActor* mpAnn = nullptr;
    CActor* mpBo = nullptr;
    CPlayerInfo* mpAnnInfo = nullptr;
    CPlayerInfo* mpBoInfo = nullptr;
};

TEST_F(InteractionDelegateTest, TwoInteractionsOfOneCharacterFromStartToEnd)
{
    // This has to be set before Vendor_Gift completes, since a player who holds an artifact is not
    // given it again.
    mpBoInfo->mArtifactIds.add(hashFnv1a("Art_Lamp"));
    attachWith({"Vendor_Hello", "Vendor_Gift"});
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"marker on vendor", "marker on vendor"}));
    EXPECT_EQ(markerStacks(), 2u);
    EXPECT_EQ(mWorld.mpInteractions->pendingFor(kVendor),
              (std::vector<uint32_t>{hashFnv1a("Vendor_Hello"), hashFnv1a("Vendor_Gift")}));

    mLog.mLines.clear();
    // The first completion opens its dialogue and saves, but both stacks stay; the count does not
    // drop to 1. The marker goes with the vendor's last interaction.
    complete("Vendor_Hello");
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"dialog " + hex(hashFnv1a("Dialog_Hello"))}));
    EXPECT_EQ(markerStacks(), 2u) << "still something to say";
    EXPECT_EQ(gSaves, 1);

    mLog.mLines.clear();
    mWorld.mSink.clear();
    complete("Vendor_Gift");
    const std::string collected = " 34 mode 2 key f7bdd513 +1";
    // The first two lines keep their order, the dialogue and then the marker removal. Six follow:
    // two artifacts for ann and one for bo, with a count line each. Sorting hides the pairing, so
    // the loop below reads the unsorted log, where the name starts at 9 after "artifact " and at
    // 10 after "collected ".
    EXPECT_EQ(sortedFrom(mLog.mLines, 2),
              sortedFrom({"dialog " + hex(hashFnv1a("Dialog_Gift")), "marker off vendor",
                          "artifact ann " + hex(hashFnv1a("Art_Lamp")), "collected ann" + collected,
                          "artifact ann " + hex(hashFnv1a("Art_Coin")), "collected ann" + collected,
                          // bo holds the lamp already
                          "artifact bo " + hex(hashFnv1a("Art_Coin")), "collected bo" + collected},
                         2));
    // Each player's artifact comes right before its count.
    for (size_t i = 2; i + 1 < mLog.mLines.size(); i += 2)
        EXPECT_EQ(mLog.mLines[i].substr(9, 3), mLog.mLines[i + 1].substr(10, 3));
    EXPECT_EQ(markerStacks(), 0u);
    // The sink was cleared just before this completion, so index 2 is its third packet.
    EXPECT_EQ(mWorld.mSink.names()[2], "PktCancelBuff");
    EXPECT_EQ(mWorld.mpInteractions->pendingFor(kVendor), std::vector<uint32_t>{});
    EXPECT_EQ(gSaves, 2);
}

TEST_F(InteractionDelegateTest, WithoutDialogueTheRewardsAndTheSaveStillHappen)
{
    attachWith({"Hermit_Nod"});
    EXPECT_EQ(mLog.mLines, std::vector<std::string>{}) << "the hermit is not here: no marker";
    // The pending list is kept whether or not the character is present.
    EXPECT_EQ(mWorld.mpInteractions->pendingFor(kHermit), std::vector<uint32_t>{hashFnv1a("Hermit_Nod")});
    complete("Hermit_Nod");
    const std::string coin = hex(hashFnv1a("Art_Coin"));
    // Both players get the coin and its count, and no dialogue line appears because the entry has
    // none.
    EXPECT_EQ(sortedFrom(mLog.mLines, 0),
              sortedFrom({"artifact ann " + coin, "collected ann 34 mode 2 key f7bdd513 +1", "artifact bo " + coin,
                          "collected bo 34 mode 2 key f7bdd513 +1"},
                         0));
    EXPECT_EQ(mWorld.mpInteractions->pendingFor(kHermit), std::vector<uint32_t>{hashFnv1a("Hermit_Nod")})
        << "no dialogue, nothing taken off the list";
    EXPECT_EQ(gSaves, 1);
}

TEST_F(InteractionDelegateTest, UnknownInteractionsAreIgnored)
{
    attachWith({"Nobody_Knows"});
    // The id 0 is started and consumed like the unknown name, and neither may log or save
    // anything.
    mWorld.mpManager->history().add(0);
    complete("Nobody_Knows");
    mWorld.mpManager->history().consume(0);
    EXPECT_EQ(mLog.mLines, std::vector<std::string>{});
    EXPECT_EQ(gSaves, 0);
    // A completion the delegate never saw start keeps the marker alone.
    mWorld.mpManager->history().add(hashFnv1a("Vendor_Hello"));
    // The start just above marked the vendor once, and a completion with a null interaction leaves
    // that stack in place.
    mWorld.mpInteractions->onConsumed(nullptr);
    EXPECT_EQ(markerStacks(), 1u);
}

// ------------------------------------------------------------ triggers

std::vector<uint32_t> gTriggers;

TEST_F(InteractionDelegateTest, TheKettlejawInteractionRaisesItsTriggerOnTheServerOnly)
{
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(mWorld.mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    gTriggers.clear();
    // Id 0 is subscribed as well, so that a trigger raised with it would be recorded and not go
    // unheard.
    for (uint32_t trigger : {CSolvaneInteractionManagerDelegate::kKettlejawTrigger, 0u})
        logic->mEvents.subscribe(trigger, Kiv::Gameplay::LocalEventHandler::make(
                                              nullptr, 0, [](Kiv::Gameplay::LocalEventHandler*,
                                                             Kiv::Gameplay::Component*, uint32_t* hash, void*) {
                                                  // The handler captures nothing, so it writes to a
                                                  // global list that is cleared before each step.
                                                  gTriggers.push_back(*hash);
                                              }));
    attachWith({"KettlejawInteraction_Jex_ZORWin_First"});
    complete("KettlejawInteraction_Jex_ZORWin_First");
    // The character is not in the world, yet the trigger is raised exactly once.
    EXPECT_EQ(gTriggers, std::vector<uint32_t>{0x70d0e758u});

    gTriggers.clear();
    ComponentTriggers::raiseOnAll(0, mpAnn);
    // The id raised next is the one heard a moment ago, so the server role alone explains the
    // silence.
    Kiv::Gameplay::setServer(false);
    ComponentTriggers::raiseOnAll(0x70d0e758u, mpAnn);
    EXPECT_EQ(gTriggers, std::vector<uint32_t>{}) << "id 0, or a client: nothing";
}

} // namespace
