/*
 * Answers what the flow of a run asks about the current game mode, chapter, arena stage, save and
 * session, and carries out small steps of that flow. Mode questions read the current mode's design
 * record, which is empty without a mode and so yields 0 or false; chapter and save checks combine
 * it with level variables. Pets, reward requests, ability focus and the removal of players go
 * through actions that are built on the stack and executed at once, pets on the server only. The
 * direct-start flag is the one piece of mutable state held here; the rest lives in components,
 * script memory and the session globals.
 */
#include "Common/Helpers/RogueHelpers.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Kiv::Solvane {

namespace {

// The level variable that isSaveMismatch compares with the save compatibility of the current mode.
constexpr uint32_t kRunSaveCompatibility = 0x8311ddd6;
constexpr uint32_t kMorthaneNarrativeVictory = 257;

// The current mode's record; empty (every field 0) without a mode.
DesignRecord modeRecord()
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    return mode ? mode->record() : DesignRecord();
}

// Plain FNV-1a, each byte sign-extended before the exclusive-or.
uint32_t hashSignExtended(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* at = text; *at; ++at) {
        // For ASCII text the result equals plain FNV-1a. A byte from 0x80 up also flips the upper
        // 24 bits, as 0xE9 enters as 0xFFFFFFE9, so keys of such text match only when both sides
        // hash this way.
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*at)));
        hash *= 16777619u;
    }
    return hash;
}

int32_t gDirectStart = 0;

const char kSaveInvalidated[] = "\n\nSAVE GAME INVALIDATED DUE TO ENTERING A DIFFERENT CHAPTER THAN THE SAVE\n"
                                "This can happen when using play menu entries to directly go to a chapter\n\n";
const char kHostLeft[] = "\n\n\nTHE HOST HAS LEFT\nSo long, and thanks for all the fish\n\n";

} // namespace

namespace GameModeHelpers {

// Without a mode this is 0, which none of the kind tests below matches.
int32_t modeKind() { return modeRecord().readI32(GameModeLayout::kModeKind); }
bool isRooftopsChapter() { return modeKind() == 5; }
bool isSubLair() { return modeKind() == 9; }
bool isArenaDocks() { return modeKind() == 10; }
bool isArenaCity() { return modeKind() == 11; }
bool isArenaSewers() { return modeKind() == 12; }
bool isArenaKindCallback() { return isArenaKind(); }
bool hasModeVariant() { return modeRecord().readI32(GameModeLayout::kModeVariant) != 0; }
bool hasModeVariantOrIsArenaKind() { return hasModeVariant() || isArenaKind(); }
bool flag564() { return modeRecord().readBool(GameModeLayout::kFlag564); }
bool flag568() { return modeRecord().readBool(GameModeLayout::kFlag568); }
bool flag569() { return modeRecord().readBool(GameModeLayout::kFlag569); }
bool isTutorialMode() { return flag564(); }

bool returnToSameChapterOnDefeat()
{
    // The flag is asked of the mode object and not of its record, so the empty record does not
    // cover a missing mode and the pointer needs its own test.
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    return mode && mode->companionFlag(GameModeCompanion::kReturnToSameChapterOnDefeat);
}

bool isUnlockAll()
{
    // The level variable can only add the unlock: 1 switches it on in any mode, while other values
    // leave the decision to the mode's record and cannot switch it off.
    if (LevelVariables::getInt(kUnlockAllVariable, 0) == 1)
        return true;
    return modeRecord().readBool(GameModeLayout::kUnlockAll);
}

} // namespace GameModeHelpers

