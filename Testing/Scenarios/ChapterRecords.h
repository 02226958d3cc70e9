#pragma once
// The design records a chapter's flow reads besides its rooms. Loaded into
// definition pool 0.
//
// On a world started on the shipped data, useShippedChapter makes the
// world's game mode the shipped chapter mode of a room-name prefix
// ("*GameMode_Rogue_<prefix>*"), every field as that mode holds it: its
// encounter chapter map, scripted rooms and room-id bags, its enemy counts
// and currency divisors, its chapter completion and save compatibility.
// loadChapterRecords instead names a fixture chapter map of its own (no
// mini-boss encounters, no factions, no enemies) for the scenes that do
// without the chapter's encounters and the shipped data, with the records
// those rooms read besides: the scrappy-bosses upgrade row the boss rewards
// read (its buff, no bonus) and plain actors of body radius 1 for what the
// rooms spawn (the exit portals, the reward pickup, the mentor); a record
// the pool already holds is not written again.

namespace Kiv::Solvane::Testing {
class DesignWorld;
}

namespace Kiv::Testing {

// False when the pool refused the records.
bool loadChapterRecords(Kiv::Solvane::Testing::DesignWorld& world);

// False when pool 0 holds no such chapter mode.
bool useShippedChapter(Kiv::Solvane::Testing::DesignWorld& world, const char* prefix);

} // namespace Kiv::Testing
