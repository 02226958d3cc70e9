#include "KivUIML/Core/UIMLBinaryDataLoader.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivVFS/FileSystem.h"

#include <cstring>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

constexpr char kMagic[] = "UIML!";
constexpr size_t kMagicSize = 5;
// The registered tags of the two element kinds the reader treats apart:
// the resources element (a document's resource scope) and the action
// sequence (what an event-handler property holds).
constexpr uint32_t kResourceTag = Kiv::Base::hashFnv1a("Resource");
constexpr uint32_t kActionSequenceTag = Kiv::Base::hashFnv1a("Actions");
void* memberAddress(BaseElement* element, const R::PropertyAccessor* member)
{
    void* address = nullptr;
    member->getAddress(element, &address);
    return address;
}

BaseElement* createFor(const UIMLTypeRegistry& registry, uint32_t tag, const R::ITypeInfo* typeOverride)
{
    FactoryEntry entry;
    ElementFactory factory = nullptr;
    if (typeOverride) {
        factory = registry.findFactoryForType(typeOverride);
    } else if (const FactoryEntry* found = registry.findFactory(tag)) {
        entry = *found;
        factory = found->mpFactory;
    }
    if (factory)
        return factory(entry, nullptr);
    // An unregistered tag, or a property type without a creator: an empty
    // element, which reading then drops.
    return new BaseElement();
}

bool isEmptyElement(const BaseElement* element)
{
    return element->getTypeInfo() == R::typeOf<BaseElement>();
}

// The element classes of attached attributes; they come with the element
// module, so they are found by name (null while it is not linked).
const R::ITypeInfo* layoutItemType() { return R::findDescriptorByName("Kiv::UI::LayoutItemElement"); }
const R::ITypeInfo* attributeReferenceType() { return R::findDescriptorByName("Kiv::UI::AttributeReference"); }

} // namespace

uint32_t UIMLBinaryDataLoader::contentStamp(const char* fileName) const
{
    if (!fileName || !*fileName || !Kiv::VFS::fileSystemExists())
        return 0;
    void* buffer = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(fileName, buffer, false);
    uint32_t stamp = 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (buffer && size >= kHeaderSize && std::memcmp(bytes, kMagic, kMagicSize) == 0)
        stamp = uint32_t(bytes[5]) << 24 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 8 | uint32_t(bytes[8]);
    if (buffer)
        Kiv::Base::memFreeArray(buffer);
    return stamp;
}

void UIMLBinaryDataLoader::fail() { mbFailed = true; }

bool UIMLBinaryDataLoader::readBytes(void* destination, size_t count)
{
    if (mbFailed || count > mSize - mOffset) {
        fail();
        return false;
    }
    if (count)
        std::memcpy(destination, mpBytes + mOffset, count);
    mOffset += count;
    return true;
}

uint32_t UIMLBinaryDataLoader::readNumber(size_t bytes)
{
    uint8_t digits[4] = {0, 0, 0, 0};
    if (bytes > sizeof digits || !readBytes(digits, bytes))
        return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value = value << 8 | digits[i];
    return value;
}

uint32_t UIMLBinaryDataLoader::readIndex()
{
    if (mIndexWidth < 1 || mIndexWidth > 4)
        return 0;
    return readNumber(mIndexWidth);
}

uint32_t UIMLBinaryDataLoader::readKey()
{
    const uint32_t index = readIndex();
    if (mbFailed)
        return 0;
    if (index >= mKeys.size()) {
        fail();
        return 0;
    }
    return mKeys[index];
}

BaseElement* UIMLBinaryDataLoader::read(const uint8_t* bytes, size_t size)
{
    mStamp = 0;
    mIndexWidth = 0;
    mpBytes = bytes;
    mSize = bytes ? size : 0;
    mOffset = 0;
    mbFailed = false;
    mKeys.clear();
    char magic[kMagicSize];
    if (!readBytes(magic, kMagicSize) || std::memcmp(magic, kMagic, kMagicSize) != 0) {
        mpBytes = nullptr;
        return nullptr; // not a compiled document: silent
    }
    mStamp = readNumber(4);
    mIndexWidth = uint8_t(readNumber(1));
    const uint32_t keyCount = readIndex();
    BaseElement* root = nullptr;
    if (!mbFailed && keyCount <= (mSize - mOffset) / 4) {
        mKeys.assign(keyCount, 0);
        for (uint32_t i = 0; i < keyCount && !mbFailed; ++i)
            mKeys[i] = readNumber(4);
        root = readElement(nullptr, nullptr, 0);
    } else {
        fail();
    }
    if (mbFailed) {
        delete root;
        root = nullptr;
        KIV_UIML_ERROR("Failed to read stream - malformed compiled document");
    }
    mKeys.clear();
    mKeys.shrink_to_fit();
    mpBytes = nullptr;
    mpRoot = root;
    return root;
}

