#pragma once
// The tint interface of drawable nodes: a 32-bit colour held as the bytes
// red, green, blue, alpha in that order. Colour tweens drive nodes through it.
#include <cstdint>

namespace Kiv::Composite {

class Tintable {
public:
    virtual ~Tintable() = default;
    // rgba holds the four bytes in memory order.
    virtual void setColor(uint32_t rgba) = 0;
    // The address of the node's colour.
    virtual uint32_t* getColor() = 0;
};

} // namespace Kiv::Composite
