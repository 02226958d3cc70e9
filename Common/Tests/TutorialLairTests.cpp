// The lair tutorial's arrivals: the first hero comes into play at his own
// spot, known by his symbol or by his second symbol; in the unlocked lair
// ("Tutorial_HomeLair_001_Step_008") each later arrival sends the idle
// doubles of the last one away and every hero no player plays stands idle
// at his spot again, so the hero who just arrived has no double; the
// arriving hero comes into play and counts among the heroes present; a
// hero swapped in on the character selection counts as the one he replaced.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/LiveWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace T = Kiv::Solvane::TutorialLair;
using Kiv::Base::hashFnv1a;

const char* const kBuffs[] = {
    "Buff_Vonnel", "Buff_LairNPC", "Buff_HidePlaque", "Buff_LockMovement", "Buff_Ostravel",
};

// The four heroes: symbol, idle double, spot and where the spot stands.
struct Hero {
    const char* mpSymbol;
    const char* mpIdle;
    uint32_t mSpot;
    float mX;
};
const Hero kHeroes[] = {
    {T::kZevrakin.mSymbol, T::kZevrakin.mIdle, T::kSpotZevrakin, 1.0f},
    {T::kPraxton.mSymbol, T::kPraxton.mIdle, T::kSpotPraxton, 2.0f},
    {T::kYuskavarin.mSymbol, T::kYuskavarin.mIdle, T::kSpotYuskavarin, 3.0f},
    {T::kJexamunde.mSymbol, T::kJexamunde.mIdle, T::kSpotJexamunde, 4.0f},
};

// The unlocked lair on a headless level with the game's blocks: the heroes'
// spots, the idle doubles' definitions, and heroes who arrive one by one as
// players join (each not yet in play), the first the local player's.
class UnlockedLair {
public:
    UnlockedLair()
    {
        G::setServer(true);
        mWorld.mbAuthority = true;
        EXPECT_TRUE(mWorld.addModeSession({std::begin(kBuffs), std::end(kBuffs)}));
        Kiv::Testing::DesignImage image;
        // The idle doubles, and the heroes a swap brings in.
        for (const Hero& hero : kHeroes)
            for (const char* name : {hero.mpIdle, hero.mpSymbol}) {
                Testing::ActorFixture actor;
                actor.name = name;
                Testing::writeActor(image, actor);
            }
        EXPECT_TRUE(image.load());
        G::CLocatorSet* locators = mWorld.mpLevel ? mWorld.mpLevel->getLocatorSet() : nullptr;
        EXPECT_NE(locators, nullptr);
        if (locators)
            for (const Hero& hero : kHeroes)
                locators->setLocator(hero.mSpot, Testing::placedAt(hero.mX, 5.0f), 0, true);
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    ~UnlockedLair()
    {
        G::setServer(false);
        G::ActorHelpers::clearLocalPlayers();
        Testing::clearRegistries();
    }
    UnlockedLair(const UnlockedLair&) = delete;
    UnlockedLair& operator=(const UnlockedLair&) = delete;

    G::CLevelLogic* start(const char* step = T::kSteps[7])
    {
        mpLogic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (mpLogic)
            mpLogic->start(nullptr, hashFnv1a(step));
        G::ActionQueue::flush();
        return mpLogic;
    }
    // A player joins with the hero: the hero is made (not yet in play),
    // then becomes ready.
    G::CActor* arrive(const char* symbol) { return arrive(hashFnv1a(symbol)); }
    G::CActor* arrive(uint32_t symbol)
    {
        G::CActor* hero = mWorld.addActor(0, {-20.0f - float(mHeroes.size()), 0.0f, -20.0f});
        if (!hero)
            return nullptr;
        hero->mDefinitionId = symbol;
        G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5, true);
        Testing::applyListedBuff(hero, "Buff_Vonnel");
        G::changeWorldFlags(hero, G::kActorFlagDead, true);
        G::createComponent(hero, CPlayerInfo::sTypeIndex);
        if (mHeroes.empty()) {
            G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
            G::changeWorldFlags(hero, G::kActorFlagLocalPlayer, true);
        }
        mHeroes.push_back(hero);
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
        G::ActionQueue::flush();
        Testing::runWorldFor(0.1f);
        return hero;
    }
    // The idle doubles standing, by hero, each at its spot.
    static std::vector<std::string> idleDoubles()
    {
        std::vector<std::string> standing;
        for (const Hero& hero : kHeroes)
            for (G::CActor* actor : Testing::liveActorsOf(hero.mpIdle)) {
                standing.push_back(hero.mpIdle);
                EXPECT_FLOAT_EQ(actor->getPosition().x, hero.mX) << hero.mpIdle;
                EXPECT_EQ(G::getBuffStacks(actor, hashFnv1a(LairHelpers::kBuffLairNpc)), 1) << hero.mpIdle;
            }
        return standing;
    }

    Testing::ContentWorld mWorld;
    std::vector<G::CActor*> mHeroes;
    G::CLevelLogic* mpLogic = nullptr;
};

