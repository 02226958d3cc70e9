#pragma once
// The client's building blocks: presentation blocks (particle effects,
// sounds, music, animation, meshes, camera, haptics, plaques, the HUD and the
// tutorial), the client-only buff element, the ability, movement and room
// reward blocks and the debugging blocks. One table {name or key, registry,
// factory}; registerAll registers it whole in table order (ability timeline
// elements, buff blocks, the shot block, level-logic blocks) whatever this
// process's role; the tutorial analytics block sends through the client's
// analytics events. The session set-up calls it once per session, right after
// the game's own registrars: the registries are emptied when the session
// ends. None of these keys is in the game's common table, so every client
// buff-block chain holds one factory.
#include "Common/Behaviors/BlockRegistration.h"

#include <cstdint>
#include <span>

namespace Kiv::Solvane::ClientBlocks {

struct Row {
    const char* mpName; // null for a block content knows by its key only
    uint32_t mKey;
    GameBlockKind mKind;
    // Only the factory of the row's kind is set.
    Kiv::Gameplay::TimelineElement* (*mpElement)(const void* params);
    Kiv::Gameplay::BuildingBlock* (*mpBuff)(const void* params);
    Kiv::Gameplay::LevelLogicBlock* (*mpLevel)(const void* params);
    Kiv::Gameplay::ShotBlock* (*mpShot)(const void* params);
};

void registerAll();

// Every row, in registration order.
std::span<const Row> table();

} // namespace Kiv::Solvane::ClientBlocks
