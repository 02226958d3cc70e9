/*
 * Turns a compiled markup document into a tree of elements. After the magic, a stamp, the index
 * width and a table of key hashes comes one root record, and each record holds a tag, text,
 * attributes, properties and children, the last two being records again. Numbers are stored high
 * byte first, and names are indices into the key table. The cursor and the failure flag are
 * members shared by all the read functions: the first bad read sets the flag, the loops stop, and
 * read() returns null.
 */
#include "KivUIML/Core/UIMLBinaryDataLoader.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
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

// A type override decides alone: the tag is then ignored, and an override without a creator gives
// an empty element even if the tag is registered. Callers use the result without a null check, so
// each path has to return an element.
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
    if (BaseElement* element = factory ? factory(entry, nullptr) : nullptr)
        return element;
    // An unregistered tag, a property type without a creator or a creator
    // without memory: an empty element, which reading then drops.
    return new BaseElement();
}

// Compares the exact type, so an element of a derived class does not count as empty.
bool isEmptyElement(const BaseElement* element)
{
    return element->getTypeInfo() == R::typeOf<BaseElement>();
}

} // namespace

// Reads the stamp straight from the file without touching the state of a read. The result is 0 for
// a missing name, no file system, a short file or a different magic, so a stored stamp of 0 looks
// the same as none. Header bytes 00 00 01 02 give 258, as readNumber(4) does in read().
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

// The flag stays set until the next read() clears it, so callers may finish a step and test it
// once.
void UIMLBinaryDataLoader::fail() { mbFailed = true; }

// The cursor never passes mSize, so the subtraction cannot wrap, whereas mOffset + count could.
// With 10 bytes and the cursor at 8, a count of 3 exceeds the 2 left, and the read fails without
// moving.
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

// Returns 0 on failure, which is also a valid value, so a caller that must tell them apart checks
// mbFailed. The two bytes 01 02 give 1 * 256 + 2 = 258.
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

// A width outside 1 to 4 consumes nothing and does not fail here. In read() it leads to an empty
// key table, and readKey() then fails on index 0 of the root.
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

// The caller owns the returned root, and the bytes are needed only during the call. Null comes
// back silently for a different magic, with an error for malformed data, and also without one when
// the root itself is dropped as an empty element.
BaseElement* UIMLBinaryDataLoader::read(const uint8_t* bytes, size_t size)
{
    // A root of an earlier read, and the resources inside it, belong to
    // whoever received it (and may be gone).
    mpRoot = nullptr;
    mpRootResources = nullptr;
    mStamp = 0;
    mIndexWidth = 0;
    mpBytes = bytes;
    mSize = bytes ? size : 0;
    mOffset = 0;
    mbFailed = false;
    mKeys.clear();
    mNextRecord = 0;
    mScopeRecord = 0;
    char magic[kMagicSize];
    if (!readBytes(magic, kMagicSize) || std::memcmp(magic, kMagic, kMagicSize) != 0) {
        mpBytes = nullptr;
        return nullptr; // not a compiled document: silent
    }
    mStamp = readNumber(4);
    mIndexWidth = uint8_t(readNumber(1));
    const uint32_t keyCount = readIndex();
    BaseElement* root = nullptr;
    // The count is checked against the bytes left before the table is allocated, so a damaged
    // count cannot request a huge block: 40 bytes left allow at most 10 keys. Dividing avoids the
    // overflow that keyCount * 4 could have.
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
        mpRootResources = nullptr;
        KIV_UIML_ERROR("Failed to read stream - malformed compiled document");
    }
    mKeys.clear();
    mKeys.shrink_to_fit();
    mpBytes = nullptr;
    mpRoot = root;
    return root;
}

// Records are numbered in reading order, so an element and all it contains fill the range from
// first up to, but not including, end. If the resource scope lies in it, the pointer must be
// cleared or it would dangle: dropping records 4 to 8 (first 4, end 9) clears a scope at record 6.
void UIMLBinaryDataLoader::drop(BaseElement* element, uint32_t first, uint32_t end)
{
    if (mpRootResources && mScopeRecord >= first && mScopeRecord < end)
        mpRootResources = nullptr;
    delete element;
}

