#pragma once
// The design records a chapter's flow reads besides its rooms: the game
// mode's encounter chapter map (named in the mode, no mini-boss encounters,
// no factions) and the scrappy-bosses upgrade row the boss rewards read
// (its buff, no bonus). Loaded into definition pool 0.

namespace Kiv::Solvane::Testing {
class DesignWorld;
}

namespace Kiv::Testing {

// Names the map in the world's game mode and loads both records; false when
// the pool refused them.
bool loadChapterRecords(Kiv::Solvane::Testing::DesignWorld& world);

} // namespace Kiv::Testing
