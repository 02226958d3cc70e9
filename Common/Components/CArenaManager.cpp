// Starting a challenge: its room lists, encounter pools and scaling, the
// stage list, and the picks of encounters and rooms.
#include "Common/Components/CArenaManager.h"

#include "Common/Components/ArenaManagerSupport.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <iterator>

namespace Kiv::Solvane {

// Stays at kNoTypeIndex until a real index is assigned; findArenaManager searches the level's
// children with it, so the lookup depends on that assignment having happened.
uint32_t CArenaManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CArenaManager::~CArenaManager() = default;

namespace {

using namespace ArenaManagerSupport;

// Appends {reference name, layout} for every reference whose layout exists.
void loadRooms(Kiv::Base::Array<ArenaRoomEntry>& rooms, const DesignRecord& roomSet, uint32_t listOffset)
{
    // Clearing first makes a new start replace the list rather than add to it.
    rooms.clear();
    // The list carries no count here: the first null entry ends it.
    for (uint32_t i = 0;; ++i) {
        const void* entry = roomSet.listAt(listOffset, i);
        if (!entry)
            break;
        const char* name = ArenaRecords::referenceName(roomSet, listOffset, i);
        const DesignRecord layout = ArenaRecords::findNamed(name, DesignTypes::gArenaRoomLayout);
        // References without a layout are dropped, so an index into rooms need not match the index
        // in the design list.
        if (layout.isValid())
            rooms.add(ArenaRoomEntry{name, layout});
    }
}

// From a room list: at random or in turn with the list's cursor.
std::string pickFromRooms(const Kiv::Base::Array<ArenaRoomEntry>& rooms, uint32_t random, uint32_t& cursor)
{
    // Both ways of choosing below index the array and need at least one room.
    if (rooms.empty())
        return {};
    if (random)
        return rooms[uint32_t(GameRandom::pick(int(rooms.count())))].mName;
    // The wrap is checked on use, not after the increment, so a cursor left over from a longer
    // list also restarts at 0. With three rooms the calls return 0, 1, 2 and then 0 again.
    if (cursor >= rooms.count())
        cursor = 0;
    return rooms[cursor++].mName;
}

} // namespace

CArenaManager* findArenaManager()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    return level ? Kiv::Gameplay::componentAs<CArenaManager>(Kiv::Gameplay::findChildOfType(level, CArenaManager::sTypeIndex))
                 : nullptr;
}

void CArenaManager::startFromSelection()
{
    // Without a holder the value already in mSelectedChallenge is kept and can still start a
    // challenge.
    if (ArenaChallengeSelection::exists())
        mSelectedChallenge = ArenaChallengeSelection::selected();
    if (mSelectedChallenge != 0)
        startChallenge(mSelectedChallenge);
}

