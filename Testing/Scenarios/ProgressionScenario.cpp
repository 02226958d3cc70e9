// Saved progression along its main road: a host hero with statistics, play
// time, enhancements, an upgrade, level variables, a chapter plan with an
// unknown shimmering code and narrative facts is captured into the store,
// written as a compressed save file and read back; a fresh world applies it
// and restores the hero. The trace shows every gameplay action the restore
// applies, the loaded-state event, the migrated shimmering code, the
// parked enhancement written back by the next capture, and the ftue and
// narrative-bit callbacks.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Models/SaveFile.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivBase/World/WorldFrame.h"
#include "Testing/Scenarios/ProgressionSetup.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

constexpr uint32_t kFactKey = Kiv::Base::hashFnv1a("met_the_rat_king");
constexpr uint32_t kInteraction = Kiv::Base::hashFnv1a("ask_about_the_sewers");
// ProgressionSetup loads no definition of this name into pool 0, so an enhancement record that
// carries the hash cannot be resolved when the save is restored.
constexpr uint32_t kGhostDefinition = Kiv::Base::hashFnv1a("EnhDef_Ghost");

// Kept at namespace scope because onLoaded() is a plain function that ignores its argument.
// loadAndRestore() sets it back to zero before it subscribes, so the printed number covers one
// apply.
int gLoadedEvents = 0;
void onLoaded(void*) { ++gLoadedEvents; }

void setLevelInt(ProgressionSetup& setup, uint32_t key, int32_t value) { setup.mWorld.setLevelInt(key, value); }

// Writes straight into the level's variable table, while the integer helper goes through the test
// world's own setter. It dereferences mpLevel, so call it only once ready() has returned true.
void setLevelFloat(ProgressionSetup& setup, uint32_t key, float value)
{
    ScriptVariables::applyToTable(&setup.mWorld.mpLevel->mVariables, 1, key, value);
}