// Reads one record and, through recursion, all below it. A child is handed to its parent only once
// it is complete, so addChild() sees its text, attributes, properties and children. Without a
// parent, the caller takes ownership of the result.
BaseElement* UIMLBinaryDataLoader::readElement(BaseElement* parent, const R::ITypeInfo* typeOverride, uint32_t depth)
{
    // Properties and children both add a level, so this bounds the recursion and with it the stack
    // a damaged document can use.
    if (depth >= kMaxNesting) {
        fail();
        return nullptr;
    }
    const uint32_t tag = readKey();
    if (mbFailed)
        return nullptr;
    const uint32_t record = mNextRecord++;
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    BaseElement* element = createFor(registry, tag, typeOverride);
    // Only the root or the content of a property can become the scope, as children have a parent;
    // the first one met is kept.
    if (!mpRootResources && !parent) {
        const R::ITypeInfo* resources = registry.findType(kResourceTag);
        if (resources && element->getTypeInfo()->isKindOf(resources)) {
            mpRootResources = element;
            mScopeRecord = record;
        }
    }

    // The element's own text goes where the text reader puts it: into the
    // content member, else to the element's own text setter.
    const uint32_t textLength = readNumber(1);
    // The length is a single byte, at most 255, which leaves room for the terminator.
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
        // Also catches a failed key or length above, because readBytes() refuses even 0 bytes once
        // the flag is set.
        if (!readBytes(value, valueLength))
            break;
        value[valueLength] = '\0';
        if (const R::PropertyAccessor* member = registry.findProperty(element->getTypeInfo(), key))
            assignText(this, element, member, value);
        else
            attachAttribute(element, key, value);
    }

    // Remembers which content each property record stored and its record range, for when a later
    // record of this element replaces it.
    std::vector<Placed> placed;
    const uint32_t propertyCount = readNumber(1);
    for (uint32_t i = 0; i < propertyCount && !mbFailed; ++i)
        readProperty(element, depth, placed);

    const uint32_t childCount = readNumber(2);
    // The result can be ignored: the call has either given the child to this element or deleted
    // it.
    for (uint32_t i = 0; i < childCount && !mbFailed; ++i)
        readElement(element, nullptr, depth + 1);

    // An empty element goes with its subtree, and so does a child its
    // parent refuses (a style reads its setters and keeps none).
    if (mbFailed || isEmptyElement(element) || (parent && !parent->addChild(element))) {
        drop(element, record, mNextRecord);
        return nullptr;
    }
    return element;
}

// The content record is read even when the member is unknown, since the cursor must pass it to
// reach the next property. The member's declared type, not the tag, selects what is created for an
// element pointer.
void UIMLBinaryDataLoader::readProperty(BaseElement* element, uint32_t depth, std::vector<Placed>& placed)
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
    // The content takes this number as its own record, and its descendants take the ones up to
    // end.
    const uint32_t first = mNextRecord;
    BaseElement* content = readElement(nullptr, createType, depth + 1);
    const uint32_t end = mNextRecord;
    if (!content || mbFailed) {
        drop(content, first, end);
        return;
    }
    if (!elementPointer && !eventAction) {
        // No such member, or one that holds no element: the record is read
        // and its element dropped.
        drop(content, first, end);
        return;
    }
    BaseElement* previous = nullptr;
    if (elementPointer) {
        auto** slot = static_cast<BaseElement**>(memberAddress(element, member));
        previous = *slot;
        *slot = content;
    } else {
        auto* handler = static_cast<EventAction*>(memberAddress(element, member));
        // An old action that is an element is dropped below, where its record range is known; one
        // of another kind has no records and is deleted at once.
        previous = dynamic_cast<BaseElement*>(handler->mpAction);
        if (!previous)
            delete handler->mpAction;
        handler->mpAction = content;
        handler->mProperty.parse(nullptr);
    }
    // A second record for the member replaces what the first stored; what
    // the member held before any record was none of this document's records.
    if (previous && previous != content) {
        uint32_t previousFirst = 0, previousEnd = 0;
        // The loop runs to the end so that the last match wins: content dropped earlier stays in
        // the list, and a newer element may have been allocated at its address.
        for (const Placed& entry : placed) {
            if (entry.mpContent == previous) {
                previousFirst = entry.mFirst;
                previousEnd = entry.mEnd;
            }
        }
        drop(previous, previousFirst, previousEnd);
        // As in the text form, a resources element that replaces the scope
        // is the scope.
        const R::ITypeInfo* resources = registry.findType(kResourceTag);
        // While the old scope was alive, readElement() did not note the new content as scope. If
        // the first record stored a scope as record 1 and this content is record 2, the drop
        // clears the scope and record 2 takes its place here.
        if (!mpRootResources && resources && content->getTypeInfo()->isKindOf(resources)) {
            mpRootResources = content;
            mScopeRecord = first;
        }
    }
    placed.push_back(Placed{content, first, end});
}

} // namespace Kiv::UI