// Looks up the challenge and its room set, fills rooms and pools, builds the stage list from them,
// resets the scaling, then starts the room logics and reports the start. The steps depend on each
// other in that order.
void CArenaManager::startChallenge(uint32_t challengeId)
{
    // An id of 0 is turned away here only while a holder exists; without one it goes on to the
    // record lookup.
    if (ArenaChallengeSelection::exists() && challengeId == 0)
        return;
    const DesignRecord challenge = ArenaRecords::find(challengeId, DesignTypes::gArenaChallenge);
    // Nothing has been written yet, so an unknown id leaves a running challenge as it was.
    if (!challenge.isValid())
        return;
    // This must test the old id, before the next assignment overwrites it: a first start finds 0
    // and has no previous room to clean up.
    if (mActiveChallenge != 0)
        startLevelLogic("Arena_Cleanup_Previous_Room");
    mActiveChallenge = challengeId;
    mRoomSetIndex = 0;
    // While the respawn locator is the shop's, getBoundsName answers with the break bounds.
    mRespawnLocator = kShopEntryLocator;

    // Only the first room set reference is used, in step with mRoomSetIndex being 0.
    const DesignRecord roomSet = ArenaRecords::findNamed(
        ArenaRecords::referenceName(challenge, ArenaChallengeLayout::kRoomSets, 0), DesignTypes::gArenaRoomSet);
    if (!roomSet.isValid())
        return;
    mRulesNameHash = Kiv::Base::hashFnv1a(challenge.readText(ArenaChallengeLayout::kRulesName));

    // Rooms, pools and the pools' random flags have to be in place before buildStageSequence,
    // because the generators draw from them while they append stages.
    loadRoomLists(roomSet);
    // The pools lie back to back in the record, so pool 2 starts two pool sizes after kPools.
    // Their order is the one pickEncounter counts on.
    for (uint32_t pool = 0; pool < kPoolCount; ++pool)
        loadEncounterPool(roomSet.embedded(ArenaRoomSetLayout::kPools + pool * ArenaEncounterPoolLayout::kSize,
                                           ArenaEncounterPoolLayout::kSize),
                          pool);
    for (uint32_t pool = 0; pool < kPoolCount; ++pool)
        mPoolRandom[pool] = roomSet.readU32(ArenaRoomSetLayout::kPools + pool * ArenaEncounterPoolLayout::kSize
                                            + ArenaEncounterPoolLayout::kRandom);
    buildStageSequence(roomSet);

    const DesignRecord scaling = roomSet.embedded(ArenaRoomSetLayout::kScaling, ArenaScalingLayout::kSize);
    // Each group is three consecutive 4-byte floats, so index 1, health, sits 4 bytes into its
    // group. The current scaling starts again from the base, which drops any growth from an
    // earlier challenge.
    for (uint32_t i = 0; i < 3; ++i) {
        mScalingBase[i] = scaling.readF32(ArenaScalingLayout::kBase + 4 * i);
        mScalingStep[i] = scaling.readF32(ArenaScalingLayout::kStep + 4 * i);
        mScalingCap[i] = scaling.readF32(ArenaScalingLayout::kCap + 4 * i);
        mCurrentScaling[i] = mScalingBase[i];
    }
    // Started only now so that a logic reading the manager finds this challenge's stages and
    // scaling.
    startArenaLogics();
    sendGameStart(analyticsChallengeId(challenge));
}

// The two flags choose between random and in-turn picks for the combat and special lists. Shops
// have no such flag because the picks here take the first shop room.
void CArenaManager::loadRoomLists(const DesignRecord& roomSet)
{
    mRandomCombatRooms = roomSet.readU32(ArenaRoomSetLayout::kRandomCombatRooms);
    mRandomSpecialRooms = roomSet.readU32(ArenaRoomSetLayout::kRandomSpecialRooms);
    loadRooms(mShopRooms, roomSet, ArenaRoomSetLayout::kShopRooms);
    loadRooms(mCombatRooms, roomSet, ArenaRoomSetLayout::kCombatRooms);
    loadRooms(mSpecialRooms, roomSet, ArenaRoomSetLayout::kSpecialRooms);
}

void CArenaManager::loadEncounterPool(const DesignRecord& pool, uint32_t poolIndex)
{
    if (poolIndex >= kPoolCount)
        return;
    Kiv::Base::Array<ArenaEncounterChoice>& choices = mPools[poolIndex];
    choices.clear();
    for (uint32_t i = 0;; ++i) {
        const DesignRecord entry = ArenaRecords::element(pool, ArenaEncounterPoolLayout::kEntries, i,
                                                         ArenaEncounterPoolEntryLayout::kSize);
        if (!entry.isValid())
            break;
        const DesignRecord encounter = ArenaRecords::findNamed(
            entry.readText(ArenaEncounterPoolEntryLayout::kEncounter), DesignTypes::gArenaEncounterEntry);
        // A missing encounter costs only its own entry, whereas an invalid entry above marks the
        // end of the pool.
        if (!encounter.isValid())
            continue;
        const char* name = encounter.readText(ArenaEncounterEntryLayout::kName);
        // An empty name is how the picks report that there is no encounter, so a nameless one must
        // not enter the pool.
        if (!name || !*name)
            continue;
        ArenaEncounterChoice choice;
        choice.mName = name;
        choice.mMovementSpeed = encounter.readF32(ArenaEncounterEntryLayout::kMovementSpeed);
        choice.mHealth = encounter.readF32(ArenaEncounterEntryLayout::kHealth);
        choice.mDamage = encounter.readF32(ArenaEncounterEntryLayout::kDamage);
        for (uint32_t room = 0;; ++room) {
            if (!entry.listAt(ArenaEncounterPoolEntryLayout::kRooms, room))
                break;
            const char* roomName = ArenaRecords::referenceName(entry, ArenaEncounterPoolEntryLayout::kRooms, room);
            // A room without a name is kept as an empty string; if it is drawn,
            // appendGeneratedStage falls back to pickRoom.
            choice.mRooms.add(roomName ? roomName : "");
        }
        choices.add(std::move(choice));
    }
}

