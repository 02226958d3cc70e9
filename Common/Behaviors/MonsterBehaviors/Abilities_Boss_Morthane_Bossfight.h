#pragma once
// The state of the fight against Morthane: the three phase markers, hard
// mode, the seven spiritual attunement markers and the meditation that
// takes the boss into his third phase. The encounter's level logic applies
// them; the boss's tree and his strikes test them by name.
//
// "Buff_Boss_Morthane_P3" raises maximum health by 35 % (by 300 % when hard
// mode is present at application) and refills health; hard mode adds 0.7 to
// the power term of every hit the boss deals; the ooze attunement plays its
// water splash when the boss starts one of four melee strikes.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::MorthaneFight {

constexpr const char* kPhase1 = "Buff_Boss_Morthane_P1";
constexpr const char* kPhase3 = "Buff_Boss_Morthane_P3";
constexpr const char* kHardMode = "Buff_Boss_Morthane_HardMode";
constexpr const char* kAstral = "Buff_SpiritualAttunement_Astral";
constexpr const char* kMeditate = "Boss_Morthane_Meditate";
// Raised into every level logic when the meditation applies the third phase.
constexpr uint32_t kMeditateDone = 0x5eaf7765; // "MorthaneMeditate_Done"
// The arena's meditation point (a level locator, by its name hash).
constexpr uint32_t kMeditationLocator = 0xc44e382c;

void buildPhase3(Kiv::Gameplay::CBuff* buff);
void buildHardMode(Kiv::Gameplay::CBuff* buff);
void buildOozeAttunement(Kiv::Gameplay::CBuff* buff);
void buildMeditate(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::MorthaneFight
