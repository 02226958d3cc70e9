/*
 * Stores named values as trees of nodes and converts them from and to JSON. Nodes come from the
 * installed pool through takeProperty and go back through releaseProperty, which releases a node's
 * whole subtree. Members form a singly linked list in insertion order and are matched by the hash
 * of their name. The set functions find or create a member and pass it to a store function, which
 * settles the node's kind before writing. Parsing feeds reader events to TreeBuilder, which uses
 * the same lookups and stores, and writeJson walks the lists back into text. The pool has its own
 * lock; the trees have none, so their users must guard them.
 */
#include "KivPlatform2/PlatformProperty.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivPlatform2/PlatformProperty_inl.h"

#include <rapidjson/reader.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Kiv::Platform {

namespace {

// The pool that takeProperty and releaseProperty use; null while none is installed.
std::atomic<PlatformPropertyPool*> gpPool{nullptr};

// Frees what the node's value owns (a string's bytes, a container's
// children) and leaves the value zero; name, hash and sibling stay.
void clearValue(PlatformProperty* node)
{
    if (node->mKind == kPropertyString) {
        std::free(node->mValue.mString.mpBytes);
    } else if (node->isContainer()) {
        PlatformProperty* child = node->mValue.mpFirst;
        while (child) {
            // Read before the release, which resets the child and with it the link to the next
            // one.
            PlatformProperty* next = child->mpNext;
            releaseProperty(child);
            child = next;
        }
    }
    // The zero value is what later code starts from: storeString expects a null buffer with no
    // capacity, appendChild a null first child.
    std::memset(&node->mValue, 0, sizeof node->mValue);
}

// Gives the node the kind: unset nodes take it, nodes of another kind are
// emptied first.
void fixKind(PlatformProperty* node, uint32_t kind)
{
    // Keeping the value when the kind already matches lets storeString reuse a string's buffer.
    if (node->mKind == kind)
        return;
    if (node->mKind != kPropertyUnset)
        clearValue(node);
    node->mKind = kind;
}

// The parent must be a container. Walking to the end costs time in proportion to the member count,
// but keeps the order in which writeJson later prints the members.
void appendChild(PlatformProperty* parent, PlatformProperty* node)
{
    node->mpNext = nullptr;
    PlatformProperty** link = &parent->mValue.mpFirst;
    // link points at the pointer to change, so an empty list and a filled one need no separate
    // cases.
    while (*link)
        link = &(*link)->mpNext;
    *link = node;
}

PlatformProperty* memberFor(PlatformProperty* parent, const char* name)
{
    return PlatformProperty::findMember(parent, name, true);
}

} // namespace

// Frees nothing, so a node that owns a string or children must go through clearValue first. The
// pool also calls it on fresh memory, and it therefore reads no old value.
void PlatformProperty::reset()
{
    std::memset(mName, 0, sizeof mName);
    mHash = 0;
    mKind = kPropertyUnset;
    std::memset(&mValue, 0, sizeof mValue);
    mpNext = nullptr;
}

// Names are stored and looked up through this one function; a hash made in another way would not
// be found. A null name counts as the empty one.
uint32_t PlatformProperty::hashName(const char* name)
{
    const char* text = name ? name : "";
    return Kiv::Base::hashLookup2(text, uint32_t(std::strlen(text)), kHashInitial);
}

void PlatformProperty::setName(const char* name)
{
    Kiv::Base::strCopy(mName, kNameSize, name ? name : "");
    // The hash covers the whole name even where the stored copy is limited to kNameSize, so long
    // names that share a beginning are still told apart in lookups.
    mHash = hashName(name);
}

// Returns the first child whose hash matches; the text of the names is not compared. Failures are
// logged when create is set, while a plain lookup that finds nothing stays silent.
PlatformProperty* PlatformProperty::findMember(PlatformProperty* parent, const char* name, bool create)
{
    if (!parent) {
        if (create)
            PropertyDetail::logMemberFailure(name, create);
        return nullptr;
    }
    // An unset parent turns into an empty object, also when create is false. The const overload
    // leaves it unset.
    if (parent->mKind == kPropertyUnset) {
        parent->mKind = kPropertyObject;
        parent->mValue.mpFirst = nullptr;
    }
    if (!parent->isContainer()) {
        if (create)
            PropertyDetail::logMemberFailure(name, create);
        return nullptr;
    }
    const uint32_t hash = hashName(name);
    for (PlatformProperty* child = parent->mValue.mpFirst; child; child = child->mpNext) {
        if (child->mHash == hash)
            return child;
    }
    if (!create)
        return nullptr;
    PlatformProperty* node = takeProperty();
    if (!node) {
        PropertyDetail::logMemberFailure(name, create);
        return nullptr;
    }
    node->setName(name);
    // Named before it is linked, so the list does not hold a node without its hash.
    appendChild(parent, node);
    return node;
}

