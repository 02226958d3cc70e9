#pragma once
// A render-target view that blends colour look-up tables by weight. So far
// it keeps the list of tables (an id and a weight each, at most nine) that
// the weights are read and written through; rendering arrives with the
// render-target views.
#include "KivComposite/Node/Node.h"

#include <cstdint>

namespace Kiv::Composite {

class GradedViewRTNode : public Node {
public:
    static constexpr uint32_t kMaxLookupTables = 9;

    // Appends a table; false for id 0 or when the list is full.
    bool addLookupTable(uint32_t id, float weight);
    void clearLookupTables() { mLookupTableCount = 0; }
    // Sets the weight of the first table with that id whose weight differs;
    // id 0 is ignored.
    void setWeight(uint32_t id, float weight);
    // 1.0 for id 0, an empty list or an id not in the list.
    float getWeight(uint32_t id) const;

private:
    struct LookupTable {
        uint32_t mId;
        float mWeight;
    };
    LookupTable mLookupTables[kMaxLookupTables] = {};
    uint32_t mLookupTableCount = 0;
};

} // namespace Kiv::Composite