namespace ChapterHelpers {

bool isLateChapter()
{
    const int32_t chapter = LevelVariables::getInt(RogueVar_CurrentChapter, 0);
    return chapter == 3 || chapter == 4;
}

// Chapter 3 takes the name two places after kModeSewers. Chapter 0 and those above 5 lead to the
// home lair, whose name depends on the player's progress.
const char* chapterModeName(uint32_t chapter)
{
    // Chapters 1 to 5 follow the tutorial lair in the statics' name table.
    if (chapter >= 1 && chapter <= 5)
        return GameStatics::gameModeName(kModeSewers + (chapter - 1)).c_str();
    return homeLairModeName();
}

const char* homeLairModeName() { return GameStatics::homeLairMode(static_cast<uint32_t>(homeLairStage())).c_str(); }

int32_t homeLairStage()
{
    // Halves round away from zero, so an attribute of 2.5 already gives stage 3.
    const float rounded = std::round(PlayerProgression::attribute(kMorthaneNarrativeVictory));
    if (!(rounded > 0.0f))
        return 0; // NaN too
    // The limit is applied before the cast, because converting a float beyond the int range is
    // undefined. The result stays within 0 to 8, the range that homeLairModeName passes on as an
    // unsigned index.
    return rounded >= 8.0f ? 8 : static_cast<int32_t>(rounded);
}

const char* subLairModeName() { return "*GameMode_SubLair_Base*"; }

// Null and empty text give key 0 instead of the start value of the hash.
uint32_t chapterMapKey(const char* symbol) { return symbol && *symbol ? hashSignExtended(symbol) : 0; }

EncounterChapterMap encounterChapterMap()
{
    uint32_t key = 0;
    // In kind 8 the arena's rules choose the map, so the key comes from the arena manager and the
    // mode's own text is ignored. In other kinds the text is hashed with the sign-extending
    // variant.
    if (GameModeHelpers::modeKind() == 8) {
        const CArenaManager* arena = findArenaManager();
        key = arena ? arena->mRulesNameHash : 0;
    } else {
        key = chapterMapKey(modeRecord().readText(GameModeLayout::kChapterMap));
    }
    EncounterChapterMap map;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    const DesignRecord record = DesignRecord::ofType(data, type, DesignTypes::gEncounterChapterMap.value);
    // The size is tested before the copy, as a shorter record would make memcpy read past its end.
    // On failure the caller gets the map as constructed, and the log line shows the key that
    // failed, 0 included.
    if (!record.isValid() || record.size() < sizeof map.mBytes) {
        KIV_LOG(Kiv::Base::kLogError, "encounterChapterMap: no encounter chapter map with key 0x%08x", key);
        return map;
    }
    std::memcpy(map.mBytes, record.data(), sizeof map.mBytes);
    return map;
}

} // namespace ChapterHelpers

namespace PlayMenu {

int32_t isDirectStart() { return gDirectStart; }

// The context is handed back untouched; the call's only effect is on the flag.
void* clearDirectStart(void* context)
{
    gDirectStart = 0;
    return context;
}

void setDirectStart(int32_t value) { gDirectStart = value; }

// Entries 1 and 22 clear the flag and every other number sets it, 0 included.
void pickEntry(uint32_t entry) { setDirectStart(entry == 1 || entry == 22 ? 0 : 1); }

} // namespace PlayMenu

namespace ArenaHelpers {

// The answer is whether the arena's current stage is its shop. Without an arena manager it is
// false, as it is for the next query.
bool isStage1()
{
    const CArenaManager* arena = findArenaManager();
    return arena && arena->isCurrentStageShop();
}

// Decided by the stage's type, miniboss or boss, and not by a stage number.
bool isStage3or4()
{
    const CArenaManager* arena = findArenaManager();
    return arena && (arena->mCurrentStage.mType == ArenaStageType::Miniboss || arena->mCurrentStage.mType == ArenaStageType::Boss);
}

} // namespace ArenaHelpers

