// The dragon-coin payload on a hero with the game's real blocks: the
// announcement, or in a first-time-experience mode the level event with
// the bearer instead; the currency buff for 0.1 s with the amount the
// payload was applied with; the payload ends itself. The coin's arc from
// its four draws.
#include "Common/Actions/HudActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/DragonCoinPickup.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace Coin = DragonCoinPickup;

// Applies the coin payload to a hero and gathers what it causes by two routes: a level-logic
// callback appends the event's actor to this list, and Dispatched records the currency buffs and
// announcements. CoinRoom has to be built first, then Dispatched, and applyPayload flushes the
// action queue before the test reads the records. The list is a global because the callback is a
// plain function that receives no fixture pointer. The arc test uses none of this and checks a
// pure calculation.
std::vector<G::CActor*> gObtainedBy;

// Appends one entry per call without looking for duplicates, so comparing the list with a single
// hero also shows that the event came exactly once.
uint32_t obtained(G::LevelLogicRunContext& context, int32_t)
{
    gObtainedBy.push_back(G::componentAs<G::CActor>(context.mArgs.mActorA.resolve()));
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventCallback(logic, Coin::kCoinObtainedEvent, &obtained);
}

// What the payload's run dispatched.
class Dispatched : public G::ActionDispatchObserver {
public:
    // The destructor sets the observer to null instead of restoring an earlier one, so keep one
    // Dispatched alive at a time.
    Dispatched()
    {
        G::ActionQueue::setDispatchObserver(this);
        Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onAnnouncement);
    }
    ~Dispatched() override
    {
        G::ActionQueue::setDispatchObserver(nullptr);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    // The observer and the bus hold this object's address. A copy would be registered with
    // neither, yet its destructor would clear the original's observer.
    Dispatched(const Dispatched&) = delete;
    Dispatched& operator=(const Dispatched&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // The cast passes over other kinds of action and the hash passes over other buffs, so one
        // entry stands for one application of the currency buff.
        if (const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action))
            if (apply->mBuffHash == hashFnv1a(Coin::kCurrencyBuff))
                mCurrency.push_back({apply->mIntParam1, apply->mDuration});
    }
    // The bus hands back the subscriber as the first argument, which is why this is static and
    // casts it; only the id is kept.
    static void onAnnouncement(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t)
    {
        static_cast<Dispatched*>(self)->mAnnounced.push_back(id);
    }
    struct Currency {
        int32_t mAmount;
        float mDuration;
    };
    std::vector<Currency> mCurrency;
    std::vector<uint32_t> mAnnounced;
};

// A level in an ordinary or a first-time-experience mode, with a listener
// for the coin level event and a local hero.
class CoinRoom {
public:
    explicit CoinRoom(bool firstTime)
    {
        // The list outlives the room, so without this a later case would still see the bearer
        // recorded by an earlier one.
        gObtainedBy.clear();
        G::setServer(true);
        mWorld.addLevel();
        // Written before the mode is added, so the mode carries its flag from the moment it
        // exists.
        mWorld.setModeByte(GameModeLayout::kFlag564, firstTime ? 1 : 0);
        mWorld.addMode();
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{Coin::kPayloadBuff, 0, 1u, true},
                                                       {Coin::kCurrencyBuff, 0, 1u, true}}));
        // Cleared here and again in the destructor, so that each room starts from the same blocks
        // although one test builds several rooms in a row.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        Coin::linkDefinitions();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        // Must come before start, which finds the listener by this same name hash.
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Test_CoinListener"), &buildListener);
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a("Test_CoinListener"));
        mpHero = mWorld.addActor();
        G::changeWorldFlags(mpHero, G::kActorFlagLocalPlayer, true);
    }
    ~CoinRoom()
    {
        G::setServer(false);
        Testing::clearRegistries();
    }

    void applyPayload(int32_t amount)
    {
        // The cast is unchecked; the type name given to the lookup is what makes it valid.
        const auto* descriptor =
            static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(Coin::kPayloadBuff), "*AllBuffs*"));
        // A failed assertion leaves only this helper. The calling test runs on and then stops at
        // its own check for one currency entry.
        ASSERT_NE(descriptor, nullptr);
        G::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mIntParam1 = amount;
        bool created = false;
        G::findBuffSet(mpHero)->applyBuff(created, args);
        // Drains the queued actions here, so the caller can check the outcome as soon as this
        // returns.
        G::ActionQueue::flush();
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpHero = nullptr;
};

