#include "KivGameplay/Common/Session/ResponseDocumentLoader.h"

#include "KivBase/Memory/Memory.h"

#include <rapidjson/document.h>

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// RapidJSON's memory through the engine's allocator.
class JsonAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size) { return size ? Kiv::Base::memAlloc(size) : nullptr; }
    void* Realloc(void* original, size_t originalSize, size_t newSize)
    {
        if (newSize == 0) {
            Kiv::Base::memFree(original);
            return nullptr;
        }
        void* grown = Kiv::Base::memAlloc(newSize);
        if (grown && original)
            std::memcpy(grown, original, originalSize < newSize ? originalSize : newSize);
        if (grown)
            Kiv::Base::memFree(original);
        return grown;
    }
    static void Free(void* block) { Kiv::Base::memFree(block); }
};

using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<JsonAllocator>, JsonAllocator>;
using JsonValue = JsonDocument::ValueType;

uint32_t countEntries(const JsonValue& root, const char* section)
{
    const auto member = root.FindMember(section);
    if (member == root.MemberEnd() || !member->value.IsObject())
        return 0;
    uint32_t count = 0;
    for (const auto& entry : member->value.GetObject()) {
        if (entry.value.IsObject())
            ++count;
    }
    return count;
}

} // namespace

bool readResponseDocument(const void* bytes, size_t length, ResponseSectionCounts& counts)
{
    if (!bytes)
        return false;
    const char* text = static_cast<const char*>(bytes);
    // Each byte of the byte-order mark is skipped when it comes next.
    for (unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (length && static_cast<unsigned char>(*text) == mark) {
            ++text;
            --length;
        }
    }
    if (const void* nul = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);

    JsonDocument document;
    document.Parse(text, length);
    if (document.HasParseError())
        return false;

    counts = ResponseSectionCounts();
    if (document.IsObject()) {
        counts.mCriteria = countEntries(document, "criteria");
        counts.mEvents = countEntries(document, "events");
        counts.mResponses = countEntries(document, "responses");
        counts.mRules = countEntries(document, "rules");
    }
    return true;
}

} // namespace Kiv::Gameplay