namespace RunGuards {

bool isSaveMismatch()
{
    const DesignRecord mode = modeRecord();
    const int32_t compatibility = mode.readI32(GameModeLayout::kSaveCompatibility);
    // A missing mode also reads as 0 here, so without a mode the save counts as mismatched.
    if (compatibility == 0)
        return true;
    // Compatibility 1 ties the save to one chapter, with the mode kind serving as the chapter
    // number: kind 3 while the chapter variable says 2 is a mismatch. Passing this test is not
    // enough, since the saved value is still compared below.
    if (compatibility == 1) {
        const int32_t chapter = LevelVariables::getInt(RogueVar_CurrentChapter, 0);
        if (mode.readI32(GameModeLayout::kModeKind) != chapter) {
            KIV_LOG(Kiv::Base::kLogInfo, "%s", kSaveInvalidated);
            return true;
        }
    }
    // An unset variable reads as 0, and compatibility is not 0 at this point, so a run without a
    // saved value is a mismatch too.
    return LevelVariables::getInt(kRunSaveCompatibility, 0) != compatibility;
}

bool hasHostLeft(const Kiv::Gameplay::LevelLogicRunContext& context)
{
    if (!Kiv::Gameplay::CGameSession::findLive())
        return false;
    // The authority does not lose its host, so the question is only pursued on the other machines.
    if (SessionHelpers::isAuthority())
        return false;
    if (context.mSelection.count() == 0)
        return false;
    // Only the first selected entry is judged; further ones are ignored.
    Kiv::Gameplay::WeakHandle first = context.mSelection.handleIndex(0);
    const Kiv::Gameplay::Component* leaver = first.resolve();

    // Held by reference, so that when resolve drops a stale target, the handle in the session
    // globals is cleared as well.
    Kiv::Gameplay::WeakHandle& hostHandle = SessionGlobals::instance().hostPlayerHandle();
    if (hostHandle.target()) {
        const Kiv::Gameplay::Component* host = hostHandle.resolve();
        // The target was set before resolve, so an empty one now means that the host's object is
        // gone. A leaver that still resolves is then someone else and the answer is false; if
        // neither resolves, the two are taken as the same and the host has left.
        const bool stale = !hostHandle.target();
        if (stale) {
            if (leaver)
                return false;
        } else if (host != leaver) {
            return false;
        }
    } else if (leaver) {
        return false;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "%s", kHostLeft);
    return true;
}

} // namespace RunGuards

namespace PlayerIdentity {

bool localHeroMatchesLocalPlayer()
{
    Kiv::Gameplay::CActor* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0, false);
    const CPlayerInfo* info = hero ? PlayerInfo::find(hero) : nullptr;
    // The test for an empty id matters: without it a player whose id is not filled in yet would
    // match an equally empty local one.
    return info && !info->mPeerId.empty() && info->mPeerId == Kiv::Gameplay::ActorHelpers::getLocalPlayerUuid(0);
}

} // namespace PlayerIdentity

namespace KeyedDefinitions {

bool contains(uint32_t key)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    // Any record under the key counts, whatever its type; the type is fetched only because find
    // hands it out. Key 0 means no key and is refused before the lookup.
    return key != 0 && pools && pools->find(0, key, &type) != nullptr;
}

} // namespace KeyedDefinitions

namespace RunHelpers {

uint32_t clearRunEndMarkers(Kiv::Gameplay::LevelLogicRunContext&)
{
    constexpr size_t kMaxPlayers = 4;
    // The array is cleared first and bounds the search, so at most four players are handled.
    Kiv::Gameplay::Component* players[kMaxPlayers] = {};
    const uint32_t count = Kiv::Gameplay::enumerateComponents(players, kMaxPlayers, CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        // The player info is a child component. The script memory and the buff set that hold the
        // marker belong to its parent, so both are looked up from there, and an owner without one
        // of them still has the other reset.
        Kiv::Gameplay::Component* owner = players[i] ? players[i]->parent() : nullptr;
        if (Kiv::Gameplay::BehaviorMemory* memory = owner ? Kiv::Gameplay::findScriptMemory(owner) : nullptr) {
            Kiv::Gameplay::ScriptVariables::applyToTable(memory, 1, kRunEndMarker, int32_t(0));
        }
        // The same key counts on each artifact buff (equipping writes it).
        Kiv::Gameplay::CBuffSet* buffs = owner ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(owner) : nullptr;
        // Buffs without the equipped-artifact flag are passed over and keep what they store under
        // this key.
        for (Kiv::Gameplay::CBuff* buff = buffs ? buffs->mpFirst : nullptr; buff; buff = buff->mpNext)
            if ((Kiv::Gameplay::getWorldFlags(buff) & kEquippedArtifactFlag) != 0)
                Kiv::Gameplay::ScriptVariables::applyToTable(&buff->mVariables, 1, kRunEndMarker, int32_t(0));
    }
    // The result is 1 even when no player was found.
    return 1;
}

uint32_t currentPortalRecordKey() { return RoomQueries::portalModifierType(); }

bool newRunRequested() { return SessionGlobals::instance().mNewRunRequested != 0; }

uint32_t refreshRunState(Kiv::Gameplay::LevelLogicRunContext&)
{
    // The save is all this step does; the context is not used and the result does not depend on
    // what was saved.
    SavePoint::saveAll(0);
    return 1;
}

} // namespace RunHelpers

