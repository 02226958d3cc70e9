#include "Client/App/RoleStartup.h"

#include "Client/App/ClientArchetypeDecorators.h"
#include "Client/App/ClientBlocks.h"
#include "Client/Components/ActorFacing.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModule.h"
#include "Common/Statics/WorldEndReset.h"
#include "KivBase/Log/Log.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"

#include <cstdlib>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// The plaque's bars read the game's attribute schema.
static_assert(G::CPlaque::kAttrHealth == kAttributeHealth && G::CPlaque::kAttrHealthMax == kAttributeHealthMax &&
              G::CPlaque::kAttrBarrier == kAttributeBarrier && G::CPlaque::kAttrBarrierMax == kAttributeBarrierMax &&
              G::CPlaque::kAttrSecondaryResource == kAttributeSecondaryResource &&
              G::CPlaque::kAttrSecondaryResourceMax == kAttributeSecondaryResourceMax);

// A world that presents needs a sound system. When none exists (the
// presentation module makes the program's own), the role start-up makes
// one, which then stays, as the program's does, while worlds come and go
// (what the music engine defined stays defined), and goes at exit.
bool gbSoundShutdownAtExit = false;
constexpr const char* kMasterBank = "build://Audio/Master.bank";

void shutdownSoundAtExit()
{
    if (Kiv::Sound::getSoundSystem())
        Kiv::Sound::shutdown();
}

void startRoleSound()
{
    if (Kiv::Sound::getSoundSystem())
        return;
    Kiv::Sound::init(nullptr, 0, 0);
    // The program loads the master bank with its application document; this
    // system stands for the program's, so it loads the same bank when the
    // packed data holds it, and the worlds' events resolve.
    Kiv::Base::String hashed;
    if (Kiv::VFS::fileSystemExists() && Kiv::VFS::hashedPath(kMasterBank, hashed) && Kiv::VFS::exists(hashed.c_str()))
        Kiv::Sound::loadBank(kMasterBank, Kiv::Sound::kBankLoadNormal);
    // Registered once what the shutdown reaches exists (the start made the
    // layer and the mixer's own, the clock query makes the music player's):
    // it is then still there when the exit shuts the system down.
    (void)Kiv::Sound::musicClock();
    if (!gbSoundShutdownAtExit) {
        gbSoundShutdownAtExit = true;
        std::atexit(&shutdownSoundAtExit);
    }
}

} // namespace

const char* roleName(GameRole role)
{
    switch (role) {
    case GameRole::kHost:
        return "host";
    case GameRole::kServer:
        return "server";
    case GameRole::kClient:
        return "client";
    }
    return "?";
}

bool roleHasAuthority(GameRole role) { return role != GameRole::kClient; }

bool rolePresents(GameRole role) { return role != GameRole::kServer; }

G::WorldConfig roleWorldConfig()
{
    return G::WorldConfig{1, 5, -1, 1, 1, 0};
}

void registerComponentTypes(G::ComponentRegistry& registry)
{
    // Overrides first (the first one set for a name wins), then the engine's
    // simulation and client classes, the game's simulation classes and the
    // game's client classes: type-index order is the order phases run in.
    setCommonComponentCapacities(registry);
    setClientPoolCapacities(registry);
    G::registerGameplayComponents(registry);
    G::registerClientComponents(registry);
    // The buff-counter plaques show their number through the game's setter.
    G::CBuffCounterPlaque::setCountSetter(&Kiv::Client::setBuffCounterCount);
    registerCommonComponentTypes(registry);
    Kiv::Solvane::registerClientComponents(registry);
}

void applyRoleFlags(GameRole role)
{
    if (roleHasAuthority(role))
        enableServerRole();
    else
        disableServerRole();
    G::setClient(rolePresents(role));
}

bool startRole(GameRole role, const G::WorldConfig& config)
{
    applyRoleFlags(role);
    G::ArchetypeRegistry* registry = nullptr;
    if (rolePresents(role)) {
        startRoleSound();
        registry = G::ClientWorld::start(config);
    } else {
        registry = G::startWorld(config);
        // The client's own table applies what clients send, local-only
        // (once per process: the packet table outlives the world).
        if (!G::PacketRouter::instance().isRegistered(G::Packets::kPeerJoined.mId))
            G::registerAllClientPackets();
    }
    G::registerPipelines(true, true);
    if (rolePresents(role))
        G::installActorFacingUpdate();
    if (!registry) {
        KIV_LOG(Kiv::Base::kLogError, "Solvane: the %s world did not start", roleName(role));
        return false;
    }
    return true;
}

void stopRole(GameRole)
{
    G::CFacingOverride::setActorFacingUpdate(nullptr);
    G::setVisibilityTest(nullptr);
    G::unregisterPipelines();
    G::ClientWorld::stop();
    disableServerRole();
    G::setClient(false);
    G::setLocalPlayerAuthority(false);
    G::setNetworkedSession(false);
    resetAtWorldEnd();
}

void startSession(GameRole role)
{
    // Types first (attribute schema, behaviour registry, the archetype
    // registry the world start made), then the game's block registrars, the
    // client's own blocks, the archetypes (their extensions only where this
    // process holds the authority) and the static definitions.
    applyRoleFlags(role);
    registerGameplayTypes();
    registerSharedBlocks();
    if (roleHasAuthority(role))
        registerAuthorityBlocks();
    ClientBlocks::registerAll();
    G::registerBuiltinArchetypes();
    if (rolePresents(role))
        G::ClientWorld::registerArchetypeDecorators();
    registerArchetypes();
    if (roleHasAuthority(role))
        registerArchetypeExtensions();
    // The game's actors and levels get their client presentation.
    if (rolePresents(role))
        registerClientArchetypeDecorators();
    registerDefinitions();
}

void stopSession(GameRole)
{
    clearRegistries();
    unregisterGameplayTypes();
    disableServerRole();
    G::setClient(false);
}

} // namespace Kiv::Solvane