const PlatformProperty* PlatformProperty::findMember(const PlatformProperty* parent, const char* name)
{
    if (!parent || !parent->isContainer())
        return nullptr;
    const uint32_t hash = hashName(name);
    for (const PlatformProperty* child = parent->mValue.mpFirst; child; child = child->mpNext) {
        if (child->mHash == hash)
            return child;
    }
    return nullptr;
}

// The store functions write to a node that is already at hand and must not be null. A previous
// value of another kind is freed by fixKind.
void PlatformProperty::storeBool(PlatformProperty* node, bool value)
{
    fixKind(node, kPropertyBool);
    node->mValue.mBool = value;
}

void PlatformProperty::storeInt32(PlatformProperty* node, int32_t value)
{
    fixKind(node, kPropertyInt32);
    node->mValue.mInt32 = value;
}

void PlatformProperty::storeInt64(PlatformProperty* node, int64_t value)
{
    fixKind(node, kPropertyInt64);
    node->mValue.mInt64 = value;
}

void PlatformProperty::storeUInt32(PlatformProperty* node, uint32_t value)
{
    fixKind(node, kPropertyUInt32);
    node->mValue.mUInt32 = value;
}

void PlatformProperty::storeFloat(PlatformProperty* node, float value)
{
    fixKind(node, kPropertyFloat);
    node->mValue.mFloat = value;
}

// Copies the bytes and adds no terminating zero, so readers must go by mLength. The bytes must not
// lie in the node's own buffer, which realloc may move.
void PlatformProperty::storeString(PlatformProperty* node, const char* bytes, uint32_t length)
{
    fixKind(node, kPropertyString);
    StringValue& text = node->mValue.mString;
    // The buffer grows but does not shrink: with a capacity of 10, storing 4 bytes keeps the 10,
    // and a later 8 bytes need no new memory.
    if (length > text.mCapacity) {
        char* grown = static_cast<char*>(std::realloc(text.mpBytes, length));
        // A failed realloc leaves the old buffer in place, so pointer and capacity stay valid and
        // the string just becomes empty.
        if (!grown) {
            text.mLength = 0;
            return;
        }
        text.mpBytes = grown;
        text.mCapacity = length;
    }
    // An empty string may come with a null buffer, which memcpy must not be given even for zero
    // bytes.
    if (length)
        std::memcpy(text.mpBytes, bytes, length);
    text.mLength = length;
}

void PlatformProperty::makeObject(PlatformProperty* node)
{
    // Unlike fixKind this empties the node even when it is an object already, so a parse into a
    // used root starts afresh.
    clearValue(node);
    node->mKind = kPropertyObject;
}

// As in the other set functions, an existing member is overwritten and takes the new kind. With a
// null parent, or one that holds a plain value, the failure is logged and nothing is stored.
void PlatformProperty::setBool(PlatformProperty* parent, const char* name, bool value)
{
    if (PlatformProperty* member = memberFor(parent, name))
        storeBool(member, value);
}

void PlatformProperty::setInt32(PlatformProperty* parent, const char* name, int32_t value)
{
    if (PlatformProperty* member = memberFor(parent, name))
        storeInt32(member, value);
}

void PlatformProperty::setInt64(PlatformProperty* parent, const char* name, int64_t value)
{
    if (PlatformProperty* member = memberFor(parent, name))
        storeInt64(member, value);
}

void PlatformProperty::setUInt32(PlatformProperty* parent, const char* name, uint32_t value)
{
    if (PlatformProperty* member = memberFor(parent, name))
        storeUInt32(member, value);
}

void PlatformProperty::setFloat(PlatformProperty* parent, const char* name, float value)
{
    if (PlatformProperty* member = memberFor(parent, name))
        storeFloat(member, value);
}

void PlatformProperty::setString(PlatformProperty* parent, const char* name, const char* value)
{
    const char* text = value ? value : "";
    if (PlatformProperty* member = memberFor(parent, name))
        storeString(member, text, uint32_t(std::strlen(text)));
}

