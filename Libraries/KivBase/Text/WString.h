#pragma once
// The text shown to the player: 16-bit code units of the Basic Multilingual
// Plane (one unit per character, no surrogate pairs), decoded from UTF-8 when
// text enters the engine and encoded back to UTF-8 at the platform edge.
//
// No terminator is stored. The string owns its storage (engine array memory);
// copies take storage of their own. Positions and counts are unit indexes.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Base {

using WUnit = uint16_t;

class WString {
public:
    constexpr WString() = default;
    // Decodes UTF-8 (see assign); null gives the empty string.
    explicit WString(const char* utf8);
    WString(const WString& other);
    WString(WString&& other) noexcept;
    ~WString();

    // Assigning a string to itself does nothing; otherwise the storage is
    // released and new storage of exactly the source's length is taken
    // (none for an empty source).
    WString& operator=(const WString& other);
    WString& operator=(WString&& other) noexcept;

    // {0, 0, null}.
    static WString empty() { return WString(); }
    static WString fromStdString(const String& text);
    // A zero-terminated array of 32-bit characters; each keeps its low 16 bits.
    static WString fromWide32(const wchar_t* text);
    // The text of "%d".
    static WString fromInt(int32_t value);

    // A new string with storage of exactly this one's length.
    WString copy() const { return *this; }

    // Replaces the content with the decoded UTF-8 text. Null, empty, invalid
    // or cut-off text leaves the string empty (storage kept). Characters above
    // U+FFFF keep their low 16 bits.
    void assign(const char* utf8);
    // As assign, over exactly `count` bytes (a zero byte is the character 0).
    void assignUtf8(const char* bytes, uint32_t count);
    // As fromWide32, into this string.
    void assignWide32(const wchar_t* text);
    // Length 0, storage kept.
    void clear() { mLength = 0; }

    // printf into a 1,024-byte buffer (longer results are cut to 1,023 bytes),
    // then assign. Returns the printf result; on -1 the string is unchanged.
    int format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Wide printf into a buffer of 4,096 characters, then assignWide32.
    // Returns the printf result; on -1 (also when the text does not fit) the
    // string is unchanged.
    int formatWide(const wchar_t* format, ...);

    uint32_t length() const { return mLength; }
    uint32_t capacity() const { return mCapacity; }
    bool isEmpty() const { return mLength == 0; }
    // The unit at `index`; not checked against the length.
    WUnit* at(uint32_t index) { return mpUnits + index; }
    const WUnit* at(uint32_t index) const { return mpUnits + index; }
    const WUnit* units() const { return mpUnits; }

    bool equals(const WString& other) const;
    // 0 when equal, 1 otherwise.
    int differs(const WString& other) const { return equals(other) ? 0 : 1; }
    bool operator==(const WString& other) const { return equals(other); }

    // Writes the UTF-8 text and a terminator into `buffer`; returns the bytes
    // written before the terminator. With a positive `size` a unit is written
    // only while more than 4 bytes remain, so the text may end early but the
    // terminator always fits.
    // A `size` of 0 or less writes every unit unchecked: only for internal
    // buffers of at least length() * 4 + 1 bytes, never for a buffer whose
    // size is not derived from this string's length.
    uint32_t toUtf8(char* buffer, int32_t size) const;
    // The UTF-8 text into `out`.
    void toString(String& out) const;
    // The UTF-8 text as a new String.
    String str() const;

    // Appends `other`; when the capacity is too small the storage grows to
    // exactly the new length.
    void append(const WString& other);
    // Inserts the units [first, end) before `position`; when the capacity is
    // too small the storage grows to the larger of twice the capacity and the
    // needed length. False (nothing changed) when `position` is beyond the end
    // or the range is reversed.
    bool insertRange(uint32_t position, const WUnit* first, const WUnit* end);
    // Units from min(start, length) to min(start + count, length).
    WString substring(uint32_t start, uint32_t count) const;

    // The first whole occurrence of a non-empty `what` at or after `start`.
    // `position` is written only when the result is true.
    bool find(uint32_t start, const WString& what, uint32_t& position) const;
    // The first unit equal to `unit` at or after `start`; false and -1 when
    // there is none (also when `start` is at or beyond the end).
    bool findChar(uint32_t start, WUnit unit, int32_t& position) const;
    // The text strictly between the first `open` unit at or after `start` and
    // the first `close` unit after it. With `honourEscapes` an open or close
    // unit directly after "\" does not count. On true the outputs given are
    // written (`out` grows to exactly the text's length when too small); on
    // false nothing is written.
    bool extractBetween(uint32_t start, WUnit open, WUnit close, bool honourEscapes, WString* out,
                        uint32_t* openPosition, uint32_t* closePosition) const;
    // The same, returning the text (empty on false).
    WString extractBetweenCopy(uint32_t start, WUnit open, WUnit close, bool honourEscapes,
                               uint32_t* openPosition = nullptr, uint32_t* closePosition = nullptr) const;
    // Replaces the first whole occurrence of `what` at or after `start` with
    // `with`; true when replaced.
    bool replaceFirst(uint32_t start, const WString& what, const WString& with);
    // Replaces every whole occurrence at or after `start`; inserted text is
    // never searched again. True when any was replaced.
    bool replaceAll(uint32_t start, const WString& what, const WString& with);

private:
    // Storage of exactly `count` units (none for 0); the old storage is
    // released and the content is not kept.
    void resetStorage(uint32_t count);
    // The position of the first occurrence of `what` at or after `start`, or
    // -1. Both strings are non-empty and `start` is inside this one.
    int64_t findFrom(uint32_t start, const WString& what) const;
    // Replaces `removed` units at `position` with `with` in new storage of
    // exactly the new length (emptied, storage kept, when that is below 1).
    void spliceExact(uint32_t position, uint32_t removed, const WString& with);

    uint32_t mLength = 0;
    uint32_t mCapacity = 0;
    WUnit* mpUnits = nullptr;
};

// The shared empty wide string handed back wherever a lookup fails.
// Read-only; valid from before any static initialiser runs.
extern const WString emptyWString;

} // namespace Kiv::Base
