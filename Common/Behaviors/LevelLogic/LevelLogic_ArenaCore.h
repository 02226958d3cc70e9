#pragma once
// The arena core's buffs: the heroes' arena level (the visible level-up,
// the hidden per-level bonuses, the level-up's speed burst), the five
// income buffs of a run's start, a finished stage and a shop visit, the
// enemies' scaling by the challenge's modifiers and their backup teleport
// back to the spawn area when nobody damages them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

#include <span>

namespace Kiv::Gameplay {
struct AbilityDefinitionRecord;
struct BuffDefinitionRecord;
class CAbility;
class CActor;
class CBuff;
class TimelineContext;
}

namespace Kiv::Solvane::ArenaCore {

// The player level's tuning table.
namespace Tuning {
constexpr float kBurstMoveSpeed = 0.25f;
constexpr float kMoveSpeedPerLevel = 0.05f;
constexpr float kDamagePerLevel = 0.08f;
constexpr float kBurstSeconds = 3.0f;
constexpr float kHealFraction = 0.02f;
constexpr float kHealFlat = 9.0f;
// The stack count at which the level-up lowers tag 104 by one.
constexpr int32_t kTagStacks = 2;
constexpr uint32_t kLevelUpTag = 104;
constexpr const char* kLevelUpEffect = "build://Effects/UI/RewardClaimed/RewardClaimed.pfx";

struct HeroHealth {
    const char* mpLifetimeBuff;
    float mPerLevel;
};
constexpr HeroHealth kHeroHealth[] = {
    {"Buff_Zevrakin_LifetimeBuff", 0.1f},    {"Buff_Jexamunde_LifetimeBuff", 0.0714f},
    {"Buff_Yuskavarin_LifetimeBuff", 0.0909f}, {"Buff_Praxton_LifetimeBuff", 0.0833f},
    {"Buff_UlveyDorsk_LifetimeBuff", 0.1f},  {"Buff_Kettlejaw_LifetimeBuff", 0.125f},
};
} // namespace Tuning

// The income table: main currency, dark coins, light coins, lucky dice;
// whether the buff ends itself.
struct Income {
    const char* mpBuff;
    int32_t mMain;
    int32_t mDarkCoins;
    int32_t mLightCoins;
    int32_t mLuckyDice;
    bool mbEndsItself;
};
constexpr Income kIncomes[] = {
    {"Buff_Arena_Income_Starting_Run", 1500, 0, 0, 4, false},
    {"Buff_Arena_Income_StageComplete_Common", 450, 10, 10, 0, true},
    {"Buff_Arena_Income_StageComplete_Miniboss", 500, 15, 15, 0, true},
    {"Buff_Arena_Income_StageComplete_Boss", 550, 20, 20, 0, true},
    {"Buff_Arena_Income_StageEnter_Shop", 0, 0, 0, 1, false},
};
// Statistic 29.
constexpr uint32_t kStatLuckyDice = 29;

void buildPlayerLevel(Kiv::Gameplay::CBuff* buff);
void buildPlayerLevelInvisible(Kiv::Gameplay::CBuff* buff);
void buildPlayerLevelTempMovementSpeed(Kiv::Gameplay::CBuff* buff);
// Builds the income buff of the table row.
void buildIncome(Kiv::Gameplay::CBuff* buff, const Income& row);

// The enemies' scaling: the level's three modifiers as bonuses (health and
// speed read at the apply, damage at every hit dealt); the final boss's
// fixed health; a mini-boss's two factors (its first and second value).
void buildActorScaling(Kiv::Gameplay::CBuff* buff);
void buildActorScalingMorthane(Kiv::Gameplay::CBuff* buff);
void buildMinibossMod(Kiv::Gameplay::CBuff* buff);

namespace BackupTeleport {
constexpr const char* kControl = "Buff_BackupTeleport_Arena_Control";
constexpr const char* kPayload = "Buff_BackupTeleport_Arena_Payload";
constexpr const char* kAbility = "ArenaBackupTeleport";
constexpr float kPeriod = 1.0f;
constexpr float kJitter = 2.5f;
constexpr float kStillSquared = 1.1920929e-6f;
// The countdown of a draw: 8 + draw x 2^-30 seconds.
float countdownOf(int draw);
// The offset of a draw on one axis: draw x 5 / 2^31 - 2.5.
float jitterOf(int draw);
// Where the teleport puts the actor: a locator of the spawn group, moved
// by one drawn offset on each ground axis; with no locator in the group,
// where the actor stands.
Kiv::Math::Vector2 targetFor(Kiv::Gameplay::CActor* actor, uint32_t spawnGroup);
// The spawn group the arena manager names now ("invalid" without one).
uint32_t currentSpawnGroup();
// The teleport element's providers.
void target(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner, Kiv::Gameplay::CActor* actor,
            Kiv::Math::Vector2* out);
void facing(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner, Kiv::Gameplay::CActor* actor,
            Kiv::Math::Vector2* out);
} // namespace BackupTeleport

// The meta tags every arena hero is given and the seven power categories
// it qualifies for, in the order the buff applies them: a tag, or a
// statistic id set to 1.0 in the run value.
struct MetaStep {
    bool mbTag;
    uint32_t mIndex;
};
constexpr MetaStep kMetaSteps[] = {
    {true, 103}, {true, 104},  {true, 46}, {false, 255}, {true, 20}, {false, 256}, {true, 13}, {false, 252},
    {true, 2},   {false, 251}, {true, 32}, {false, 253}, {true, 56}, {false, 328}, {true, 7},  {false, 254},
};
constexpr const char* kFlexHexEffect = "build://Effects/Environment/Arena/Flex_Hex_Select/Flex_Hex_Select.pfx";

void buildGiveAllMetaTags(Kiv::Gameplay::CBuff* buff);
void buildFlexHexVisuals(Kiv::Gameplay::CBuff* buff);

void buildBackupTeleportControl(Kiv::Gameplay::CBuff* buff);
void buildBackupTeleportPayload(Kiv::Gameplay::CBuff* buff);
void buildBackupTeleport(Kiv::Gameplay::CAbility* ability);

// The unit's link tables, in link order.
std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();
std::span<const Kiv::Gameplay::AbilityDefinitionRecord> abilityLinks();

} // namespace Kiv::Solvane::ArenaCore
