/*
 * Turns markup text into an element tree while the XML reader walks it. startElement creates an
 * element, applies its attributes and pushes it on mElementStack; text goes to the newest open
 * element; endElement pops it and settles who keeps it. An element ends up as the root handed to
 * the caller, in a member of its parent (mPlacedElements), as a child its parent accepted, or in
 * mOwnedObjects, which clearDocument destroys. These containers, the prefix table and
 * mpRootResources describe one document at a time. contentStamp stands apart and uses none of that
 * state.
 */
#include "KivUIML/Core/UIMLTextDataLoader.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ContainerPropertyElement.h"
#include "KivUIML/Elements/PropertyElement.h"

#include <cstring>
#include <sstream>
#include <string>

namespace Kiv::UI {

namespace R = Kiv::RTTI;

namespace {

constexpr uint32_t kExternalTag = Kiv::Base::hashFnv1a("External");
constexpr uint32_t kResourceTag = Kiv::Base::hashFnv1a("Resource");
constexpr uint32_t kActionSequenceTag = Kiv::Base::hashFnv1a("Actions");
constexpr uint32_t kSourceKey = Kiv::Base::hashFnv1a("Source");
constexpr char kNamespacePrefix[] = "xmlns:";
// Leaves out the terminator that sizeof counts: 7 - 1 = 6 characters to compare.
constexpr size_t kNamespacePrefixLength = sizeof kNamespacePrefix - 1;

// The element classes the reader treats apart; they come with the element
// module, so they are found by name (null while it is not linked).
const R::ITypeInfo* propertyElementType() { return R::findDescriptorByName("Kiv::UI::PropertyElement"); }
const R::ITypeInfo* containerPropertyType() { return R::findDescriptorByName("Kiv::UI::ContainerPropertyElement"); }

bool isKind(const BaseElement* element, const R::ITypeInfo* type)
{
    // A null type answers false, so a class that is not linked simply matches nothing.
    return element && type && element->getTypeInfo()->isKindOf(type);
}

BaseElement* create(const FactoryEntry* entry)
{
    // Gives an element in every case: without an entry, a factory or a result from the factory it
    // is a plain BaseElement. Callers use the result unchecked, and endElement recognises the
    // plain type and drops it.
    BaseElement* element = entry && entry->mpFactory ? entry->mpFactory(*entry, nullptr) : nullptr;
    return element ? element : new BaseElement();
}

void* memberAddress(BaseElement* element, const R::PropertyAccessor* member)
{
    // The address is untyped, so callers test the member's type before they cast it.
    void* address = nullptr;
    member->getAddress(element, &address);
    return address;
}

} // namespace

// The table's values are bare String pointers. The strings behind them are owned by this class and
// have to be deleted by hand.
UIMLTextDataLoader::UIMLTextDataLoader() : mNamespaces(sizeof(Kiv::Base::String*)) {}

UIMLTextDataLoader::~UIMLTextDataLoader()
{
    // Frees what the reader still owns. The root is not among it, since read() has handed that to
    // its caller.
    clearDocument();
    mNamespaces.clear();
}

uint32_t UIMLTextDataLoader::contentStamp(const char* fileName) const
{
    if (!fileName || !*fileName)
        return 0;
    std::FILE* file = Kiv::Base::fileOpen(fileName, "rb");
    if (!file)
        return 0;
    Kiv::Base::Md5 md5;
    uint8_t chunk[4096];
    uint64_t total = 0;
    for (;;) {
        const uint32_t got = Kiv::Base::fileRead(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        md5.update(chunk, int32_t(got));
        total += got;
    }
    Kiv::Base::fileClose(file);
    // Without any bytes the stamp is 0 rather than the digest of nothing, so an empty file and one
    // whose first read fails look alike.
    if (total == 0)
        return 0;
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    auto word = [&](int at) {
        // Assembled by shifts, so the result does not depend on the host's byte order: bytes 01 02
        // 03 04 give 0x01020304.
        return uint32_t(digest[at]) << 24 | uint32_t(digest[at + 1]) << 16 | uint32_t(digest[at + 2]) << 8 |
               uint32_t(digest[at + 3]);
    };
    return word(8) ^ word(12);
}

BaseElement* UIMLTextDataLoader::read(const uint8_t* bytes, size_t size)
{
    // A root of an earlier read belongs to whoever received it.
    mpRoot = nullptr;
    mpRootResources = nullptr;
    std::istringstream stream(bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string());
    Kiv::Base::XmlReader reader(&stream);
    if (reader.parse(*this))
        return mpRoot;
    KIV_UIML_ERROR("Failed to read stream - %s", reader.errorText().c_str());
    // The XML is parsed whole before any element is made, so a failure
    // leaves nothing built.
    clearDocument();
    delete mpRoot;
    mpRoot = nullptr;
    mpRootResources = nullptr;
    return nullptr;
}

void UIMLTextDataLoader::freeNamespaces()
{
    // The strings go first; once the table is emptied their addresses are lost.
    for (uint32_t i = 0; i < mNamespaces.valueCount(); ++i) {
        auto* slot = static_cast<Kiv::Base::String**>(mNamespaces.value(i));
        delete *slot;
        *slot = nullptr;
    }
    mNamespaces.empty();
}

void UIMLTextDataLoader::clearDocument()
{
    for (BaseElement* owned : mOwnedObjects) {
        // The document's resource scope may itself be an element no parent took, so the pointer is
        // cleared before its target is deleted.
        if (owned == mpRootResources)
            mpRootResources = nullptr;
        delete owned;
    }
    mOwnedObjects.clear();
    mPlacedElements.clear();
    mPropertyTargets.clear();
    mElementStack.clear();
    freeNamespaces();
}

void UIMLTextDataLoader::beginDocument()
{
    mOwnedObjects.clear();
    mPlacedElements.clear();
    mPropertyTargets.clear();
    mElementStack.clear();
    freeNamespaces();
}

void UIMLTextDataLoader::endDocument()
{
    clearDocument();
    // beginDocument leaves this scope alone, so one set before read() serves the whole document.
    // It ends here and does not reach the next one.
    mpFallbackScope = nullptr;
}

const Kiv::Base::String* UIMLTextDataLoader::namespaceValue(const char* prefix, size_t length) const
{
    if (mNamespaces.usedCount() == 0)
        return nullptr;
    // The hash and seed must match those in declarePrefix, or no prefix is found. The explicit
    // length lets a caller look up the "P" of "P:Name" without copying it.
    const uint32_t index = mNamespaces.find(Kiv::Base::hashLookup2(prefix, uint32_t(length), kPrefixSeed));
    const void* slot = mNamespaces.value(index);
    return slot ? *static_cast<Kiv::Base::String* const*>(slot) : nullptr;
}

void UIMLTextDataLoader::declarePrefix(const char* prefix, const char* value)
{
    const uint32_t key = Kiv::Base::hashLookup2(prefix, uint32_t(std::strlen(prefix)), kPrefixSeed);
    Kiv::Base::HashPair* pair = mNamespaces.insert(key);
    if (!pair)
        return;
    // A pair that already has an index has its string too, which is overwritten in place, so a
    // prefix never owns two strings.
    if (pair->index != Kiv::Base::HashRegistry::kNone) {
        // Declared again: the later value stands.
        **static_cast<Kiv::Base::String**>(mNamespaces.value(pair->index)) = value;
        return;
    }
    // The table stores only the pointer. If it takes no entry, the string is still ours to delete
    // and the pair keeps kNone, which namespaceValue must not see as a value.
    auto* text = new Kiv::Base::String(value);
    const uint32_t index = mNamespaces.append(&text);
    if (index == Kiv::Base::HashRegistry::kNone) {
        delete text;
        return;
    }
    pair->index = index;
}

BaseElement* UIMLTextDataLoader::createForKey(uint32_t key) const
{
    return create(UIMLTypeRegistry::get().creatorForTag(key));
}

void UIMLTextDataLoader::applyAttributes(BaseElement* element, const Kiv::Base::XmlAttributes& attributes, bool root)
{
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    for (const char* name : attributes.names()) {
        const char* value = attributes.get(name);
        if (!value)
            continue;
        // A member of the element wins over every other reading of the name. After that, xmlns:P
        // on the root declares P, while the same attribute on a nested element, or "xmlns:" with
        // nothing behind it, goes to attachAttribute.
        if (const R::PropertyAccessor* member = registry.findProperty(element->getTypeInfo(), Kiv::Base::hashFnv1a(name))) {
            assignText(this, element, member, value);
            continue;
        }
        if (root && std::strncmp(name, kNamespacePrefix, kNamespacePrefixLength) == 0 &&
            name[kNamespacePrefixLength] != '\0') {
            declarePrefix(name + kNamespacePrefixLength, value);
            continue;
        }
        attachAttribute(element, Kiv::Base::hashFnv1a(name), value);
    }
}

BaseElement* UIMLTextDataLoader::createForTag(const char* tag, const Kiv::Base::XmlAttributes& attributes, bool root)
{
    bool external = false;
    Kiv::Base::String source;
    // The whole tag is tried as a prefix before it is split at a colon. The root's tag gets here
    // before its attributes are applied, so prefixes it declares take effect from its first child
    // on.
    if (const Kiv::Base::String* declared = namespaceValue(tag, std::strlen(tag))) {
        external = true;
        source = declared->empty() ? Kiv::Base::String(tag) : *declared;
    } else if (const char* colon = std::strchr(tag, ':'); colon && colon != tag) {
        // Splits at the first colon: with xmlns:P="Layouts", "P:Name" gives "Layouts/Name", and
        // without the declaration "P/Name". ":Name" has no prefix and stays an ordinary tag.
        external = true;
        const size_t prefixLength = size_t(colon - tag);
        const Kiv::Base::String* value = namespaceValue(tag, prefixLength);
        source = value && !value->empty() ? *value : Kiv::Base::String(tag, prefixLength);
        source += "/";
        source += colon + 1;
    }
    BaseElement* element = createForKey(external ? kExternalTag : Kiv::Base::hashFnv1a(tag));
    applyAttributes(element, attributes, root);
    if (external) {
        // Set last, so it overrides a source given as an attribute.
        if (const R::PropertyAccessor* member = UIMLTypeRegistry::get().findProperty(element->getTypeInfo(), kSourceKey))
            assignText(this, element, member, source.c_str());
    }
    return element;
}

BaseElement* UIMLTextDataLoader::createPropertyElement(BaseElement* parent, const char* tag,
                                                       const Kiv::Base::XmlAttributes& attributes)
{
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    // The caller has checked that the tag holds a '.'. Only the part behind the first one is
    // looked up: "Button.Icon" finds Icon on the parent, whatever type the parent has, and "A.B.C"
    // looks for "B.C".
    const char* name = std::strchr(tag, '.') + 1;
    const R::PropertyAccessor* member = registry.findProperty(parent->getTypeInfo(), Kiv::Base::hashFnv1a(name));
    const R::ITypeInfo* type = member ? member->getType() : nullptr;
    if (!type) {
        // An unknown member still needs an element on the stack, so that its nested content has a
        // parent and the matching endElement pops the right entry.
        BaseElement* empty = createForKey(kEmptyTag);
        applyAttributes(empty, attributes, false);
        return empty;
    }
    if (isElementPointerType(type)) {
        BaseElement* element = create(registry.creatorForType(type->getPointeeType()));
        applyAttributes(element, attributes, false);
        // Only an element of the member's kind goes into it; anything else
        // (a kind without a creator of its own) is dropped at the end.
        if (!element->getTypeInfo()->isKindOf(type->getPointeeType())) {
            mOwnedObjects.insert(element);
            return element;
        }
        auto** slot = static_cast<BaseElement**>(memberAddress(parent, member));
        if (*slot != element) {
            // A second property element of the member replaces the first;
            // the document's scope does not outlive it.
            if (*slot == mpRootResources)
                mpRootResources = nullptr;
            delete *slot;
        }
        *slot = element;
        // Marked as placed, so endElement does not offer it to addChild as well and give it a
        // second owner.
        mPlacedElements.insert(element);
        return element;
    }
    if (isEventActionType(type)) {
        BaseElement* sequence = createForKey(kActionSequenceTag);
        applyAttributes(sequence, attributes, false);
        if (sequence->getTypeInfo() == R::typeOf<BaseElement>()) {
            mOwnedObjects.insert(sequence); // no action sequences registered
            return sequence;
        }
        // The handler's earlier action is deleted before the new sequence takes its place, so the
        // last property element for an event stands.
        auto* handler = static_cast<EventAction*>(memberAddress(parent, member));
        delete handler->mpAction;
        handler->mpAction = sequence;
        handler->mProperty.parse(nullptr);
        mPlacedElements.insert(sequence);
        return sequence;
    }
    const bool array = type->isArray();
    // Any other member is filled through a holder that stands for it on the stack. A plain
    // BaseElement will do for a text member, because text() works from mPropertyTargets and not
    // from the holder's class; for an array it collects nothing.
    BaseElement* holder = createOfType(array ? containerPropertyType() : propertyElementType());
    if (!holder)
        holder = new BaseElement();
    if (auto* container = dynamic_cast<ContainerPropertyElement*>(holder)) {
        container->mpTarget = parent;
        container->mpAccessor = member;
    } else if (auto* property = dynamic_cast<PropertyElement*>(holder)) {
        property->mpTarget = parent;
        property->mpAccessor = member;
    }
    // Owned from the start, which makes endElement leave it alone: the holder never becomes a
    // child of the parent.
    mOwnedObjects.insert(holder);
    mPropertyTargets[holder] = PropertyTarget{parent, member, array};
    return holder;
}

void UIMLTextDataLoader::startElement(const char* name, const Kiv::Base::XmlAttributes& attributes)
{
    // The tag is searched and measured as a C string below, so null becomes an empty tag.
    if (!name)
        name = "";
    BaseElement* element = nullptr;
    if (mElementStack.empty()) {
        // A second top-level element (TinyXML reads several) is built and
        // dropped at the end; the first stays the root.
        element = createForTag(name, attributes, !mpRoot);
        if (!mpRoot)
            mpRoot = element;
    } else {
        BaseElement* parent = mElementStack.back();
        // Any nested tag with a '.' takes the property path, even one with a namespace prefix. At
        // the top level there is no parent to address, so a dotted tag is an ordinary one there.
        element = std::strchr(name, '.') ? createPropertyElement(parent, name, attributes)
                                         : createForTag(name, attributes, false);
        // The first resource container directly below the root, written as a child or as a
        // property element, becomes the document's scope. It is set on opening, so it is known
        // while its own content and later siblings are read.
        if (parent == mpRoot && !mpRootResources) {
            const R::ITypeInfo* resources = UIMLTypeRegistry::get().findType(kResourceTag);
            if (isKind(element, resources))
                mpRootResources = element;
        }
    }
    mElementStack.push_back(element);
}

void UIMLTextDataLoader::endElement(const char*, const Kiv::Base::XmlAttributes&)
{
    if (mElementStack.empty())
        return;
    BaseElement* element = mElementStack.back();
    mElementStack.pop_back();
    // The tests run from settled ownership to open: already in a member, top level, already owned,
    // plain type, array item, and last an ordinary child. Since this happens on closing, an
    // element has its own children and text before its parent sees it.
    if (mPlacedElements.count(element))
        return;
    if (mElementStack.empty()) {
        if (element != mpRoot && !mOwnedObjects.count(element))
            mOwnedObjects.insert(element);
        return;
    }
    if (mOwnedObjects.count(element))
        return;
    // Compares the exact type, because isKindOf would also match every derived element. A plain
    // BaseElement is what create() gives when no factory delivered.
    if (element->getTypeInfo() == R::typeOf<BaseElement>()) {
        mOwnedObjects.insert(element);
        return;
    }
    BaseElement* parent = mElementStack.back();
    if (const auto target = mPropertyTargets.find(parent); target != mPropertyTargets.end() && target->second.mbArray) {
        // The container appends a copy of a value element's value and keeps
        // no child; the element goes at the end.
        if (auto* container = dynamic_cast<ContainerPropertyElement*>(parent))
            container->addChild(element);
        mOwnedObjects.insert(element);
        return;
    }
    // A parent that refuses the child leaves it with the reader, which destroys it with the
    // document.
    if (!parent->addChild(element))
        mOwnedObjects.insert(element);
}

void UIMLTextDataLoader::text(const char* value)
{
    if (!value || !*value || mElementStack.empty())
        return;
    BaseElement* element = mElementStack.back();
    // Inside a property element the text goes straight to the member of the parent element, not to
    // the holder. Loose text inside an array is ignored, as its items come from child elements.
    if (const auto target = mPropertyTargets.find(element); target != mPropertyTargets.end()) {
        if (!target->second.mbArray)
            assignText(this, target->second.mpParent, target->second.mpProperty, value);
        return;
    }
    setElementText(this, element, value);
}

} // namespace Kiv::UI
