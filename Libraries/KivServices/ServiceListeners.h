#pragma once
// The client services' ordered registry of listener objects: objects that
// wait for an answer of the services (a player's name, for one) are added in
// order and released again when they go away. Frame thread only.
#include <cstdint>

namespace Kiv::Services {

// An object the services may call back: a player name became available.
class PlayerNameListener {
public:
    virtual ~PlayerNameListener() = default;
    virtual void onPlayerNameAvailable(const char* playerHandle, const char* name) = 0;
};

// Appends the listener (a listener already registered is not added again).
void addObject(PlayerNameListener* listener);
// Removes the listener, keeping the others' order; nothing for one that is
// not registered.
void releaseObject(PlayerNameListener* listener);
bool isRegistered(const PlayerNameListener* listener);
uint32_t registeredCount();

} // namespace Kiv::Services

namespace Kiv::Services {

// The objects waiting for a text filter's answer are this registry: a null
// object is ignored and an object is held once.
inline void serviceAddTextFilterWaiter(PlayerNameListener* object) { addObject(object); }
inline void serviceRemoveTextFilterWaiter(PlayerNameListener* object) { releaseObject(object); }

} // namespace Kiv::Services
