// The PIN path from arbitrary bytes: the first byte picks the join's origin,
// the rest is what the player typed (or a link carried). Every prefix of the
// text goes through the PIN popup's submit, which hands six-byte PINs to the
// lobby; the whole text then reaches the lobby's join request directly, and
// a six-byte one the queueing model's request by PIN (no back end answers).
#include "FuzzSupport.h"

#include "Client/Models/QueueingModel.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Solvane::QueueingModel::create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    if (size < 1 || size > 256)
        return 0;
    const JoinPinOrigin origin = JoinPinOrigin(data[0] % 4);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    MultiplayerMC lobby;
    {
        MultiplayerPINPopupMC popup;
        popup.prepare(true);
        for (size_t length = 0; length <= text.size(); ++length)
            popup.submitPin(text.substr(0, length));
    }
    lobby.onRequestJoinPin(text.c_str(), origin);
    lobby.onRequestJoinPin(nullptr, origin);
    return 0;
}
