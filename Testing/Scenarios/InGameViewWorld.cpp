/*
 * Builds a host or client world with three named heroes, an input map and a popup manager on one
 * UI harness, and offers helpers that work on that cast. The start method does the setup in order
 * and writes mbReady only at its last line, so a failed step leaves an object that is not ready
 * but can still be destroyed. After that, heroes are made local by name, world and harness are
 * stepped together, and a view's stack can be read back as text.
 */
#include "Testing/Scenarios/InGameViewWorld.h"

#include "Client/App/GamePackets.h"
#include "Client/App/LocalSessionStart.h"

#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivVFS/UrlText.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Testing/UiStyleFixtures.h"

#include <fstream>
#include <map>
#include <sstream>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::Testing::CastSpot;

// The starred text is hashed to spawn the hero, and the plain name is the one the cast is searched
// by. The heroes stand 2 apart on the first axis and share team 1.
const CastSpot kHeroes[] = {
    {"*Praxton*", "Praxton", {0, 0, 0}, 1},
    {"*Zevrakin*", "Zevrakin", {2, 0, 0}, 1},
    {"*Yuskavarin*", "Yuskavarin", {4, 0, 0}, 1},
};
// The loop in start adds this step before it uses the id, so the heroes get 0x2000, 0x3000 and
// 0x4000.
constexpr uint64_t kCastIdBase = 0x1000;

} // namespace

InGameViewWorld::InGameViewWorld(ScenarioTrace& trace, bool host)
    : mHarness(512, 256), mCast(trace)
{
    start(host);
    // The client form replays a host's frames: a client world that takes
    // the game's packets.
    if (!host) {
        // Done after start, so the heroes are spawned before the world turns into a replay client.
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
    }
}

void InGameViewWorld::start(bool host)
{
    mScreens.serve(*mHarness.textures());
    serveShippedPictures(*mHarness.textures());
    // The game's markup tags (the plaque bar among them), as its start-up
    // registers them.
    Kiv::Solvane::registerGameMarkupTypes();
    mpWorld = std::make_unique<Kiv::Solvane::Testing::LifeCycleWorld>(std::vector<Kiv::Testing::TestActor>{},
                                                                      std::vector<std::string>{}, host,
                                                                      std::vector<Kiv::Testing::TestBuff>{}, true);
    // The input map and the popup manager are made before the first early return, so the
    // destructor finds both pointers set even when a later step fails.
    mpInput = Kiv::Solvane::InputMap::create();
    mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
    ArchetypeRegistry* registry = getArchetypeRegistry();
    // The tests run from left to right, so the session level is added only to a world that is
    // ready.
    if (!mpWorld->ready() || !addSessionLevel() || !registry)
        return;
    uint64_t id = kCastIdBase;
    for (const CastSpot& spot : kHeroes) {
        // Set before each spawn, so a hero carries the same world id in each run.
        setNextWorldId(id += kCastIdBase);
        const ActorSpawnParams params{spot.at, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(spot.definition)};
        CActor* actor = componentAs<CActor>(registry->spawn(Kiv::Solvane::Archetype::kPlayerHero, &params, nullptr));
        if (!actor)
            return;
        actor->mTeam = spot.team;
        // A player info is created only when the spawn brought none, which keeps a hero from
        // having two. If it cannot be created, start ends without becoming ready.
        if (!findChild<Kiv::Solvane::CPlayerInfo>(actor) &&
            !componentAs<Kiv::Solvane::CPlayerInfo>(createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex)))
            return;
        mCast.track(actor, spot.name);
    }
    mbReady = mpInput && mpPopups && mScreens.ok();
}

// Each pointer is tested, so a world that failed halfway is torn down the same way as a ready one.
// This body runs before the members are destroyed, so the harness root on which the popup manager
// was created still exists here.
InGameViewWorld::~InGameViewWorld()
{
    ActorHelpers::clearLocalPlayers();
    if (mpPopups)
        Kiv::UI::destroyPopupManager();
    if (mpInput)
        Kiv::Solvane::InputMap::destroy();
    Kiv::Solvane::SessionGlobals::instance().reset();
}

