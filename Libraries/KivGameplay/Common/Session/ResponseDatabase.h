#pragma once
// The tables of the dialogue response rules, filled from one "responseData"
// JSON document at a time. So far it keeps how many entries each of the
// document's four sections held; the rules themselves grow here later.
// Frame thread only; no lock.
#include <cstdint>

namespace Kiv::Gameplay {

// Asks the data manager for a "responseData" item (a ".response" document);
// its waiters fire with the request handle once the document is loaded.
class ResponseDocumentSource {
public:
    virtual ~ResponseDocumentSource() = default;
    virtual void requestDocument(const char* name, uint32_t requestHandle) = 0;
};

// Entries read from each section of the current document.
struct ResponseSectionCounts {
    uint32_t mCriteria = 0;
    uint32_t mEvents = 0;
    uint32_t mResponses = 0;
    uint32_t mRules = 0;
};

class ResponseDatabase {
public:
    // The database of the current ResponseRuleSystem, or null.
    static ResponseDatabase* instance();

    // Installed by the data store when it starts, removed (null) when it
    // stops. Not owned.
    void setDocumentSource(ResponseDocumentSource* source) { mpSource = source; }
    ResponseDocumentSource* documentSource() const { return mpSource; }
    // Hands the request to the installed source; nothing without one.
    void requestDocument(const char* name, uint32_t requestHandle);

    // Empties the tables; the document source stays.
    void clear();

    const ResponseSectionCounts& counts() const { return mCounts; }
    void setCounts(const ResponseSectionCounts& counts) { mCounts = counts; }

private:
    ResponseDocumentSource* mpSource = nullptr;
    ResponseSectionCounts mCounts;
};

} // namespace Kiv::Gameplay
