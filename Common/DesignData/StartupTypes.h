#pragma once
// The game's start-up registration of every data type: the presentation
// types, the game's design types, then the engine's types and the base types.
// Runs once before the first definition blob loads (in the client, the
// content tool and test fixtures); later calls register nothing.
namespace Kiv::Solvane {

void registerStartupTypes();

} // namespace Kiv::Solvane
