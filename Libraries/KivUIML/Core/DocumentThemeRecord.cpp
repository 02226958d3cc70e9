#include "KivUIML/Core/DocumentThemeRecord.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <set>

namespace Kiv::UI {

namespace {

using Kiv::Base::String;

// The element classes the record reads are built by the element module,
// which this one cannot see; they are found by their registered names.
bool isKind(const BaseElement* element, const char* typeName)
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::findDescriptorByName(typeName);
    return element && type && element->getTypeInfo()->isKindOf(type);
}

// The element's registered member of that name and type, or null.
template <class T>
const T* member(const BaseElement* element, const char* name)
{
    const Kiv::RTTI::PropertyAccessor* property = element->getTypeInfo()->findProperty(name);
    if (!property || property->getType() != Kiv::RTTI::typeOf<T>())
        return nullptr;
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(element) + property->mOffset);
}

const String& text(const BaseElement* element, const char* name)
{
    const String* value = member<String>(element, name);
    return value ? *value : Kiv::Base::emptyString;
}

// A bool member; false when the element has none.
bool flag(const BaseElement* element, const char* name)
{
    const bool* value = member<bool>(element, name);
    return value && *value;
}

float number(const BaseElement* element, const char* name, float fallback)
{
    const float* value = member<float>(element, name);
    return value ? *value : fallback;
}

uint32_t keyOf(const String& text) { return Kiv::Base::hashFnv1a(text.c_str()); }

bool isTheme(const BaseElement* element) { return isKind(element, "Kiv::UI::ThemeElement"); }
bool isAlias(const BaseElement* element)
{
    return element && element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<AliasElement>());
}
bool isStyle(const BaseElement* element)
{
    return element && element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<StyleElement>());
}

void defineAlias(DocumentThemeRecord& record, const AliasElement& alias)
{
    Theme* theme = findTheme(record.mThemeIndex);
    if (!theme || alias.mKey.empty() || theme->resource(alias.mKey.c_str()))
        return;
    theme->setResource(alias.mKey.c_str(), alias.mValue.c_str());
    record.mAliasNames.push_back(alias.mKey);
}

// The device path of a file of the virtual file system; the text itself
// when it does not resolve.
String devicePath(const String& url)
{
    if (url.empty())
        return url;
    String hashed;
    String native;
    if (Kiv::VFS::hashedPath(url.c_str(), hashed) && Kiv::VFS::fileSystemExists() &&
        Kiv::VFS::resolvePath(hashed.c_str(), native))
        return native;
    return url;
}

} // namespace

DocumentThemeRecord* buildThemeRecord(const UIMLDocumentManager* manager, BaseElement* root)
{
    if (!manager || !isKind(root, "Kiv::UI::ResourceContainerElement"))
        return nullptr;
    BaseElement* const* resourcesSlot = nullptr;
    if (const Kiv::RTTI::PropertyAccessor* property = root->getTypeInfo()->findProperty("mResources"))
        resourcesSlot = reinterpret_cast<BaseElement* const*>(reinterpret_cast<const char*>(root) + property->mOffset);
    BaseElement* resources = resourcesSlot ? *resourcesSlot : nullptr;
    if (!resources || resources->children().empty())
        return nullptr;

    auto* record = new DocumentThemeRecord();
    record->mpResources = resources;
    record->mThemeIndex = manager->theme();
    const std::vector<BaseElement*>& entries = resources->children();
    std::set<uint32_t> seen;

    for (const BaseElement* theme : entries) {
        if (!isTheme(theme))
            continue;
        for (const BaseElement* child : theme->children()) {
            if (!isAlias(child))
                continue;
            const auto& alias = static_cast<const AliasElement&>(*child);
            seen.insert(keyOf(alias.mKey));
            defineAlias(*record, alias);
        }
    }
    for (const BaseElement* child : entries) {
        if (isAlias(child) && !seen.count(keyOf(static_cast<const AliasElement*>(child)->mKey)))
            defineAlias(*record, static_cast<const AliasElement&>(*child));
    }

    seen.clear();
    for (const BaseElement* theme : entries) {
        if (!isTheme(theme))
            continue;
        for (BaseElement* child : theme->children()) {
            if (!isStyle(child))
                continue;
            auto* style = static_cast<StyleElement*>(child);
            if (seen.insert(keyOf(style->mKey)).second)
                defineStyle(*record, style);
        }
    }
    for (BaseElement* child : entries) {
        if (isStyle(child) && !seen.count(keyOf(static_cast<StyleElement*>(child)->mKey)))
            defineStyle(*record, static_cast<StyleElement*>(child));
    }

    for (BaseElement* child : entries) {
        if (isKind(child, "Kiv::UI::MusicElement"))
            defineMusic(*record, child);
    }
    for (BaseElement* child : entries) {
        if (isKind(child, "Kiv::UI::SoundBankElement"))
            loadSoundBank(*record, child);
    }
    return record;
}

