// The boss room of the Sewers fixture on a host, reached by a reapplied
// save (room index 4, the exits' state): the chapter flow and the
// party-wipe tracker run, the driver raises the boss's defeat. Each hero's
// queued rewards (artifacts, currencies, extras) and the ceremony that
// shows and drains them are printed, with the reward screen's id. Then both heroes die: the wipe is announced once,
// and the flow and the tracker are gone.
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBossRewards.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/RoomFlowDriver.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
using S::Testing::RogueFlowWorld;

// Carried by both heroes, next to the one buff that tells them apart: kZevrakin for the first and
// kPraxton for the second.
const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

// Returns null if the world gives no player. Otherwise the hero is on team 1, the same for both,
// and carries two buffs. The buff definitions must have been folded before this is called.
Kiv::Gameplay::CActor* addHero(RogueFlowWorld& flow, const Kiv::Gameplay::BuffDescriptor& identity)
{
    Kiv::Gameplay::CActor* actor = flow.world().addPlayer();
    if (!actor)
        return nullptr;
    actor->mTeam = 1;
    Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    // The buff set has to exist before the two addBuff calls, which need a place to put the buffs.
    Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
    flow.world().addBuff(actor, kVonnel, 1);
    flow.world().addBuff(actor, identity, 1);
    return actor;
}

// Eight digits with leading zeros, so ids line up in the trace: 0xa1 becomes "000000a1". With the
// end mark that is 9 of the 16 bytes.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Reads what is in the hero's queues at the moment of the call. An empty queue leaves its label
// with nothing behind it, and a null hero or one without player info gets a line of its own.
void writeQueued(ScenarioTrace& trace, const char* name, Kiv::Gameplay::CActor* hero)
{
    const S::CPlayerInfo* info = hero ? Kiv::Gameplay::findChild<S::CPlayerInfo>(hero) : nullptr;
    if (!info) {
        trace.line("  %s: no player info", name);
        return;
    }
    std::string ids;
    for (uint32_t id : info->mQueuedIdsA)
        ids += " " + hex(id);
    std::string currencies;
    // Each entry is written as kind and amount, so kind 2 with 150 reads " 2:150". The extras
    // below use the same form.
    for (const S::QueuedAmount& amount : info->mQueuedCurrencies)
        currencies += " " + std::to_string(amount.mKind) + ":" + std::to_string(amount.mAmount);
    std::string extras;
    for (const S::QueuedAmount& amount : info->mQueuedMaterials)
        extras += " " + std::to_string(amount.mKind) + ":" + std::to_string(amount.mAmount);
    trace.line("  %s artifacts:%s currencies:%s extras:%s", name, ids.c_str(), currencies.c_str(), extras.c_str());
}

// The rewards queued for a hero and the ceremony that shows them, as the
// actions are applied.
class CeremonyWatch : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Takes the queue's single observer slot for its lifetime. It keeps plain pointers to the
    // heroes and names, so both must outlive it; the names passed are string literals.
    CeremonyWatch(ScenarioTrace& trace, Kiv::Gameplay::CActor* first, const char* firstName,
                  Kiv::Gameplay::CActor* second, const char* secondName)
        : mTrace(trace), mpFirst(first), mpFirstName(firstName), mpSecond(second), mpSecondName(secondName)
    {
        Kiv::Gameplay::ActionQueue::setDispatchObserver(this);
    }
    ~CeremonyWatch() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    CeremonyWatch(const CeremonyWatch&) = delete;
    CeremonyWatch& operator=(const CeremonyWatch&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // Queueing and showing are separate actions, so the trace gives their order as they are
        // applied. Other actions are ignored.
        if (const auto* queued = dynamic_cast<const S::ActionQueueCeremonyRewards*>(&action)) {
            std::string ids;
            for (uint32_t id : queued->mIdsA)
                ids += " " + hex(id);
            mTrace.line("  queued for %s: artifacts:%s", nameOf(queued->mActor.guid()), ids.c_str());
        } else if (const auto* shown = dynamic_cast<const S::ActionDisplayQueuedRewards*>(&action)) {
            std::string counters;
            for (uint16_t counter : shown->mCounters)
                counters += " " + std::to_string(counter);
            mTrace.line("  ceremony for %s: artifact %s value %d counters:%s", nameOf(shown->mActor.guid()),
                        hex(shown->mArtifactA).c_str(), int(shown->mCeremonyValue), counters.c_str());
        }
    }

