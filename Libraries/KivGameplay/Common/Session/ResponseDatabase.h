#pragma once
// The tables of the dialogue response rules: named criteria, per-event retry
// settings, named line lists with their packed lines, and the rules, split
// into rules with a response and rules without one. Filled from one
// "responseData" document at a time; selection moves the line lists on and
// uses rules up. The tie orders that share out equally good rules outlive
// loads and clears. Frame thread only; no lock.
#include "KivGameplay/Common/Session/ResponseFacts.h"
#include "KivGameplay/Common/Session/ResponseHashTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Gameplay {

class ResponseSelection;

// Asks the data manager for a "responseData" item (a ".response" document);
// its waiters fire with the request handle once the document is loaded.
class ResponseDocumentSource {
public:
    virtual ~ResponseDocumentSource() = default;
    virtual void requestDocument(const char* name, uint32_t requestHandle) = 0;
};

struct ResponseEventRetry {
    uint32_t mEvent = 0;
    float mFrequency = 0.0f; // seconds between two attempts
    float mDuration = 0.0f;  // seconds during which attempts go on
};

struct ResponseFollowup {
    uint32_t mEvent = 0;
    uint32_t mWho = 0;
    float mDelay = 0.0f;
};

enum ResponseLineKind : uint8_t {
    kLineNone = 0,
    kLineReserved = 1,
    kLineScene = 2,
    kLineSound = 3,
    kLineVo = 4,
};

// One line of a lines block, as unpacked. A lines block is a u16 count, then
// one packed record per line, then the payloads: a resource text offset
// (scene), plus a volume (sound), or a resource and a caption text offset and
// a volume (vo). Text offsets count from the start of the string pool.
struct ResponseLine {
    float mDelay = 0.0f;
    ResponseFollowup mFollowup;
    uint32_t mPayloadOffset = 0; // from the start of the block
    uint8_t mKind = kLineNone;
};

namespace ResponseLines {
inline constexpr uint32_t kCountBytes = 2;
inline constexpr uint32_t kRecordBytes = 21;
inline constexpr uint32_t kMaxLines = 0xffff;
// Payload bytes of a line kind (0 for an unknown kind).
uint32_t payloadBytes(uint8_t kind);
uint32_t count(const uint8_t* block);
ResponseLine read(const uint8_t* block, uint32_t index);
void write(uint8_t* block, uint32_t index, const ResponseLine& line);
uint32_t readU32(const uint8_t* block, uint32_t offset);
float readFloat(const uint8_t* block, uint32_t offset);
} // namespace ResponseLines

// A named list of lines. The lines block belongs to the rule system.
class ResponseLineList {
public:
    uint32_t lineCount() const { return ResponseLines::count(mpLines); }
    // Rebuilds the random order: every line once, the new cycle starting
    // where the previous one started.
    void reshuffle();

    uint8_t mbRepeats = 1;
    uint8_t mbRandom = 0;
    uint32_t mCursor = 0; // lines played of the current cycle
    const uint8_t* mpLines = nullptr;
    std::vector<uint32_t> mOrder;
};

class ResponseRule {
public:
    ResponseRule() = default;
    ResponseRule(const ResponseRule&) = default;
    ResponseRule& operator=(const ResponseRule&) = default;
    virtual ~ResponseRule() = default;

    uint32_t mName = 0; // kept, no effect
    uint32_t mEvent = 0;
    uint32_t mWho = 0;
    uint8_t mbImportant = 0;
    std::vector<uint32_t> mCriteria; // criterion-name hashes
    std::vector<uint32_t> mInteractions;
    uint32_t mResponse = 0; // line-list-name hash; 0: no response
    std::vector<ContextFact> mContext;
    ResponseFollowup mFollowup;
    float mPriority = 0.0f;
    uint8_t mbHasPriority = 0;
    uint8_t mbOnce = 0;

    // The criteria of mCriteria as the database last resolved them (null
    // where it holds none), valid while its criteria generation is unchanged.
    mutable std::vector<const ResponseCriterion*> mResolved;
    mutable uint32_t mResolvedGeneration = 0;
};

// The resource and caption texts of the loaded document, each NUL-terminated.
struct ResponseStringPool {
    // The text at `offset`, or "" outside the pool.
    const char* text(uint32_t offset) const { return mpBytes && offset < mSize ? mpBytes + offset : ""; }

