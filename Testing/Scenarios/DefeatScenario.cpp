// Party wipes on a host, each from a reapplied save with two heroes:
// the Docks boss room with its exit portal closed (the boss's line and
// count, then the lair reset a second after the line), the same with a
// mode that returns to the chapter, and a combat room whose portal flag is
// 0 (the general line, then the reset three seconds later). Per frame the
// story flags, the heroes' boss-defeat counts, the saves, the mode switch
// and whether the controller still lives.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/SaveAndModeWatch.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
using S::Testing::RogueFlowWorld;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

using Watch = SaveAndModeWatch;

// One case of the scenario: the type of the room in which the heroes fall, and whether the mode
// returns them to the same chapter on defeat.
struct Wipe {
    const char* mpWhat;
    int32_t mRoomType;
    bool mSameChapter;
};

// Gives the three story flags the scenario follows, such as " 3=1 17=0 34=0". The text starts with
// a space, so callers print it directly after a word. runWipe() also compares two of these strings
// to notice a change.
std::string flags()
{
    std::string text;
    for (uint32_t bit : {3u, 17u, 34u})
        text += " " + std::to_string(bit) + "=" + (S::PlayerProgression::testFlag(bit) ? "1" : "0");
    return text;
}

// Sets up one wipe from scratch, plays it frame by frame and prints only what changes. The order
// matters: records and mode first, then rooms and heroes, then the level variables and their
// capture, and the controller last, so that it starts on a complete state.
void runWipe(ScenarioTrace& trace, const Wipe& wipe)
{
    trace.line("-- %s", wipe.mpWhat);
    RogueFlowWorld flow("Docks", 2);
    if (!flow.ready() || !loadChapterRecords(flow.world())) {
        trace.line("world not ready");
        return;
    }
    Kiv::Gameplay::foldBuffDefinitions();
    flow.world().setModeFlag(S::GameModeCompanion::kChapterCompletion, true);
    flow.world().setModeFlag(S::GameModeCompanion::kReturnToSameChapterOnDefeat, wipe.mSameChapter);
    flow.world().setModeI32(S::GameModeLayout::kSaveCompatibility, 5);
    // The wipe's own room is the last of the three, at index 2.
    flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3), RogueFlowWorld::room(0, wipe.mRoomType)}, 2);
    std::vector<Kiv::Gameplay::CActor*> heroes;
    for (int i = 0; i < 2; ++i) {
        Kiv::Gameplay::CActor* actor = flow.world().addPlayer();
        if (!actor)
            return;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        flow.world().addBuff(actor, kVonnel, 1);
        heroes.push_back(actor);
    }
    // The first hero's player is the one whose state is saved.
    S::PlayerSlots::assign(heroes[0], 0);
    flow.world().setLevelInt(S::RogueVar_CurrentChapter, 2);
    flow.world().setLevelInt(S::RogueVar_CurrentGeneratedChapter, 2);
    flow.world().setLevelInt(S::RogueVar_GeneratedRunRevision, 5);
    flow.world().setLevelInt(S::kRogueVar_RoomState, 3);
    // Captures the level variables written just above, so a variable that should be part of the
    // saved state has to be set before this call.
    S::ProgressionStore::captureLevelState();
    S::PlayerProgression::setFlag(3);
    S::PlayerProgression::clearFlag(17);
    S::PlayerProgression::clearFlag(34);
    Kiv::Gameplay::WeakHandle controller = flow.instantiate("Rogue_ChapterController");
    // Four frames of 0.05 s give the controller 0.2 s to start. The portal variable is written
    // after them, so the 0 is not in place while the controller starts up.
    for (int i = 0; i < 4; ++i)
        flow.frame(0.05f);
    flow.world().setLevelInt(S::kRogueVar_BossRoom_CanOpenExitPortal, 0);
    trace.line("flags%s", flags().c_str());

    // Created after the setup, so its notes begin with the wipe.
    Watch watch;
    trace.line("both heroes down");
    // Both heroes are marked before the event is raised, so whoever handles it finds the whole
    // party down.
    for (Kiv::Gameplay::CActor* hero : heroes)
        Kiv::Gameplay::changeWorldFlags(hero, 0x800, true);
    flow.raiseOnAll(S::ChapterController::LevelEvent_AllVonnelsDowned);
    const uint32_t zorva = Kiv::Base::hashFnv1a("*Boss_Zorva*");
    std::string last = flags();
    size_t notes = 0;
    bool alive = true;
    // At most 90 frames of 0.05 s, which is 4.5 s. A reset one second after the line takes about
    // 20 frames and one after three seconds about 60, so both fit with room to spare.
    for (int frame = 1; frame <= 90 && alive; ++frame) {
        flow.frame(0.05f);
        const std::string now = flags();
        if (now != last) {
            std::string counts;
            for (Kiv::Gameplay::CActor* hero : heroes) {
                const S::CPlayerInfo* info = Kiv::Gameplay::findChild<S::CPlayerInfo>(hero);
                // A count of -1 stands for a hero without player info, as opposed to 0 for one
                // without defeats.
                counts += " " + std::to_string(info ? int(info->mLifetimeStats.getValue(9, zorva)) : -1);
            }
            trace.line("  frame %d: flags%s, boss defeats%s", frame, now.c_str(), counts.c_str());
            last = now;
        }
        // The index is kept across frames, so each note is printed once, under the frame in which
        // it was first seen.
        for (; notes < watch.mNotes.size(); ++notes)
            trace.line("  frame %d: %s", frame, watch.mNotes[notes].c_str());
        // The handle is weak, so it stops resolving once the controller is gone. This frame is
        // then the last one; -9 in its line means that the level variable is not set.
        if (!controller.resolve()) {
            trace.line("  frame %d: controller gone; index %d, chapter %d", frame,
                       flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -9),
                       flow.levelInt(S::RogueVar_CurrentChapter, -9));
            alive = false;
        }
    }
    // Progression flags and player slots are static and outlast this world. They are reset so that
    // the next wipe neither inherits flags nor finds a hero of this one in slot 0.
    S::PlayerProgression::clearFlag(17);
    S::PlayerProgression::clearFlag(34);
    S::PlayerProgression::clearFlag(3);
    S::PlayerSlots::assign(nullptr, 0);
}

} // namespace

void runDefeat(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    const Wipe wipes[] = {
        {"Docks boss room, portal closed", 6, false},
        {"Docks boss room, portal closed, back to the same chapter", 6, true},
        {"combat room, portal flag 0", 3, false},
    };
    for (const Wipe& wipe : wipes)
        runWipe(trace, wipe);
}

} // namespace Kiv::Testing
