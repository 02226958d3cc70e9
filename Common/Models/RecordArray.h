#pragma once
// Order-keeping operations on the engine arrays that saved records hold:
// element-by-element copies, insertion, removal and resizing, and their
// saved form as JSON arrays. Every
// operation that needs memory reports whether it got it; on failure the
// array keeps a valid (possibly shorter) state.
#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveRecord.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <utility>

namespace Kiv::Solvane {

// Destroys the destination's elements and copies each source element.
template <class T>
bool copyArray(Kiv::Base::Array<T>& destination, const Kiv::Base::Array<T>& source)
{
    if (&destination == &source)
        return true;
    destination.clear();
    if (!destination.reserve(source.count()))
        return false;
    for (const T& element : source)
        destination.add(element);
    return true;
}

// Inserts the value before `index` (clamped to the count), moving the later
// elements up by one. Null when memory runs out.
template <class T>
T* insertAt(Kiv::Base::Array<T>& array, uint32_t index, T value)
{
    if (!array.add(std::move(value)))
        return nullptr;
    const uint32_t last = array.count() - 1;
    if (index > last)
        index = last;
    for (uint32_t i = last; i > index; --i)
        std::swap(array[i], array[i - 1]);
    return &array[index];
}

// Removes the element at `index`, moving the later ones down by one.
template <class T>
bool eraseAt(Kiv::Base::Array<T>& array, uint32_t index)
{
    if (index >= array.count())
        return false;
    for (uint32_t i = index; i + 1 < array.count(); ++i)
        std::swap(array[i], array[i + 1]);
    return array.removeAt(array.count() - 1);
}

// Gives the array exactly `count` elements: later ones are destroyed, new
// ones are copies of `fill`. False (with as many as fitted) when memory runs
// out.
template <class T>
bool resizeArray(Kiv::Base::Array<T>& array, uint32_t count, const T& fill)
{
    while (array.count() > count)
        array.removeAt(array.count() - 1);
    if (!array.reserve(count))
        return false;
    while (array.count() < count)
        if (!array.add(fill))
            return false;
    return true;
}

// ---------------------------------------------------------------- saved form

inline void appendSymbols(SaveFile& file, const char* key, const Kiv::Base::Array<uint32_t>& symbols)
{
    file.beginArray(key, true);
    for (uint32_t symbol : symbols)
        SaveRecords::appendSymbol(file, symbol);
    file.endArray();
}

// Replaces the list with the array's integers, each taken by `store`.
template <class T, class Store>
void readIntegers(SaveFileReader& reader, const char* key, Kiv::Base::Array<T>& list, Store store)
{
    const uint32_t count = reader.beginArray(key);
    list.clear();
    if (list.reserve(count)) {
        for (uint32_t i = 0; i < count; ++i) {
            int32_t value = 0;
            reader.readIntAt(int32_t(i), value);
            list.add(store(value));
        }
    }
    reader.endArray();
}

template <class T>
void readRecords(SaveFileReader& reader, const char* key, Kiv::Base::Array<T>& list)
{
    // Each element starts as a new one.
    const uint32_t count = reader.beginArray(key);
    list.clear();
    resizeArray(list, count, T());
    for (uint32_t i = 0; i < list.count(); ++i)
        reader.readRecordAt(int32_t(i), list[i]);
    reader.endArray();
}

template <class T>
void appendRecords(SaveFile& file, const char* key, const Kiv::Base::Array<T>& list)
{
    file.beginArray(key, true);
    for (const T& element : list)
        file.appendRecord(element);
    file.endArray();
}

} // namespace Kiv::Solvane
