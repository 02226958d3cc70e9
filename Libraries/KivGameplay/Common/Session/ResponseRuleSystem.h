#pragma once
// The process-wide owner of the response database and of the memory the
// loaded document's texts and lines occupy. It exists from the start of the
// gameplay data store to its stop; documents of the "responseData" kind are
// loaded into it. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class ResponseRuleSystem {
public:
    using ReleaseFunction = void (*)(void* block);

    // Makes the system with empty tables and tie orders for up to 4 ties, and
    // makes it current; the one that exists already when called twice; null
    // when memory runs out.
    static ResponseRuleSystem* create();
    // Releases the tables, the texts and the lines; instance() is null after.
    static void destroy();
    static ResponseRuleSystem* instance();

    // Empties the database and releases the string pool and lines blocks.
    void clear();
    ResponseDatabase& database() { return mDatabase; }

    // Keeps a lines block until the next load or clear.
    void adoptBlock(void* block, ReleaseFunction release);
    // Takes a pool blob (a u32 byte count, then the bytes) and installs its
    // texts in the database; the previous blob is released.
    void adoptStringPool(void* blob, ReleaseFunction release);
    size_t blockCount() const { return mBlocks.size(); }

    // Parses one response-rules JSON document and replaces the tables with
    // its content. False, with everything left as it was and nothing
    // logged, when the text is not valid JSON. The name is not used; the
    // caller keeps the bytes.
    bool loadDocument(const Kiv::Base::String& name, const void* bytes, size_t length);
    // The same in the form the "responseData" store calls: the system as an
    // opaque pointer, the document's URL, its bytes and size.
    static bool loadFromStore(void* system, const char* url, const void* bytes, uint64_t size);

private:
    struct OwnedBlock {
        void* mpBlock;
        ReleaseFunction mpRelease;
    };

    ResponseRuleSystem() = default;
    ~ResponseRuleSystem();
    ResponseRuleSystem(const ResponseRuleSystem&) = delete;
    ResponseRuleSystem& operator=(const ResponseRuleSystem&) = delete;

    void releaseMemory();

    ResponseDatabase mDatabase;
    void* mpPool = nullptr;
    ReleaseFunction mpPoolRelease = nullptr;
    std::vector<OwnedBlock> mBlocks;
};

} // namespace Kiv::Gameplay
