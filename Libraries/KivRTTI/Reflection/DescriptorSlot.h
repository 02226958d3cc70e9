#pragma once
// Static storage for one descriptor, zero before any initialiser runs: its
// address is fixed at link time, so typeOf can answer it before the
// descriptor is built, and the owner builds and destroys the descriptor in
// place at the point of the descriptor list it chooses.
#include <new>

namespace Kiv::RTTI {

template <class D>
class DescriptorSlot {
public:
    D* address() { return reinterpret_cast<D*>(mBytes); }
    template <class... Args>
    void build(Args... args)
    {
        new (mBytes) D(args...);
    }
    void destroy() { std::launder(address())->~D(); }

private:
    alignas(D) unsigned char mBytes[sizeof(D)];
};

} // namespace Kiv::RTTI
