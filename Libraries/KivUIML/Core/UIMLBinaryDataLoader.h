#pragma once
// The reader of compiled markup documents: the element tree written depth
// first, with every tag and property name replaced by its FNV-1a key, the
// keys stored once in a table and referred to by index. All numbers are
// big-endian.
//
//   "UIML!"  stamp u32  index width u8 (1-4)  key count (index)  keys u32...
//   element: tag (index)  text length u8  text  attribute count u8
//            { key (index)  value length u8  value }...
//            property count u8  { key (index)  element }...
//            child count u16  element...
//
// Elements come from the type registry; an unregistered tag gives an empty
// element, which is dropped with its subtree. An attribute that names no
// member of a layout item is attached to it under its key. The document's
// resource scope (see UIMLDataLoader) is the root or the first content of a
// property record that is a resources element, and never outlives the
// element: one dropped during reading stops being the scope. The input is
// outside input:
// a read past the end, a key count larger than the bytes left allow, an
// index outside the key table or nesting deeper than kMaxNesting gives null
// and one markup error, with nothing built left behind.
#include "KivUIML/Core/UIMLDataLoader.h"

#include <cstdint>
#include <vector>

namespace Kiv::RTTI {
class ITypeInfo;
class PropertyAccessor;
} // namespace Kiv::RTTI

namespace Kiv::UI {

class UIMLBinaryDataLoader : public UIMLDataLoader {
public:
    static constexpr uint32_t kMaxNesting = 256;
    static constexpr size_t kHeaderSize = 9; // magic and stamp

    // The stamp field of a file of at least kHeaderSize bytes that starts
    // with the magic; otherwise 0. The file is closed on every path.
    uint32_t contentStamp(const char* fileName) const override;
    BaseElement* read(const uint8_t* bytes, size_t size) override;
    uint8_t createFlag() const override { return 0; }

    // Whether the last read stopped at malformed input (logged); a wrong
    // magic or an empty root is no failure.
    bool lastReadFailed() const { return mbFailed; }

    // Of the document being read (the last one after read returns).
    uint32_t mStamp = 0;
    uint8_t mIndexWidth = 0;

private:
    // Bytes read so far; reading past the end marks the read failed.
    bool readBytes(void* destination, size_t count);
    uint32_t readNumber(size_t bytes);
    uint32_t readIndex();
    // The key at a read index; an index outside the table fails the read.
    uint32_t readKey();
    // What one property record of an element stored: the content and the
    // records read for it, [mFirst, mEnd).
    struct Placed {
        const BaseElement* mpContent;
        uint32_t mFirst;
        uint32_t mEnd;
    };

    BaseElement* readElement(BaseElement* parent, const Kiv::RTTI::ITypeInfo* typeOverride, uint32_t depth);
    void readProperty(BaseElement* element, uint32_t depth, std::vector<Placed>& placed);
    // Destroys an element whose subtree holds the records from `first` on
    // (up to the next record); the scope goes when it was among them.
    void drop(BaseElement* element, uint32_t first, uint32_t end);
    void fail();

    const uint8_t* mpBytes = nullptr;
    size_t mSize = 0;
    size_t mOffset = 0;
    bool mbFailed = false;
    std::vector<uint32_t> mKeys;
    // Element records are numbered in reading order; a subtree's records
    // are consecutive.
    uint32_t mNextRecord = 0;
    uint32_t mScopeRecord = 0;
};

} // namespace Kiv::UI
