#pragma once
// The game's two block registrars. The shared registrar runs in every
// session; the authority registrar only where this process holds the
// authority over the simulation (the local session). Between them they fill
// the four block registries (ability timeline elements, buff blocks,
// level-logic blocks, shot blocks) from one table of rows {key, set, kind,
// factory}; the keys are the stored values, which content also uses, so they
// are never recomputed from names here.
//
// Sets: option (the shared registrar when getWorldOption is true, else the
// authority registrar), guarded (the shared registrar when
// isNetworkedNonHost is true, else the authority registrar), shared (always
// the shared registrar) and authority (always the authority registrar).
// Each registrar reads each predicate once, just before the set it guards.
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BuildingBlock;
class LevelLogicBlock;
class ShotBlock;
class TimelineElement;
}

namespace Kiv::Solvane {

enum class BlockSet : uint8_t { kOption, kGuarded, kShared, kAuthority };
enum class GameBlockKind : uint8_t { kTimelineElement, kBuffBlock, kLevelLogicBlock, kShotBlock };

struct GameBlockRow {
    uint32_t mKey;
    BlockSet mSet;
    GameBlockKind mKind;
    // Only the factory of the row's kind is set.
    Kiv::Gameplay::TimelineElement* (*mpElement)(const void* params);
    Kiv::Gameplay::BuildingBlock* (*mpBuff)(const void* params);
    Kiv::Gameplay::LevelLogicBlock* (*mpLevel)(const void* params);
    Kiv::Gameplay::ShotBlock* (*mpShot)(const void* params);
};

// The option set, the guarded set (timeline elements, buff blocks, shot
// blocks) when their predicates say so, then the shared set (timeline
// elements, buff blocks, level-logic blocks, shot blocks).
void registerSharedBlocks();
// The option and guarded sets when their predicates say the shared
// registrar does not take them, then the authority set (timeline elements,
// buff blocks, shot blocks, level-logic blocks).
void registerAuthorityBlocks();

// Every row, in the table's order.
std::span<const GameBlockRow> gameBlockTable();

// Puts a factory into the registry of its kind under the key; only the
// factory of that kind is read. The client's own table registers through it
// too.
void registerBlockFactory(GameBlockKind kind, uint32_t key,
                          Kiv::Gameplay::TimelineElement* (*element)(const void* params),
                          Kiv::Gameplay::BuildingBlock* (*buff)(const void* params),
                          Kiv::Gameplay::LevelLogicBlock* (*level)(const void* params),
                          Kiv::Gameplay::ShotBlock* (*shot)(const void* params));

} // namespace Kiv::Solvane
