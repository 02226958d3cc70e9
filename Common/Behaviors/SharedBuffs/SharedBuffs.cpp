#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "Common/Statics/GameStatics.h"

namespace Kiv::Solvane::SharedBuffs {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

// One row per definition, grouped by family in this order: hit reactions;
// protection and visibility; boss, camera and cinematic; spawn, portal and
// markers; guidance; movement, health and charges; warning indicators;
// beams, shields, mines and artillery; station, radar and dialog markers;
// blockers, walls and bearer control. Several names may share a builder.
namespace P = ProtectionBuffs;

BuffDefinitionRecord gLinks[] = {
    // Protection and visibility.
    {"Buff_LockMovement", &buffThunk<&P::buildLockMovement>, nullptr},
    {"Buff_MobilityForceLockout", &buffThunk<&P::buildExpandOnly>, nullptr},
    {"Buff_Undying_Internal", &buffThunk<&P::buildUndyingInternal>, nullptr},
    {"Buff_Undying", &buffThunk<&P::buildUndying>, nullptr},
    {"Buff_Invulnerability", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForDash", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForDeathIntercept", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_Duration_ForHookTool", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Invulnerability_ForCommon003", &buffThunk<&P::buildInvulnerability>, nullptr},
    {"Buff_Immovable", &buffThunk<&P::buildImmovable>, nullptr},
    {"Buff_StunImmunity", &buffThunk<&P::buildExpandOnly>, nullptr},
    {"Buff_IncreaseStance", &buffThunk<&P::buildIncreaseStance>, nullptr},
    {"Buff_HideMesh", &buffThunk<&P::buildHideMesh>, nullptr},
    {"Buff_HideMesh_Internal", &buffThunk<&P::buildHideMeshInternal>, nullptr},
    {"Buff_HidePlaque_Internal", &buffThunk<&P::buildHidePlaqueInternal>, nullptr},
    {"Buff_HidePlaque", &buffThunk<&P::buildHidePlaque>, nullptr},
    {"Buff_HidePlaque_Duration", &buffThunk<&P::buildHidePlaque>, nullptr},
    {"Buff_Intangibility", &buffThunk<&P::buildIntangibility>, nullptr},
    {"Buff_Intangibility_Duration", &buffThunk<&P::buildIntangibility>, nullptr},
};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(gLinks);
    }
};

UnitLinker gLinker;

} // namespace

std::span<const BuffDefinitionRecord> links() { return gLinks; }

} // namespace Kiv::Solvane::SharedBuffs
