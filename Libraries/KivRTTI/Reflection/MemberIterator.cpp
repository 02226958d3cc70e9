#include "KivRTTI/Reflection/MemberIterator.h"

namespace Kiv::RTTI {

MemberIteratorImpl::~MemberIteratorImpl() = default;

MemberIterator::MemberIterator(MemberIteratorImpl* implementation)
    : mpImpl(implementation)
{
}

MemberIterator::~MemberIterator()
{
    delete mpImpl;
}

MemberIterator::MemberIterator(MemberIterator&& other) noexcept
    : mpImpl(other.mpImpl)
{
    other.mpImpl = nullptr;
}

MemberIterator& MemberIterator::operator=(MemberIterator&& other) noexcept
{
    if (this != &other) {
        delete mpImpl;
        mpImpl = other.mpImpl;
        other.mpImpl = nullptr;
    }
    return *this;
}

void MemberIterator::begin()
{
    mpImpl->begin();
}

void MemberIterator::next()
{
    mpImpl->next();
}

bool MemberIterator::atEnd() const
{
    return mpImpl->atEnd();
}

const char* MemberIterator::name() const
{
    return mpImpl->name();
}

const ITypeInfo* MemberIterator::type() const
{
    return mpImpl->type();
}

void MemberIterator::accept(Visitor& visitor) const
{
    mpImpl->accept(visitor);
}

void MemberIterator::set(const void* source) const
{
    mpImpl->set(source);
}

void MemberIterator::get(void* destination) const
{
    mpImpl->get(destination);
}

void MemberIterator::address(void** address) const
{
    mpImpl->address(address);
}

} // namespace Kiv::RTTI
