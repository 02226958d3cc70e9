#pragma once
// The client's presentation blocks, registered by the session set-up right
// after the game's own registrars.
namespace Kiv::Solvane {

// Registers the client's timeline elements and buff, shot and level-logic
// blocks. Its list grows with the presentation blocks; it holds none yet.
void registerClientBlocks();

} // namespace Kiv::Solvane