namespace SessionHelpers {

bool hasSessionObject()
{
    const Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    // A live session alone is not enough: it must also have its delegate.
    return session && session->getDelegate();
}

bool isAuthorityCallback() { return isAuthority(); }
bool authorityFlagCallback() { return authorityFlag(); }

} // namespace SessionHelpers

bool gameSessionModeQuery1()
{
    const Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    const Kiv::Gameplay::GameSessionDelegate* object = session ? session->getDelegate() : nullptr;
    return object && object->modeQuery(1);
}

namespace ChapterEvents {

void subscribeFlowEvent(void* subscriber, FlowHandler handler)
{
    // The handler is stored under the bus's general handler type. publishFlowEvent casts it back
    // to FlowHandler before the call, so both casts must name the same type; calling through a
    // different one is undefined.
    Kiv::Base::gGameEventBus.subscribeAny(subscriber, kFlowEvent,
                                          reinterpret_cast<Kiv::Base::EventBus::AnyHandler>(handler), 0, nullptr,
                                          nullptr);
}

// The second value runs through the subscribers in list order, each getting what the one before
// returned, while the first is passed through unchanged. With 5 and handlers that add 1 and then
// double, the result is 12; in the other order it would be 11. Without subscribers both values
// come back as given.
FlowValues publishFlowEvent(uint64_t first, uint64_t second)
{
    const Kiv::Base::EventBus::Subscriptions* list = Kiv::Base::gGameEventBus.find(kFlowEvent);
    uint64_t value = second;
    for (uint32_t i = 0; list && i < list->mCount; ++i) {
        const Kiv::Base::EventBus::Entry entry = list->mpEntries[i];
        value = reinterpret_cast<FlowHandler>(entry.mHandler)(entry.mpSubscriber, value);
    }
    return {first, value};
}

} // namespace ChapterEvents

namespace ActorHelpers {

namespace {

constexpr uint32_t kHealth = 0;
constexpr uint32_t kMaxHealth = 1;
constexpr uint32_t kMoveSpeed = 2;

const Kiv::Gameplay::CAttributeSet* attributesOf(Kiv::Gameplay::CActor* actor)
{
    return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
}

} // namespace

AttributeRange moveSpeedRange(Kiv::Gameplay::CActor* actor, float fallbackValue, float fallbackMinimum,
                              float fallbackMaximum, float extra)
{
    const Kiv::Gameplay::CAttributeSet* attributes = attributesOf(actor);
    // The fallbacks are used together or not at all: an actor with an attribute set takes value,
    // minimum and maximum from it, and only the extra comes from the caller in both cases.
    if (!attributes)
        return {fallbackValue, fallbackMinimum, fallbackMaximum, extra};
    AttributeRange range{0.0f, 0.0f, 0.0f, extra};
    range.mValue = attributes->mAttributes.getValue(kMoveSpeed, &range.mMinimum, &range.mMaximum);
    return range;
}

float maxHealth(Kiv::Gameplay::CActor* actor)
{
    const Kiv::Gameplay::CAttributeSet* attributes = attributesOf(actor);
    // The fallback is 1 and not 0, so a caller that divides by the maximum still can when the
    // attributes are missing.
    return attributes ? attributes->getValue(kMaxHealth) : 1.0f;
}

float healthFraction(Kiv::Gameplay::CActor* actor)
{
    static_assert(kHealth == 0 && kMaxHealth == 1, "the engine's fraction reads attributes 0 and 1");
    float fraction = 0.0f;
    // A missing actor and an engine call that reports failure both read as 0, which callers cannot
    // tell from an actor at zero health.
    return actor && Kiv::Gameplay::TaskSupport::healthFraction(actor, &fraction) ? fraction : 0.0f;
}

namespace {
// The actor's definition from the pools; an empty one without pools.
ActorDefinition definitionOf(Kiv::Gameplay::CActor* actor)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = actor && pools ? pools->find(0, actor->mDefinitionId, &type) : nullptr;
    return ActorDefinition::fromPool(data, type);
}
} // namespace

