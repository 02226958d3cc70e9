#pragma once
// The comma-separated lists of the user settings ("unread_items"): items
// up to each comma, blanks (spaces only) trimmed on both sides, empty and
// all-blank items dropped, in text order.
#include <string>
#include <vector>

namespace Kiv::Solvane {

std::vector<std::string> splitCommaList(const std::string& text);

} // namespace Kiv::Solvane