void PlatformProperty::setString(PlatformProperty* parent, const char* name, const Kiv::Base::String& value)
{
    // Takes the length from the string, so zero bytes inside it are kept in the tree; writeJson
    // stops at the first of them.
    if (PlatformProperty* member = memberFor(parent, name))
        storeString(member, value.data(), uint32_t(value.size()));
}

Kiv::Base::String PlatformProperty::stringOf(const PlatformProperty* node)
{
    if (!node || node->mKind != kPropertyString || !node->mValue.mString.mpBytes)
        return {};
    return Kiv::Base::String(node->mValue.mString.mpBytes, node->mValue.mString.mLength);
}

// Converts numbers and bools; strings, containers and unset nodes give false and leave out
// untouched.
bool PlatformProperty::intOf(const PlatformProperty* node, int64_t& out)
{
    if (!node)
        return false;
    switch (node->mKind) {
    case kPropertyBool:
        out = node->mValue.mBool ? 1 : 0;
        return true;
    case kPropertyInt64:
        out = node->mValue.mInt64;
        return true;
    case kPropertyInt32:
        out = node->mValue.mInt32;
        return true;
    case kPropertyUInt32:
        out = node->mValue.mUInt32;
        return true;
    case kPropertyFloat: {
        const float value = node->mValue.mFloat;
        // Out of range and NaN read as 0 rather than an undefined conversion.
        if (!(std::fabs(value) < 9.2e18f)) {
            out = 0;
            return true;
        }
        // The conversion cuts towards zero: 3.9 gives 3 and -3.9 gives -3.
        out = int64_t(value);
        return true;
    }
    default:
        return false;
    }
}

bool PlatformProperty::getString(const PlatformProperty* parent, const char* name, Kiv::Base::String& out)
{
    const PlatformProperty* member = findMember(parent, name);
    // An empty string member is a success; a missing member or one of another kind is not, and out
    // then keeps its value.
    if (!member || member->mKind != kPropertyString)
        return false;
    out = stringOf(member);
    return true;
}

bool PlatformProperty::getInt(const PlatformProperty* parent, const char* name, int64_t& out)
{
    return intOf(findMember(parent, name), out);
}

bool PlatformProperty::getBool(const PlatformProperty* parent, const char* name, bool& out)
{
    const PlatformProperty* member = findMember(parent, name);
    // Accepts a bool and nothing else, so a number 1 gives false here, whereas getInt also reads
    // bools.
    if (!member || member->mKind != kPropertyBool)
        return false;
    out = member->mValue.mBool;
    return true;
}

// Takes over the node on success; on false it still belongs to the caller. An existing member of
// that name is not replaced: both stay in the list and lookups find the earlier one.
bool PlatformProperty::attachMember(PlatformProperty* parent, const char* name, PlatformProperty* node)
{
    if (!parent || !node)
        return false;
    if (parent->mKind == kPropertyUnset) {
        parent->mKind = kPropertyObject;
        parent->mValue.mpFirst = nullptr;
    }
    if (!parent->isContainer())
        return false;
    node->setName(name);
    appendChild(parent, node);
    return true;
}

// Unlinks the first match with its subtree and passes ownership to the caller, who must attach it
// elsewhere or release it.
PlatformProperty* PlatformProperty::detachMember(PlatformProperty* parent, const char* name)
{
    if (!parent || !parent->isContainer())
        return nullptr;
    const uint32_t hash = hashName(name);
    for (PlatformProperty** link = &parent->mValue.mpFirst; *link; link = &(*link)->mpNext) {
        PlatformProperty* child = *link;
        if (child->mHash == hash) {
            *link = child->mpNext;
            // Cut from its former siblings, so the caller's node does not lead back into the
            // parent's list.
            child->mpNext = nullptr;
            return child;
        }
    }
    return nullptr;
}

bool PlatformProperty::removeMember(PlatformProperty* parent, const char* name)
{
    PlatformProperty* member = detachMember(parent, name);
    if (!member)
        return false;
    releaseProperty(member);
    return true;
}

namespace {

// Builds the tree as the reader reports values.
class TreeBuilder {
public:
    // The root belongs to the caller. A handler that returns false makes the reader stop with an
    // error.
    explicit TreeBuilder(PlatformProperty* root) : mpRoot(root) {}

