/*
 * Turns game state saves, arena events and the hero's death into analytics events. The constructor
 * subscribes small static functions to the game event bus, which pass the call on to the member
 * that handles it; death comes as a component message instead. Saves are compared with the last
 * reported chapter, phase, room index and shimmering count, and a change is stored before it is
 * sent. A death report reuses those stored values, so it describes the run as of the last accepted
 * save, while coin counts are read fresh from the player's run statistics.
 */
#include "Client/Components/CInMatchAnalytics.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ProgressionStore.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Solvane::AnalyticsCoinTally;
namespace Events = Kiv::Solvane::AnalyticsEvents;

constexpr const char* kSubscriber = "CInMatchAnalytics";
constexpr uint64_t kPlayerActorFlag = 0x40000;
// Size of the array that countPlayerActors collects into.
constexpr uint32_t kMaxPartySize = 16;
// The attempt count among the lifetime statistics.
constexpr uint32_t kStatAttempts = 10;
// Looked up in the player's run statistics, unlike the attempt count, which comes from the
// lifetime statistics of the saved record.
constexpr uint32_t kStatRevives = 229;
// The room state of a cleared room and the room type of the chapter's last.
constexpr int32_t kRoomStateCleared = 3;
constexpr int32_t kRoomTypeChapterEnd = 6;
// Values of mCurrentRoomChallenge that are reported when a new room is entered; others send no
// boss event.
constexpr int32_t kChallengeMiniboss = 1;
constexpr int32_t kChallengeMainBoss = 2;

// Where each counter attribute goes in the tally: attributes 36 to 44 fill
// the coin row in source order, 45 to 50 and 51 to 56 the dark and light
// rows without their enemy, destructible and running-start sources.
struct TallySlot {
    uint32_t mAttribute;
    AnalyticsCoinTally::Row mRow;
    AnalyticsCoinTally::Source mSource;
};
// The table is needed because attribute and source do not differ by a fixed offset: 39 is the
// veteran source of the coin row, but in the dark row, which has no enemy entry, veteran is 47,
// only two after reward at 45.
constexpr TallySlot kTallySlots[] = {
    {36, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kReward},
    {37, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kRewardBonus},
    {38, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kEnemy},
    {39, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kVeteran},
    {40, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kChampion},
    {41, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kMiniboss},
    {42, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kBoss},
    {43, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kDestructible},
    {44, AnalyticsCoinTally::kCoins, AnalyticsCoinTally::kRunningStart},
    {45, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kReward},
    {46, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kRewardBonus},
    {47, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kVeteran},
    {48, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kChampion},
    {49, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kMiniboss},
    {50, AnalyticsCoinTally::kDarkCoins, AnalyticsCoinTally::kBoss},
    {51, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kReward},
    {52, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kRewardBonus},
    {53, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kVeteran},
    {54, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kChampion},
    {55, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kMiniboss},
    {56, AnalyticsCoinTally::kLightCoins, AnalyticsCoinTally::kBoss},
};
// The rows number 9 + 6 + 6 = 21. This stops the build when a row is added or lost, but it does
// not notice a wrong attribute or a slot used twice.
static_assert(sizeof kTallySlots / sizeof kTallySlots[0] == Events::kTallyKeyCount);

// Texts from the wire may be null; they are sent empty.
const char* orEmpty(const char* text) { return text ? text : ""; }

// The bus calls a plain function with the pointer given at subscription, so self is the component.
// The parameter list has to match what the event sends, including the two values not used here.
void onSave(void* self, Kiv::Solvane::GameStateRecord* state, int32_t, uint32_t)
{
    // A save event without a record is ignored, as the member takes a reference.
    if (state)
        static_cast<CInMatchAnalytics*>(self)->onSaveGameState(*state);
}

void onGameStart(void* self, uint32_t challenge) { static_cast<CInMatchAnalytics*>(self)->onArenaGameStart(challenge); }

void onStageStart(void* self, uint32_t challenge, uint32_t stage, const char* layout, uint32_t level)
{
    static_cast<CInMatchAnalytics*>(self)->onArenaStageStart(challenge, stage, layout, level);
}

