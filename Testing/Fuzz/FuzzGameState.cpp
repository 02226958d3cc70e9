// Game-state documents: any text read into a game-state record, which is
// written and read back; each record read is then handed, as a save of the
// run, to the in-match analytics of a fixture actor in a world with the
// game's component classes (its bounds checks guard the room list).
#include "FuzzSupport.h"

#include "Client/App/RoleStartup.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <string>

namespace {

using namespace Kiv::Gameplay;

// The fixture actor's analytics, made once with its player info.
CInMatchAnalytics* analytics()
{
    static CInMatchAnalytics* component = nullptr;
    if (component)
        return component;
    Component* actor = spawnComponent(CActor::sTypeIndex, nullptr);
    if (!actor)
        return nullptr;
    createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex);
    component = componentAs<CInMatchAnalytics>(createComponent(actor, CInMatchAnalytics::sTypeIndex));
    return component;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The local game's world, as its start-up makes it.
    initGameplayWorld(24u << 20, &Kiv::Solvane::registerComponentTypes, false, 1u << 16, 1u << 16);
    Kiv::Solvane::startRole(Kiv::Solvane::GameRole::kHost, Kiv::Solvane::roleWorldConfig());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    SaveFileReader reader;
    reader.loadText(Kiv::Fuzz::asString(data, size));
    GameStateRecord record;
    record.fromJson(reader);
    SaveFile written;
    record.toJson(written);
    SaveFileReader again;
    again.loadText(written.toJsonText());
    GameStateRecord copy;
    copy.fromJson(again);
    if (CInMatchAnalytics* component = analytics()) {
        component->onSaveGameState(record);
        component->onSaveGameState(copy);
    }
    return 0;
}