BaseElement* UIMLBinaryDataLoader::readElement(BaseElement* parent, const R::ITypeInfo* typeOverride, uint32_t depth)
{
    if (depth >= kMaxNesting) {
        fail();
        return nullptr;
    }
    const uint32_t tag = readKey();
    if (mbFailed)
        return nullptr;
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    BaseElement* element = createFor(registry, tag, typeOverride);
    if (!mpRootResources && !parent) {
        const R::ITypeInfo* resources = registry.findType(kResourceTag);
        if (resources && element->getTypeInfo()->isKindOf(resources))
            mpRootResources = element;
    }

    // The element's own text goes where the text reader puts it: into the
    // content member, else to the element's own text setter.
    const uint32_t textLength = readNumber(1);
    char text[256];
    if (readBytes(text, textLength) && textLength > 0) {
        text[textLength] = '\0';
        setElementText(this, element, text);
    }

    const uint32_t attributeCount = readNumber(1);
    for (uint32_t i = 0; i < attributeCount && !mbFailed; ++i) {
        const uint32_t key = readKey();
        const uint32_t valueLength = readNumber(1);
        char value[256];
        if (!readBytes(value, valueLength))
            break;
        value[valueLength] = '\0';
        if (const R::PropertyAccessor* member = registry.findProperty(element->getTypeInfo(), key))
            assignText(this, element, member, value);
        else
            attachAttribute(registry, element, key, value);
    }

    const uint32_t propertyCount = readNumber(1);
    for (uint32_t i = 0; i < propertyCount && !mbFailed; ++i)
        readProperty(element, depth);

    const uint32_t childCount = readNumber(2);
    for (uint32_t i = 0; i < childCount && !mbFailed; ++i)
        readElement(element, nullptr, depth + 1);

    if (mbFailed) {
        if (mpRootResources == element)
            mpRootResources = nullptr;
        delete element;
        return nullptr;
    }
    if (isEmptyElement(element)) {
        delete element;
        return nullptr;
    }
    // A child its parent refuses (a style reads its setters and keeps none)
    // is the reader's to destroy.
    if (parent && !parent->addChild(element)) {
        delete element;
        return nullptr;
    }
    return element;
}

void UIMLBinaryDataLoader::attachAttribute(const UIMLTypeRegistry& registry, BaseElement* element, uint32_t key,
                                           const char* value)
{
    // Only layout items keep an attribute that names no member; the value
    // goes into a reference element as the text reader makes it.
    const R::ITypeInfo* itemType = layoutItemType();
    const R::ITypeInfo* referenceType = attributeReferenceType();
    if (!itemType || !referenceType || !element->getTypeInfo()->isKindOf(itemType))
        return;
    // The reference kind has no tag: the type's own factory makes it when
    // the registry has no creator for it.
    BaseElement* reference = nullptr;
    if (const ElementFactory factory = registry.findFactoryForType(referenceType))
        reference = factory(FactoryEntry(), nullptr);
    else if (const R::TypeFactory own = R::findFactoryByName(referenceType->getName()))
        reference = static_cast<BaseElement*>(own());
    if (reference && !reference->getTypeInfo()->isKindOf(referenceType)) {
        delete reference;
        reference = nullptr;
    }
    if (!reference)
        return;
    const R::PropertyAccessor* member = referenceType->findProperty("mValue");
    if (!member || !assignText(this, reference, member, value) || !element->addAttribute(key, reference))
        delete reference;
}

void UIMLBinaryDataLoader::readProperty(BaseElement* element, uint32_t depth)
{
    const uint32_t key = readKey();
    if (mbFailed)
        return;
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const R::PropertyAccessor* member = registry.findProperty(element->getTypeInfo(), key);
    const R::ITypeInfo* type = member ? member->getType() : nullptr;
    const R::ITypeInfo* pointee = type && type->isPointer() ? type->getPointeeType() : nullptr;
    const bool elementPointer = pointee && pointee->isKindOf(R::typeOf<BaseElement>());
    const bool eventAction = isEventActionType(type);
    const R::ITypeInfo* createType = nullptr;
    if (elementPointer)
        createType = pointee;
    else if (eventAction)
        createType = registry.findType(kActionSequenceTag);
    BaseElement* content = readElement(nullptr, createType, depth + 1);
    if (!content || mbFailed) {
        delete content;
        return;
    }
    if (elementPointer) {
        auto** slot = static_cast<BaseElement**>(memberAddress(element, member));
        // A second record for the member replaces what the first stored.
        if (*slot != content)
            delete *slot;
        *slot = content;
    } else if (eventAction) {
        auto* handler = static_cast<EventAction*>(memberAddress(element, member));
        delete handler->mpAction;
        handler->mpAction = content;
        handler->mProperty.parse(nullptr);
    } else {
        // No such member, or one that holds no element: the record is read
        // and its element dropped.
        delete content;
    }
}

} // namespace Kiv::UI
