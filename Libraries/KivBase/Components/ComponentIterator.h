#pragma once
// Walks the matches of a query 32 at a time.
#include "KivBase/Components/ComponentQuery.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentIterator {
public:
    static constexpr uint32_t kBufferSize = 32;

    ComponentIterator() : mCursor{} {}
    // Copies the query.
    explicit ComponentIterator(const ComponentQuery& query) : mQuery(query), mCursor{} {}

    // True while buffered matches remain; otherwise refills the buffer
    // (unless the scan is done) and answers whether it found anything.
    bool hasNext();
    void advance()
    {
        if (mPosition < mCount)
            ++mPosition;
    }
    Component* current() const { return mBuffer[mPosition]; }

    ComponentQuery mQuery;
    QueryCursor mCursor;

private:
    Component* mBuffer[kBufferSize] = {};
    uint32_t mCount = 0;
    uint32_t mPosition = 0;
};

} // namespace Kiv::Gameplay
