// A definitions source as the content tool reads it: compiled into a DEF0
// blob, which must then load into a pool; a named list and an object are
// looked up in it.
#include "FuzzSupport.h"

#include "KivRTTI/Data/DefinitionPool.h"
#include "Tools/kivdata/DefinitionSource.h"

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kPoolSize = 256 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bound the source: the tool reads the project's own files.
    if (size > 16 * 1024)
        return 0;
    std::string blob;
    std::string error;
    if (!Kiv::Tools::compileDefinitions(Kiv::Fuzz::asString(data, size), "fuzz", 3, blob, error))
        return 0;
    void* memory = std::aligned_alloc(16, kPoolSize);
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(kPoolSize, memory);
    if (!pool.loadBlob(blob.data(), blob.size()))
        std::abort(); // whatever the tool writes, the loader must take
    const auto* list = static_cast<void* const*>(pool.findByName("*AllBuffs*", nullptr));
    for (size_t i = 0; list && list[i]; ++i)
        if (static_cast<const char*>(list[i]) < static_cast<const char*>(memory) ||
            static_cast<const char*>(list[i]) >= static_cast<const char*>(memory) + kPoolSize)
            std::abort(); // an entry outside the pool
    pool.findByName("A", nullptr);
    pool.clear();
    std::free(memory);
    return 0;
}
