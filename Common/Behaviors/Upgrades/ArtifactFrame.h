#pragma once
// What every artifact definition shares: the artifact prologue and flag,
// the per-run counter, the level values its callbacks compute from the
// artifact's record, the check that ends an artifact in an arena run and
// the first-purchase operations of the elemental artifacts.
//
// An artifact's record is its "PermaUpgrade" record, keyed by the artifact
// symbol (ArtifactSymbols): the base value (level 1), the value per further
// level, a third value and the auxiliary value are its four value fields in
// order. A missing record reads 0 with one Error line. The level of an
// artifact is its buff's stack count. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Statics/GameStatics.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane {

// The flag word bit every artifact buff carries, and nothing else does.
constexpr uint64_t ArtifactFlag = BuffKind::kArtifact;

// The artifact prologue: sets ArtifactFlag (sub-definitions do not).
inline void ArtifactPrologue(Kiv::Gameplay::CBuff* buff) { BuffDefinition::markArtifact(buff); }

namespace Artifacts {

// The per-run counter of an artifact buff (its own integer variable; the
// run reset sets it to 0 on every artifact buff; missing reads 0).
constexpr uint32_t kBuffVar_Counter = kBuffVar_Aux;

// The artifact's value fields.
struct ArtifactValues {
    float mBase = 0.0f;
    float mPerLevel = 0.0f;
    float mThird = 0.0f;
    float mAux = 0.0f;
};
// The values of the artifact record of the symbol (all 0 with one Error
// line when the record is missing).
ArtifactValues valuesOf(uint32_t symbol);

// base + perLevel x (level - 1), one fused multiply-add in single precision.
float levelValue(const ArtifactValues& values, int32_t level);

// The bearer's stack count of the buff (by name hash); -1 when the bearer
// lacks it or has no buff set.
int32_t bearerLevel(Kiv::Gameplay::EvalContext& context, uint32_t buffHash);
// The running buff's own stack count (0 without one).
int32_t ownLevel(Kiv::Gameplay::EvalContext& context);
// levelValue of the symbol's record at the bearer's level of the buff.
float bearerLevelValue(Kiv::Gameplay::EvalContext& context, uint32_t symbol, uint32_t buffHash);

// The live level has an arena manager among its direct children.
bool isArenaRun(Kiv::Gameplay::EvalContext& context);

// On "BuffEvent_CheckArtifacts": cancels the buff in an arena run.
void addArtifactCheck(Kiv::Gameplay::CBuff* buff);
// Tag T while equipped; tag F until the first power purchase of the run
// (removed once, by the purchase or by the end, as the counter says).
void addFirstElementalPurchase(Kiv::Gameplay::CBuff* buff, uint32_t firstPurchaseTag, uint32_t familyTag);

} // namespace Artifacts

} // namespace Kiv::Solvane
