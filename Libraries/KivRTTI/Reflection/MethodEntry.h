#pragma once
// A named method of a reflected type and the object that calls it.
#include <cstdint>

namespace Kiv::RTTI {

class MethodInvoker {
public:
    virtual ~MethodInvoker() = default;
    // `arguments` holds the addresses of the call's result and arguments,
    // the result first.
    virtual void invoke(void* object, void** arguments) const = 0;
};

struct MethodEntry {
    const char* mName;
    const MethodInvoker* mpInvoker;
};

} // namespace Kiv::RTTI
