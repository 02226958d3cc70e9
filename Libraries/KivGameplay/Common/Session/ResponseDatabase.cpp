#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

namespace Kiv::Gameplay {

ResponseDatabase* ResponseDatabase::instance()
{
    ResponseRuleSystem* system = ResponseRuleSystem::instance();
    return system ? &system->database() : nullptr;
}

void ResponseDatabase::requestDocument(const char* name, uint32_t requestHandle)
{
    if (mpSource)
        mpSource->requestDocument(name, requestHandle);
}

void ResponseDatabase::clear() { mCounts = ResponseSectionCounts(); }

} // namespace Kiv::Gameplay
