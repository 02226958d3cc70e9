#include "Common/Helpers/LairHelpers.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane::LairHelpers {

namespace {

// By stage, 0 to 6; stages 1 and 2 share their character.
constexpr uint32_t kStoryCharacters[kStageCount] = {
    0xD3814CCEu, 0x882CFF63u, 0x882CFF63u, 0xC7EDA961u, 0x4DEAAABCu, 0xCFF23327u, 0xADEFBF0Au,
};

// The fifth hero's spots: stages 0 to 2, 3 and 4, 5, 6.
constexpr uint32_t kFifthHeroSpots[4] = {0x65A03269u, 0x62A02DB0u, 0x68A03722u, 0x69A038B5u};

// "runs_started", "spent_dark_coins", "spent_light_coins".
constexpr uint32_t kStatRunsStarted = 10;
constexpr uint32_t kStatSpentDarkCoins = 3;
constexpr uint32_t kStatSpentLightCoins = 5;

// The local player's lifetime statistic (set 1, key 0), truncated.
int32_t lifetimeStat(const Kiv::Gameplay::CActor* actor, uint32_t id)
{
    const auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(const_cast<Kiv::Gameplay::CActor*>(actor));
    return truncateToInt(ActorAttributes::getValue(info, id, 1, 0.0f, 0));
}

template <uint32_t Event>
void raiseWhenFinished(void*, bool finished)
{
    if (finished)
        ComponentTriggers::raiseOnAll(Event, nullptr);
}

} // namespace

int32_t lairStage()
{
    if (!PlayerProgression::testFlag(kStoryProgressFlag))
        return 0;
    Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!local || !PlayerInfo::hasFlag(local, kPlayerStoryFlag))
        return 2;
    const int32_t victories = truncateToInt(PlayerProgression::attribute(kStatGrimvelkmechVictory));
    switch (victories) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 5;
    default:
        // A negative count has no victory to show: the stage of none.
        return victories < 0 ? 1 : 6;
    }
}

uint32_t storyCharacterForStageNumber(int32_t stage)
{
    return stage >= 0 && stage < kStageCount ? kStoryCharacters[stage] : 0u;
}

Kiv::Gameplay::ValueWord storyCharacterForStage()
{
    return Kiv::Gameplay::ValueWord::ofInt(static_cast<int32_t>(storyCharacterForStageNumber(lairStage())));
}

uint32_t fifthHeroSpotForStageNumber(int32_t stage)
{
    switch (stage) {
    case 3:
    case 4:
        return kFifthHeroSpots[1];
    case 5:
        return kFifthHeroSpots[2];
    case 6:
        return kFifthHeroSpots[3];
    default:
        return kFifthHeroSpots[0];
    }
}

Kiv::Gameplay::ValueWord fifthHeroSpotForStage()
{
    return Kiv::Gameplay::ValueWord::ofInt(static_cast<int32_t>(fifthHeroSpotForStageNumber(lairStage())));
}

bool isFirstDreamerDue()
{
    if (!SessionHelpers::isAuthority())
        return false;
    const Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!local)
        return false;
    const int32_t runs = lifetimeStat(local, kStatRunsStarted);
    const int32_t spent = lifetimeStat(local, kStatSpentLightCoins);
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, "Common/Helpers/LairHelpers", __LINE__,
                          "[EXTRA TUTORIAL] Checking for First Dreamer. Runs == %i, Spent Dreamer == %i \n",
                          static_cast<int>(runs), static_cast<int>(spent));
    return runs == 3 && spent <= 0;
}

bool isSecondDragonDue()
{
    if (!SessionHelpers::isAuthority())
        return false;
    // A dedicated server (the server role without the client's) has no
    // local player of its own: nothing is missing there, so it asks without
    // logging.
    const bool dedicatedServer = Kiv::Gameplay::isServer() && !Kiv::Gameplay::isClient();
    const Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, !dedicatedServer);
    if (!local)
        return false;
    const int32_t runs = lifetimeStat(local, kStatRunsStarted);
    const int32_t spent = lifetimeStat(local, kStatSpentDarkCoins);
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, "Common/Helpers/LairHelpers", __LINE__,
                          "[EXTRA TUTORIAL] Checking for Second Dragon. Runs ==%i, spent coin == %i \n",
                          static_cast<int>(runs), static_cast<int>(spent));
    return runs == 1 && spent <= 10;
}

