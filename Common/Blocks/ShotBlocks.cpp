/*
 * Carries out what a shot's blocks do once the shot's context is handed to them: detonate it,
 * cancel a buff, or pass control to content callbacks. The blocks share no state; the context
 * supplies the shot, the actor hit, the payload and whether this machine simulates the shot. That
 * last flag decides how a detonation is executed and whether a networked machine other than the
 * host may cancel a buff.
 */
#include "Common/Blocks/ShotBlocks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::ShotContext;

namespace ShotBlocks {

// Height always comes from the shot. For a shot at (1, 2, 3), a payload of (5, 0) gives (5, 2, 0),
// since one float other than 0 makes the hit point count. Returns false, with out untouched, only
// when there is no shot.
bool detonationPoint(ShotContext& context, float out[3])
{
    if (!context.mpShot)
        return false;
    const Kiv::Math::Vector3 position = context.mpShot->getPosition();
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
    // The hit point travels as two floats, x then z; (0, 0) is none.
    float hit[2];
    std::memcpy(hit, &context.mPayload, sizeof hit);
    if (hit[0] != 0.0f || hit[1] != 0.0f) {
        out[0] = hit[0];
        out[2] = hit[1];
    }
    return true;
}

} // namespace ShotBlocks

uint32_t SB_Detonate::execute(ShotContext& context)
{
    if (!context.mpShot)
        return 1;
    // The filter runs before the action is built, so a 0 leaves the shot undetonated while the
    // block still returns 1.
    if (mParams.mpFilter && mParams.mpFilter(context.mpShot, context.mpContextActor) == 0)
        return 1;
    // Zeroed: the optimiser cannot see that the shot checked above always
    // gives a point.
    float point[3] = {};
    ShotBlocks::detonationPoint(context, point);
    const uint8_t flag = (mParams.mForceFlag || context.mpContextActor) ? 1 : 0;
    Kiv::Gameplay::ActionDetonateProjectile action(Kiv::Gameplay::getWorldId(context.mpShot),
                                                   {point[0], point[1], point[2]}, flag, context.mbSimulate != 0);
    // A machine that does not simulate the shot detonates it here alone.
    action.execute(context.mbSimulate == 0);
    return 1;
}

uint32_t SB_CancelBuff::execute(ShotContext& context)
{
    // On a networked machine that is not the host, the block goes on only if that machine
    // simulates the shot.
    if (Kiv::Gameplay::isNetworkedNonHost() && !context.mbSimulate)
        return 1;
    // The owner is reached through the shot, so a missing shot means no target. The filter below
    // still receives the actor hit, even when the owner is the target.
    CActor* target = mParams.mbOnOwner ? (context.mpShot ? context.mpShot->getOwner() : nullptr)
                                       : context.mpContextActor;
    if (!target)
        return 1;
    if (mParams.mpFilter && mParams.mpFilter(context.mpShot, context.mpContextActor) == 0)
        return 1;
    const uint32_t buffId = mParams.mpBuffName ? Kiv::Base::hashFnv1a(mParams.mpBuffName) : 0;
    const auto* buffs = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(target);
    uint64_t buffGuid = 0;
    // hasBuff also fills in the guid of the buff it found, and the cancel action names that guid
    // rather than the id hashed from the name.
    if (!buffs || !buffs->hasBuff(buffId, &buffGuid))
        return 1;
    Kiv::Gameplay::ActionCancelBuff(Kiv::Gameplay::ActorReference::fromGuid(Kiv::Gameplay::getWorldId(target)), buffGuid)
        .execute(false);
    return 1;
}

uint32_t SB_Callback::execute(ShotContext& context)
{
    if (mParams.mpCallback)
        mParams.mpCallback(context);
    return 1;
}

uint32_t SB_QueryActorsWithCallback::execute(ShotContext& context)
{
    if (!mParams.mpSetup)
        return 1;
    Kiv::Gameplay::ActorQuery query;
    mParams.mpSetup(context, query);
    constexpr uint32_t kCollectLimit = 256;
    CActor* found[kCollectLimit] = {};
    uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found, kCollectLimit, nullptr);
    // The callback's answer is capped at the number collected: with 40 actors found, an answer of
    // 300 still counts as 40.
    if (mParams.mpList)
        count = std::min(mParams.mpList(found, count), count);
    // What the block keeps is dropped with it: the callbacks carry the
    // effect.
    CActor* kept[ShotBlocks::kMaxQueriedActors] = {};
    // The smaller of the two counts bounds the copy, so it neither reads past the actors found nor
    // writes past the 20 places.
    std::copy_n(found, std::min(count, ShotBlocks::kMaxQueriedActors), kept);
    return 1;
}

} // namespace Kiv::Solvane