// Compares the actor with the tracked one of each name in turn. Null gives "none" and an actor
// outside the cast gives "?".
std::string InGameViewWorld::nameOf(const CActor* actor) const
{
    if (!actor)
        return "none";
    for (const CastSpot& spot : kHeroes)
        if (mCast.find(spot.name) == actor)
            return spot.name;
    return "?";
}

void InGameViewWorld::makeLocal(const char* name, uint32_t slot)
{
    CActor* actor = hero(name);
    // The slot is passed a second time narrowed to a byte, so it has to stay below 256: slot 256
    // would arrive there as 0.
    ActorHelpers::setLocalPlayerActor(actor, slot, uint8_t(slot));
    if (actor)
        changeWorldFlags(actor, kActorFlagLocalPlayer, true);
    // Local player 0 of a host is the host's player, as the game's start-up
    // makes it.
    if (slot == 0)
        Kiv::Solvane::announceHostPlayer(actor);
}

// Fills the texture set from the manifest, where the first two words of a line are its kind and
// path; lines of other kinds are skipped. The bytes are stored under the hashed URL, not under the
// manifest's path. A manifest that cannot be opened serves nothing.
void serveShippedPictures(UiAtlasTextures& textures)
{
    std::ifstream manifest(sourcePath("Data/Manifest.txt"));
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream words(line);
        std::string kind, path;
        words >> kind >> path;
        if (kind != "texture" && kind != "atlas")
            continue;
        Kiv::Base::String hashed;
        if (!Kiv::VFS::hashedPath(("build://" + path).c_str(), hashed))
            continue;
        const std::string url(hashed.c_str());
        std::ifstream file(shippedDataFolder() + "/" + url.substr(url.find("://") + 3), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        textures.mFiles[url] = bytes.str();
    }
}

// Lists the stack's entries by index with a space between them, such as "hud store". An entry
// without a type id or with one not in the table prints as "?", and a view without a stack gives
// an empty text.
std::string describeStack(const Kiv::Solvane::InGameView& view)
{
    using namespace Kiv::Solvane;
    static const std::map<uint32_t, std::string> names = {
        {screenTypeId<InGameHUDMC>(), "hud"},
        {screenTypeId<PlayMenuMC>(), "play-menu"},
        {screenTypeId<RunDetailsMC>(), "run-details"},
        {screenTypeId<UpgradeStationMC>(), "station"},
        {screenTypeId<ArtifactsMC>(), "artifacts"},
        {screenTypeId<EndRunVictoryMC>(), "end-run-victory"},
        {screenTypeId<NarrativeDialogMC>(), "narrative-dialog"},
        {screenTypeId<DemoEndScreenMC>(), "demo-end"},
        {screenTypeId<ArenaModeEndRunMC>(), "arena-end-run"},
        {screenTypeId<ArenaModeOptionsMC>(), "arena-selector"},
        {screenTypeId<ArenaRunDetailsMC>(), "arena-player-details"},
        {screenTypeId<StoreMC>(), "store"},
        {screenTypeId<RewardsMC>(), "rewards"}};
    std::string text;
    Kiv::Composite::NavigationNode* stack = view.getStack();
    for (uint32_t i = 0; stack && i < stack->getEntryCount(); ++i) {
        Kiv::Composite::NavigationEntry* entry = stack->getEntry(i);
        auto found = entry->typeId() ? names.find(*entry->typeId()) : names.end();
        text += (i ? " " : "") + (found == names.end() ? std::string("?") : found->second);
    }
    return text;
}

// The frames are recorded first, then the guest peer is added under the world id of Yuskavarin,
// and the received packets are traced last. Without that hero no peer is added, but the packets
// are still traced.
void InGameViewWorld::recordForRemotePeer(ScenarioTrace& trace, RecordingConnection& connection,
                                          const char* frames) const
{
    connection.recordFramesOf(trace, frames);
    if (Kiv::Gameplay::CActor* remote = hero("Yuskavarin"))
        connection.addGuestPeer(trace, Kiv::Gameplay::getWorldId(remote));
    traceReceivedPackets(trace, connection);
}

// The actions a world frame has queued are flushed before the harness steps, so the UI frame
// already sees their effects.
void InGameViewWorld::step(uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        mpWorld->frame(kFrame);
        ActionQueue::flush();
        mHarness.step(1);
    }
}

} // namespace Kiv::Testing
