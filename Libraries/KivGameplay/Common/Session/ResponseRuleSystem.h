#pragma once
// The process-wide owner of the response database. It exists from the start
// of the gameplay data store to its stop; documents of the "responseData"
// kind are loaded into it. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

class ResponseRuleSystem {
public:
    // Makes the system with empty tables and makes it current; the one that
    // exists already when called twice; null when memory runs out.
    static ResponseRuleSystem* create();
    // Releases the tables and the system; instance() is null afterwards.
    static void destroy();
    static ResponseRuleSystem* instance();

    // Empties the database.
    void clear();
    ResponseDatabase& database() { return mDatabase; }

    // Parses one response-rules JSON document and replaces the tables with
    // its content. False, with the tables left as they were, when the text
    // is not valid JSON. The name is not used; the caller keeps the bytes.
    bool loadDocument(const Kiv::Base::String& name, const void* bytes, size_t length);
    // The same in the form the "responseData" store calls: the system as an
    // opaque pointer, the document's URL, its bytes and size.
    static bool loadFromStore(void* system, const char* url, const void* bytes, uint64_t size);

private:
    ResponseRuleSystem() = default;
    ~ResponseRuleSystem() = default;
    ResponseRuleSystem(const ResponseRuleSystem&) = delete;
    ResponseRuleSystem& operator=(const ResponseRuleSystem&) = delete;

    ResponseDatabase mDatabase;
};

} // namespace Kiv::Gameplay
