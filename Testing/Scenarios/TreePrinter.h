#pragma once
// Test support: prints a built behaviour tree as an indented outline, one
// node a line (its kind and settings), children two spaces deeper. Hashed
// names are printed by name when the caller lists them, else as hex.
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class BehaviorTreeNode;
}

namespace Kiv::Testing {

std::string printTreeOutline(const Kiv::Gameplay::BehaviorTreeNode* root,
                             const std::vector<std::string>& knownNames = {});

} // namespace Kiv::Testing
