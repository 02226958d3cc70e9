#pragma once
// Reliable allies: a room may send the players allied units for a while,
// scouts most often, a riot guard or a super soldier once the players have
// had enough of the simpler ones. Three definitions share one builder; every
// random decision is drawn when an instance is built.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane {

namespace ReliableAllies {

constexpr uint32_t kRogueVar_ReliableAlliesBonus = 0x6d5ae29e;
// The tuning record's data symbol: an upgrade record whose bonus is the
// per-level bonus.
constexpr uint32_t kReliableAlliesTuning = 0xc1628b93;

constexpr uint32_t kStatUnlock = 135;
constexpr uint32_t kStatSmallNibbots = 137;
constexpr uint32_t kStatLargeNibbots = 138;
constexpr uint32_t kStatSuperSoldier = 139;
constexpr uint32_t kStatAny = 213;

struct Variant {
    bool mbDebug = false;
    bool mbMiniboss = false;
    float mBaseDelay = 5.0f;
};

// What one build decided. mGrade is 0 without allies, else 'A' to 'D'.
struct Decision {
    char mGrade = 0;
    uint32_t mAllySet = 0;
    int32_t mLevel = 0;
    float mR = 0.0f;
    float mS = 0.0f;
    float mB = 0.0f;
    float mX = 0.0f;
    float mBonus = 0.0f;
};

// The upgrade level of the bonus for the tuning's per-level bonus: 0 when
// that is not positive, the quotient not finite, or below 0.
int32_t upgradeLevel(float bonus, float perLevel);
// The tuning record's per-level bonus; 0 without the record. The room
// transitions scale the upgrade's stacks by the same value.
float perLevelBonus();
// R, S and b of the level: mR, mS and mB of the answer.
Decision odds(int32_t level, bool smallNibbots, bool largeNibbots);
// The build's draws and decision, in their order.
Decision decide(const Variant& variant);

} // namespace ReliableAllies

namespace EncounterHelpers {
// The builder shared by the three definitions (a scratch scope is open).
void buildRandomAllies(Kiv::Gameplay::CLevelLogic* logic, const ReliableAllies::Variant& variant);
// The spawn profiles of the four grades, A to D.
std::vector<const char*> allyProfiles();
} // namespace EncounterHelpers

} // namespace Kiv::Solvane
