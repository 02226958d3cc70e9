#pragma once
// "RogueStats": hears the start of every room entry and does nothing with
// it. Registered; no definition starts it.
namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::RogueStats {
void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace Kiv::Solvane::RogueStats
