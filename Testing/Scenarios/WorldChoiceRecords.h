#pragma once
// The records of a room with run choices and a capture point that the
// shipped data has not: the offer's flex and hex with their icons from the
// HUD atlas, the run choice's actor and a capture point (radius 3, a
// capture time of 4, a region of size 3). Test support only.

namespace Kiv::Testing::WorldChoiceRecords {

constexpr const char* kChoice = "WcChoice";
constexpr const char* kFlex = "WcFlexSwift";
constexpr const char* kHex = "WcHexFrail";
constexpr const char* kPoint = "WcPoint";

// Into definition pool 0; false when the pool takes nothing.
bool load();

} // namespace Kiv::Testing::WorldChoiceRecords
