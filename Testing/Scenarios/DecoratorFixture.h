#pragma once
// The decorators' fixture definitions, for a role world with room for them
// (one megabyte): the actor "Deco_Skinned" (body scale 1, plaque text
// "DECO_TITLE", three skins in list 0 and one in list 5), the actor
// "Deco_Plain", the game modes "Deco_Mode_Home" (kind 0), "Deco_Mode_Chapter4"
// (4) and "Deco_Mode_Hub" (9), and the capture point "Deco_Point" (radius 3).
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Testing::DecoratorFixture {

constexpr const char* kSkinned = "Deco_Skinned";
constexpr const char* kPlain = "Deco_Plain";
constexpr const char* kPoint = "Deco_Point";

// False when the definitions do not load.
bool load();
// The archetype spawned at the origin facing +z with the definition's key, as
// the game spawns it; null when the archetype aborts.
Kiv::Gameplay::CActor* spawn(uint32_t archetype, const char* definition);

} // namespace Kiv::Testing::DecoratorFixture
