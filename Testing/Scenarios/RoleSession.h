#pragma once
// The role's session set-up (the role start-up's startSession: schema,
// behaviour trees, blocks, archetypes, definitions) on a world one of the
// game's test fixtures started, undone with the object. Scenes of the game
// built on those fixtures hold one in place of their own registrations.
#include "Client/App/RoleStartup.h"
#include "Testing/Scenarios/RoleWorld.h"

namespace Kiv::Testing {

class RoleSession {
public:
    explicit RoleSession(Kiv::Solvane::GameRole role) : mRole(role) { Kiv::Solvane::startSession(role); }
    ~RoleSession() { Kiv::Solvane::stopSession(mRole); }
    RoleSession(const RoleSession&) = delete;
    RoleSession& operator=(const RoleSession&) = delete;

    Kiv::Solvane::GameRole role() const { return mRole; }

private:
    Kiv::Solvane::GameRole mRole;
};

} // namespace Kiv::Testing
