#pragma once
// The stations' trigger-volume logics: while a hero stands in a station's
// volume the logic keeps the station's short-lived button buff on it
// (renewed on every overlap update); leaving removes the buff and
// force-closes that player's store. Upgrade stations and the statistics
// viewer give the button only to the local hero where this process has
// authority and plays a client (a dedicated server serves every joined
// hero); the shop gives it to every actor inside. The artifact
// cabinet's lock buff is a plain marker.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::StationInteraction {

constexpr float kButtonSeconds = 0.2f;
constexpr const char* kCabinetLockBuff = "Buff_Lock_Artifact_Cabinet_For_Bearer";

// Whether the stations serve only the local hero of slot 0: where this
// process has the session's authority, except on a dedicated server.
bool servesLocalHeroOnly();

// True when the stations serve every hero; otherwise when the first selected actor is the
// local hero of slot 0 (an empty selection and no local hero count as
// equal, so that case is true too).
bool stationButtonAllowed(Kiv::Gameplay::LevelLogicRunContext& context);

// The cabinet's candidate is the local hero of slot 0 where the stations
// serve only it, else the first selected actor; it needs station level 1 (2 in
// a break room) and no lock buff.
bool artifactCabinetUsable(Kiv::Gameplay::LevelLogicRunContext& context);

// The station form: the button for the allowed actor; on leaving, the
// button cancelled and the store closed for the allowed actor.
void buildStation(Kiv::Gameplay::CLevelLogic* logic, uint32_t buttonBuff);
// The plain form (the shop): every actor inside.
void buildPlain(Kiv::Gameplay::CLevelLogic* logic, uint32_t buttonBuff);
// The plain form's exit node: the button cancelled and the store closed
// for every actor leaving.
void buildPlainExit(Kiv::Gameplay::CLevelLogic* logic, uint32_t buttonBuff);
// The cabinet: a hero entering gets the button while the cabinet is usable
// for it; leaving is the plain form's.
void buildCabinet(Kiv::Gameplay::CLevelLogic* logic);

// Links the level logics and the lock buff (once).
void linkDefinitions();

} // namespace Kiv::Solvane::StationInteraction