    const char* mpBytes = nullptr;
    uint32_t mSize = 0;
};

// The speaker hash that answers for every speaker ("Any").
inline constexpr uint32_t kResponseWhoAny = 0x8EB61AEDu;

class ResponseDatabase {
public:
    ResponseDatabase();
    ~ResponseDatabase();
    ResponseDatabase(const ResponseDatabase&) = delete;
    ResponseDatabase& operator=(const ResponseDatabase&) = delete;

    // The database of the current ResponseRuleSystem, or null.
    static ResponseDatabase* instance();

    // Installed by the data store when it starts, removed (null) when it
    // stops. Not owned.
    void setDocumentSource(ResponseDocumentSource* source) { mpSource = source; }
    ResponseDocumentSource* documentSource() const { return mpSource; }
    // Hands the request to the installed source; nothing without one.
    void requestDocument(const char* name, uint32_t requestHandle);

    // The criterion stored last under the name's hash replaces any earlier.
    void putCriterion(const char* name, const ResponseCriterion& criterion);
    const ResponseCriterion* findCriterion(uint32_t nameHash) const;
    void putEventRetry(const char* event, float frequency, float duration);
    const ResponseEventRetry* findEventRetry(uint32_t eventHash) const;

    // Find or make the named list, set its mode or its lines block, and
    // rebuild a random list's order when it no longer fits; the name's hash.
    uint32_t setLineListMode(const char* name, bool repeats, bool random);
    uint32_t setLineListLines(const char* name, const uint8_t* block);
    ResponseLineList* findLineList(uint32_t nameHash);

    // Copies the rule (once cleared) to the end of the rules with a response
    // when it has one, else of the rules without; its index in that list.
    uint32_t addRule(const ResponseRule& rule);
    const std::vector<std::unique_ptr<ResponseRule>>& rulesWithResponse() const { return mRules; }
    const std::vector<std::unique_ptr<ResponseRule>>& rulesWithoutResponse() const { return mFiredRules; }
    ResponseRule* rule(bool withResponse, uint32_t index);

    // Among n tied rules (n >= 2) the one to choose: each index once per
    // cycle of n choices. 0 when n is below 2.
    uint32_t nextTieIndex(uint32_t n);
    // Orders and cursors exist for every tie count up to n afterwards.
    void prepareTieOrders(uint32_t n);
    uint32_t preparedTieCount() const { return mTieLimit; }

    // Runs every rule against the query (see ResponseSelection.h).
    ResponseSelection select(const ResponseFactSet& query);
    // Event, speaker and criteria; the score is the criteria count.
    bool matchRule(const ResponseFactSet& query, const ResponseRule& rule, float& score) const;

    // Releases criteria, event retries, rules and line lists. The document
    // source and the tie orders stay.
    void clear();

    void setStringPool(const ResponseStringPool& pool) { mPool = pool; }
    const ResponseStringPool& stringPool() const { return mPool; }

    size_t criterionCount() const { return mCriteria.size(); }
    size_t eventRetryCount() const { return mEventRetries.size(); }
    size_t lineListCount() const { return mLineLists.size(); }

private:
    ResponseLineList& lineList(const char* name, uint32_t& hash);
    // The rule's criteria, resolved again when the table changed since.
    const std::vector<const ResponseCriterion*>& resolvedCriteria(const ResponseRule& rule) const;

    ResponseDocumentSource* mpSource = nullptr;
    // Criteria stay where they are until a clear; a new name or a clear
    // moves the generation on, so rules resolve their criteria again.
    ResponseHashTable<std::unique_ptr<ResponseCriterion>> mCriteria;
    uint32_t mCriteriaGeneration = 1;
    ResponseHashTable<ResponseEventRetry> mEventRetries;
    ResponseHashTable<std::unique_ptr<ResponseLineList>> mLineLists; // lists stay put
    std::vector<std::unique_ptr<ResponseRule>> mRules;
    std::vector<std::unique_ptr<ResponseRule>> mFiredRules;
    std::vector<uint32_t> mTieOrders;  // counts 2, 3, ... back to back
    std::vector<uint32_t> mTieCursors; // indexed by count - 2
    uint32_t mTieLimit = 0;            // largest prepared count
    std::vector<uint32_t> mTies;       // scratch of select
    ResponseStringPool mPool;
};

} // namespace Kiv::Gameplay
