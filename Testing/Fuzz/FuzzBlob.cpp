// A definition document: the section container and its definition section
// (id 5) loaded as a DEF0 blob into a pool (an input that is no container is
// loaded as a blob itself), then a named object looked up.
#include "FuzzSupport.h"

#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Data/Section.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"

#include <cstdlib>

using Kiv::Gameplay::DefinitionPool;

namespace {

constexpr uint32_t kPoolSize = 64 * 1024;
constexpr uint8_t kDefinitionSection = 5;

void loadInto(const void* blob, uint64_t size)
{
    void* memory = std::aligned_alloc(16, kPoolSize);
    DefinitionPool pool;
    pool.init(kPoolSize, memory);
    if (pool.loadBlob(blob, size)) {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        pool.findByName("Origin", &type);
        pool.findByName("Wall", &type);
    }
    pool.clear();
    std::free(memory);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::RTTI::Engine::registerEngineTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Kiv::DataMgr::Section section = Kiv::DataMgr::findSection(data, size, kDefinitionSection);
    if (section.address)
        loadInto(section.address, section.size);
    else
        loadInto(data, size);
    return 0;
}