TEST(DragonCoinPayload, AnnouncesOrTellsTheTutorialAndGrantsTheAmountItWasAppliedWith)
{
    struct Case {
        bool firstTime;
        int32_t amount;
    };
    // The amount 0 shows that an empty payload still applies the currency buff once; 7 and 3 show
    // that the amount is passed on and not fixed.
    for (const Case& c : {Case{false, 0}, Case{false, 7}, Case{true, 3}}) {
        SCOPED_TRACE(c.firstTime ? "a first-time-experience mode" : "an ordinary mode");
        CoinRoom room(c.firstTime);
        // Made after the room so that set-up is not recorded, and destroyed before it, so it stops
        // listening while the world still stands.
        Dispatched dispatched;
        room.applyPayload(c.amount);
        G::CActor* mpHero = room.mpHero;
        if (c.firstTime) {
            EXPECT_TRUE(dispatched.mAnnounced.empty());
            EXPECT_EQ(gObtainedBy, std::vector<G::CActor*>{mpHero}) << "the level event names the bearer";
        } else {
            EXPECT_EQ(dispatched.mAnnounced, std::vector<uint32_t>{hashFnv1a("Currency_DragonCoin_Obtained")});
            EXPECT_TRUE(gObtainedBy.empty());
        }
        // Asserted, not just expected, because the next lines read the first entry.
        ASSERT_EQ(dispatched.mCurrency.size(), 1u);
        EXPECT_EQ(dispatched.mCurrency[0].mAmount, c.amount);
        EXPECT_FLOAT_EQ(dispatched.mCurrency[0].mDuration, 0.1f);
        EXPECT_LE(G::getBuffStacks(mpHero, hashFnv1a(Coin::kPayloadBuff)), 0) << "the payload ends itself";
    }
}

TEST(DragonCoinArc, TheFourDrawsSpanTheArcsRanges)
{
    struct Case {
        float u1, u2, u3, u4;
        Coin::Arc expected;
    };
    const float pi = std::numbers::pi_v<float>;
    // The first two rows differ only in the fourth draw: going from 0 to 0.5 moves the side from
    // -0.4 to 0 and leaves the rest alone. In the last row the halves give the middle of the
    // ranges: (0.15 + 0.5) / 2 = 0.325 for the fraction, and a divisor of (4.5 + 6.5) / 2 = 5.5.
    // The elevation is thus linear in the divisor of pi, not in the angle.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, {0.15f, -0.4f, pi / 4.5f}},
        {0.0f, 0.0f, 0.0f, 0.5f, {0.15f, 0.0f, pi / 4.5f}},
        {1.0f, 1.0f, 1.0f, 1.0f, {0.5f, 1.2f, pi / 6.5f}},
        {0.5f, 0.5f, 0.5f, 0.25f, {0.325f, -0.4f, pi / 5.5f}},
    };
    for (const Case& c : cases) {
        const Coin::Arc arc = Coin::arcFor(c.u1, c.u2, c.u3, c.u4);
        EXPECT_NEAR(arc.mFraction, c.expected.mFraction, 1e-6f);
        EXPECT_NEAR(arc.mSide, c.expected.mSide, 1e-6f);
        EXPECT_NEAR(arc.mElevation, c.expected.mElevation, 1e-6f);
    }
}

} // namespace
} // namespace Kiv::Solvane
