// Eight wave logics of one room hear 384 of their members die (48 each, the
// wave id as the members' "Buff_WaveMember" stacks): every death runs the
// death node of all eight, which test the stop flag, the member buff and the
// wave id before counting. Against a plain loop that does the same tests
// (the stop flag, the buff's stacks on the dying actor, the same wave id)
// and counts, per death and logic. Expected within 2x.
//
// Both sides do the same work at a logic's 48th member: the end position
// (the dying actor's) written to the level's three variables and the
// finished event raised on every level logic with the node's arguments. The
// plain loop keeps the stop flags, wave ids and counts in local arrays where
// the nodes keep them in each logic's variables. The member buffs have no
// death handler, so the deaths reach only the eight nodes.
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/WaveLogic.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Components/CGameMode.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "Tools/kivdata/DefinitionSource.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
namespace G = Kiv::Gameplay;

namespace {

constexpr int32_t kLogics = 8;
constexpr int32_t kPerLogic = 48;
constexpr uint32_t kMemberBuff = Kiv::Base::hashFnv1a("Buff_WaveMember");
const G::BuffDescriptor kMember{"Buff_WaveMember", 0, 255, 0, 0, {}, 0};

// One variant of eight wave sets, each one wave of 48 steps that never
// starts by itself (its requirement is never met).
std::string roomSource()
{
    std::ostringstream out;
    out << "object StringEntry PointRef\nText P\nend\n";
    std::string sets;
    for (int32_t s = 0; s < kLogics; ++s) {
        const std::string group = "Group_" + std::to_string(s);
        out << "object SpawnGroup " << group << "\n"
            << "StepCount " << kPerLogic << "\n"
            << "Archetype Enemy_Test\n"
            << "ScatterRadius 1.5\n"
            << "SpawnPoints PointRef\nend\n";
        out << "object StringEntry GroupRef" << s << "\nText " << group << "\nend\n";
        const std::string set = "Set_" + std::to_string(s);
        out << "object EncounterWave " << set << "\n"
            << "Requirement 99\n"
            << "StartDelay 0\n"
            << "StepPause 1\n"
            << "Waves GroupRef" << s << "\nend\n";
        out << "object StringEntry SetRef" << s << "\nText " << set << "\nend\n";
        sets += " SetRef" + std::to_string(s);
    }
    out << "object Encounter Variant_0\n" << "WaveSets" << sets << "\nend\n";
    out << "object Room Room_Bench\n"
        << "Name Room_Bench\n"
        << "CompletionLabel Room_Bench_Exit\n"
        << "Variants Variant_0\n"
        << "LevelLogics\nend\n";
    return out.str();
}

void quietSink(Kiv::Base::LogLevel, const char*, int, const char*) {}


// The room records compiled and loaded into definition pool 0; the error
// text, empty on success.
std::string loadRoom(std::string& blob)
{
    std::string error;
    if (!Kiv::Tools::compileDefinitions(roomSource(), "waves", 0, blob, error))
        return error;
    G::DefinitionPools* pools = G::getDefinitionPools();
    if (!pools || !pools->pool(0) || !pools->pool(0)->loadBlob(blob.data(), blob.size()))
        return "the pool refused the blob";
    return {};
}

// A level, a game mode of kind 1 and the room's eight wave logics with their
// members, in a host world with room for the crowd.
struct WaveRoom {
    WaveRoom()
    {
        mpLevel = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
        mModeBytes.assign(GameModeLayout::kSize, 0);
        const int32_t modeKind = 1;
        std::memcpy(mModeBytes.data() + GameModeLayout::kModeKind, &modeKind, sizeof modeKind);
        auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        if (!mpLevel || !mode)
            return;
        mode->mMode = GameModeDefinition(mModeBytes.data());
        mLoaded = loadRoom(mBlob);
        if (!mLoaded.empty())
            return;
        GameStatics::chapterPlan().mRoomSequence = {Kiv::Base::hashFnv1a("Room_Bench")};
        G::ScriptVariables::applyToTable(&mpLevel->mVariables, 1, kRogueVar_CurrentRoom, int32_t(0));
        for (int32_t s = 0; s < kLogics; ++s) {
            auto* logic = G::componentAs<G::CLevelLogic>(
                G::createComponent(mpLevel, G::CLevelLogic::sTypeIndex));
            if (!logic)
                return;
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, RoomEncounterIds::kScriptVar_Encounter_VariantIndex,
                                             int32_t(0));
            G::ScriptVariables::applyToTable(&logic->mVariables, 1,
                                             RoomEncounterIds::kScriptVar_Encounter_WaveSetIndex, s);
            logic->start(nullptr, Kiv::Base::hashFnv1a("WaveLogic"));
            mLogics.push_back(logic);
        }
        G::foldBuffDefinitions();
        for (int32_t i = 0; i < kLogics * kPerLogic; ++i) {
            auto* actor = G::componentAs<G::CActor>(G::createComponent(mpLevel, G::CActor::sTypeIndex));
            auto* buffs = actor ? G::componentAs<G::CBuffSet>(G::createComponent(actor, G::CBuffSet::sTypeIndex))
                                : nullptr;
            if (!buffs)
                return;
            G::BuffApplyArgs args;
            args.mpDescriptor = &kMember;
            args.mStacks = i % kLogics + 1;
            bool created = false;
            buffs->applyBuff(created, args);
            mMembers.push_back(actor);
        }
    }
    ~WaveRoom() { GameStatics::chapterPlan().mRoomSequence.clear(); }
    bool ready() const { return mLoaded.empty() && mMembers.size() == size_t(kLogics * kPerLogic); }
    void resetCounts()
    {
        for (G::CLevelLogic* logic : mLogics)
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, WaveLogic::kScriptVar_Wave_MembersKilled,
                                             int32_t(0));
    }

    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&Kiv::Bench::setCrowdCapacities)};
    G::CLevel* mpLevel = nullptr;
    std::vector<uint8_t> mModeBytes;
    std::string mBlob;
    std::string mLoaded = "not loaded";
    std::vector<G::CLevelLogic*> mLogics;
    std::vector<G::CActor*> mMembers;
};


