/*
 * Builds a fact set from a concept and the speaker's hash and passes it to the response manager
 * found by init. The manager sits behind a weak handle resolved at each use, so fireResponse
 * answers false once it is gone.
 */
#include "KivGameplay/Common/Components/CResponder.h"

#include "KivBase/Components/ComponentType.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ResponseFacts.h"

namespace Kiv::Gameplay {

uint32_t CResponder::sTypeIndex = kNoTypeIndex;

void CResponder::init(uint32_t who)
{
    mWho = who;
    // Looked up once: a manager created later is not picked up until init runs again.
    mpManager = WeakHandle(CResponseManager::findLive());
}

CResponseManager* CResponder::getManager() { return static_cast<CResponseManager*>(mpManager.resolve()); }

bool CResponder::fireResponse(uint32_t conceptHash, const ResponsePreQuery& preQuery, const ResponseCompletion& completion)
{
    ResponseFactSet criteria;
    criteria.mEvent = conceptHash;
    criteria.mWho = mWho;
    uint64_t extra = 0;
    // The delegate is asked before the manager is resolved, so it runs even when no dispatch
    // follows.
    if (mpDelegate)
        extra = mpDelegate->addCriteria(*this, criteria, completion);
    CResponseManager* manager = getManager();
    return manager ? manager->dispatch(conceptHash, criteria, preQuery, completion, extra) : false;
}

void CResponder::update(Component*) {}

CResponder* findResponderOf(uint32_t who)
{
    if (CResponder::sTypeIndex == kNoTypeIndex)
        return nullptr;
    return findLiveInstance<CResponder>([who](const CResponder& responder) { return responder.mWho == who; });
}

} // namespace Kiv::Gameplay
