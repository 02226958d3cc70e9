#include "Common/Components/CSolvaneResponderDelegate.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Solvane {

uint32_t CSolvaneResponderDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CSolvaneResponderDelegate::onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...)
{
    if (hash != kMsgBuffCategory || !component)
        return;
    va_list args;
    va_start(args, hash);
    const uint32_t category = va_arg(args, uint32_t);
    va_end(args);
    static_cast<CSolvaneResponderDelegate*>(component)->onBuffCategory(category);
}

void CSolvaneResponderDelegate::onBuffCategory(uint32_t category)
{
    mBuffCategory = category;
    mbHasBuffCategory = 1;
    Kiv::Gameplay::CActor* actor = Kiv::Gameplay::findActor(this);
    auto* responder = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponder>(actor) : nullptr;
    if (!responder)
        return;
    Kiv::Gameplay::ResponsePreQuery facts;
    facts.mpfn = &ResponseFacts::collect;
    facts.mpUser = this;
    responder->fireResponse(kPowerUpGainedConcept, facts, Kiv::Gameplay::ResponseCompletion{});
}

namespace ResponseFacts {

void collect(void* user, Kiv::Gameplay::CResponseManager& manager, uint64_t extra)
{
    static_cast<void>(user);
    static_cast<void>(manager);
    static_cast<void>(extra);
}

} // namespace ResponseFacts

uint64_t CSolvaneResponderDelegate::addCriteria(Kiv::Gameplay::CResponder&, Kiv::Gameplay::ResponseFactSet&,
                                                const Kiv::Gameplay::ResponseCompletion&)
{
    return 0;
}

} // namespace Kiv::Solvane
