#pragma once
// A walk over the members of a reflected value: the properties of an object
// (PropertyIterator.h) or the elements of an array (ArrayIterator.h), handed
// out by ITypeInfo::createIterator. The iterator owns its implementation but
// not the value, which must outlive it. Call begin before anything else;
// the member operations do nothing (or answer null) at the end.
#include <cstdint>

namespace Kiv::RTTI {

class ITypeInfo;
class Visitor;

class MemberIteratorImpl {
public:
    virtual ~MemberIteratorImpl();
    virtual void begin() = 0;
    virtual void next() = 0;
    virtual bool atEnd() const = 0;
    virtual const char* name() const = 0;
    virtual const ITypeInfo* type() const = 0;
    virtual void accept(Visitor& visitor) const = 0;
    virtual void set(const void* source) const = 0;
    virtual void get(void* destination) const = 0;
    virtual void address(void** address) const = 0;
};

class MemberIterator {
public:
    // Takes ownership of `implementation`.
    explicit MemberIterator(MemberIteratorImpl* implementation);
    ~MemberIterator();
    MemberIterator(MemberIterator&& other) noexcept;
    MemberIterator& operator=(MemberIterator&& other) noexcept;
    MemberIterator(const MemberIterator&) = delete;
    MemberIterator& operator=(const MemberIterator&) = delete;

    void begin();
    void next();
    bool atEnd() const;
    // The member's name (properties only; null for elements).
    const char* name() const;
    const ITypeInfo* type() const;
    void accept(Visitor& visitor) const;
    // Copy-constructs the member from `source`.
    void set(const void* source) const;
    // Copy-constructs the member's value into `destination`.
    void get(void* destination) const;
    void address(void** address) const;

private:
    MemberIteratorImpl* mpImpl;
};

} // namespace Kiv::RTTI
