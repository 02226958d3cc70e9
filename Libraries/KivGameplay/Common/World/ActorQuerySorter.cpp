/*
 * Runs chains of sorters over a plain array of actor pointers and supplies the distance, shuffle
 * and callback sorters. Each sorter works in place and answers a count, which becomes the input
 * count of the next one.
 */
#include "KivGameplay/Common/World/ActorQuerySorter.h"

#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivBase/Math/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::VectorOps::distanceSq;

} // namespace

ActorQuerySorter::~ActorQuerySorter() = default;

uint32_t ActorQuerySorter::apply(ActorQuerySorter* sorter, CActor** actors, uint32_t count)
{
    if (!sorter)
        return count;
    // Recursion reaches the end of the chain first: with A -> B -> C the order is C, B, A, so A
    // has the last word on the order.
    if (sorter->mpNext)
        count = apply(sorter->mpNext, actors, count);
    return sorter->sort(actors, count);
}

uint32_t DistanceSorter::sort(CActor** actors, uint32_t count)
{
    if (!actors || count < 2)
        return count;
    // std::sort is not stable, so actors at equal distances may lose the order an inner sorter
    // gave them.
    const Kiv::Math::Vector3 point = mPoint;
    // NaN distances (a broken position) order last, keeping the order strict.
    std::sort(actors, actors + count, [&point](const CActor* a, const CActor* b) {
        const float da = distanceSq(point, a->getPosition());
        const float db = distanceSq(point, b->getPosition());
        if (std::isnan(da))
            return false;
        return std::isnan(db) || da < db;
    });
    return count;
}

uint32_t ShuffleSorter::sort(CActor** actors, uint32_t count)
{
    if (!actors || count < 2)
        return count;
    std::mt19937& generator = Kiv::Base::shuffleGenerator();
    // A Fisher-Yates shuffle: each slot draws from itself and those after it. With four actors the
    // offsets run 0..3, 0..2, 0..1, and the last actor has no choice left.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        std::uniform_int_distribution<uint32_t> pick(0, count - 1 - i);
        const uint32_t j = pick(generator);
        if (j != 0)
            std::swap(actors[i], actors[i + j]);
    }
    return count;
}

void ShuffleSorter::seedThisThread(uint32_t seed) { Kiv::Base::shuffleGenerator().seed(seed); }

ShuffleSorter* getSharedShuffleSorter()
{
    // Every caller shares this object, so an mpNext set on it would apply to all of them.
    static ShuffleSorter sorter;
    return &sorter;
}

uint32_t CallbackSorter::sort(CActor** actors, uint32_t count)
{
    // The answered count is passed on unchecked, so the function must not answer more than it was
    // given.
    return mpFunction ? mpFunction(actors, count) : count;
}

} // namespace Kiv::Gameplay
