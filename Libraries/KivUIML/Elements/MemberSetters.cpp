#include "KivUIML/Elements/MemberSetters.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUIML/Core/SortedKeyMap.h"

#include <utility>
#include <vector>

namespace Kiv::UI {

namespace {

struct ClassSetter {
    const Kiv::RTTI::ITypeInfo* mpType;
    MemberSetter mpSetter;
};

// Member hash -> the classes' setters in registration order.
SortedKeyMap<std::vector<ClassSetter>>& memberSetters()
{
    static SortedKeyMap<std::vector<ClassSetter>> setters;
    return setters;
}

// Setter key -> member hash.
SortedKeyMap<uint32_t>& setterKeys()
{
    static SortedKeyMap<uint32_t> keys;
    return keys;
}

} // namespace

void registerMemberAccessor(const Kiv::RTTI::ITypeInfo* type, const Kiv::Base::String& name, MemberSetter setter)
{
    if (!type || !setter || name.empty())
        return;
    const uint32_t memberHash = Kiv::Base::hashFnv1a(name.c_str());
    const Kiv::Base::String setterName = "Set" + name.substr(1);
    const uint32_t setterKey = Kiv::Base::hashFnv1a(setterName.c_str());
    if (!setterKeys().find(setterKey))
        setterKeys().at(setterKey) = memberHash;
    std::vector<ClassSetter>& classes = memberSetters().at(memberHash);
    for (const ClassSetter& entry : classes)
        if (entry.mpType == type)
            return;
    classes.push_back({type, setter});
}

MemberSetter findMemberSetter(const Kiv::RTTI::ITypeInfo* type, uint32_t memberHash)
{
    const std::vector<ClassSetter>* classes = type ? memberSetters().find(memberHash) : nullptr;
    if (!classes)
        return nullptr;
    for (const ClassSetter& entry : *classes)
        if (entry.mpType == type)
            return entry.mpSetter;
    for (const ClassSetter& entry : *classes)
        if (type->isKindOf(entry.mpType))
            return entry.mpSetter;
    return nullptr;
}

uint32_t memberForSetterKey(uint32_t setterKey)
{
    const uint32_t* member = setterKeys().find(setterKey);
    return member ? *member : 0;
}

void clearMemberSetters()
{
    memberSetters().clear();
    setterKeys().clear();
}

} // namespace Kiv::UI