void defineStyle(DocumentThemeRecord& record, StyleElement* style)
{
    if (!style)
        return;
    const uint32_t key = keyOf(style->mKey);
    if (record.mStyles.find(key))
        return;
    Theme* theme = findTheme(record.mThemeIndex);
    if (!theme)
        return;
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const AttachHook reader = registry.styleReaderForTag(style->mTargetType.mHash);
    DetachHook remover = nullptr;
    if (reader) {
        if (!reader(theme, style))
            return;
        remover = registry.styleRemoverForTag(style->mTargetType.mHash);
    }
    DocumentThemeRecord::StyleEntry& entry = record.mStyles.at(key);
    entry.mpStyle = style;
    entry.mKey = style->mKey;
    entry.mpRemover = remover;
    entry.mbNoReader = reader == nullptr;
}

void defineMusic(DocumentThemeRecord& record, BaseElement* music)
{
    if (!music)
        return;
    const String& name = text(music, "mKey");
    if (name.empty())
        return;
    const uint32_t key = keyOf(name);
    if (record.mMusic.find(key))
        return;
    const uint16_t id = Kiv::Sound::beginMusicTrack(name.c_str());
    for (const BaseElement* section : music->children()) {
        const String& sectionName = isKind(section, "Kiv::UI::SectionElement") ? text(section, "mKey") : String();
        if (sectionName.empty())
            continue;
        Kiv::Sound::beginMusicGroup(sectionName.c_str(), 1);
        for (const BaseElement* part : section->children()) {
            if (!isKind(part, "Kiv::UI::PartElement") || text(part, "mMain").empty())
                continue;
            const String main = devicePath(text(part, "mMain"));
            const String tail = devicePath(text(part, "mTail"));
            Kiv::Sound::addMusicPart(main.c_str(), tail.c_str(), text(part, "mTransitionId").c_str(),
                                     number(part, "mWeight", 0.0f));
        }
    }
    Kiv::Sound::endMusicTrack();
    DocumentThemeRecord::SoundEntry& entry = record.mMusic.at(key);
    entry.mId = id;
    entry.mName = name;
}

void loadSoundBank(DocumentThemeRecord& record, BaseElement* bank)
{
    if (!bank)
        return;
    // A bank is named by its path.
    const String& path = text(bank, "mPath");
    if (path.empty())
        return;
    const uint32_t key = keyOf(path);
    if (record.mSoundBanks.find(key))
        return;
    const uint32_t flags = flag(bank, "mAsync") ? Kiv::Sound::kBankLoadNonBlocking : Kiv::Sound::kBankLoadNormal;
    DocumentThemeRecord::SoundEntry& entry = record.mSoundBanks.at(key);
    entry.mId = Kiv::Sound::loadBank(path.c_str(), flags);
    entry.mName = path;
}

void destroyThemeRecord(DocumentThemeRecord* record)
{
    if (!record)
        return;
    if (Theme* theme = findTheme(record->mThemeIndex)) {
        for (uint32_t i = 0; i < record->mStyles.size(); ++i) {
            const DocumentThemeRecord::StyleEntry& style = record->mStyles.valueAt(i);
            if (style.mpRemover)
                style.mpRemover(theme, style.mKey.c_str());
        }
        for (const String& alias : record->mAliasNames)
            theme->removeResource(alias.c_str());
        for (uint32_t i = 0; i < record->mMusic.size(); ++i)
            Kiv::Sound::removeMusicTrack(record->mMusic.valueAt(i).mId);
        for (uint32_t i = 0; i < record->mSoundBanks.size(); ++i) {
            const uint16_t bank = record->mSoundBanks.valueAt(i).mId;
            if (bank != Kiv::Sound::kNoBank)
                Kiv::Sound::unloadBank(bank);
        }
    }
    delete record;
}

} // namespace Kiv::UI
