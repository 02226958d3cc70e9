#include "Client/Views/KeyMap/KeyMapElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include "KivBase/Hash/Fnv1a.h"

#include <map>
#include <memory>

namespace Kiv::Solvane {

namespace {

GameElementPointerType<KeyMapElement> sKeyMapElementPointerType("Kiv::Solvane::KeyMapElement*");
GameElementType<KeyMapElement, Kiv::UI::PanelButtonElement> sKeyMapElementType("Kiv::Solvane::KeyMapElement");

using EntryTable = std::map<uint32_t, std::unique_ptr<KeyMapElement::Entry>>;

// The tables by owner; an owner's table goes with its last entry.
std::map<const void*, EntryTable>& tables()
{
    static std::map<const void*, EntryTable> sTables;
    return sTables;
}

// An empty name hashes to 0.
uint32_t nameHash(const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0u; }

} // namespace

const Kiv::RTTI::ITypeInfo* KeyMapElement::getTypeInfo() const { return &sKeyMapElementType; }

bool KeyMapElement::attachEntry(void* owner, Kiv::UI::BaseElement* entry)
{
    const auto* item = dynamic_cast<const Kiv::UI::LayoutItemElement*>(entry);
    if (!owner || !item || item->mName.mHash == 0)
        return false;
    const uint32_t hash = item->mName.mHash;
    EntryTable& table = tables()[owner];
    if (table.count(hash))
        return false;
    table[hash] = std::make_unique<Entry>(Entry{hash, nameHash(item->mStyle.mValue.c_str()), entry});
    return true;
}

void KeyMapElement::detachEntry(void* owner, const char* name)
{
    const auto found = tables().find(owner);
    if (found == tables().end())
        return;
    found->second.erase(nameHash(name));
    if (found->second.empty())
        tables().erase(found);
}

const KeyMapElement::Entry* KeyMapElement::findEntry(const void* owner, uint32_t nameHash)
{
    const auto table = tables().find(owner);
    if (table == tables().end())
        return nullptr;
    const auto entry = table->second.find(nameHash);
    return entry == table->second.end() ? nullptr : entry->second.get();
}

uint32_t KeyMapElement::entryCount(const void* owner)
{
    const auto table = tables().find(owner);
    return table == tables().end() ? 0u : uint32_t(table->second.size());
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::KeyMapElement>() { return &Kiv::Solvane::sKeyMapElementType; }
}