void onGameEnd(void* self, uint32_t challenge, int32_t count, const char* reason)
{
    static_cast<CInMatchAnalytics*>(self)->onArenaGameEnd(challenge, count, reason);
}

void onOffered(void* self, uint32_t challenge, uint32_t stage, const char* flex1, const char* hex1, const char* flex2,
               const char* hex2, const char* flex3, const char* hex3)
{
    // Flex and hex alternate: the first offer is at 0 and 1, the second at 2 and 3, the third at 4
    // and 5. onArenaFlexHexOffered relies on this order.
    const char* const choices[6] = {flex1, hex1, flex2, hex2, flex3, hex3};
    static_cast<CInMatchAnalytics*>(self)->onArenaFlexHexOffered(challenge, stage, choices);
}

void onChosen(void* self, uint32_t challenge, uint32_t stage, const char* flex, const char* hex)
{
    static_cast<CInMatchAnalytics*>(self)->onArenaFlexHexChosen(challenge, stage, flex, hex);
}

} // namespace

uint32_t CInMatchAnalytics::sTypeIndex = kNoTypeIndex;

void CInMatchAnalytics::registerType()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    // The last argument is the capacity: room for 4 of these components.
    registerComponentClass<CInMatchAnalytics>(*registry, "CInMatchAnalytics", 4);
    registry->addMessageHandler(ActorLifecycle::kMsgActorDied, &CInMatchAnalytics::onMessage);
}

// The variadic arguments are not read, so no va_list is opened. The component is cast with a class
// check, and one of another class is ignored.
void CInMatchAnalytics::onMessage(Component* component, uint32_t key, ...)
{
    // The death message's payload is not needed.
    if (key == ActorLifecycle::kMsgActorDied)
        if (auto* analytics = componentAs<CInMatchAnalytics>(component))
            analytics->onActorDeath();
}

// Each subscription hands the bus a raw pointer to this component, so the object must stay at its
// address until the destructor has removed them.
CInMatchAnalytics::CInMatchAnalytics()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, Kiv::Solvane::ProgressionStore::kSaveGameState, &onSave, 0, kSubscriber,
                  "gameEvent_SaveGameState");
    bus.subscribe(this, Kiv::Solvane::kEventArenaGameStart, &onGameStart, 0, kSubscriber, "gameEvent_ArenaGameStart");
    bus.subscribe(this, Kiv::Solvane::kEventArenaStageStart, &onStageStart, 0, kSubscriber,
                  "gameEvent_ArenaStageStart");
    bus.subscribe(this, Kiv::Solvane::kEventArenaGameEnd, &onGameEnd, 0, kSubscriber, "gameEvent_ArenaGameEnd");
    bus.subscribe(this, Kiv::Solvane::kEventArenaFlexHexOffered, &onOffered, 0, kSubscriber,
                  "gameEvent_ArenaFlexHexOffered");
    bus.subscribe(this, Kiv::Solvane::kEventArenaFlexHexChosen, &onChosen, 0, kSubscriber,
                  "gameEvent_ArenaFlexHexChosen");
}

// Removes every subscription made under this pointer; otherwise the next event would call into a
// destroyed component.
CInMatchAnalytics::~CInMatchAnalytics() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

// Does not return null or an empty text: a missing actor, pool, definition, hero entry or name
// gives "Unknown", so callers pass the result straight on.
const char* CInMatchAnalytics::getHeroName() const
{
    // The actor's definition names the hero through the hero list, whose
    // entries name their heroes' actor records.
    const CActor* actor = findActor(const_cast<CInMatchAnalytics*>(this));
    const DefinitionPools* pools = getDefinitionPools();
    // The definition must exist in the pools before the hero list is searched for its id.
    if (!actor || !pools || !pools->find(0, actor->mDefinitionId, nullptr))
        return "Unknown";
    const void* hero = Kiv::Solvane::HeroList::findBySymbol(&actor->mDefinitionId);
    const char* name = hero ? Kiv::Solvane::HeroList::nameOf(hero) : nullptr;
    return name && *name ? name : "Unknown";
}