// These are the tags written in the actor's definition. Tags gained during play are not looked at,
// here or in definitionHasTag.
uint32_t definitionTagCount(Kiv::Gameplay::CActor* actor)
{
    if (!actor)
        return 0;
    const ActorDefinition definition = definitionOf(actor);
    return definition.record().listCount(ActorLayout::kTags);
}

bool definitionHasTag(Kiv::Gameplay::CActor* actor, uint32_t tag)
{
    if (!actor)
        return false;
    const ActorDefinition definition = definitionOf(actor);
    const DesignRecord& record = definition.record();
    const uint32_t count = record.listCount(ActorLayout::kTags);
    for (uint32_t i = 0; i < count; ++i) {
        // Each list entry is wrapped as a record of just four bytes, so the tag is read through
        // the same accessor as other design data.
        const DesignRecord entry(record.listAt(ActorLayout::kTags, i), sizeof(uint32_t));
        if (entry.readU32(0) == tag)
            return true;
    }
    return false;
}

uint32_t definitionSymbol(Kiv::Gameplay::EvalContext&, Kiv::Gameplay::CActor* actor)
{
    return actor ? actor->mDefinitionId : 0;
}

} // namespace ActorHelpers

namespace PetHelpers {

int32_t deployDrone(Kiv::Gameplay::CActor* owner, uint32_t definitionSymbol, uint32_t archetype)
{
    // A client gets 0 and creates nothing.
    if (!Kiv::Gameplay::isServer())
        return 0;
    // One pet to an owner: a drone the link would refuse is never made (it
    // would stand where it was spawned, no one's pet, and outlive the power).
    if (CPet* held = owner ? Kiv::Gameplay::findChild<CPet>(owner) : nullptr; held && held->pet()) {
        KIV_LOG(Kiv::Base::kLogWarning, "PetHelpers::deployDrone - the owner already has a pet; no second drone");
        return 0;
    }
    const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
    // The drone is first created at the origin and takes its real place only with the spawn action
    // below.
    Kiv::Gameplay::ActionActorCreate create(archetype, definitionSymbol, 0, 0, Kiv::Math::Vector3::kZero,
                                            facing, 0);
    create.execute(false);
    Kiv::Gameplay::CActor* drone = create.mActor.resolve();
    if (!drone)
        return 0;

    // Team first, then spawn, link and buff: the drone has its owner's side by the time it is
    // spawned, and the buff goes to an actor that is already spawned and linked. Without an owner
    // it has no team and stands at the origin.
    Kiv::Gameplay::ActionSetTeam team(drone, owner ? owner->mTeam : Kiv::Gameplay::CActor::kNoTeam);
    team.execute(false);
    Kiv::Gameplay::ActionActorSpawn spawn(drone, owner ? owner->getPosition() : Kiv::Math::Vector3::kZero, facing, 0);
    spawn.execute(false);
    ActionInitializePet link(owner, drone);
    link.execute(false);
    Kiv::Gameplay::ActionApplyBuff buff(owner, drone, kDroneDeployBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0,
                                        0);
    buff.execute(false);
    // The result tells whether the buff was applied, not whether a drone exists: 0 can also come
    // back after the drone was created and spawned.
    return buff.mbApplied;
}

void dismissPet(Kiv::Gameplay::CActor* owner)
{
    if (!Kiv::Gameplay::isServer())
        return;
    CPet* link = owner ? Kiv::Gameplay::findChild<CPet>(owner) : nullptr;
    Kiv::Gameplay::CActor* pet = link ? link->pet() : nullptr;
    if (!pet)
        return;
    // The link is emptied before the pet is destroyed, so the owner does not go on pointing at a
    // dying actor and the pet check in deployDrone lets a new one through. The pointer taken above
    // still serves for the id.
    link->mPet.reset();
    Kiv::Gameplay::ActionActorDestroy destroy(Kiv::Gameplay::getWorldId(pet), true);
    destroy.execute(false);
}

} // namespace PetHelpers