    // The key must be dropped with the null, or a later value would take it: in [{"a":null},5] the
    // 5 would be named "a". In [1,null,2] the members are "0" = 1 and "1" = 2.
    bool Null()
    {
        // Nothing is made and an array's counter stays.
        mbHasKey = false;
        return true;
    }
    bool Bool(bool value) { return scalar([value](PlatformProperty* node) { PlatformProperty::storeBool(node, value); }); }
    bool Int(int value) { return scalar([value](PlatformProperty* node) { PlatformProperty::storeInt32(node, value); }); }
    bool Uint(unsigned value)
    {
        // The reader reports numbers without a minus sign here. Those that fit become Int32 like
        // negative ones, so 7 and -7 share a kind, while 3000000000 becomes Int64.
        if (value <= 0x7FFFFFFFu)
            return Int(int(value));
        return Int64(int64_t(value));
    }
    bool Int64(int64_t value)
    {
        return scalar([value](PlatformProperty* node) { PlatformProperty::storeInt64(node, value); });
    }
    bool Uint64(uint64_t value)
    {
        // Values above the int64 range keep their bits: 18446744073709551615 is stored as -1, and
        // writeJson prints it as 18446744073709551615 again.
        return scalar([value](PlatformProperty* node) { PlatformProperty::storeInt64(node, int64_t(value)); });
    }
    bool Double(double value)
    {
        // Beyond the float range the value is an infinity (the conversion
        // itself would be undefined).
        const float single = value > double(std::numeric_limits<float>::max())     ? std::numeric_limits<float>::infinity()
                             : value < -double(std::numeric_limits<float>::max()) ? -std::numeric_limits<float>::infinity()
                                                                                   : float(value);
        // Numbers with a fraction or exponent keep float precision only. 1e39 is stored as
        // infinity, which writeJson later prints as null.
        return scalar([single](PlatformProperty* node) { PlatformProperty::storeFloat(node, single); });
    }
    // The reader calls this only when told to pass numbers as strings, which parseJson does not
    // do.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar(
            [text, length](PlatformProperty* node) { PlatformProperty::storeString(node, text, uint32_t(length)); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // Copied, because the value that uses the key arrives in a later event.
        mKey.assign(text, length);
        mbHasKey = true;
        return true;
    }
    bool StartObject() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    struct Open {
        PlatformProperty* mpNode;
        bool mbArray;
        uint32_t mCounter;
    };

    // The name the next value takes in the innermost container.
    const char* nextName(char* buffer, size_t size)
    {
        // Inside an object a key precedes each value; inside an array there is none and the
        // counter supplies "0", "1" and so on.
        if (mbHasKey) {
            mbHasKey = false;
            return mKey.c_str();
        }
        Open& top = mStack.back();
        // A 32-bit counter has at most 10 digits, so the callers' 16 bytes hold it with its
        // terminator.
        std::snprintf(buffer, size, "%u", top.mCounter++);
        return buffer;
    }

    template <class Store>
    bool scalar(Store store)
    {
        // A document that is a single value has no container, so the text 5 turns the root itself
        // into an Int32.
        if (mStack.empty()) {
            store(mpRoot);
            return true;
        }
        char index[16];
        const char* name = nextName(index, sizeof index);
        // A repeated key finds the member made before: {"a":1,"a":2} leaves one "a" holding 2.
        // Containers are attached without this lookup, so {"a":{},"a":{}} leaves two.
        PlatformProperty* member = PlatformProperty::findMember(mStack.back().mpNode, name, true);
        if (!member)
            return false;
        store(member);
        return true;
    }

    bool open(bool array)
    {
        // Limits the nesting, and with it the recursion in writeJson and in releasing the tree.
        if (mStack.size() >= PlatformProperty::kMaxJsonDepth)
            return false;
        if (mStack.empty()) {
            // The root becomes an object even for a top-level array: [5,6] gives the members "0" =
            // 5 and "1" = 6.
            PlatformProperty::makeObject(mpRoot);
            mStack.push_back({mpRoot, array, 0});
            return true;
        }
        char index[16];
        const char* name = nextName(index, sizeof index);
        PlatformProperty* node = takeProperty();
        if (!node)
            return false;
        node->mKind = array ? kPropertyArray : kPropertyObject;
        if (!PlatformProperty::attachMember(mStack.back().mpNode, name, node)) {
            // A node that was not attached has no other owner and must go back to the pool here.
            releaseProperty(node);
            return false;
        }
        mStack.push_back({node, array, 0});
        return true;
    }

