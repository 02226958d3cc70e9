#pragma once
// What a boss encounter's level logic raises when its boss is beaten: the
// boss-victory level event on every level logic (the chapter flow relays it
// to every hero's buffs and pays the boss rewards) and the war staff's
// buff event on the heroes who carry it.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::RogueSteps {
struct StepList;
}

namespace Kiv::Solvane::BossEncounterEvents {

constexpr uint32_t kWarStaffEquippedForBoss = Kiv::Base::hashFnv1a("WarStaffEquippedForBoss");

// Appends the victory's blocks to the list.
void appendVictory(RogueSteps::StepList& steps);

} // namespace Kiv::Solvane::BossEncounterEvents
