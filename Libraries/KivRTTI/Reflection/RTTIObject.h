#pragma once
// The base of objects that report their own descriptor at run time. A
// reflected object's dynamic type is whatever getTypeInfo answers; a subclass
// overrides getTypeInfo() to answer its own descriptor (adding
// `using RTTIObject::getTypeInfo;` keeps the out-parameter form visible).
#include <cstdint>

namespace Kiv::RTTI {

class ITypeInfo;

class RTTIObject {
public:
    RTTIObject() = default;
    virtual ~RTTIObject();

    // The base answers the descriptor of RTTIObject ("::Kiv::RTTI::RTTIObject").
    virtual const ITypeInfo* getTypeInfo() const;
    // The same answer through an out-parameter.
    virtual void getTypeInfo(const ITypeInfo** descriptor) const;

    uint32_t mReserved = 0;
};

} // namespace Kiv::RTTI
