#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"

#include <new>

namespace Kiv::Gameplay {

namespace {

ResponseRuleSystem* gSystem = nullptr;

} // namespace

ResponseRuleSystem* ResponseRuleSystem::create()
{
    if (gSystem)
        return gSystem;
    gSystem = new (std::nothrow) ResponseRuleSystem();
    if (!gSystem)
        KIV_LOG(Kiv::Base::kLogError, "ResponseRuleSystem::create out of memory");
    return gSystem;
}

void ResponseRuleSystem::destroy()
{
    ResponseRuleSystem* system = gSystem;
    gSystem = nullptr;
    delete system;
}

ResponseRuleSystem* ResponseRuleSystem::instance() { return gSystem; }

void ResponseRuleSystem::clear() { mDatabase.clear(); }

bool ResponseRuleSystem::loadDocument(const Kiv::Base::String&, const void* bytes, size_t length)
{
    ResponseSectionCounts counts;
    if (!readResponseDocument(bytes, length, counts))
        return false;
    mDatabase.clear();
    mDatabase.setCounts(counts);
    return true;
}

bool ResponseRuleSystem::loadFromStore(void* system, const char* url, const void* bytes, uint64_t size)
{
    if (!system || size > SIZE_MAX)
        return false;
    return static_cast<ResponseRuleSystem*>(system)->loadDocument(url ? url : "", bytes, static_cast<size_t>(size));
}

} // namespace Kiv::Gameplay
