/*
 * Keeps two process-wide registries that lead from a hash to the function that changes a live
 * scene object. A setter key gives a member hash, and the member hash with the element's class
 * gives the setter. Registration fills both and makes them on first use, so the lookups have to
 * cope with null registries. The class maps live on the heap and belong to the member registry's
 * values, which hold bare pointers.
 */
#include "KivUIML/Elements/MemberSetters.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivRTTI/Reflection/ITypeInfo.h"

namespace Kiv::UI {

using Kiv::Base::HashPair;
using Kiv::Base::HashRegistry;

namespace {

HashRegistry* gpSetterKeys = nullptr;
HashRegistry* gpMemberSetters = nullptr;

ClassSetterMap* classMapAt(uint32_t index)
{
    // A value slot holds a pointer to a map, so the slot's address is a pointer to that pointer
    // and is read through once. Callers may pass the result of a failed find straight in.
    void* slot = gpMemberSetters ? gpMemberSetters->value(index) : nullptr;
    return slot ? *static_cast<ClassSetterMap**>(slot) : nullptr;
}

} // namespace

HashRegistry* setterKeys() { return gpSetterKeys; }
HashRegistry* memberSetters() { return gpMemberSetters; }

void registerMemberAccessor(const Kiv::RTTI::ITypeInfo* type, const Kiv::Base::String& name, MemberSetter setter)
{
    if (!type || !setter || name.empty())
        return;
    if (!gpMemberSetters)
        gpMemberSetters = new HashRegistry(sizeof(ClassSetterMap*));
    if (!gpSetterKeys)
        gpSetterKeys = new HashRegistry(sizeof(uint32_t));

    const uint32_t memberHash = Kiv::Base::hashFnv1a(name.c_str());
    // Dropping the first character lets names collide: "mState" and "xState" both give "SetState".
    // The check below then keeps the member hash that came first.
    const Kiv::Base::String setterName = "Set" + name.substr(1);
    const uint32_t setterKey = Kiv::Base::hashFnv1a(setterName.c_str());

    if (gpSetterKeys->find(setterKey) == HashRegistry::kNone) {
        const uint32_t index = gpSetterKeys->append(&memberHash);
        if (HashPair* pair = gpSetterKeys->insert(setterKey))
            pair->index = index;
    }

    uint32_t mapIndex = gpMemberSetters->find(memberHash);
    if (mapIndex == HashRegistry::kNone) {
        // The value array moves its bytes when it grows, so it holds
        // pointers to the maps rather than the maps themselves.
        auto* map = new ClassSetterMap();
        mapIndex = gpMemberSetters->append(&map);
        HashPair* pair = gpMemberSetters->insert(memberHash);
        if (mapIndex == HashRegistry::kNone || !pair) {
            delete map;
            return;
        }
        pair->index = mapIndex;
    }
    ClassSetterMap* map = classMapAt(mapIndex);
    if (!map)
        return;
    for (auto& [registered, existing] : *map)
        if (registered == type) {
            // Replacing in place keeps the class's position, which matters because the base class
            // search goes by registration order.
            existing = setter;
            return;
        }
    map->emplace_back(type, setter);
}

const ClassSetterMap* findClassSetters(uint32_t memberHash)
{
    return gpMemberSetters ? classMapAt(gpMemberSetters->find(memberHash)) : nullptr;
}

MemberSetter findMemberSetter(const Kiv::RTTI::ITypeInfo* type, uint32_t memberHash)
{
    const ClassSetterMap* classes = type ? findClassSetters(memberHash) : nullptr;
    if (!classes)
        return nullptr;
    for (const auto& [registered, setter] : *classes)
        if (registered == type)
            return setter;
    // Reached only without an exact match. The first base registered wins, not the nearest: if A
    // and then its subclass B are registered, a class derived from B gets A's setter.
    for (const auto& [base, setter] : *classes)
        if (type->isKindOf(base))
            return setter;
    return nullptr;
}

uint32_t memberForSetterKey(uint32_t setterKey)
{
    if (!gpSetterKeys)
        return 0;
    const void* member = gpSetterKeys->value(gpSetterKeys->find(setterKey));
    return member ? *static_cast<const uint32_t*>(member) : 0;
}

void clearMemberSetters()
{
    // The maps go before the registry, because the registry stores only their addresses and
    // deleting it would leave them behind.
    if (gpMemberSetters)
        for (uint32_t i = 0; i < gpMemberSetters->valueCount(); ++i)
            delete classMapAt(i);
    delete gpMemberSetters;
    delete gpSetterKeys;
    gpMemberSetters = nullptr;
    gpSetterKeys = nullptr;
}

MemberSetterTables takeMemberSetters()
{
    // Ownership passes to the caller with the pointers; a later clear here no longer reaches these
    // tables until they are restored.
    MemberSetterTables tables{gpSetterKeys, gpMemberSetters};
    gpSetterKeys = nullptr;
    gpMemberSetters = nullptr;
    return tables;
}

void restoreMemberSetters(MemberSetterTables tables)
{
    // Frees the current registries and their maps first, so the tables passed in must not be the
    // ones in use.
    clearMemberSetters();
    gpSetterKeys = tables.mpSetterKeys;
    gpMemberSetters = tables.mpMemberSetters;
}

} // namespace Kiv::UI
