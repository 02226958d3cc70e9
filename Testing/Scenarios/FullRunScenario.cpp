// A run's chapter completions on a host with two heroes, each chapter from a
// reapplied save in its boss room: the Sewers lead to the Docks, the Docks
// to the Streets, the Streets through the Junkyard portal to the Junkyard,
// the Junkyard to the Rooftops, and the Rooftops end the run (index -1, no
// switch). Per frame the chapter and room index, the heroes' clears of the
// chapter, the saves, the mode switch and whether the controller lives.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/SaveAndModeWatch.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace CC = Kiv::Solvane::ChapterController;
using S::Testing::RogueFlowWorld;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

using Watch = SaveAndModeWatch;

struct Chapter {
    const char* mpName;
    int32_t mKind;
    int32_t mPortalType; // -1: not set
};

void runChapter(ScenarioTrace& trace, const Chapter& chapter)
{
    trace.line("-- %s boss room completed", chapter.mpName);
    RogueFlowWorld flow(chapter.mpName, chapter.mKind);
    if (!flow.ready()) {
        trace.line("world not ready");
        return;
    }
    Kiv::Gameplay::foldBuffDefinitions();
    flow.world().setModeByte(S::GameModeLayout::kChapterCompletion, 1);
    flow.world().setModeI32(S::GameModeLayout::kSaveCompatibility, 5);
    flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 6)}, 1);
    std::vector<S::CPlayerInfo*> infos;
    std::vector<Kiv::Gameplay::CActor*> heroes;
    for (int i = 0; i < 2; ++i) {
        S::CPlayerInfo* info = nullptr;
        Kiv::Gameplay::CActor* actor = flow.world().addPlayer(&info);
        if (!actor || !info)
            return;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        flow.world().addBuff(actor, kVonnel, 1);
        heroes.push_back(actor);
        infos.push_back(info);
    }
    S::PlayerSlots::assign(heroes[0], 0);
    flow.world().setLevelInt(S::RogueVar_CurrentGeneratedChapter, chapter.mKind);
    flow.world().setLevelInt(S::RogueVar_GeneratedRunRevision, 5);
    flow.world().setLevelInt(S::RogueVar_CurrentChapter, chapter.mKind);
    flow.world().setLevelInt(S::kRogueVar_RoomState, 3);
    if (chapter.mPortalType >= 0)
        flow.world().setLevelInt(S::kScriptVar_Transitions_PortalType, chapter.mPortalType);
    S::ProgressionStore::captureLevelState();
    Kiv::Gameplay::WeakHandle controller = flow.instantiate("Rogue_ChapterController");
    for (int i = 0; i < 4; ++i)
        flow.frame(0.05f);

    Watch watch;
    trace.line("chapter complete");
    flow.raiseOnAll(CC::kChapterCompleteEvent);
    std::string last;
    size_t notes = 0;
    bool alive = true;
    for (int frame = 1; frame <= 30; ++frame) {
        flow.frame(0.05f);
        std::string now = "chapter " + std::to_string(flow.levelInt(S::RogueVar_CurrentChapter, -9)) + " index " +
                          std::to_string(flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -9)) + " clears";
        for (S::CPlayerInfo* info : infos)
            now += " " + std::to_string(static_cast<int>(
                              info->mRunStats.getValue(11, static_cast<uint32_t>(chapter.mKind))));
        if (now != last) {
            trace.line("t=%.2f %s", 0.05f * static_cast<float>(frame), now.c_str());
            last = now;
        }
        for (; notes < watch.mNotes.size(); ++notes)
            trace.line("t=%.2f %s", 0.05f * static_cast<float>(frame), watch.mNotes[notes].c_str());
        if (alive && !controller.resolve()) {
            trace.line("t=%.2f controller gone", 0.05f * static_cast<float>(frame));
            alive = false;
        }
    }
    S::PlayerSlots::assign(nullptr, 0);
}

} // namespace

void runFullRun(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    const Chapter chapters[] = {
        {"Sewers", 1, -1},
        {"Docks", 2, -1},
        {"Streets", 3, 16},
        {"Junkyard", 4, -1},
        {"Rooftops", 5, -1},
    };
    for (const Chapter& chapter : chapters)
        runChapter(trace, chapter);
}

} // namespace Kiv::Testing
