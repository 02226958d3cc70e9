/*
 * Clones a peer record, answering null if its allocation fails.
 */
#include "KivGameplay/Server/ServerPeerInfo.h"

#include <new>

namespace Kiv::Gameplay {

PeerInfo* ServerPeerInfo::clone() const { return new (std::nothrow) ServerPeerInfo(*this); }

} // namespace Kiv::Gameplay
