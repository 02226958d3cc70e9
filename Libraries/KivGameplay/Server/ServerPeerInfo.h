#pragma once
// A peer as the server sees it: reached through a connection of its own, so
// directPeer answers the record itself.
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

class ServerPeerInfo : public PeerInfo {
public:
    PeerInfo* clone() const override;
    PeerInfo* directPeer() override { return this; }
};

} // namespace Kiv::Gameplay
