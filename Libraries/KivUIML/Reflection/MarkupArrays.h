#pragma once
// The descriptors of the markup's five engine array types: texts, wide
// texts, properties and text and wide-text property holders. Unlike the
// plain array family, they know their elements: destroying an array
// destroys every element before the block is freed, new elements are real
// default values, and an element is set by destroying the old one and
// building a copy of the source.
//
// A copied property element is a fresh property whose text is parsed
// again (its own expression, flag word 0), then for a holder its value;
// when the block grows, the elements are rebuilt the same way in the new
// block, except that texts, and the values of text holders, are moved.
//
// resize reserves exactly the count asked for and keeps the block when it
// empties the array; appendElement grows to the larger of twice the count
// and the count plus one.
//
// Include only in files that declare descriptors.
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ArrayDescriptor.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivUIML/Core/BaseProperty.h"

#include <new>
#include <type_traits>
#include <utility>

namespace Kiv::UI {

namespace MarkupArrayDetail {

template <class E>
constexpr bool kIsProperty = std::is_base_of_v<BaseProperty, E>;

// Builds at `at` a copy of `source`.
template <class E>
void copyElement(E* at, const E& source)
{
    if constexpr (kIsProperty<E>) {
        E* element = new (at) E();
        element->parse(source.text().c_str());
        if constexpr (!std::is_same_v<E, BaseProperty>)
            element->mValue = source.mValue;
    } else {
        new (at) E(source);
    }
}

// Builds at `at` the element `old` becomes in a grown block; `old` is
// destroyed afterwards by the caller.
template <class E>
void rebuildElement(E* at, E& old)
{
    if constexpr (std::is_same_v<E, Kiv::Base::String>) {
        new (at) E(std::move(old));
    } else if constexpr (std::is_same_v<E, UIMLProperty<Kiv::Base::String>>) {
        E* element = new (at) E();
        element->parse(old.text().c_str());
        element->mValue = std::move(old.mValue);
    } else {
        copyElement(at, old);
    }
}

// A property runs its own (virtual) destructor.
template <class E>
void destroyElement(E* element)
{
    element->~E();
}

} // namespace MarkupArrayDetail

// Grows the block to exactly `capacity` elements when it is smaller. False
// (the array unchanged, one log line) when memory runs out.
template <class E>
bool reserveArray(Kiv::RTTI::ArrayOf<E>& array, uint32_t capacity)
{
    if (array.mCapacity >= capacity)
        return true;
    E* block = static_cast<E*>(Kiv::Base::memAllocArray(size_t(capacity) * sizeof(E)));
    if (!block) {
        KIV_LOG(Kiv::Base::kLogError, "Markup array cannot grow to %u elements", capacity);
        return false;
    }
    E* old = array.elements();
    for (uint32_t i = 0; i < array.mCount; ++i)
        MarkupArrayDetail::rebuildElement(block + i, old[i]);
    for (uint32_t i = 0; i < array.mCount; ++i)
        MarkupArrayDetail::destroyElement(old + i);
    Kiv::Base::memFreeArray(old);
    array.mpElements = block;
    array.mCapacity = capacity;
    return true;
}

// n elements: 0 destroys them all and keeps the block; otherwise the block
// grows to exactly n when short, new elements are copies of `fill` and
// surplus ones are destroyed. False only when memory runs out.
template <class E>
bool resizeArray(Kiv::RTTI::ArrayOf<E>& array, uint32_t count, const E& fill)
{
    E* elements = array.elements();
    if (count == 0) {
        for (uint32_t i = 0; i < array.mCount; ++i)
            MarkupArrayDetail::destroyElement(elements + i);
        array.mCount = 0;
        return true;
    }
    if (!reserveArray(array, count))
        return false;
    elements = array.elements();
    for (uint32_t i = array.mCount; i < count; ++i)
        MarkupArrayDetail::copyElement(elements + i, fill);
    for (uint32_t i = count; i < array.mCount; ++i)
        MarkupArrayDetail::destroyElement(elements + i);
    array.mCount = count;
    return true;
}

// Destroys every element and frees the block: an empty array, no block.
template <class E>
void releaseArray(Kiv::RTTI::ArrayOf<E>& array)
{
    for (uint32_t i = 0; i < array.mCount; ++i)
        MarkupArrayDetail::destroyElement(array.elements() + i);
    Kiv::Base::memFreeArray(array.mpElements);
    array.mCount = 0;
    array.mCapacity = 0;
    array.mpElements = nullptr;
}

template <class E>
class MarkupArrayDescriptor : public Kiv::RTTI::ArrayFamily {
public:
    explicit MarkupArrayDescriptor(const char* name, SetupCallback setup = nullptr)
        : Kiv::RTTI::ArrayFamily(name, setup, sizeof(E))
    {
        mTargetType = Kiv::RTTI::typeOf<E>();
    }

    void destruct(void* at) const override
    {
        if (at)
            releaseArray(*array(at));
    }

    bool resize(void* at, uint32_t count) const override
    {
        const E fill{};
        return resizeArray(*array(at), count, fill);
    }

    bool appendElement(void* at) const override
    {
        Kiv::RTTI::ArrayOf<E>& elements = *array(at);
        if (elements.mCount == elements.mCapacity) {
            const uint32_t doubled = elements.mCount * 2;
            if (!reserveArray(elements, doubled > elements.mCount + 1 ? doubled : elements.mCount + 1))
                return false;
        }
        const E fill{};
        MarkupArrayDetail::copyElement(elements.elements() + elements.mCount, fill);
        ++elements.mCount;
        return true;
    }

    // The old element is destroyed first; an element set from itself stays
    // as it is.
    bool setElement(void* at, uint32_t index, const void* source) const override
    {
        Kiv::RTTI::ArrayOf<E>& elements = *array(at);
        if (index >= elements.mCount || !source)
            return false;
        E* element = elements.elements() + index;
        if (element == source)
            return true;
        MarkupArrayDetail::destroyElement(element);
        MarkupArrayDetail::copyElement(element, *static_cast<const E*>(source));
        return true;
    }

private:
    static Kiv::RTTI::ArrayOf<E>* array(void* at) { return static_cast<Kiv::RTTI::ArrayOf<E>*>(at); }
};

} // namespace Kiv::UI
