#pragma once
// Handlers that build components from definition records, keyed by the name
// hash of the record's data type. Component classes register them; loading
// a definition list dispatches each record to the handler of its type.
#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {

class TypeHandlerMap;

// (map, type, element): the element is one record of the type, or the whole
// null-terminated array when the handler was found for the array's type.
using TypeHandler = void (*)(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, void* element);

class TypeHandlerMap {
public:
    TypeHandlerMap() = default;
    ~TypeHandlerMap();
    TypeHandlerMap(const TypeHandlerMap&) = delete;
    TypeHandlerMap& operator=(const TypeHandlerMap&) = delete;

    // Inserts {name hash -> handler} unless the hash is present already.
    void insert(uint32_t nameHash, TypeHandler handler);
    // The handler of the hash, or null.
    TypeHandler find(uint32_t nameHash) const;
    uint32_t count() const { return mCount; }

private:
    struct Entry {
        uint32_t mHash;
        TypeHandler mpHandler;
    };

    uint32_t lowerBound(uint32_t nameHash) const;

    Entry* mpEntries = nullptr; // sorted by hash
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
};

// Null before world set-up.
TypeHandlerMap* getTypeHandlerMap();
void setTypeHandlerMap(TypeHandlerMap* map);

// The first registration for a type wins.
void registerTypeHandler(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, TypeHandler handler);
// The same by the type's name (its name hash), for registrations that may
// run before the type itself is registered.
void registerTypeHandler(TypeHandlerMap* map, const char* typeName, TypeHandler handler);
// A handler for the type itself gets the whole array once; otherwise, for a
// list type T**, a handler for T gets every element in order up to the
// terminating null; otherwise nothing happens.
void dispatchByType(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, void* const* elements);

} // namespace Kiv::Gameplay