private:
    // The actions carry a world id and not a pointer, so the heroes are matched by id. A null hero
    // is skipped, and an id that fits neither is still printed, as "another actor".
    const char* nameOf(uint64_t guid) const
    {
        if (mpFirst && Kiv::Gameplay::getWorldId(mpFirst) == guid)
            return mpFirstName;
        if (mpSecond && Kiv::Gameplay::getWorldId(mpSecond) == guid)
            return mpSecondName;
        return "another actor";
    }

    ScenarioTrace& mTrace;
    Kiv::Gameplay::CActor* mpFirst;
    const char* mpFirstName;
    Kiv::Gameplay::CActor* mpSecond;
    const char* mpSecondName;
};

// Counts the level logics present through a buffer with room for 64. The scenario uses differences
// between two calls, so logics the fixture brings along do not matter.
uint32_t logicCount()
{
    std::vector<Kiv::Gameplay::Component*> all(64);
    return Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
}

} // namespace

void runBossAndWipe(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    // The hero definitions are linked before the world is built and folded before the first hero
    // is added, because addHero applies buffs by their descriptors.
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Sewers", 1);
    if (!flow.ready() || !loadChapterRecords(flow.world())) {
        trace.line("world not ready");
        return;
    }
    Kiv::Gameplay::foldBuffDefinitions();
    Kiv::Gameplay::CActor* zevrakin = addHero(flow, kZevrakin);
    Kiv::Gameplay::CActor* praxton = addHero(flow, kPraxton);
    // The reapplied save: the fixture's boss room, its exits state.
    flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3), RogueFlowWorld::room(0, 4),
             RogueFlowWorld::room(7, 3), RogueFlowWorld::room(0, 6)},
            4);
    // Room state and chapter are written before the logics are instantiated, so the flow starts
    // from the saved state and not from that of a fresh run.
    flow.world().setLevelInt(S::kRogueVar_RoomState, 3);
    flow.world().setLevelInt(S::RogueVar_CurrentChapter, 1);
    // The baseline for both count lines. The last line shows 0 when the flow, the tracker and
    // whatever they added have gone.
    const uint32_t before = logicCount();
    trace.line("instantiate Rogue_ChapterFlow, Rogue_ChapterFlow_VonnelTracker");
    flow.instantiate("Rogue_ChapterFlow");
    flow.instantiate("Rogue_ChapterFlow_VonnelTracker");
    flow.frame(0.05f);
    trace.line("logics added %u", logicCount() - before);

    trace.line("driver: boss defeated");
    RoomFlowDriver driver;
    {
        // Watches the defeat and one frame of 0.05 seconds. The inner block then frees the
        // observer slot, so actions applied while the heroes die are not printed.
        CeremonyWatch watch(trace, zevrakin, "Zevrakin", praxton, "Praxton");
        driver.bossDefeated();
        flow.frame(0.05f);
    }
    Kiv::Gameplay::LevelLogicRunContext context;
    trace.line("reward screen %08x", uint32_t(S::ChapterFlow::rewardDisplayId(context, zevrakin)));
    writeQueued(trace, "Zevrakin", zevrakin);
    writeQueued(trace, "Praxton", praxton);

    trace.line("both heroes die");
    // Both flags are set before another frame runs, so the tracker meets the two deaths together
    // and never a state with one hero standing.
    Kiv::Gameplay::changeWorldFlags(zevrakin, 0x800, true);
    Kiv::Gameplay::changeWorldFlags(praxton, 0x800, true);
    // Events raised up to here are passed over; the loop prints what comes later.
    size_t seen = flow.events().size();
    // Fifty frames of 0.05 seconds give the wipe 2.5 seconds. The loop does not stop at the first
    // event, so a second announcement would show up in the trace.
    for (int frame = 1; frame <= 50; ++frame) {
        flow.frame(0.05f);
        const std::vector<std::string> events = flow.events();
        // The list holds the whole history, and the index is kept from frame to frame, so each
        // event is printed once, with the frame in which it appeared.
        for (; seen < events.size(); ++seen)
            trace.line("  frame %d: event %s", frame, events[seen].c_str());
    }
    trace.line("logics added %u", logicCount() - before);
}

} // namespace Kiv::Testing
