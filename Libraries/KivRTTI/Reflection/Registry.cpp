#include "KivRTTI/Reflection/Registry.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeId.h"

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Kiv::RTTI {

namespace {

using IdRegistry = std::map<uint32_t, TypeFactory>;
// Keyed by the descriptor's own name text, which lives as long as the
// descriptor; screens look types up by name as they open.
using NameRegistry = std::unordered_map<std::string_view, const ITypeInfo*>;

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

std::mutex gResolveMutex;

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

TypeFactory findFactoryByName(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = idRegistry().find(djb2Hash(name));
    return found == idRegistry().end() ? nullptr : found->second;
}

const ITypeInfo* findDescriptorByName(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = nameRegistry().find(name);
    return found == nameRegistry().end() ? nullptr : found->second;
}

void resolveInheritedProperties()
{
    const std::lock_guard<std::mutex> lock(gResolveMutex);
    for (TypeDescriptor* descriptor = TypeDescriptor::firstInList(); descriptor; descriptor = descriptor->nextInList())
        descriptor->inheritBaseProperties();
}

} // namespace Kiv::RTTI