// Reads the statistics anew at each call, so the result fits the moment of the event and not the
// last save. A negative count is carried in the unsigned slot by wrapping: -3 is stored as
// 4294967293 and reads as -3 again when taken as a signed 32-bit value.
CInMatchAnalytics::RunCurrencies CInMatchAnalytics::readRunCurrencies() const
{
    RunCurrencies currencies;
    const CActor* actor = findActor(const_cast<CInMatchAnalytics*>(this));
    const auto* info = actor ? findChild<Kiv::Solvane::CPlayerInfo>(actor) : nullptr;
    // Without an actor or player info the result goes back as constructed, and the event is still
    // sent.
    if (!info)
        return currencies;
    // Counts are reported as signed values: the unsigned slots carry them.
    for (const TallySlot& slot : kTallySlots)
        currencies.mTally.mCounts[slot.mRow][slot.mSource] =
            static_cast<uint32_t>(Kiv::Solvane::clampedInt(info->mRunStats.getValue(slot.mAttribute, 0)));
    currencies.mRevives = Kiv::Solvane::clampedInt(info->mRunStats.getValue(kStatRevives, 0));
    return currencies;
}

uint32_t CInMatchAnalytics::countPlayerActors()
{
    // Until the class is registered there is no index to query by, so the answer is 0.
    if (CActor::sTypeIndex == kNoTypeIndex)
        return 0;
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryMaskEqual;
    query.mTypeIndex = CActor::sTypeIndex;
    // Mask and value are the same bit, so the query selects the actors that have the flag set and
    // leaves out other actors.
    query.mMask = kPlayerActorFlag;
    query.mValue = kPlayerActorFlag;
    Component* found[kMaxPartySize];
    // Only the number is used; the collected pointers are discarded. The array size is passed
    // along so that the collection cannot write past its 16 entries.
    return query.collect(found, kMaxPartySize);
}

// Counts player infos instead of flagged actors, without an upper limit. The arena events use this
// number, while the chapter phase event uses countPlayerActors.
uint32_t CInMatchAnalytics::countPlayerInfos()
{
    if (Kiv::Solvane::CPlayerInfo::sTypeIndex == kNoTypeIndex)
        return 0;
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = Kiv::Solvane::CPlayerInfo::sTypeIndex;
    return query.count();
}

// Works as a change detector over repeated saves: one with the same chapter, phase and room index
// sends none of the start or challenge events. The checks run from chapter to phase to room, and
// each stores its new value before sending, so a later event in the same call already carries the
// new chapter and phase.
void CInMatchAnalytics::onSaveGameState(const Kiv::Solvane::GameStateRecord& state)
{
    const Kiv::Solvane::RunRecord& level = state.mLevel;
    // The index is signed and the count is widened to 64 bits, so the range test below compares
    // signed values: with 5 elements, -1 and 5 are refused and 4 is accepted.
    const int64_t elements = level.mRoomSequenceElements.count();
    const int32_t index = level.mCurrentRoomSequenceIndex;
    // A save of a run in progress only, with its room inside the sequence:
    // the record may come from the wire.
    if (elements == 0 || index < 0 || index >= elements)
        return;
    const int32_t chapter = level.mCurrentChapter;
    // The phase belongs to the current room's entry in the sequence, whereas the chapter is a
    // field of the run itself. The range test above makes this access valid.
    const int32_t phase = level.mRoomSequenceElements[static_cast<uint32_t>(index)].mChapterState;
    const int32_t shimmering = Kiv::Solvane::RunRules::countActivatedShimmering();
    // Stored in the member on every accepted save, changed or not, because onActorDeath reports it
    // later without a record at hand.
    mNumAttempts = Kiv::Solvane::clampedInt(state.mLifetime.mStats.getValue(kStatAttempts, 0));
    const RunCurrencies currencies = readRunCurrencies();
    const uint32_t attempts = static_cast<uint32_t>(mNumAttempts);

    if (chapter != mChapterId) {
        mChapterId = chapter;
        Events::chapterStart(static_cast<uint32_t>(mChapterId), attempts);
    }
    if (phase != mChapterPhase) {
        mChapterPhase = phase;
        Events::chapterPhaseStart(static_cast<uint32_t>(mChapterId), static_cast<uint32_t>(mChapterPhase), attempts,
                                  getHeroName(), currencies.mTally, countPlayerActors());
    }
    // Challenges are looked at only when the room index changes, so further saves in the same room
    // do not report them again.
    if (index != mRoomSequenceIndex) {
        mRoomSequenceIndex = index;
        if (level.mCurrentRoomChallenge == kChallengeMainBoss)
            Events::mainBossChallengeElected(static_cast<uint32_t>(mChapterId));
        else if (level.mCurrentRoomChallenge == kChallengeMiniboss)
            Events::minibossChallengeElected(
                static_cast<uint32_t>(level.mRoomSequenceElements[static_cast<uint32_t>(index)].mRoomId),
                static_cast<uint32_t>(mChapterId));
        // Sits inside the room check: a count that changes while the hero stays in a room is
        // noticed at the next change of room index.
        if (shimmering != mShimmeringCount) {
            mShimmeringCount = shimmering;
            Events::shimmeringPortalChallengeElected(static_cast<uint32_t>(mShimmeringCount),
                                                     static_cast<uint32_t>(level.mCurrentRoomShimmering),
                                                     static_cast<uint32_t>(mChapterId),
                                                     static_cast<uint32_t>(mChapterPhase));
        }
    }
    // mRoomSequenceIndex equals the accepted index here, so it is inside
    // the sequence.
    if (level.mRoomState == kRoomStateCleared &&
        level.mRoomSequenceElements[static_cast<uint32_t>(mRoomSequenceIndex)].mRoomType == kRoomTypeChapterEnd)
        Events::chapterEnd(static_cast<uint32_t>(mChapterId), attempts, currencies.mTally);
}