// The first world: a run in progress on the host hero, captured and saved.
void captureAndSave(ScenarioTrace& trace, const std::string& path)
{
    // Lives until the end of this function, so the first world is gone before loadAndRestore()
    // builds its own. What passes between the two is the file, besides the global store and
    // chapter plan, which the second half clears first.
    ProgressionSetup setup;
    if (!setup.ready()) {
        trace.line("capture world not ready");
        return;
    }
    GameStateRecord& store = *GameStateRecord::instance();
    // The store is a process-wide singleton. Assigning a default record drops whatever ran before,
    // so the counts traced below come from this capture.
    store = GameStateRecord();
    CActor* hero = setup.mpHero;
    CPlayerInfo* info = findChild<CPlayerInfo>(hero);
    findChild<CAttributeSet>(hero)->setBase(44, 1.0f);
    findChild<CAttributeSet>(hero)->setBase(0, 70.0f);
    // A statistic is addressed by an id and a context key. Key 0 is the plain entry, while id 11
    // is stored under a context, so both forms go through the save.
    info->mRunStats.setValue(2, 0, 40.0f);
    info->mRunStats.setValue(11, kTutorialLairContext, 3.0f);
    info->mLifetimeStats.setValue(18, 0, 5.0f);
    info->setKeyedField(kPlayerInfoField_RunTime, 120);
    // Play time has two parts: the 120 seconds already in the keyed field and the time since
    // joining. The join time must be set before the clock moves, because the 30 seconds that
    // follow are counted from it. Captured time_in_game is then 120 + 30 = 150.
    info->mJoinTime = PlayerInfo::realTime();
    ProgressionSetup::advance(30.0f);

    for (const auto& [buff, reward, level] : {std::tuple{ProgressionSetup::kEnhancementSwift,
                                                          ProgressionSetup::kSwiftDefinition, 2},
                                              std::tuple{ProgressionSetup::kEnhancementStone,
                                                          ProgressionSetup::kStoneDefinition, 1}}) {
        // One hash serves twice: it finds the reward definition and is handed on as the entry, so
        // the granted buff can refer back to its reward. That reference is what a later capture
        // writes as the enhancement's symbol.
        const uint32_t entry = Kiv::Base::hashFnv1a(reward);
        CSolvaneRoomRewardsManager::grantEnhancement(nullptr, hero, Kiv::Base::hashFnv1a(buff),
                                                     RewardDefinitionView::find(entry), entry, level, 0);
    }
    // Upgrades have no reward definition here, so this one is applied directly, with three stacks
    // and no design record.
    setup.grant(hero, ProgressionSetup::kUpgradeMight, 3);

    setLevelInt(setup, RogueVar_CurrentPlayerCount, 1);
    setLevelInt(setup, RogueVar_CurrentChapter, 1);
    setLevelInt(setup, kRogueVar_CurrentRoom, 5);
    setLevelInt(setup, kRogueVar_CurrentRoomSequenceIndex, 2);
    // Shimmering code 0 is marked as consumed through its level variable, while code 19 below is
    // put into the store's mask by hand. The restore then shows a known and an unknown code side
    // by side: the first has to stay, the second has to move.
    setLevelInt(setup, ShimmeringPortals::consumedFlagKey(0), 1);
    setLevelFloat(setup, RogueVar_LastSlainEnemyX, 1.5f);
    setLevelFloat(setup, RogueVar_LastSlainEnemyY, 2.5f);
    setLevelFloat(setup, RogueVar_LastSlainEnemyZ, 3.5f);
    // Bit 19 is a code this version does not know.
    store.mLevel.mHasConsumed = 0x80000;
    // 0x80000 is 1 << 19. The bit is set in both masks because the restore checks that the
    // consumed and the activated bit end up at the same new code.
    store.mLevel.mHasActivated = 0x80000;
    ChapterPlan& plan = GameStatics::chapterPlan();
    plan.mRooms.assign(3, PlannedRoom());
    for (size_t i = 0; i < plan.mRooms.size(); ++i) {
        // Gives the three rooms the ids 100, 101 and 102, so they can be told apart.
        plan.mRooms[i].mRoomId = int32_t(100 + i);
        plan.mRooms[i].mRoomType = 2;
    }
    // The plan refers to the same unknown code as the masks. When the code is migrated this room
    // has to follow, or it would point at a code whose bits have been cleared.
    plan.mRooms[1].mRoomIfShimmering = 19;
    plan.mRoomSequenceSymbol = 0xabcdef01u;
    plan.mRoomSequence = {7, 8, 9};

    setup.mpResponses->rememberInt(kFactKey, 7);
    setup.mpResponses->history().add(kInteraction);

    // Takes no arguments: it works from the world, the chapter plan and the narrative state
    // prepared above. Anything meant for the save has to be in place before this call.
    ProgressionStore::captureWorld();
    trace.line("captured run: hero %08x health %g stats %u enhancements %u time_in_game %g", store.mRun.mHero,
               double(store.mRun.mPlayerHealth), store.mRun.mStats.entryCount(), store.mRun.mEnhancements.count(),
               double(store.mRun.mStats.getValue(16, 0)));
    trace.line("captured lifetime: upgrades %u facts %u interactions %u", store.mLifetime.mUpgrades.count(),
               store.mLifetime.mNarrative.mFacts.count(), store.mLifetime.mNarrative.mActiveInteractions.count());
    trace.line("captured level: level_name %s chapter %d room %d index %d consumed %08x rooms %u elements %u "
               "slain %g %g %g",
               store.mLevel.mLevelName.c_str(), store.mLevel.mCurrentChapter, store.mLevel.mCurrentRoom,
               store.mLevel.mCurrentRoomSequenceIndex, uint32_t(store.mLevel.mHasConsumed),
               store.mLevel.mRooms.count(), store.mLevel.mRoomSequenceElements.count(),
               double(store.mLevel.mSlainEnemyPos.x), double(store.mLevel.mSlainEnemyPos.y),
               double(store.mLevel.mSlainEnemyPos.z));

    // A definition that this version no longer has.
    EnhancementRecord ghost;
    // The ghost names a buff that does exist and a definition that does not, so the missing
    // definition alone decides what happens to it.
    ghost.mBuffSymbol = Kiv::Base::hashFnv1a(ProgressionSetup::kEnhancementSwift);
    ghost.mEnhancementSymbol = kGhostDefinition;
    ghost.mLevel = 1;
    // Added after the capture and its trace, so the enhancement count printed above does not
    // include it, but the file does.
    store.mRun.mEnhancements.add(ghost);
    SaveFile file(path, true, false);
    store.toJson(file);
}

