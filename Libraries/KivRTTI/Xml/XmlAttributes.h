#pragma once
// The attributes of one element as the XML reader hands them to a visitor:
// name -> value, ordered by byte-wise comparison of the names. The texts
// belong to the document being read and stay valid only while it lives.
#include <cstdint>
#include <set>
#include <vector>

namespace Kiv::Base {

class XmlAttributes {
public:
    XmlAttributes() = default;
    virtual ~XmlAttributes() = default;
    XmlAttributes(const XmlAttributes&) = delete;
    XmlAttributes& operator=(const XmlAttributes&) = delete;

    // The value of name, or null when the element has no such attribute.
    virtual const char* get(const char* name) const;
    // The value's leading decimal integer, as atoi reads it ("12px" -> 12),
    // held to the 32-bit range; 0 when the attribute is missing.
    virtual int32_t getInt(const char* name) const;
    virtual uint32_t count() const;
    // A new set of the name texts, ordered by their addresses: callers must
    // not rely on the order.
    virtual std::set<const char*> names() const;

    // Used while the reader builds the list: adds name -> value in name
    // order; a name already present keeps its first value.
    void insert(const char* name, const char* value);
    void clear() { mEntries.clear(); }

private:
    struct Entry {
        const char* name;
        const char* value;
    };

    std::vector<Entry> mEntries;
};

} // namespace Kiv::Base
