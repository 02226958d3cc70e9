/*
 * Sorts actors by a script variable by first copying each value beside its actor pointer, then
 * sorting those pairs and writing the pointers back. The variable is thus looked up once per actor
 * rather than in every comparison. The pairs live in a per-thread buffer that grows as needed and
 * is kept between sorts.
 */
#include "KivGameplay/Common/World/ActorQuerySorter.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

// The variable's 32 bits, read both ways.
struct ValuePair {
    int32_t mInt;
    float mFloat;
    CActor* mpActor;
};

// A strict order on floats that puts NaN after every number.
bool floatBefore(float a, float b, bool ascending)
{
    // Testing a first makes two NaNs equivalent, since neither comes before the other; std::sort
    // needs that consistency. NaN goes last in descending order too.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return ascending ? a < b : a > b;
}

// The pairs of one sort, per thread: sized by the CActor pool's capacity,
// so it is allocated once and then reused.
class PairBuffer {
public:
    ~PairBuffer() { Kiv::Base::memFreeArray(mpPairs); }

    ValuePair* reserve(uint32_t count)
    {
        uint32_t wanted = getComponentTypeCapacity(CActor::sTypeIndex);
        if (wanted < count)
            wanted = count;
        if (wanted > mCapacity) {
            auto* pairs = static_cast<ValuePair*>(Kiv::Base::memAllocArray(sizeof(ValuePair) * size_t(wanted)));
            if (!pairs) {
                KIV_LOG(Kiv::Base::kLogError, "ValueSorter: no memory for %u actors", wanted);
                return nullptr;
            }
            // The old block goes only once the new one exists, so a failed allocation leaves the
            // buffer usable. Its contents are not copied, because each sort refills the pairs from
            // the start.
            Kiv::Base::memFreeArray(mpPairs);
            mpPairs = pairs;
            mCapacity = wanted;
        }
        return mpPairs;
    }

private:
    ValuePair* mpPairs = nullptr;
    uint32_t mCapacity = 0;
};

} // namespace

uint32_t ValueSorter::sort(CActor** actors, uint32_t count)
{
    if (mValueKind != kInteger && mValueKind != kFloat)
        return 0;
    if (!actors || count == 0)
        return 0;
    thread_local PairBuffer buffer;
    ValuePair* pairs = buffer.reserve(count);
    // Without a buffer the answer is 0, which callers see as no actors left, though the array
    // itself is untouched.
    if (!pairs)
        return 0;

    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        BehaviorMemory* memory = findScriptMemory(actors[i]);
        const void* value = memory ? memory->find(mVariableHash, false) : nullptr;
        if (!value)
            continue;
        ValuePair& pair = pairs[kept++];
        // Both fields get the same four bytes; only the one matching mValueKind is compared.
        std::memcpy(&pair.mInt, value, sizeof(pair.mInt));
        std::memcpy(&pair.mFloat, value, sizeof(pair.mFloat));
        pair.mpActor = actors[i];
    }

    const bool ascending = mbAscending != 0;
    if (mValueKind == kInteger) {
        std::sort(pairs, pairs + kept, [ascending](const ValuePair& a, const ValuePair& b) {
            return ascending ? a.mInt < b.mInt : a.mInt > b.mInt;
        });
    } else {
        std::sort(pairs, pairs + kept, [ascending](const ValuePair& a, const ValuePair& b) {
            return floatBefore(a.mFloat, b.mFloat, ascending);
        });
    }
    // Slots past kept hold stale pointers. Ascending values 5, none, 2 answer 2, with the actor of
    // 2 first and the actor of 5 second; the third slot is unchanged and must not be read.
    for (uint32_t i = 0; i < kept; ++i)
        actors[i] = pairs[i].mpActor;
    return kept;
}

} // namespace Kiv::Gameplay
