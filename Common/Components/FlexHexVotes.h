#pragma once
// Where received flex-hex votes go: the process's flex-hex manager, which
// exists only while a client game runs with one. Without it the votes and
// results are ignored.
#include <cstdint>

namespace Kiv::Solvane {

class CFlexHexManager;

namespace FlexHex {

// The process's flex-hex manager; null while none exists.
CFlexHexManager* manager();
// A voter's choice and the vote's winner as the authority sent them; nothing
// without a manager. A received result only resets the vote.
void onVoteUpdate(uint64_t voterId, uint64_t choiceId);
void onVoteResult(uint64_t winnerId);

} // namespace FlexHex

} // namespace Kiv::Solvane