TEST(TutorialLairArrival, EachLaterArrivalRebuildsTheIdleDoublesWithoutTheArrivingHero)
{
    struct Arrival {
        const char* mpHero;
        std::vector<std::string> mIdle; // in the heroes' order
        int32_t mPresent;
    };
    const struct {
        const char* mpWhat;
        std::vector<Arrival> mArrivals;
    } rows[] = {
        {"Zevrakin, then Praxton",
         {{T::kZevrakin.mSymbol, {T::kPraxton.mIdle, T::kYuskavarin.mIdle, T::kJexamunde.mIdle}, 1},
          {T::kPraxton.mSymbol, {T::kYuskavarin.mIdle, T::kJexamunde.mIdle}, 2}}},
        {"Jexamunde, then Yuskavarin, then Zevrakin",
         {{T::kJexamunde.mSymbol, {T::kZevrakin.mIdle, T::kPraxton.mIdle, T::kYuskavarin.mIdle}, 1},
          {T::kYuskavarin.mSymbol, {T::kZevrakin.mIdle, T::kPraxton.mIdle}, 2},
          {T::kZevrakin.mSymbol, {T::kPraxton.mIdle}, 3}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpWhat);
        UnlockedLair lair;
        ASSERT_NE(lair.start(), nullptr);
        LevelVariables::setInt(TutorialKeys::kScriptVar_HeroesPresent, 0);
        for (const Arrival& arrival : row.mArrivals) {
            SCOPED_TRACE(arrival.mpHero);
            G::CActor* hero = lair.arrive(arrival.mpHero);
            ASSERT_NE(hero, nullptr);
            // The last arrival's doubles went first: each double stands once.
            EXPECT_EQ(UnlockedLair::idleDoubles(), arrival.mIdle);
            EXPECT_EQ(LevelVariables::getInt(TutorialKeys::kScriptVar_HeroesPresent, -1), arrival.mPresent);
            EXPECT_EQ(G::getWorldFlags(hero) & G::kActorFlagDead, 0u) << "the arriving hero comes into play";
            EXPECT_EQ(G::getBuffStacks(hero, hashFnv1a("Buff_HidePlaque")), 1);
        }
        // Every hero who arrived is still in play.
        for (G::CActor* hero : lair.mHeroes)
            EXPECT_EQ(G::getWorldFlags(hero) & G::kActorFlagDead, 0u);
    }
}

TEST(TutorialLairArrival, TheFirstHeroComesIntoPlayAtHisSpotByEitherSymbol)
{
    const struct {
        const char* mpWhat;
        uint32_t mSymbol;
        float mX; // where the hero stands afterwards
    } rows[] = {
        {"Zevrakin", hashFnv1a(T::kZevrakin.mSymbol), 1.0f},
        {"Zevrakin by the second symbol", LairHelpers::kZevrakinAltSymbol, 1.0f},
        {"Praxton by the second symbol", LairHelpers::kPraxtonAltSymbol, 2.0f},
        {"Yuskavarin", hashFnv1a(T::kYuskavarin.mSymbol), 3.0f},
        {"Jexamunde by the second symbol", LairHelpers::kJexamundeAltSymbol, 4.0f},
        {"a hero of no lair kind stays where he is", 0x12345678u, -20.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpWhat);
        UnlockedLair lair;
        ASSERT_NE(lair.start(T::kSteps[0]), nullptr);
        G::CActor* hero = lair.arrive(row.mSymbol);
        ASSERT_NE(hero, nullptr);
        EXPECT_FLOAT_EQ(hero->getPosition().x, row.mX);
        if (row.mX != -20.0f) {
            EXPECT_FLOAT_EQ(hero->getPosition().z, 5.0f);
        }
    }
}


TEST(TutorialLairSwap, ALoneHeroWhoSwapsStaysOneHeroPresent)
{
    UnlockedLair lair;
    ASSERT_NE(lair.start(), nullptr);
    LevelVariables::setInt(TutorialKeys::kScriptVar_HeroesPresent, 0);
    ASSERT_NE(lair.arrive(T::kZevrakin.mSymbol), nullptr);
    ASSERT_EQ(LevelVariables::getInt(TutorialKeys::kScriptVar_HeroesPresent, -1), 1);
    // The selection's level event of each hero picked in turn, back to the
    // first: each swap puts the picked hero at his own spot in place of the
    // one the local player played, who goes; the session makes the new
    // hero the local player's.
    for (const Hero* hero : {&kHeroes[1], &kHeroes[2], &kHeroes[3], &kHeroes[0]}) {
        SCOPED_TRACE(hero->mpSymbol);
        const T::LairHero* lairHero = nullptr;
        for (const T::LairHero* candidate : {&T::kZevrakin, &T::kPraxton, &T::kYuskavarin, &T::kJexamunde})
            if (candidate->mSymbol == hero->mpSymbol)
                lairHero = candidate;
        ASSERT_NE(lairHero, nullptr);
        G::CLevelLogic::fireOnAll(hashFnv1a(lairHero->mSwapEvent), nullptr);
        G::ActionQueue::flush();
        Testing::runWorldFor(0.5f);
        std::vector<G::CActor*> heroes;
        for (const Hero& each : kHeroes)
            for (G::CActor* actor : Testing::liveActorsOf(each.mpSymbol))
                heroes.push_back(actor);
        ASSERT_EQ(heroes.size(), 1u);
        EXPECT_EQ(heroes[0]->mDefinitionId, hashFnv1a(hero->mpSymbol));
        EXPECT_FLOAT_EQ(heroes[0]->getPosition().x, hero->mX);
        EXPECT_EQ(LevelVariables::getInt(TutorialKeys::kScriptVar_HeroesPresent, -1), 1);
        G::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    }
}

} // namespace
} // namespace Kiv::Solvane
