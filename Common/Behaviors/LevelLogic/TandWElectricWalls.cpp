// The two-boss room's electric walls: the strips that light one wall each
// and the normal and hard-mode sequencers that pick them at random.
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Components/ArenaManagerSupport.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <iterator>

namespace Kiv::Solvane::TandWEncounter::ElectricWalls {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;

namespace {

// One effect actor at every locator of the group, team 0, each added to
// the run's selection.
G::LevelLogicBlock* spawnAtGroup(const char* group)
{
    G::LevelSpawnActorParams params;
    params.setActor(AreaEffects::kGenericEffectActor, AreaEffects::kEffectActorDefinition);
    params.spawnAtLocatorGroup(hashFnv1a(group));
    params.setTeam(G::makeIntValue(0));
    params.addToActorSet();
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

// A tag of 0 means no tag: the fourth integer then keeps what applyDefaults put there, so a real
// tag must not be 0.
G::LevelLogicBlock* applyToSelection(const char* buff, uint32_t tag = 0)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a(buff));
    if (tag)
        params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
    return EncounterSteps::applyBuff(params);
}

// Hands the sequencer's own arguments on, so the strip's level logic starts with the same mArgs
// the sequencer was given.
void start(const char* strip, G::LevelLogicRunContext& context)
{
    ArenaManagerSupport::startLevelLogic(hashFnv1a(strip), context.mArgs);
}

uint32_t pickNormal(G::LevelLogicRunContext& context)
{
    start(kMiddleStrips[middlePick(Kiv::Base::drawRandom())], context);
    return 1;
}

// The middle strip is drawn first because outerPick needs it to avoid giving the same index twice.
// Each index has its own random draw.
uint32_t pickHardMode(G::LevelLogicRunContext& context)
{
    const uint32_t middle = middlePick(Kiv::Base::drawRandom());
    const uint32_t outer = outerPick(middle, Kiv::Base::drawRandom());
    start(kMiddleStrips[middle], context);
    // An outer index at or above kNoOuterStrip means none this time, and the middle strip lights
    // alone. The test also comes before the table is indexed.
    if (outer < kNoOuterStrip)
        start(kOuterStrips[outer], context);
    return 1;
}

// Shared body of both sequencers, which differ just in interval and pick function. The two
// callbacks are guarded separately, so a timer that could not be created does not cost the
// sequencer its stop handler.
void buildTicking(G::CLevelLogic* logic, float interval, uint32_t (*pick)(G::LevelLogicRunContext&))
{
    if (auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(interval), 0u, 0u,
                                                                     false)) {
        timer->setInitialDelay(kFirstDelay);
        RogueSteps::append(timer, RogueSteps::callback(pick));
    }
    // The sequencer ends itself at this event; the timer has no count or end condition of its own
    // here.
    if (auto* stop = G::createCallback<G::LevelLogicCallback_Custom>(logic, kElectricSlideStop))
        RogueSteps::append(stop, RogueSteps::destroyThis());
}

} // namespace

// Folds a signed draw into 0 to 3. C++ remainders take the sign of the dividend, so -7 % 4 is -3
// and becomes 3. Negating the remainder and not the draw keeps the lowest int32 value from
// overflowing.
uint32_t middlePick(int32_t draw) { return static_cast<uint32_t>(draw < 0 ? -(draw % 4) : draw % 4); }

// Gives an index that differs from `middle`. The draw yields 0 or 1, and a clash steps up by one:
// middle 0 with draw 4 gives 0, then 1; middle 1 with draw 3 gives 1, then 2. A middle of 2 or 3
// cannot clash, so 2 comes out just when middle is 1.
uint32_t outerPick(uint32_t middle, int32_t draw)
{
    uint32_t outer = static_cast<uint32_t>(draw < 0 ? -(draw % 2) : draw % 2);
    if (outer == middle)
        ++outer;
    return outer;
}

void buildStrip(G::CLevelLogic* logic, uint32_t wall, bool waitFirst)
{
    // A wall index outside kWalls builds nothing, which keeps the table lookups below in range.
    if (!logic || wall >= std::size(kWalls))
        return;
    StepList steps;
    if (waitFirst)
        steps << RogueSteps::delay(kStripWait);
    // The buffs act on the selection, and each spawn adds its actors to it. The clear between the
    // two halves keeps kSegmentBuff off the centre actors, and the order keeps the centre's four
    // buffs off the segments.
    steps << spawnAtGroup(kWalls[wall].mpCentreGroup) << applyToSelection(kWallBuff)
          << applyToSelection("Buff_Intangibility") << applyToSelection("Buff_Invulnerability", kInvulnerableTag)
          << applyToSelection("Buff_HidePlaque") << RogueSteps::clearSelection()
          << spawnAtGroup(kWalls[wall].mpSegmentGroup) << applyToSelection(kSegmentBuff)
          << RogueSteps::clearSelection();
    if (auto* node = G::createCallback<G::LevelLogicCallback_Start>(logic))
        node->mBlocks = steps.take();
}

void buildSequencer(G::CLevelLogic* logic) { buildTicking(logic, kInterval, &pickNormal); }

void buildHardModeSequencer(G::CLevelLogic* logic) { buildTicking(logic, kHardModeInterval, &pickHardMode); }

} // namespace Kiv::Solvane::TandWEncounter::ElectricWalls