namespace RewardRequests {

namespace {

// The source number is the only difference between the two requests below: 1 for the room, 2 for
// the shop.
void request(Kiv::Gameplay::Component* player, uint8_t source)
{
    ActionRequestRewards action(Kiv::Gameplay::findActor(player), source);
    action.execute(false);
}

} // namespace

void requestRoomRewards(Kiv::Gameplay::Component* player) { request(player, 1); }
void requestShopRewards(Kiv::Gameplay::Component* player) { request(player, 2); }

} // namespace RewardRequests

namespace TutorialHelpers {

void focusAbility(Kiv::Gameplay::Component* player, uint32_t abilityNameHash)
{
    ActionFocusAbility action(Kiv::Gameplay::findActor(player), abilityNameHash);
    action.execute(false);
}

} // namespace TutorialHelpers

namespace SessionHelpers {

int32_t removeSelectedPlayers(Kiv::Gameplay::LevelLogicRunContext& context)
{
    constexpr uint8_t kHostLeft = 6;
    const uint32_t count = context.mSelection.count();
    for (uint32_t i = 0; i < count; ++i) {
        // A stale entry reads as null (and is cleared) and is skipped.
        Kiv::Gameplay::Component* actor = context.mSelection.actorAt(i);
        if (!actor)
            continue;
        // An actor without player info still sends a leave action, with an empty peer id.
        const CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(actor);
        Kiv::Gameplay::ActionPlayerLeave leave(info ? info->mPeerId.c_str() : "", 0, kHostLeft);
        leave.execute(false);
    }
    // Skipped entries are part of the result: three selected players, one of them stale, return 3
    // after two leave actions.
    return static_cast<int32_t>(count);
}

} // namespace SessionHelpers

namespace HudHelpers {

const char* abilitySlotName(uint32_t slot)
{
    static const char* const kNames[] = {"primary", "special", "tool", "dash"};
    // A slot past the last name gives empty text and not null, so the result can be used as a
    // string without a test.
    return slot < std::size(kNames) ? kNames[slot] : "";
}

int32_t layerForType(int32_t type)
{
    // Indexed by type: 2 gives layer 0 and 5 gives layer 2. Types 0 and 1 share layer 4 with every
    // type outside the table, negative ones included.
    static const int32_t kLayers[] = {4, 4, 0, 1, 3, 2};
    return type >= 0 && type < static_cast<int32_t>(std::size(kLayers)) ? kLayers[type] : 4;
}

bool maskBit(uint32_t mask, int32_t slot)
{
    // Slots count from the highest of the four bits: slot 0 is mask value 8 and slot 3 is mask
    // value 1. The range is tested first so that the shift stays between 0 and 3.
    return slot >= 0 && slot <= 3 && ((mask >> (3 - slot)) & 1) != 0;
}

} // namespace HudHelpers

namespace UpgradeCosts {

// In a list of three levels, index 2 is the last that can be priced; index 3 meets the null
// itself, and index 5 stops at it during the walk. In those cases the two outputs keep what the
// caller put in.
bool levelCost(const void* const* levels, uint32_t index, int32_t& currency, int32_t& amount)
{
    if (!levels)
        return false;
    // Walk no further than the entry asked for: the list ends at its null.
    for (uint32_t i = 0; i < index; ++i) {
        if (!levels[i])
            return false;
    }
    if (!levels[index])
        return false;
    const DesignRecord entry(levels[index], PermanentUpgradeLevelLayout::kSize);
    currency = entry.readI32(PermanentUpgradeLevelLayout::kCurrency);
    amount = entry.readI32(PermanentUpgradeLevelLayout::kAmount);
    // An unpriced level returns false after both outputs were written, so callers must go by the
    // result and not by the amount.
    return currency != kUnpricedCurrency;
}

} // namespace UpgradeCosts

} // namespace Kiv::Solvane