    bool close()
    {
        if (mStack.empty())
            return false;
        mStack.pop_back();
        return true;
    }

    PlatformProperty* mpRoot;
    std::vector<Open> mStack;
    Kiv::Base::String mKey;
    bool mbHasKey = false;
};

} // namespace

// Parses in place: the text must be writable and zero-terminated, and is altered by the reader.
// The tree copies what it keeps, so the buffer may go afterwards. On false the root can hold the
// part built before the error; it stays the caller's to release or reuse.
bool PlatformProperty::parseJson(char* text, PlatformProperty* root)
{
    if (!text || !root)
        return false;
    TreeBuilder builder(root);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text);
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, builder);
    return !result.IsError();
}

void PlatformProperty::writeJson(const PlatformProperty* first, PropertyJsonWriter& writer, bool withKeys,
                                 const PropertyNameSet* excluded)
{
    for (const PlatformProperty* node = first; node; node = node->mpNext) {
        // The set holds name hashes and is passed down, so an excluded name is left out at every
        // depth, together with its subtree.
        if (excluded && excluded->count(node->mHash))
            continue;
        // Kinds that cannot be written are skipped before the key goes out, since a key without a
        // value would break the JSON.
        switch (node->mKind) {
        case kPropertyBool:
        case kPropertyInt64:
        case kPropertyInt32:
        case kPropertyFloat:
        case kPropertyString:
        case kPropertyArray:
        case kPropertyObject:
        case kPropertyUInt32:
            break;
        default:
            continue;
        }
        if (withKeys)
            writer.Key(node->mName);
        switch (node->mKind) {
        case kPropertyBool:
            writer.Bool(node->mValue.mBool);
            break;
        case kPropertyInt64:
            writer.Uint64(uint64_t(node->mValue.mInt64));
            break;
        case kPropertyInt32:
            writer.Int(node->mValue.mInt32);
            break;
        case kPropertyUInt32:
            writer.Uint(node->mValue.mUInt32);
            break;
        case kPropertyFloat:
            // JSON has no form for NaN and the infinities.
            if (std::isfinite(node->mValue.mFloat))
                writer.Double(double(node->mValue.mFloat));
            else
                writer.Null();
            break;
        case kPropertyString: {
            const StringValue& value = node->mValue.mString;
            const char* bytes = value.mpBytes ? value.mpBytes : "";
            // Stored strings have no terminator, so the search is bounded by mLength. The output
            // ends at the first zero byte: the 4 bytes a, b, zero, c are written as "ab".
            const void* zero = value.mLength ? std::memchr(bytes, 0, value.mLength) : nullptr;
            const uint32_t length = zero ? uint32_t(static_cast<const char*>(zero) - bytes) : value.mLength;
            writer.String(bytes, rapidjson::SizeType(length));
            break;
        }
        case kPropertyArray:
            writer.StartArray();
            // Array elements lose their index names, so a parse of the output numbers them again
            // from "0".
            writeJson(node->mValue.mpFirst, writer, false, excluded);
            writer.EndArray();
            break;
        case kPropertyObject:
            writer.StartObject();
            writeJson(node->mValue.mpFirst, writer, true, excluded);
            writer.EndObject();
            break;
        default:
            break;
        }
    }
}

// Writes the node's members, not its own name. A null node gives "{}".
Kiv::Base::String PlatformProperty::objectJson(const PlatformProperty* node, const PropertyNameSet* excluded)
{
    rapidjson::StringBuffer buffer;
    PropertyJsonWriter writer(buffer);
    writer.StartObject();
    if (node)
        writeJson(node->firstChild(), writer, true, excluded);
    writer.EndObject();
    return Kiv::Base::String(buffer.GetString(), buffer.GetSize());
}

PlatformPropertyPool::PlatformPropertyPool()
{
    mMutex.init();
    // refill expects its caller to hold the lock. If this first refill fails the pool starts
    // empty, and take tries again.
    Kiv::Base::ScopedLock lock(mMutex);
    refill();
}

PlatformPropertyPool::~PlatformPropertyPool()
{
    // Uninstalled before the blocks are freed, so a later releaseProperty finds no pool and leaves
    // its node alone. A different pool installed meanwhile stays in place.
    if (gpPool.load() == this)
        gpPool.store(nullptr);
    // Nodes are freed by whole blocks, so pointers to nodes of this pool become invalid here,
    // including those still in use.
    for (uint32_t i = 0; i < mAllocatedCount; ++i)
        std::free(mpAllocated[i]);
    std::free(mpAllocated);
    std::free(mpFree);
    mMutex.destroy();
}

