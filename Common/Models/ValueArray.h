#pragma once
// An engine array that can be copied: the action copies and the loadout
// records hold their lists in it. A copy of an empty array holds no storage
// ({0, 0, null}); a copy of a non-empty one gets storage for exactly its
// count, the elements copied in order. Assignment copies element by element
// into the elements already there and reuses their storage where it can;
// assigning an array to itself does nothing.
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace Kiv::Solvane {

template <class T>
class ValueArray : public Kiv::Base::Array<T> {
    using Base = Kiv::Base::Array<T>;

public:
    ValueArray() = default;
    ValueArray(std::initializer_list<T> values)
    {
        if (Base::reserve(static_cast<uint32_t>(values.size())))
            for (const T& value : values)
                Base::add(value);
    }
    ValueArray(const ValueArray& other) : Base() { copyFrom(other); }
    ValueArray(ValueArray&&) noexcept = default;
    ValueArray& operator=(ValueArray&&) noexcept = default;
    ValueArray& operator=(const ValueArray& other)
    {
        if (this == &other)
            return *this;
        const uint32_t count = other.count();
        while (Base::count() > count)
            Base::removeAt(Base::count() - 1);
        for (uint32_t i = 0; i < Base::count(); ++i)
            (*this)[i] = other[i];
        if (count > Base::count() && Base::reserve(count))
            for (uint32_t i = Base::count(); i < count; ++i)
                Base::add(other[i]);
        return *this;
    }

    bool operator==(const ValueArray& other) const
    {
        if (Base::count() != other.count())
            return false;
        for (uint32_t i = 0; i < Base::count(); ++i)
            if (!((*this)[i] == other[i]))
                return false;
        return true;
    }

private:
    void copyFrom(const ValueArray& other)
    {
        const uint32_t count = other.count();
        if (count == 0 || !Base::reserve(count))
            return;
        for (uint32_t i = 0; i < count; ++i)
            Base::add(other[i]);
    }
};

static_assert(sizeof(ValueArray<uint32_t>) == 16, "engine arrays have a 16-byte header");

} // namespace Kiv::Solvane
