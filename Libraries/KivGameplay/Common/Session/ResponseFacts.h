#pragma once
// The facts a response query carries and the criteria rules test them with.
// Every name and string value is known only by its 32-bit FNV-1a hash; a
// number fact holds the bits of a single-precision float. Frame thread only.
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

enum ResponseFactKind : uint32_t {
    kResponseFactNumber = 0,
    kResponseFactString = 1,
};

struct ResponseFact {
    uint32_t mName = 0;
    uint32_t mKind = kResponseFactNumber;
    uint32_t mValue = 0; // float bits, or the hash of a string
};

// A fact to remember for a while; a lifetime of 0 or below never expires.
struct ContextFact {
    uint32_t mName = 0;
    uint32_t mKind = kResponseFactNumber;
    uint32_t mValue = 0;
    float mLifetime = 0.0f;
};

// A query (event, speaker and facts) or a memory set. Linked sets are
// searched after the set's own facts, in link order, depth first; they are
// not owned and must outlive every lookup through this set.
class ResponseFactSet {
public:
    // The four setters replace the value of a fact already held only when
    // `overwrite` is true, and never change its kind; a new fact is appended.
    void setBool(uint32_t fact, bool value, bool overwrite);
    void setNumber(uint32_t fact, bool overwrite, float value);
    void setInteger(uint32_t fact, int32_t value, bool overwrite);
    void setString(uint32_t fact, uint32_t valueHash, bool overwrite);

    // Mode 1 links `other` (again, if already linked); mode 0 copies its own
    // facts through the setters. Other modes do nothing.
    void include(const ResponseFactSet& other, int mode, bool overwrite);
    // A string or number entry as a fact; its lifetime is not kept.
    void addContextFact(const ContextFact& entry, bool overwrite);
    // Forgets the own facts, keeps the storage and the links.
    void clearFacts() { mFacts.clear(); }

    // The fact deciding for `name`: own facts first, then each link.
    const ResponseFact* find(uint32_t name) const;

    uint32_t mEvent = 0;
    uint32_t mWho = 0;
    std::vector<ResponseFact> mFacts;
    std::vector<const ResponseFactSet*> mLinks;

private:
    void set(uint32_t fact, uint32_t kind, uint32_t value, bool overwrite);
};

enum ResponseCriterionKind : uint32_t {
    kCriterionNumber = 0,
    kCriterionRange = 1,
    kCriterionString = 2,
    kCriterionInvalid = 3, // a malformed entry: never holds
};

// Comparison codes of number criteria.
enum ResponseOp : uint8_t {
    kOpLess = 1,
    kOpEqual = 2,
    kOpLessEqual = 3,
    kOpGreaterEqual = 5,
    kOpNotEqual = 6,
    kOpGreater = 7,
};

// Range flags: the first test (against the first bound) in the low two bits,
// the second test (against the second bound) in bits 2 and 3. A first test of
// ">" or ">=" makes an inside range (both must hold), "<" or "<=" an outside
// range (either suffices).
enum ResponseRangeFlag : uint8_t {
    kRangeFirstLess = 0,
    kRangeFirstLessEqual = 1,
    kRangeFirstGreaterEqual = 2,
    kRangeFirstGreater = 3,
    kRangeSecondLess = 0,
    kRangeSecondLessEqual = 4,
    kRangeSecondGreaterEqual = 8,
    kRangeSecondGreater = 12,
};

struct ResponseCriterionResult {
    bool mbFound = false;
    bool mbHolds = false;
};

struct ResponseCriterion {
    // Found when the set or a linked set holds the fact; holds by the test
    // of the criterion's kind (a criterion of no valid kind never holds).
    inline ResponseCriterionResult evaluate(const ResponseFactSet& facts) const;
    bool testRange(float x) const;
    // The number test of `op` on x against v ("=" within 2^-23).
    static inline bool compare(uint8_t op, float x, float v);

    uint32_t mFact = 0;
    uint32_t mKind = kCriterionInvalid;
    // Number: mOp against mValue. Range: mRangeFlags, mValue (first bound)
    // and mSecond. String: mValueHash, negated by mbNegate.
    uint8_t mOp = kOpLess;
    uint8_t mRangeFlags = 0;
    uint8_t mbNegate = 0;
    float mValue = 0.0f;
    float mSecond = 0.0f;
    uint32_t mValueHash = 0;
};

// Evaluation runs for every criterion of every rule a query meets, so the
// common path (the fact in the query's own facts) is inline.
bool ResponseCriterion::compare(uint8_t op, float x, float v)
{
    const float difference = x - v;
    const float distance = difference < 0.0f ? -difference : difference;
    switch (op) {
    case kOpLess:
        return x < v;
    case kOpLessEqual:
        return x <= v;
    case kOpEqual:
        return distance < 1.1920929e-7f; // single-precision epsilon
    case kOpNotEqual:
        return distance >= 1.1920929e-7f;
    case kOpGreaterEqual:
        return x >= v;
    case kOpGreater:
        return x > v;
    default:
        return false;
    }
}

ResponseCriterionResult ResponseCriterion::evaluate(const ResponseFactSet& facts) const
{
    const ResponseFact* fact = nullptr;
    for (const ResponseFact& own : facts.mFacts) {
        if (own.mName == mFact) {
            fact = &own;
            break;
        }
    }
    if (!fact && !facts.mLinks.empty())
        fact = facts.find(mFact);
    if (!fact)
        return {false, false};
    float x;
    std::memcpy(&x, &fact->mValue, sizeof x);
    switch (mKind) {
    case kCriterionNumber:
        return {true, compare(mOp, x, mValue)};
    case kCriterionRange:
        return {true, testRange(x)};
    case kCriterionString:
        return {true, (fact->mValue == mValueHash) != (mbNegate != 0)};
    default:
        return {true, false};
    }
}

} // namespace Kiv::Gameplay
