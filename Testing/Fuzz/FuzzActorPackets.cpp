// The packets a client receives about actors (buffs, attributes, ability
// modifiers, movement, aim and jumps), framed as the server sends them,
// through the router into the client's handlers, in a client world with two
// actors (world ids 1 and 2), their buff, attribute and ability sets, a
// movement controller each and three described buffs. The actions the handlers post apply at once;
// each input ends with one world frame, which counts the buffs down and
// sweeps the ended ones.
#include "FuzzSupport.h"

#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <cstdlib>

namespace {

using namespace Kiv::Gameplay;

void buildDecay(CBuff* buff) { buff->setFlags(CBuff::kFlagDecay, true); }
void buildPlain(CBuff*) {}

BuffDefinitionLink gWard("FuzzWard", &buildPlain);
BuffDefinitionLink gBleed("FuzzBleed", &buildDecay);
BuffDefinitionLink gDoom("FuzzDoom", &buildPlain);

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    // Without the dispatch threads the world has no queues; it needs none.
    initGameplayWorld(24u << 20, &registerGameplayComponents, false, 1u << 20, 1u << 20);
    WorldConfig config;
    config.setDefaults();
    config.startNetworking = 0;
    config.immediateActions = 1;
    startWorld(config);
    registerBuiltinArchetypes(); // the shot archetype of the projectile packets
    setClient(true);
    foldBuffDefinitions();
    if (!Kiv::Testing::loadBuffDescriptors({{"FuzzWard", 0, 5, false, false, false},
                                            {"FuzzBleed", 2, 3, true, false, false},
                                            {"FuzzDoom", 1, 1, false, true, true}}))
        std::abort();
    for (int i = 0; i < 2; ++i) {
        Component* actor = spawnComponent(CActor::sTypeIndex, nullptr);
        createComponent(actor, CBuffSet::sTypeIndex);
        createComponent(actor, CAttributeSet::sTypeIndex);
        createComponent(actor, CAbilitySet::sTypeIndex);
        createComponent(actor, CMovementControllerAuthoritative::sTypeIndex);
    }
    registerClientPackets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PacketRouter& router = PacketRouter::instance();
    size_t at = 0;
    while (at < size) {
        const uint32_t consumed = router.receive(0, data + at, uint32_t(size - at));
        if (consumed == 0)
            break;
        at += consumed;
    }
    ActionQueue::flush();
    beginWorldFrame(500, 500, getFrameNumber() + 1, 0.5f, 0.5f);
    updateWorld();
    lateUpdateWorld();
    return 0;
}
