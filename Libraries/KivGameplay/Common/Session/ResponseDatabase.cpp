/*
 * Stores the response rules' data under FNV-1a name hashes, packs and unpacks line records, and
 * keeps the shuffled orders that spread choices evenly. Filling goes by name, while the find
 * methods take the hash and create nothing. Criteria, line lists and rules sit behind owning
 * pointers, so a growing table does not move them. A rebuilt order keeps the first entry of the
 * one before where it still fits, so with two or more entries a new cycle does not begin with the
 * entry that ended the last.
 */
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <cstring>
#include <random>
#include <utility>

namespace Kiv::Gameplay {

namespace {

// Uniform shuffle of count entries.
void shuffle(uint32_t* entries, uint32_t count)
{
    if (count < 2)
        return;
    std::mt19937& generator = Kiv::Base::shuffleGenerator();
    for (uint32_t i = count - 1; i > 0; --i) {
        std::uniform_int_distribution<uint32_t> pick(0, i);
        std::swap(entries[i], entries[pick(generator)]);
    }
}

// Where the order of tie count n starts: counts 2 .. n-1 come first.
uint32_t tieOrderStart(uint32_t n) { return n * (n - 1) / 2 - 1; }

} // namespace

// ---- Lines blocks ------------------------------------------------------------

namespace ResponseLines {

uint32_t payloadBytes(uint8_t kind)
{
    switch (kind) {
    case kLineReserved:
    case kLineScene:
        return 4;
    case kLineSound:
        return 8;
    case kLineVo:
        return 12;
    default:
        return 0;
    }
}

uint32_t count(const uint8_t* block)
{
    if (!block)
        return 0;
    uint16_t lines = 0;
    std::memcpy(&lines, block, sizeof lines);
    return lines;
}

uint32_t readU32(const uint8_t* block, uint32_t offset)
{
    uint32_t value = 0;
    // Fields in a packed block can start at any byte, so they are copied out rather than read
    // through a cast pointer.
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

float readFloat(const uint8_t* block, uint32_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

ResponseLine read(const uint8_t* block, uint32_t index)
{
    ResponseLine line;
    // A null block or an index past the end gives a default line of kind kLineNone. Otherwise
    // record 1, for example, starts at 2 + 1 * 21 = 23 and has its kind byte at 43.
    if (index >= count(block))
        return line;
    const uint32_t at = kCountBytes + index * kRecordBytes;
    line.mDelay = readFloat(block, at);
    line.mFollowup.mEvent = readU32(block, at + 4);
    line.mFollowup.mWho = readU32(block, at + 8);
    line.mFollowup.mDelay = readFloat(block, at + 12);
    line.mPayloadOffset = readU32(block, at + 16);
    line.mKind = block[at + 20];
    return line;
}

void write(uint8_t* block, uint32_t index, const ResponseLine& line)
{
    // The index is not checked and the count at the start of the block is not updated; both are up
    // to the caller.
    uint8_t* at = block + kCountBytes + index * kRecordBytes;
    std::memcpy(at, &line.mDelay, 4);
    std::memcpy(at + 4, &line.mFollowup.mEvent, 4);
    std::memcpy(at + 8, &line.mFollowup.mWho, 4);
    std::memcpy(at + 12, &line.mFollowup.mDelay, 4);
    std::memcpy(at + 16, &line.mPayloadOffset, 4);
    at[20] = line.mKind;
}

} // namespace ResponseLines

// ---- Line lists --------------------------------------------------------------

void ResponseLineList::reshuffle()
{
    const bool hadOrder = !mOrder.empty();
    const uint32_t previousFirst = hadOrder ? mOrder[0] : 0;
    const uint32_t count = lineCount();
    mOrder.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        mOrder[i] = i;
    // With an old first entry of 2 and four lines, the swap turns 0, 1, 2, 3 into 2, 1, 0, 3, and
    // only the last three are shuffled. An old first entry beyond a shortened list cannot be kept,
    // so everything is shuffled.
    if (hadOrder && previousFirst < count) {
        std::swap(mOrder[0], mOrder[previousFirst]);
        shuffle(mOrder.data() + 1, count - 1);
    } else {
        shuffle(mOrder.data(), count);
    }
}

// ---- Database ----------------------------------------------------------------

ResponseDatabase::ResponseDatabase() = default;

ResponseDatabase::~ResponseDatabase() = default;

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

void ResponseDatabase::putCriterion(const char* name, const ResponseCriterion& criterion)
{
    std::unique_ptr<ResponseCriterion>& stored = mCriteria[Kiv::Base::hashFnv1a(name)];
    // Only a new name moves the generation on. A known one is overwritten in place, so pointers
    // that rules have already resolved stay valid and see the new content.
    if (!stored) {
        stored = std::make_unique<ResponseCriterion>();
        ++mCriteriaGeneration;
    }
    *stored = criterion;
}

const ResponseCriterion* ResponseDatabase::findCriterion(uint32_t nameHash) const
{
    const std::unique_ptr<ResponseCriterion>* stored = mCriteria.find(nameHash);
    return stored ? stored->get() : nullptr;
}

void ResponseDatabase::putEventRetry(const char* event, float frequency, float duration)
{
    const uint32_t hash = Kiv::Base::hashFnv1a(event);
    mEventRetries[hash] = ResponseEventRetry{hash, frequency, duration};
}

const ResponseEventRetry* ResponseDatabase::findEventRetry(uint32_t eventHash) const
{
    return mEventRetries.find(eventHash);
}

ResponseLineList& ResponseDatabase::lineList(const char* name, uint32_t& hash)
{
    hash = Kiv::Base::hashFnv1a(name);
    std::unique_ptr<ResponseLineList>& list = mLineLists[hash];
    if (!list)
        list = std::make_unique<ResponseLineList>(); // repeats 1, random 0, cursor 0
    return *list;
}

uint32_t ResponseDatabase::setLineListMode(const char* name, bool repeats, bool random)
{
    uint32_t hash = 0;
    ResponseLineList& list = lineList(name, hash);
    list.mbRepeats = repeats ? 1 : 0;
    list.mbRandom = random ? 1 : 0;
    // Mode and lines may be set in either sequence; whichever call completes a random list builds
    // its order. A list whose line count is unchanged keeps the order it has.
    if (list.mbRandom && list.lineCount() && list.mOrder.size() != list.lineCount())
        list.reshuffle();
    return hash;
}

uint32_t ResponseDatabase::setLineListLines(const char* name, const uint8_t* block)
{
    uint32_t hash = 0;
    ResponseLineList& list = lineList(name, hash);
    list.mpLines = block;
    if (list.mbRandom && list.lineCount() && list.mOrder.size() != list.lineCount())
        list.reshuffle();
    return hash;
}

ResponseLineList* ResponseDatabase::findLineList(uint32_t nameHash)
{
    const std::unique_ptr<ResponseLineList>* list = mLineLists.find(nameHash);
    return list ? list->get() : nullptr;
}

uint32_t ResponseDatabase::addRule(const ResponseRule& rule)
{
    auto copy = std::make_unique<ResponseRule>(rule);
    copy->mbOnce = 0;
    // The returned index counts within the chosen list only, so rule() needs the matching
    // withResponse flag to find the same rule.
    auto& list = copy->mResponse ? mRules : mFiredRules;
    list.push_back(std::move(copy));
    return static_cast<uint32_t>(list.size() - 1);
}

ResponseRule* ResponseDatabase::rule(bool withResponse, uint32_t index)
{
    auto& list = withResponse ? mRules : mFiredRules;
    return index < list.size() ? list[index].get() : nullptr;
}

void ResponseDatabase::prepareTieOrders(uint32_t n)
{
    if (n < 2 || n <= mTieLimit)
        return;
    // Counts prepared earlier are skipped, so their orders and cursors carry on in mid-cycle.
    const uint32_t from = mTieLimit < 2 ? 2 : mTieLimit + 1;
    // For n = 4 the orders take 2 + 3 + 4 = 9 entries, which is tieOrderStart(5); count 4 starts
    // at entry 5 and has its cursor at index 2.
    mTieOrders.resize(tieOrderStart(n + 1));
    mTieCursors.resize(n - 1);
    for (uint32_t m = from; m <= n; ++m) {
        uint32_t* order = mTieOrders.data() + tieOrderStart(m);
        for (uint32_t i = 0; i < m; ++i)
            order[i] = i;
        shuffle(order, m);
        mTieCursors[m - 2] = 0;
    }
    mTieLimit = n;
}

uint32_t ResponseDatabase::nextTieIndex(uint32_t n)
{
    if (n < 2)
        return 0;
    prepareTieOrders(n);
    // Taken only after prepareTieOrders, whose resize may move the array.
    uint32_t* order = mTieOrders.data() + tieOrderStart(n);
    const uint32_t taken = mTieCursors[n - 2];
    const uint32_t result = order[taken];
    mTieCursors[n - 2] = taken + 1;
    if (taken + 1 >= n) {
        // The result is already read, so the order can be rebuilt now. For n = 3 and the order 2,
        // 0, 1, the third call returns 1, and the next cycle starts with 2 again, followed by 0
        // and 1 in either sequence.
        const uint32_t previousFirst = order[0];
        for (uint32_t i = 0; i < n; ++i)
            order[i] = i;
        std::swap(order[0], order[previousFirst]);
        shuffle(order + 1, n - 1);
        mTieCursors[n - 2] = 0;
    }
    return result;
}

void ResponseDatabase::clear()
{
    mCriteria.clear();
    // The criteria have just been freed, so pointers resolved under the old generation must not
    // count as current.
    ++mCriteriaGeneration;
    mEventRetries.clear();
    mLineLists.clear();
    mRules.clear();
    mFiredRules.clear();
    mPool = ResponseStringPool();
}

} // namespace Kiv::Gameplay
