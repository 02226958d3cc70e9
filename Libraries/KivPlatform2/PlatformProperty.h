#pragma once
// The platform layer's property trees: named, typed values (bool, integers,
// float, string, array, object) carried by endpoints, requests and replies.
// Members are found by the lookup2 hash (initial value 0x12345678) of their
// full names; nodes come from and return to one process-wide pool.
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <set>

namespace Kiv::Platform {

enum PropertyKind : uint32_t {
    kPropertyBool = 0,
    kPropertyInt64 = 1,
    kPropertyInt32 = 2,
    kPropertyFloat = 3,
    kPropertyString = 4,
    kPropertyArray = 7,
    kPropertyObject = 8,
    kPropertyUInt32 = 9,
    kPropertyUnset = 10,
};

using PropertyJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;
// Names never written into a JSON body, held as their member hashes.
using PropertyNameSet = std::set<uint32_t>;

struct PlatformProperty {
    static constexpr uint32_t kNameSize = 64;
    static constexpr uint32_t kHashInitial = 0x12345678u;
    // Containers nested deeper than this refuse to parse.
    static constexpr uint32_t kMaxJsonDepth = 64;

    struct StringValue {
        uint32_t mLength;
        uint32_t mCapacity;
        char* mpBytes; // not terminated
    };
    union Value {
        bool mBool;
        int64_t mInt64;
        int32_t mInt32;
        float mFloat;
        uint32_t mUInt32;
        StringValue mString;
        PlatformProperty* mpFirst; // containers: the first child
        unsigned char mRaw[16];
    };

    char mName[kNameSize];
    uint32_t mHash;
    uint32_t mKind;
    Value mValue;
    PlatformProperty* mpNext;

    // Unset, no name, hash 0, zero value, no sibling (a string's bytes or a
    // container's children must have been released).
    void reset();
    bool isContainer() const { return mKind == kPropertyArray || mKind == kPropertyObject; }
    PlatformProperty* firstChild() const { return isContainer() ? mValue.mpFirst : nullptr; }
    // Names the node: the name cut to 63 bytes, the hash of all of it.
    void setName(const char* name);
    static uint32_t hashName(const char* name);

    // The member of that name; with create a new unset member appended at the
    // end of the children. An unset parent becomes an empty object first; a
    // parent of another kind has no members (null, and with create the
    // failure is logged).
    static PlatformProperty* findMember(PlatformProperty* parent, const char* name, bool create);
    static const PlatformProperty* findMember(const PlatformProperty* parent, const char* name);

    // Setters: the parent becomes an object when unset, the member is made
    // when missing; a member of another kind is replaced in place.
    static void setBool(PlatformProperty* parent, const char* name, bool value);
    static void setInt32(PlatformProperty* parent, const char* name, int32_t value);
    static void setInt64(PlatformProperty* parent, const char* name, int64_t value);
    static void setUInt32(PlatformProperty* parent, const char* name, uint32_t value);
    static void setFloat(PlatformProperty* parent, const char* name, float value);
    static void setString(PlatformProperty* parent, const char* name, const char* value);
    static void setString(PlatformProperty* parent, const char* name, const Kiv::Base::String& value);

    // Getters read members of arrays and objects only and never create. The
    // integer getter reads bools, the integer kinds and floats (truncated
    // toward zero); strings, containers and unset members are not found.
    static bool getString(const PlatformProperty* parent, const char* name, Kiv::Base::String& out);
    static bool getInt(const PlatformProperty* parent, const char* name, int64_t& out);
    static bool getBool(const PlatformProperty* parent, const char* name, bool& out);

    // Node-level stores (the kind is replaced when it differs).
    static void storeBool(PlatformProperty* node, bool value);
    static void storeInt32(PlatformProperty* node, int32_t value);
    static void storeInt64(PlatformProperty* node, int64_t value);
    static void storeUInt32(PlatformProperty* node, uint32_t value);
    static void storeFloat(PlatformProperty* node, float value);
    static void storeString(PlatformProperty* node, const char* bytes, uint32_t length);
    // Empties the node's value and makes it an empty object.
    static void makeObject(PlatformProperty* node);
    // The node's string value (empty for other kinds).
    static Kiv::Base::String stringOf(const PlatformProperty* node);
    static bool intOf(const PlatformProperty* node, int64_t& out);

    // Names the prepared node and appends it to the parent's children (no
    // check for an existing member); an unset parent becomes an object.
    // False, the node untouched, when the parent is not a container.
    static bool attachMember(PlatformProperty* parent, const char* name, PlatformProperty* node);
    // Unlinks and returns the first child of that name, or null.
    static PlatformProperty* detachMember(PlatformProperty* parent, const char* name);
    // Detaches the member and returns its tree to the pool.
    static bool removeMember(PlatformProperty* parent, const char* name);

    // Builds a tree under root from a writable, terminated JSON text (which
    // is changed). Nodes built before a failure stay under root.
    static bool parseJson(char* text, PlatformProperty* root);
    // Writes a list of nodes as members (with keys) or elements; nodes whose
    // names are excluded, and kinds other than 0-4, 7, 8 and 9, are skipped
    // at every depth.
    static void writeJson(const PlatformProperty* first, PropertyJsonWriter& writer, bool withKeys,
                          const PropertyNameSet* excluded);
    // The node's children as one JSON object text.
    static Kiv::Base::String objectJson(const PlatformProperty* node, const PropertyNameSet* excluded);
};

// The process-wide node pool. Nodes are allocated in blocks of 128 and kept
// until the pool is destroyed.
class PlatformPropertyPool {
public:
    static constexpr uint32_t kRefill = 128;

    PlatformPropertyPool();
    ~PlatformPropertyPool();
    PlatformPropertyPool(const PlatformPropertyPool&) = delete;
    PlatformPropertyPool& operator=(const PlatformPropertyPool&) = delete;

    // The pool the layer uses, or null.
    static PlatformPropertyPool* current();
    // Makes the pool the current one and answers the previous (tests and the
    // platform's start-up).
    static PlatformPropertyPool* install(PlatformPropertyPool* pool);

    // A reset node; null only when memory runs out.
    PlatformProperty* take();
    // Returns the node and everything under it.
    void releaseTree(PlatformProperty* node);
    uint32_t freeCount();
    uint32_t allocatedCount();

private:
    bool refill();

    Kiv::Base::Mutex mMutex;
    PlatformProperty** mpFree = nullptr;
    uint32_t mFreeCount = 0;
    uint32_t mFreeCapacity = 0;
    PlatformProperty** mpAllocated = nullptr;
    uint32_t mAllocatedCount = 0;
    uint32_t mAllocatedCapacity = 0;
};

// Shorthands over the current pool (null / nothing without one).
PlatformProperty* takeProperty();
void releaseProperty(PlatformProperty* node);

} // namespace Kiv::Platform
