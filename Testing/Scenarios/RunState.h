#pragma once
// The end state two worlds of one run must share, in lines that name no
// trace names (another process numbers its actors its own way): the mode and
// room, each hero by world id with its health and coins, and how many other
// actors with attributes are alive.
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CGameSession;
}

namespace Kiv::Testing {

std::vector<std::string> runStateLines(Kiv::Gameplay::CGameSession* session);
// This device's save document: "N bytes digest D" (FNV-1a of its JSON text).
std::string saveDigestText();

} // namespace Kiv::Testing
