// The super soldier unit: its records in link order and the rocket punch's
// hitbox.
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/RocketArray.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <iterator>

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;

namespace {

// The salvo's rockets: radius 0.22, impact size 0.5, the wave's speed step.
template <bool Champion, int Step>
void salvoRocket(G::CShot* shot, void* presentation)
{
    // The step is an int because it is a template argument, and becomes a float here. By the
    // flight rule of rocketFlight, Shot3 with step 3 starts at 7.5 + 3 plus up to 1.5, so between
    // 10.5 and 12.
    SuperSoldierSalvo::buildRocket(shot, presentation, Champion, 0.22f, 0.5f, float(Step));
}

// Table order is link order. The rocket array's builder comes from its own namespace; the other
// rows use this unit's builders.
G::AbilityDefinitionRecord gAbilities[] = {
    {kSpawn, &abilityThunk<&buildSpawn>, nullptr},
    {kDespawn, &abilityThunk<&buildDespawn>, nullptr},
    {"SuperSoldier_Slam", &abilityThunk<&buildSlam>, nullptr},
    {"SuperSoldier_Stomp", &abilityThunk<&buildStomp>, nullptr},
    {"SuperSoldier_Jump", &abilityThunk<&buildJump>, nullptr},
    {"SuperSoldier_Leap", &abilityThunk<&buildLeap>, nullptr},
    {"SuperSoldier_LeapDischarge", &abilityThunk<&buildLeapDischarge>, nullptr},
    {"SuperSoldier_RocketPunch", &abilityThunk<&buildRocketPunch>, nullptr},
    {"SuperSoldier_Beam", &abilityThunk<&buildBeam>, nullptr},
    {"SuperSoldier_TriBeam", &abilityThunk<&buildTriBeam>, nullptr},
    {"SuperSoldier_Barrage", &abilityThunk<&buildBarrage>, nullptr},
    {"SuperSoldier_RocketArray", &abilityThunk<&RocketArray::build>, nullptr},
    {"SuperSoldier_RocketSalvo", &abilityThunk<&buildRocketSalvo>, nullptr},
};
// The speed steps run 0, 2, 3, 4, so they are not the shot number less one. The Champion rows
// repeat the same steps and differ in the flag alone.
G::ShotDefinitionRecord gShots[] = {
    {kRocketPunchShot, &shotThunk<&buildRocketPunchShot>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot1", &shotThunk<&salvoRocket<false, 0>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot2", &shotThunk<&salvoRocket<false, 2>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot3", &shotThunk<&salvoRocket<false, 3>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot4", &shotThunk<&salvoRocket<false, 4>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot1_Champion", &shotThunk<&salvoRocket<true, 0>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot2_Champion", &shotThunk<&salvoRocket<true, 2>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot3_Champion", &shotThunk<&salvoRocket<true, 3>>, nullptr},
    {"SuperSoldier_RocketSalvo_Shot4_Champion", &shotThunk<&salvoRocket<true, 4>>, nullptr},
};
// The nine shots are the punch hitbox and four rockets in two versions.
static_assert(std::size(gAbilities) == 13 && std::size(gShots) == 9);

struct Linker {
    Linker()
    {
        // Comes before both link calls, since no other source file can be relied on to have
        // initialised the statics earlier.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Defined after the tables so that they are initialised by the time its constructor reads them.
const Linker gLinker;

} // namespace

// The presentation arrives untyped and is cast without a check, so the caller must pass a
// ShotVisuals.
void buildRocketPunchShot(G::CShot* shot, void* presentation)
{
    // The hitbox rides on the soldier's body: radius 1.0 for 0.3 s (times
    // its attack-time factor), 10 damage times the enemies' damage factor.
    G::ShotBlock* block = ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, false,
                                                     "CenterBody", "", 1.0f, 0.3f, 10.0f);
    // The flags live on the concrete damage block, hence the cast down from ShotBlock. A null or
    // different block makes the cast yield null, and the flags are then left alone.
    if (auto* damage = dynamic_cast<SB_DealDamage*>(block))
        damage->mParams.setDamageFlags(0x2000);
}

// Filled by position: abilities first, then shots, as UnitLinks declares them.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::SuperSoldier
