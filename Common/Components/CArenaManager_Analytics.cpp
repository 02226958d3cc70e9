// The analytics records of the arena manager.
#include "Common/Components/ArenaManagerSupport.h"

namespace Kiv::Solvane::ArenaManagerSupport {

void sendGameStart(uint32_t) {}
void sendStageStart(uint32_t, uint32_t, uint32_t, const std::string&) {}
void sendGameEnd(uint32_t, uint32_t, bool) {}

} // namespace Kiv::Solvane::ArenaManagerSupport
