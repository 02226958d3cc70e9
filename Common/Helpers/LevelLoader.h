#pragma once
// The game's loading of a level: the level root (a root CLevel) with its
// decorations, the session's level, the teams under the session, then the
// level-created and match-start events and MsgMatchStart to every
// component below the level root.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CGameSession;
class CLevel;
class CTeam;
}

namespace Kiv::Solvane {

class CSolvaneResponseManagerDelegate;

struct LevelDescription {
    uint32_t mLevelId = 0;       // the level's definition id
    uint32_t mLevelKey = 0;      // the hash of its name text
    std::vector<uint8_t> mTeams; // one CTeam under the session each
};

class LevelLoader {
public:
    // (const uint32_t* level id) and no arguments.
    static constexpr uint32_t kEventOnLevelCreated = Kiv::Base::hashFnv1a("gameEvent_onLevelCreated");
    static constexpr uint32_t kEventOnMatchStart = Kiv::Base::hashFnv1a("gameEvent_onMatchStart");

    // Loads the level into the session (the world's live one when null; one
    // is spawned when the world has none). Null, with an Error line, when
    // the level or the session cannot be made.
    static Kiv::Gameplay::CLevel* load(const LevelDescription& description,
                                       Kiv::Gameplay::CGameSession* session = nullptr);

    // The level's decorations: the synchronisation helper, the response
    // manager and the game's delegate for it.
    static void decorate(Kiv::Gameplay::CLevel* level);

    // Makes the level the session's level and creates the teams under the
    // session, each with a CScriptMemory below it when asked. A team that
    // cannot be made records "Inconsistency" as the error text; the others
    // are still made.
    static void attach(Kiv::Gameplay::CLevel* level, Kiv::Gameplay::CGameSession* session,
                       const std::vector<uint8_t>& teams, bool teamMemory);
};

} // namespace Kiv::Solvane
