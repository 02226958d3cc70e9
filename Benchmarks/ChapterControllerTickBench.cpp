// The chapter controller's half-second tick over 4 heroes (one dead) and
// 380 enemies: three selections, the living and dead counts written, the
// hidden armour topped up on every enemy (add flag 0); against a plain loop
// doing the same filter tests on the same actors and the same replicated
// buff applications. Expected within 2x. A selection
// holds 144 actors, so both forms arm the first 144 enemies.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kHeroes = 4;
constexpr uint32_t kEnemies = 380;
// A selection holds at most this many actors; the rest of the enemies
// stay without armour in both forms.
constexpr uint32_t kSelected = ActorSelection::kCapacity < kEnemies ? ActorSelection::kCapacity : kEnemies;
constexpr uint64_t kHero = 0x1;
constexpr uint64_t kDead = 0x800;
constexpr uint64_t kSeen = 0x20 | 0x20000;
const uint32_t kVonnel = Kiv::Base::hashFnv1a("Buff_Vonnel");
const uint32_t kEnemyMark = Kiv::Base::hashFnv1a("Buff_EnemyActor");
const uint32_t kArmour = Kiv::Base::hashFnv1a("Buff_ActorScaling_HiddenArmor");

void quietSink(Kiv::Base::LogLevel, const char*, int, const char*) {}

void addBuff(CActor* actor, uint32_t hash, int32_t stacks)
{
    auto* set = componentAs<CBuffSet>(createComponent(actor, CBuffSet::sTypeIndex));
    const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(hash, "*AllBuffs*"));
    if (!set || !descriptor)
        std::abort();
    BuffApplyArgs args;
    args.mpDescriptor = descriptor;
    args.mStacks = stacks;
    bool created = false;
    set->applyBuff(created, args);
}

struct Chapter {
    Chapter()
    {
        if (!mWorld.ready())
            std::abort();
        foldBuffDefinitions();
        if (!Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel"},
                                                {"Buff_EnemyActor"},
                                                {"Buff_ActorScaling_HiddenArmor", 0, 1000}}))
            std::abort();
        mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (!mpLevel || !mode)
            std::abort();
        mModeBytes.assign(Kiv::Solvane::GameModeLayout::kSize, 0);
        // The mode is found by its name; its flag is a companion value.
        const char* modeName = "Bench_ChapterMode";
        std::memcpy(mModeBytes.data() + Kiv::Solvane::GameModeLayout::kName, &modeName, sizeof modeName);
        Kiv::Solvane::CompanionValues::instance().setBool(Kiv::Solvane::CompanionValues::keyOf(modeName),
                                                          Kiv::Solvane::GameModeCompanion::kChapterCompletion, true);
        mode->mMode = Kiv::Solvane::GameModeDefinition(mModeBytes.data());
        for (uint32_t i = 0; i < kHeroes + kEnemies; ++i) {
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                std::abort();
            const bool hero = i < kHeroes;
            changeWorldFlags(actor, kSeen | (hero ? kHero : 0) | (i == 0 ? kDead : 0), true);
            addBuff(actor, hero ? kVonnel : kEnemyMark, 1);
            mActors.push_back(actor);
        }
        // One frame takes the new actors in.
        frame();
        // The controller over a chapter whose four players are ready.
        const Kiv::Base::LogSink sink = Kiv::Base::getLogSink();
        Kiv::Base::setLogSink(&quietSink);
        mpLogic = componentAs<CLevelLogic>(createComponent(mpLevel, CLevelLogic::sTypeIndex));
        if (!mpLogic)
            std::abort();
        mpLogic->start(nullptr, Kiv::Solvane::ChapterController::kDefinitionId);
        Kiv::Base::setLogSink(sink);
        ScriptVariables::applyToTable(&mpLevel->mVariables, 1, Kiv::Solvane::RogueVar_CurrentPlayerCount,
                                      int32_t(kHeroes));
        frame();
        for (LevelLogicCallback* node = mpLogic->firstCallback(); node; node = node->mpNext)
            if (auto* timer = dynamic_cast<LevelLogicCallback_Timer*>(node))
                mpTick = timer;
        if (!mpTick)
            std::abort();
    }
    static void frame()
    {
        beginWorldFrame(16, 16, getFrameNumber() + 1, 0.016f, 0.016f);
        updateWorld();
        lateUpdateWorld();
    }
    int32_t armourOnEnemies() const
    {
        int32_t total = 0;
        for (CActor* actor : mActors) {
            const CBuffSet* set = findBuffSet(actor);
            total += (set && set->hasBuff(kEnemyMark)) ? static_cast<int32_t>(set->getStacks(kArmour)) : 0;
        }
        return total;
    }

    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 32u << 20)};
    std::vector<uint8_t> mModeBytes;
    CLevel* mpLevel = nullptr;
    CLevelLogic* mpLogic = nullptr;
    LevelLogicCallback* mpTick = nullptr;
    std::vector<CActor*> mActors;
};

bool has(const CBuffSet* set, uint32_t buff) { return set && set->hasBuff(buff); }

void BM_ChapterControllerTick(benchmark::State& state)
{
    Chapter c;
    const LevelEventArgs args;
    c.mpTick->run(args);
    // 3 living and 1 dead: 2 x 60 + 15 stacks on each enemy a selection
    // holds.
    if (c.armourOnEnemies() != int32_t(kSelected) * 135)
        state.SkipWithError("the tick applied no hidden armour");
    for (auto _ : state)
        c.mpTick->run(args);
    state.SetItemsProcessed(int64_t(state.iterations()) * (kHeroes + kEnemies));
}
BENCHMARK(BM_ChapterControllerTick);

// One pass of the plain loop over the chapter's actors: the counts, the
// selection and the top-up; the living and dead total.
int32_t plainTick(Chapter& c, std::vector<CActor*>& enemies)
{
    int32_t living = 0;
    int32_t dead = 0;
    for (CActor* actor : c.mActors) {
        const uint64_t flags = getWorldFlags(actor);
        const CBuffSet* set = findBuffSet(actor);
        if ((flags & kHero) && has(set, kVonnel))
            ((flags & kDead) ? dead : living) += 1;
    }
    enemies.clear();
    for (CActor* actor : c.mActors)
        if (enemies.size() < kSelected && (getWorldFlags(actor) & kSeen) == kSeen &&
            has(findBuffSet(actor), kEnemyMark))
            enemies.push_back(actor);
    const int32_t stacks = Kiv::Solvane::ChapterController::hiddenArmorStacksFor(living, dead);
    // The same replicated application the block makes, topped up.
    for (CActor* enemy : enemies) {
        const int32_t missing = stacks - static_cast<int32_t>(findBuffSet(enemy)->getStacks(kArmour));
        ActionApplyBuff action(ActorReference::fromGuid(0), ActorReference(enemy), kArmour, 0, 0, 0, 0, -1.0f,
                               missing, 0.0f, 0.0f, 0.0f, 0, 0);
        action.execute(false);
    }
    return living + dead;
}

void BM_ChapterControllerPlainLoop(benchmark::State& state)
{
    Chapter c;
    std::vector<CActor*> enemies;
    enemies.reserve(kEnemies);
    // The same armour as the tick's after one pass.
    plainTick(c, enemies);
    if (c.armourOnEnemies() != int32_t(kSelected) * 135)
        state.SkipWithError("the plain loop applied other hidden armour than the tick");
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTick(c, enemies));
    state.SetItemsProcessed(int64_t(state.iterations()) * (kHeroes + kEnemies));
}
BENCHMARK(BM_ChapterControllerPlainLoop);

} // namespace