bool isLairStage1() { return lairStage() == 1; }
bool isLairStage2() { return lairStage() == 2; }

bool sceneCounterAbove(int32_t count)
{
    return PlayerProgression::attribute(kStatCinematicScene) > static_cast<float>(count);
}

void onWelcomeDialogue1Finished(void* user, bool finished)
{
    raiseWhenFinished<LogicEvent_LairWelcomeStep1Done>(user, finished);
}
void onWelcomeDialogue2Finished(void* user, bool finished)
{
    raiseWhenFinished<LogicEvent_LairWelcomeStep2Done>(user, finished);
}
void onWelcomeDialogue3Finished(void* user, bool finished)
{
    raiseWhenFinished<LogicEvent_LairWelcomeStep3Done>(user, finished);
}

std::vector<uint32_t> unseenArtifacts()
{
    std::vector<uint32_t> unseen;
    const CPlayerInfo* info = PlayerInfo::find(Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0));
    if (!info)
        return unseen;
    const Kiv::Base::Array<uint32_t> keys = info->mLifetimeStats.contextKeys(kStatArtifactSeen);
    for (uint32_t key : keys)
        if (info->mLifetimeStats.getValue(kStatArtifactSeen, key) == 0.0f)
            unseen.push_back(key);
    return unseen;
}

uint32_t raiseUnseenArtifacts(Kiv::Gameplay::LevelLogicRunContext&)
{
    if (!unseenArtifacts().empty())
        ComponentTriggers::raiseOnAll(LogicEvent_OnUnseenArtifacts, nullptr);
    return 0;
}

namespace {

// Some actor of the world has the symbol as its definition or spawn name,
// or (with a hero given) is that hero by the game's hero table.
bool isPresent(uint32_t symbol, const HeroPredicates::Hero* hero)
{
    Kiv::Gameplay::ComponentQuery query;
    query.mFlags = Kiv::Gameplay::kQueryType;
    query.mTypeIndex = Kiv::Gameplay::CActor::sTypeIndex;
    for (Kiv::Gameplay::ComponentIterator it(query); it.hasNext(); it.advance()) {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(it.current());
        if (!actor)
            continue;
        if (actor->mDefinitionId == symbol || Kiv::Gameplay::getSlotTag(actor) == symbol)
            return true;
        if (hero && HeroPredicates::actorIsHero(actor, *hero))
            return true;
    }
    return false;
}

} // namespace

bool isCharacterPresent(uint32_t symbol) { return isPresent(symbol, nullptr); }

bool isYuskavarinPresent() { return isCharacterPresent(Kiv::Base::hashFnv1a("*Yuskavarin*")); }
bool isZevrakinPresent() { return isCharacterPresent(Kiv::Base::hashFnv1a("*Zevrakin*")); }
bool isPraxtonPresent() { return isCharacterPresent(Kiv::Base::hashFnv1a("*Praxton*")); }
bool isJexamundePresent() { return isCharacterPresent(Kiv::Base::hashFnv1a("*Jexamunde*")); }
bool isIlvraPresent() { return isCharacterPresent(Kiv::Base::hashFnv1a("*Ilvra*")); }
// The game's own fifth and sixth heroes carry symbols of the hero table: a
// player who plays one is present too.
bool isKettlejawPresent()
{
    const HeroPredicates::Hero hero = HeroPredicates::Hero::kKettlejaw;
    return isPresent(Kiv::Base::hashFnv1a("*Kettlejaw*"), &hero);
}
bool isFifthHeroPresent()
{
    const HeroPredicates::Hero hero = HeroPredicates::Hero::kUlveyDorsk;
    return isPresent(kFifthHeroSymbol, &hero);
}

bool isAstralMentorDue()
{
    if (sceneCounterAbove(7))
        return false;
    return Interactables::isDialogueNpc(Kiv::Base::hashFnv1a("*Ostravel_Astral*"));
}

namespace {
bool gbLairSetupDeferred = false;
} // namespace

bool isLairSetupDeferred() { return gbLairSetupDeferred; }

void setLairSetupDeferred(bool deferred) { gbLairSetupDeferred = deferred; }

void lairNpcs(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery& query)
{
    // Every bearer of the marker, whether or not it can be targeted.
    query.setRequireStateFlag5(false);
    query.addRequiredBuff(Kiv::Base::hashFnv1a(kBuffLairNpc), false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

} // namespace Kiv::Solvane::LairHelpers