PlatformPropertyPool* PlatformPropertyPool::current() { return gpPool.load(); }

// Returns the pool installed before, which the caller may need to put back or delete; this
// function deletes neither.
PlatformPropertyPool* PlatformPropertyPool::install(PlatformPropertyPool* pool) { return gpPool.exchange(pool); }

bool PlatformPropertyPool::refill()
{
    // Blocks of nodes; the block pointers are kept to free them at the end.
    if (mAllocatedCount == mAllocatedCapacity) {
        // Room for 16 block pointers at first, then 32, 64 and so on.
        const uint32_t capacity = mAllocatedCapacity ? mAllocatedCapacity * 2 : 16;
        auto** grown = static_cast<PlatformProperty**>(std::realloc(mpAllocated, capacity * sizeof(PlatformProperty*)));
        if (!grown)
            return false;
        // Stored at once, because realloc has given up the old array even if a later step fails.
        mpAllocated = grown;
        mAllocatedCapacity = capacity;
    }
    // Both arrays are enlarged before the block is allocated, so a new block can always be
    // recorded and its nodes listed. A failure on the way leaves the counts as they were.
    if (mFreeCount + kRefill > mFreeCapacity) {
        const uint32_t capacity = mFreeCapacity + kRefill;
        auto** grown = static_cast<PlatformProperty**>(std::realloc(mpFree, capacity * sizeof(PlatformProperty*)));
        if (!grown)
            return false;
        mpFree = grown;
        mFreeCapacity = capacity;
    }
    auto* block = static_cast<PlatformProperty*>(std::malloc(kRefill * sizeof(PlatformProperty)));
    if (!block)
        return false;
    mpAllocated[mAllocatedCount++] = block;
    for (uint32_t i = 0; i < kRefill; ++i) {
        // malloc leaves the memory undefined, so each node is reset before it can be handed out.
        block[i].reset();
        mpFree[mFreeCount++] = &block[i];
    }
    return true;
}

PlatformProperty* PlatformPropertyPool::take()
{
    Kiv::Base::ScopedLock lock(mMutex);
    // Null comes back only when the free list is empty and no further block could be added.
    if (mFreeCount == 0 && !refill())
        return nullptr;
    PlatformProperty* node = mpFree[--mFreeCount];
    node->reset();
    return node;
}

// The node must already be unlinked from its parent, whose list would otherwise lead to a free
// node.
void PlatformPropertyPool::releaseTree(PlatformProperty* node)
{
    if (!node)
        return;
    // Runs before the lock is taken: the children come back through releaseProperty and lock for
    // themselves, so the lock is not taken twice by one thread.
    clearValue(node);
    node->reset();
    Kiv::Base::ScopedLock lock(mMutex);
    // refill makes room for the nodes it adds, not for those in use. Take a whole first block, let
    // a second one in, and the array is full again when the first block's nodes return.
    if (mFreeCount == mFreeCapacity) {
        const uint32_t capacity = mFreeCapacity ? mFreeCapacity * 2 : kRefill;
        auto** grown = static_cast<PlatformProperty**>(std::realloc(mpFree, capacity * sizeof(PlatformProperty*)));
        if (!grown)
            return; // the node stays allocated and is freed with its block
        mpFree = grown;
        mFreeCapacity = capacity;
    }
    mpFree[mFreeCount++] = node;
}

uint32_t PlatformPropertyPool::freeCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return mFreeCount;
}

uint32_t PlatformPropertyPool::allocatedCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    // Counts nodes, not blocks, so subtracting freeCount gives the nodes not on the free list.
    return mAllocatedCount * kRefill;
}

// Null without a pool as well as when memory runs out, so callers must check the result.
PlatformProperty* takeProperty()
{
    PlatformPropertyPool* pool = PlatformPropertyPool::current();
    return pool ? pool->take() : nullptr;
}

void releaseProperty(PlatformProperty* node)
{
    if (!node)
        return;
    PlatformPropertyPool* pool = PlatformPropertyPool::current();
    if (pool) {
        pool->releaseTree(node);
        return;
    }
    // No pool any more: the node's block went with it; nothing to return to.
}

} // namespace Kiv::Platform