// Stages listed in the room set take precedence; a generator runs only if the list is still empty
// after reading them.
void CArenaManager::buildStageSequence(const DesignRecord& roomSet)
{
    for (uint32_t i = 0;; ++i) {
        const DesignRecord explicitStage = ArenaRecords::element(roomSet, ArenaRoomSetLayout::kSequence, i,
                                                                 ArenaSequenceStageLayout::kSize);
        if (!explicitStage.isValid())
            break;
        // Only type, encounter and room are read, so the three modifiers of an explicit stage keep
        // their default of 1.
        ArenaStage stage;
        stage.mType = static_cast<ArenaStageType>(explicitStage.readU32(ArenaSequenceStageLayout::kType));
        stage.mEncounterName = textOf(explicitStage.readText(ArenaSequenceStageLayout::kEncounter));
        stage.mRoomName = textOf(explicitStage.readText(ArenaSequenceStageLayout::kRoom));
        mStages.add(std::move(stage));
    }
    if (mStages.empty()) {
        const DesignRecord config = roomSet.embedded(ArenaRoomSetLayout::kConfig, ArenaConfigLayout::kSize);
        if (config.readBool(ArenaConfigLayout::kCountDriven))
            generateByRuns(config);
        else
            generateBySegments(config);
    }
    // The index and the copy in mCurrentStage describe the same stage and have to change together;
    // the level variable then publishes the index.
    mCurrentStageIndex = 0;
    // A generator configured for no stage leaves the list empty: the
    // current stage is then no stage at all.
    mCurrentStage = mStages.empty() ? ArenaStage() : mStages[0];
    LevelVariables::setInt(kScriptVar_Arena_StageIndex, int32_t(mCurrentStageIndex));
}

void CArenaManager::startArenaLogics()
{
    static const char* const kNames[] = {"Arena_Room_Management", "ArenaMode_RoomInitializer",
                                         "Arena_OnRoundCompleteForceTransition", "Arena_Debug"};
    // Names and handles share the index i below, so adding a name without widening mArenaLogics
    // fails to compile.
    static_assert(std::size(kNames) == std::size(decltype(mArenaLogics){}));
    for (Kiv::Gameplay::WeakHandle& handle : mArenaLogics) {
        // The handles are weak: a logic that is already gone resolves to null and needs no stop.
        if (auto* previous = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(handle.resolve()))
            previous->stop();
        handle.reset();
    }
    for (size_t i = 0; i < std::size(kNames); ++i) {
        Kiv::Gameplay::CLevelLogic* logic = createLevelLogic();
        // A logic that cannot be created leaves its handle empty, and the remaining ones are still
        // started.
        if (!logic)
            continue;
        // Stored before the start, so code running inside start already finds the logic in
        // mArenaLogics.
        mArenaLogics[i].set(logic);
        logic->start(nullptr, Kiv::Base::hashFnv1a(kNames[i]));
    }
}

void CArenaManager::appendGeneratedStage(ArenaStageType type)
{
    // The picks are made before the first-stage test below, so they advance cursors and random
    // numbers even where their result is not used.
    ArenaEncounterChoice encounter = pickEncounter(type);
    std::string room;
    if (!encounter.mName.empty() && !encounter.mRooms.empty())
        room = encounter.mRooms[uint32_t(GameRandom::pick(int(encounter.mRooms.count())))];
    // Reached when there is no encounter, as for shops, when the encounter names no rooms, or when
    // the drawn name is empty.
    if (room.empty())
        room = pickRoom(type);

    ArenaStage stage;
    stage.mType = type;
    if (mStages.empty()) {
        stage.mRoomName = mShopRooms.empty() ? std::string() : mShopRooms[0].mName;
    } else {
        stage.mEncounterName = std::move(encounter.mName);
        stage.mMovementSpeed = encounter.mMovementSpeed;
        stage.mHealth = encounter.mHealth;
        stage.mDamage = encounter.mDamage;
        stage.mRoomName = std::move(room);
    }
    mStages.add(std::move(stage));
}

