#include "KivGameplay/Common/Session/ResponseFacts.h"

#include <bit>

namespace Kiv::Gameplay {

namespace {

// Links are followed at most this deep, so that a set linked into itself
// ends the search instead of the stack.
constexpr int kMaxLinkDepth = 32;

const ResponseFact* findIn(const ResponseFactSet& set, uint32_t name, int depth)
{
    for (const ResponseFact& fact : set.mFacts) {
        if (fact.mName == name)
            return &fact;
    }
    if (depth >= kMaxLinkDepth)
        return nullptr;
    for (const ResponseFactSet* link : set.mLinks) {
        if (!link)
            continue;
        if (const ResponseFact* fact = findIn(*link, name, depth + 1))
            return fact;
    }
    return nullptr;
}

} // namespace

void ResponseFactSet::set(uint32_t fact, uint32_t kind, uint32_t value, bool overwrite)
{
    for (ResponseFact& held : mFacts) {
        if (held.mName == fact) {
            if (overwrite)
                held.mValue = value;
            return;
        }
    }
    if (mFacts.size() == mFacts.capacity())
        mFacts.reserve(mFacts.capacity() * 2 > mFacts.size() + 1 ? mFacts.capacity() * 2 : mFacts.size() + 1);
    mFacts.push_back({fact, kind, value});
}

void ResponseFactSet::setBool(uint32_t fact, bool value, bool overwrite)
{
    set(fact, kResponseFactNumber, std::bit_cast<uint32_t>(value ? 1.0f : 0.0f), overwrite);
}

void ResponseFactSet::setNumber(uint32_t fact, bool overwrite, float value)
{
    set(fact, kResponseFactNumber, std::bit_cast<uint32_t>(value), overwrite);
}

void ResponseFactSet::setInteger(uint32_t fact, int32_t value, bool overwrite)
{
    set(fact, kResponseFactNumber, std::bit_cast<uint32_t>(static_cast<float>(value)), overwrite);
}

void ResponseFactSet::setString(uint32_t fact, uint32_t valueHash, bool overwrite)
{
    set(fact, kResponseFactString, valueHash, overwrite);
}

void ResponseFactSet::include(const ResponseFactSet& other, int mode, bool overwrite)
{
    if (mode == 1) {
        mLinks.push_back(&other);
        return;
    }
    if (mode != 0 || &other == this)
        return;
    for (const ResponseFact& fact : other.mFacts) {
        if (fact.mKind == kResponseFactNumber || fact.mKind == kResponseFactString)
            set(fact.mName, fact.mKind, fact.mValue, overwrite);
    }
}

void ResponseFactSet::addContextFact(const ContextFact& entry, bool overwrite)
{
    if (entry.mKind == kResponseFactString)
        setString(entry.mName, entry.mValue, overwrite);
    else if (entry.mKind == kResponseFactNumber)
        set(entry.mName, kResponseFactNumber, entry.mValue, overwrite);
}

const ResponseFact* ResponseFactSet::find(uint32_t name) const { return findIn(*this, name, 0); }

bool ResponseCriterion::testRange(float x) const
{
    bool first = false;
    switch (mRangeFlags & 3) {
    case kRangeFirstGreater:
        first = x > mValue;
        break;
    case kRangeFirstGreaterEqual:
        first = x >= mValue;
        break;
    case kRangeFirstLess:
        first = x < mValue;
        break;
    default:
        first = x <= mValue;
        break;
    }
    bool second = false;
    switch (mRangeFlags & 12) {
    case kRangeSecondLess:
        second = x < mSecond;
        break;
    case kRangeSecondLessEqual:
        second = x <= mSecond;
        break;
    case kRangeSecondGreater:
        second = x > mSecond;
        break;
    default:
        second = x >= mSecond;
        break;
    }
    const bool inside = (mRangeFlags & 2) != 0;
    return inside ? first && second : first || second;
}

} // namespace Kiv::Gameplay