// The chapter, phase and attempt count come from the last accepted save, and the coins and revives
// are read now. Before any accepted save the three members still hold their initial values.
void CInMatchAnalytics::onActorDeath()
{
    const RunCurrencies currencies = readRunCurrencies();
    Events::playerDied(static_cast<uint32_t>(mChapterId), static_cast<uint32_t>(mChapterPhase),
                       static_cast<uint32_t>(mNumAttempts), currencies.mTally, currencies.mRevives);
}

void CInMatchAnalytics::onArenaGameStart(uint32_t challengeId)
{
    // Sent without a coin tally, so the run statistics are not read here.
    Events::arenaGameStart(challengeId, getHeroName(), countPlayerInfos());
}

void CInMatchAnalytics::onArenaStageStart(uint32_t challengeId, uint32_t stageIndex, const char* layout,
                                          uint32_t playerLevel)
{
    const RunCurrencies currencies = readRunCurrencies();
    // layout comes from the event and may be null, so it goes through orEmpty; the hero name needs
    // no such step.
    Events::arenaStageStart(challengeId, stageIndex, orEmpty(layout), playerLevel, getHeroName(), currencies.mTally,
                            countPlayerInfos());
}

void CInMatchAnalytics::onArenaGameEnd(uint32_t challengeId, int32_t count, const char* reason)
{
    const RunCurrencies currencies = readRunCurrencies();
    // The reason comes before the count here, the other way round from the parameters of this
    // method. The cast keeps the bits of a negative count.
    Events::arenaGameEnd(challengeId, orEmpty(reason), static_cast<uint32_t>(count), currencies.mTally);
}

void CInMatchAnalytics::onArenaFlexHexOffered(uint32_t challengeId, uint32_t stageIndex, const char* const choices[6])
{
    // A choice that was not offered may arrive as null and is sent as an empty text, so the six
    // positions stay in place.
    Events::arenaFlexHexOffered(challengeId, stageIndex, getHeroName(), orEmpty(choices[0]), orEmpty(choices[1]),
                                orEmpty(choices[2]), orEmpty(choices[3]), orEmpty(choices[4]), orEmpty(choices[5]));
}

void CInMatchAnalytics::onArenaFlexHexChosen(uint32_t challengeId, uint32_t stageIndex, const char* flex,
                                             const char* hex)
{
    // Flex and hex are replaced separately, so one missing text does not affect the other.
    Events::arenaFlexHexChosen(challengeId, stageIndex, getHeroName(), orEmpty(flex), orEmpty(hex));
}

} // namespace Kiv::Gameplay
