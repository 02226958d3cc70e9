#include "KivRTTI/Reflection/Registry.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <cstring>
#include <map>
#include <mutex>

namespace Kiv::RTTI {

namespace {

struct NameLess {
    bool operator()(const char* left, const char* right) const { return std::strcmp(left, right) < 0; }
};

using IdRegistry = std::map<uint32_t, TypeFactory>;
using NameRegistry = std::map<const char*, const ITypeInfo*, NameLess>;

// Made by the first registration (during static initialisation) and kept for
// the whole process.
IdRegistry& idRegistry()
{
    static IdRegistry* registry = new IdRegistry();
    return *registry;
}

NameRegistry& nameRegistry()
{
    static NameRegistry* registry = new NameRegistry();
    return *registry;
}

std::once_flag gResolveOnce;

} // namespace

bool registerDescriptor(const ITypeInfo* descriptor, TypeFactory factory)
{
    if (!descriptor)
        return false;
    const uint32_t id = descriptor->getTypeId()->value;
    if (!idRegistry().emplace(id, factory).second)
        return false;
    const char* name = descriptor->getName();
    if (!name)
        return false;
    return nameRegistry().emplace(name, descriptor).second;
}

void resolveInheritedProperties()
{
    std::call_once(gResolveOnce, [] {
        for (TypeDescriptor* descriptor = TypeDescriptor::firstInList(); descriptor;
             descriptor = descriptor->nextInList())
            descriptor->inheritBaseProperties();
    });
}

} // namespace Kiv::RTTI
