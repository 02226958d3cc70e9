#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

ResponseRuleSystem* gSystem = nullptr;

constexpr uint32_t kPreparedTies = 4;

} // namespace

ResponseRuleSystem* ResponseRuleSystem::create()
{
    if (gSystem)
        return gSystem;
    gSystem = new (std::nothrow) ResponseRuleSystem();
    if (!gSystem) {
        KIV_LOG(Kiv::Base::kLogError, "ResponseRuleSystem::create out of memory");
        return nullptr;
    }
    gSystem->mDatabase.prepareTieOrders(kPreparedTies);
    return gSystem;
}

void ResponseRuleSystem::destroy()
{
    ResponseRuleSystem* system = gSystem;
    gSystem = nullptr;
    delete system;
}

ResponseRuleSystem* ResponseRuleSystem::instance() { return gSystem; }

ResponseRuleSystem::~ResponseRuleSystem()
{
    mDatabase.clear();
    releaseMemory();
}

void ResponseRuleSystem::releaseMemory()
{
    for (const OwnedBlock& owned : mBlocks) {
        if (owned.mpRelease)
            owned.mpRelease(owned.mpBlock);
    }
    mBlocks.clear();
    if (mpPool && mpPoolRelease)
        mpPoolRelease(mpPool);
    mpPool = nullptr;
    mpPoolRelease = nullptr;
}

void ResponseRuleSystem::clear()
{
    mDatabase.clear();
    releaseMemory();
}

void ResponseRuleSystem::adoptBlock(void* block, ReleaseFunction release) { mBlocks.push_back({block, release}); }

void ResponseRuleSystem::adoptStringPool(void* blob, ReleaseFunction release)
{
    if (mpPool && mpPoolRelease)
        mpPoolRelease(mpPool);
    mpPool = blob;
    mpPoolRelease = release;
    ResponseStringPool pool;
    if (blob) {
        std::memcpy(&pool.mSize, blob, sizeof pool.mSize);
        pool.mpBytes = static_cast<const char*>(blob) + sizeof pool.mSize;
    }
    mDatabase.setStringPool(pool);
}

bool ResponseRuleSystem::loadDocument(const Kiv::Base::String&, const void* bytes, size_t length)
{
    ResponseDocumentLoader loader(*this);
    if (!loader.parse(bytes, length))
        return false;
    clear();
    loader.read();
    return true;
}

bool ResponseRuleSystem::loadFromStore(void* system, const char* url, const void* bytes, uint64_t size)
{
    if (!system || size > SIZE_MAX)
        return false;
    return static_cast<ResponseRuleSystem*>(system)->loadDocument(url ? url : "", bytes, static_cast<size_t>(size));
}

} // namespace Kiv::Gameplay
