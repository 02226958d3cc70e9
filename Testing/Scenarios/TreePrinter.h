#pragma once
// Test support: prints a built behaviour tree as an indented outline, one
// node a line (its kind and settings), children two spaces deeper. Hashed
// names are printed by name when the caller lists them, else as hex.
#include <map>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class BehaviorTreeNode;
}

namespace Kiv::Testing {

std::string printTreeOutline(const Kiv::Gameplay::BehaviorTreeNode* root,
                             const std::vector<std::string>& knownNames = {});

// The sections of a golden outline file by heading: a line "=== <name>"
// opens a section, lines starting with "#" are comments. Empty when the file
// cannot be read.
std::map<std::string, std::string> readOutlineSections(const std::string& path);

} // namespace Kiv::Testing