// The second world: the save is read back, applied and the hero restored.
void loadAndRestore(ScenarioTrace& trace, const std::string& path)
{
    // Read into a local record instead of the singleton. What the store holds later must therefore
    // have been brought over by applyToWorld().
    GameStateRecord loaded;
    {
        SaveFileReader reader(path, true);
        trace.line("save file valid %d", reader.isValid() ? 1 : 0);
        loaded.fromJson(reader);
    }
    // The store and the chapter plan are global and still hold the first world's data. Without
    // clearing both, the traces below could show leftovers instead of what the file brought back.
    GameStateRecord::instance()->reset(1);
    GameStatics::chapterPlan().mRooms.clear();

    ProgressionSetup setup;
    if (!setup.ready()) {
        trace.line("restore world not ready");
        return;
    }
    gLoadedEvents = 0;
    // The variable's address is the subscriber's identity on the bus, its value is not used. It
    // has to be unsubscribed before this function returns, because the bus is global and outlives
    // it.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ProgressionStore::kOnLoadedGameState, &onLoaded);
    ProgressionStore::applyToWorld(loaded);
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    trace.line("loaded-state events %d", gLoadedEvents);

    GameStateRecord& store = *GameStateRecord::instance();
    const uint32_t consumed = uint32_t(store.mLevel.mHasConsumed);
    const uint32_t activated = uint32_t(store.mLevel.mHasActivated);
    // Searches the free codes for a consumed bit. moved stays -1 if none is set, and if several
    // are set the last one in the table wins.
    int32_t moved = -1;
    for (int32_t code : ShimmeringPortals::kFreeModifierCodes)
        if ((consumed >> code) & 1u)
            moved = code;
    trace.line("code 19 cleared %d, bit 0 kept %d, moved to a free code %d, same bit activated %d",
               (consumed >> 19) & 1u ? 0 : 1, int(consumed & 1u), moved > 0 ? 1 : 0,
               moved > 0 ? int((activated >> moved) & 1u) : 0);
    const ChapterPlan& plan = GameStatics::chapterPlan();
    trace.line("plan rooms %zu, room 1 shimmering code is the moved code %d", plan.mRooms.size(),
               plan.mRooms.size() > 1 && plan.mRooms[1].mRoomIfShimmering == moved ? 1 : 0);
    // -9 is the fallback for a variable that does not exist. No value set in the first world
    // equals it, so a -9 in the trace means that the variable was not restored.
    trace.line("level: chapter %d room %d index %d consumed flag 0 %d slain z %g x %g",
               LevelVariables::getInt(RogueVar_CurrentChapter, -9), LevelVariables::getInt(kRogueVar_CurrentRoom, -9),
               LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, -9),
               LevelVariables::getInt(ShimmeringPortals::consumedFlagKey(0), -9),
               double(LevelVariables::getFloat(RogueVar_LastSlainEnemyZ, -9.0f)),
               double(LevelVariables::getFloat(RogueVar_LastSlainEnemyX, -9.0f)));
    std::vector<RememberedFact> memory = setup.mpResponses->memory();
    trace.line("narrative: facts %zu interactions %zu", memory.size(), setup.mpResponses->history().available().size());

    // Drops the lines logged while the world was built and the save applied, so the listing below
    // holds the actions of restorePlayer() and the flush after it.
    setup.mLog.clear();
    WeakHandle handle(setup.mpHero);
    ProgressionTransfer::restorePlayer(handle, store);
    // A line is logged when its action is applied, not when it is queued. The queue has to be
    // emptied before the log is read.
    ActionQueue::flush();
    for (const std::string& line : setup.mLog.mLines)
        trace.line("action %s", line.c_str());
    CPlayerInfo* info = findChild<CPlayerInfo>(setup.mpHero);
    const int32_t* runTime = info->keyedField(kPlayerInfoField_RunTime);
    trace.line("keyed run time %d", runTime ? *runTime : -1);
    // Creates the storage if the restore did not, so the trace then reads 0 instead of failing on
    // a null pointer.
    CInvalidUpgradeStorage* parked = CInvalidUpgradeStorage::findOrCreate(setup.mpHero);
    trace.line("parked enhancements %u", parked->mEnhancements.count());

    std::vector<CBuff*> enhancements;
    ProgressionTransfer::collectBuffs(ProgressionTransfer::kEnhancementBuffs, 256, enhancements);
    // Starts from an empty record. The enhancements listed next come from the hero's live buffs
    // and from the parked ghost, not from the record that was loaded.
    PlayerRunRecord next;
    ProgressionTransfer::captureRun(setup.mpHero, next, enhancements.data(), uint32_t(enhancements.size()));
    for (const EnhancementRecord& record : next.mEnhancements)
        trace.line("next capture enhancement %08x level %d", record.mEnhancementSymbol, record.mLevel);

    setup.mLog.clear();
    // 3 occupies bits 0 and 1, and 4 is bit 2, so the flag added below is a new one and the result
    // is 7. The log was cleared just before, so the number of save actions belongs to this one
    // change.
    store.mLifetime.mFtue = 3;
    ProgressionStore::addFtueFlags(4);
    trace.line("ftue %d, save actions %zu", store.mLifetime.mFtue, setup.mLog.matching("SaveGameState").size());

    LB_Callback block;
    // Narrative bits are packed eight to a byte: 46 / 8 = 5, which is why byte 5 is printed after
    // the set and again after the clear.
    block.mParams = Callbacks::makeBound(46);
    LevelLogicRunContext context;
    block.execute(context);
    trace.line("narrative byte 5 %02x", store.mLifetime.mNarrative.mBits[5]);
    block.mParams = Callbacks::makeBoundClear(46);
    block.execute(context);
    trace.line("narrative byte 5 after clear %02x", store.mLifetime.mNarrative.mBits[5]);
}

} // namespace

void runProgression(ScenarioTrace& trace)
{
    // The directory has to outlive both halves, since the first writes the save file into it and
    // the second reads it back. The store and the plan are emptied at the end so that a later
    // scenario does not inherit them.
    TempDir dir;
    const std::string path = dir.file("Slot0");
    captureAndSave(trace, path);
    loadAndRestore(trace, path);
    *GameStateRecord::instance() = GameStateRecord();
    GameStatics::chapterPlan().mRooms.clear();
}

} // namespace Kiv::Testing