// Every member dies once, heard by the eight death nodes.
void dieThroughNodes(WaveRoom& room)
{
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    room.resetCounts();
    for (G::CActor* actor : room.mMembers)
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr), int32_t(0),
                                         0.0f, static_cast<const void*>(&direction));
}

void BM_WaveDeathsThroughNodes(benchmark::State& state)
{
    const Kiv::Base::LogSink sink = Kiv::Base::getLogSink();
    Kiv::Base::setLogSink(&quietSink);
    {
        WaveRoom room;
        if (!room.ready()) {
            state.SkipWithError(("room not ready: " + room.mLoaded).c_str());
        } else {
            for (auto _ : state)
                dieThroughNodes(room);
            state.SetItemsProcessed(int64_t(state.iterations()) * kLogics * kPerLogic);
        }
    }
    Kiv::Base::setLogSink(sink);
}
BENCHMARK(BM_WaveDeathsThroughNodes);

// What a logic's last member does besides counting: the end position on
// the level, the finished event on every logic.
void finishWave(G::CLevelLogic* logic, G::CActor* actor)
{
    const Kiv::Math::Vector3 at = actor->getPosition();
    G::BehaviorMemory* level = G::CLevel::findLiveMemory();
    G::ScriptVariables::applyToTable(level, G::ScriptVariables::kOpSet, WaveLogic::kRogueVar_EncounterEndPositionX, at.x);
    G::ScriptVariables::applyToTable(level, G::ScriptVariables::kOpSet, WaveLogic::kRogueVar_EncounterEndPositionY, at.y);
    G::ScriptVariables::applyToTable(level, G::ScriptVariables::kOpSet, WaveLogic::kRogueVar_EncounterEndPositionZ, at.z);
    G::LevelEventArgs arguments;
    arguments.mActorA.set(actor);
    arguments.mValue = G::getSlotTag(logic);
    G::CLevelLogic::fireOnAll(RoomEncounterIds::LogicEvent_WaveLogicFinished, &arguments);
}

// The same deaths by hand: per death and logic, the stop flag, the member
// buff's stacks and the wave id, then the count. Answers the logics that
// finished.
int32_t dieThroughLoop(WaveRoom& room, const int32_t (&stopped)[kLogics], int32_t (&killed)[kLogics])
{
    int32_t finished = 0;
    std::memset(killed, 0, sizeof killed);
    for (G::CActor* actor : room.mMembers) {
        for (int32_t s = 0; s < kLogics; ++s) {
            if (stopped[s] != 0)
                continue;
            const G::CBuffSet* buffs = G::findBuffSet(actor);
            const int32_t stacks = buffs ? static_cast<int32_t>(buffs->getStacks(kMemberBuff)) : 0;
            if (stacks > 0 && stacks == s + 1 && ++killed[s] >= kPerLogic) {
                finishWave(room.mLogics[size_t(s)], actor);
                ++finished;
            }
        }
    }
    return finished;
}

// Whether one pass of each side counts the same members per logic.
bool sameCounts(WaveRoom& room)
{
    const int32_t stopped[kLogics] = {};
    int32_t killed[kLogics] = {};
    dieThroughNodes(room);
    if (dieThroughLoop(room, stopped, killed) != kLogics)
        return false;
    for (int32_t s = 0; s < kLogics; ++s) {
        int32_t counted = -1;
        if (const void* value = room.mLogics[size_t(s)]->mVariables.find(WaveLogic::kScriptVar_Wave_MembersKilled, false))
            std::memcpy(&counted, value, sizeof counted);
        if (counted != killed[s] || counted != kPerLogic)
            return false;
    }
    return true;
}

void BM_WaveDeathsPlainLoop(benchmark::State& state)
{
    const Kiv::Base::LogSink sink = Kiv::Base::getLogSink();
    Kiv::Base::setLogSink(&quietSink);
    {
        WaveRoom room;
        if (!room.ready()) {
            state.SkipWithError("room not ready");
        } else if (!sameCounts(room)) {
            state.SkipWithError("the plain loop counts other members than the nodes");
        } else {
            const int32_t stopped[kLogics] = {};
            int32_t killed[kLogics] = {};
            for (auto _ : state)
                benchmark::DoNotOptimize(dieThroughLoop(room, stopped, killed));
            state.SetItemsProcessed(int64_t(state.iterations()) * kLogics * kPerLogic);
        }
    }
    Kiv::Base::setLogSink(sink);
}
BENCHMARK(BM_WaveDeathsPlainLoop);

} // namespace