ArenaEncounterChoice CArenaManager::pickEncounter(ArenaStageType type)
{
    switch (type) {
    case ArenaStageType::PreferredCombat:
        return pickFromPool(0);
    case ArenaStageType::Combat:
        return pickFromPool(1);
    case ArenaStageType::Miniboss:
        return pickFromPool(2);
    case ArenaStageType::Boss:
        return pickFromPool(3);
    // Shops and the remaining types have no pool; the empty name tells the caller so.
    default:
        return {};
    }
}

// Returns a copy, which lets appendGeneratedStage move the name out without emptying the pool's
// entry.
ArenaEncounterChoice CArenaManager::pickFromPool(uint32_t poolIndex)
{
    if (poolIndex >= kPoolCount || mPools[poolIndex].empty())
        return {};
    const Kiv::Base::Array<ArenaEncounterChoice>& pool = mPools[poolIndex];
    if (mPoolRandom[poolIndex])
        return pool[uint32_t(GameRandom::pick(int(pool.count())))];
    // Each pool has its own cursor, so draws from one do not shift the turn of another: two
    // entries give 0, 1, 0, 1.
    uint32_t& cursor = mPoolCursors[poolIndex];
    if (cursor >= pool.count())
        cursor = 0;
    return pool[cursor++];
}

std::string CArenaManager::pickRoom(ArenaStageType type)
{
    switch (type) {
    case ArenaStageType::Shop:
        return mShopRooms.empty() ? std::string() : mShopRooms[0].mName;
    case ArenaStageType::Combat:
    case ArenaStageType::PreferredCombat:
        // Combats without any combat room borrow from the special rooms through the fallthrough.
        if (!mCombatRooms.empty())
            return pickFromRooms(mCombatRooms, mRandomCombatRooms, mCombatRoomCursor);
        [[fallthrough]];
    case ArenaStageType::Miniboss:
    case ArenaStageType::Boss:
        if (!mSpecialRooms.empty())
            return pickFromRooms(mSpecialRooms, mRandomSpecialRooms, mSpecialRoomCursor);
        // Minibosses and bosses borrow a combat room when there is no special one. With both lists
        // empty pickFromRooms returns an empty name.
        return pickFromRooms(mCombatRooms, mRandomCombatRooms, mCombatRoomCursor);
    default:
        return {};
    }
}

DesignRecord CArenaManager::findRoom(const ArenaStage& stage) const
{
    const Kiv::Base::Array<ArenaRoomEntry>* rooms = nullptr;
    switch (stage.mType) {
    case ArenaStageType::Shop:
        rooms = &mShopRooms;
        break;
    case ArenaStageType::Miniboss:
    case ArenaStageType::Boss:
        rooms = &mSpecialRooms;
        break;
    case ArenaStageType::Combat:
    case ArenaStageType::PreferredCombat:
        rooms = &mCombatRooms;
        break;
    default:
        return {};
    }
    // Names are compared exactly and the first match wins, so a later room with the same name is
    // not reached.
    for (const ArenaRoomEntry& entry : *rooms)
        if (entry.mName == stage.mRoomName)
            return entry.mLayout;
    return {};
}

DesignRecord CArenaManager::currentStageRoom() const
{
    return mCurrentStageIndex < mStages.count() ? findRoom(mStages[mCurrentStageIndex]) : DesignRecord();
}

DesignRecord CArenaManager::nextStageRoom() const
{
    // Widened before adding: in 32 bits an index of 0xffffffff would wrap to 0 and give the first
    // stage's room.
    const uint64_t next = uint64_t(mCurrentStageIndex) + 1;
    return next < mStages.count() ? findRoom(mStages[uint32_t(next)]) : DesignRecord();
}

} // namespace Kiv::Solvane
