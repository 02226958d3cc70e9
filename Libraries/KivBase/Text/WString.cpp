/*
 * Holds the storage handling of WString and its conversions from and to UTF-8, 32-bit characters
 * and printf output. Text comes in through assignUtf8, which validates and counts in one pass and
 * decodes in a second, or through assignWide32; it leaves through toUtf8. The constructors,
 * factories and format functions end in one of these. Length, capacity and pointer change
 * together: the capacity is the number of units allocated, and a null pointer goes with capacity
 * 0.
 */
#include "KivBase/Text/WString.h"

#include "KivBase/Memory/Memory.h"
#include "KivBase/Text/Utf8Dfa.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace Kiv::Base {

// constinit makes the build fail if this object ever needs code at start-up. It owns no storage,
// so its destructor has nothing to free.
constinit const WString emptyWString;

namespace {

constexpr int kFormatBufferSize = 1024;
constexpr int kFormatWideBufferSize = 4096;
// UTF-8 of up to this many bytes is built on the stack.
constexpr size_t kStackUtf8Size = 1024;

static_assert(sizeof(wchar_t) == 4, "wide printf must give 32-bit characters");

// The count is widened before the multiplication, so that a large count does not wrap in 32 bits.
WUnit* allocUnits(uint32_t count)
{
    return static_cast<WUnit*>(memAllocArray(static_cast<size_t>(count) * sizeof(WUnit)));
}

// The number of bytes below 0x80 at the start of `bytes`.
uint32_t asciiRun(const uint8_t* bytes, uint32_t count)
{
    uint32_t run = 0;
    // Eight bytes are tested at once through their top bits; memcpy allows any alignment. A word
    // with a non-ASCII byte ends this loop, and the loop below finds the exact place. With 10
    // ASCII bytes before a 0xC3, this loop stops at 8 and the next at 10.
    while (count - run >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes + run, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
        run += 8;
    }
    while (run < count && bytes[run] < 0x80)
        ++run;
    return run;
}

// Runs the automaton over the text and counts its returns to the accept
// state; true when it ends there. The text is cut into two halves at a byte
// that is no continuation byte and the halves run side by side, which hides
// the latency of each lookup behind the other half's. UTF-8 resynchronises at
// such a byte, so the text is valid exactly when both halves are, and the
// counts add up.
bool validateUtf8(const uint8_t* in, uint32_t count, uint32_t& characters)
{
    uint32_t split = count / 2;
    // Moves the cut off continuation bytes. For C3 A9 61 the middle is index 1, a continuation
    // byte, so the cut moves to 2 and the halves are C3 A9 and 61. If only continuation bytes
    // follow, the second half is empty, which counts as valid with 0 characters.
    while (split < count && (in[split] & 0xC0) == 0x80)
        ++split;
    const uint8_t* first = in;
    const uint8_t* second = in + split;
    const uint32_t firstCount = split;
    const uint32_t secondCount = count - split;
    const uint32_t common = firstCount < secondCount ? firstCount : secondCount;

    uint32_t firstState = Utf8Dfa::kAccept;
    uint32_t secondState = Utf8Dfa::kAccept;
    uint32_t firstCharacters = 0;
    uint32_t secondCharacters = 0;
    for (uint32_t i = 0; i < common; ++i) {
        firstState = Utf8Dfa::step(firstState, Utf8Dfa::byteClass(first[i]));
        secondState = Utf8Dfa::step(secondState, Utf8Dfa::byteClass(second[i]));
        firstCharacters += firstState == Utf8Dfa::kAccept;
        secondCharacters += secondState == Utf8Dfa::kAccept;
    }
    // At most one of the two tail loops has work, since `common` is the shorter half.
    for (uint32_t i = common; i < firstCount; ++i) {
        firstState = Utf8Dfa::step(firstState, Utf8Dfa::byteClass(first[i]));
        firstCharacters += firstState == Utf8Dfa::kAccept;
    }
    for (uint32_t i = common; i < secondCount; ++i) {
        secondState = Utf8Dfa::step(secondState, Utf8Dfa::byteClass(second[i]));
        secondCharacters += secondState == Utf8Dfa::kAccept;
    }
    // Written on failure too, where the count means nothing; use it only when the result is true.
    characters = firstCharacters + secondCharacters;
    return firstState == Utf8Dfa::kAccept && secondState == Utf8Dfa::kAccept;
}

} // namespace

WString::WString(const char* utf8)
{
    assign(utf8);
}

WString::WString(const WString& other)
{
    resetStorage(other.mLength);
    // An empty source may have a null pointer, which memcpy must not be given even for 0 bytes.
    // The length is set afterwards because resetStorage leaves it at 0.
    if (other.mLength)
        std::memcpy(mpUnits, other.mpUnits, other.mLength * sizeof(WUnit));
    mLength = other.mLength;
}

WString::WString(WString&& other) noexcept
    : mLength(other.mLength), mCapacity(other.mCapacity), mpUnits(other.mpUnits)
{
    // The source gives up the pointer, so that only one of the two destructors frees the storage.
    other.mLength = 0;
    other.mCapacity = 0;
    other.mpUnits = nullptr;
}

WString::~WString()
{
    if (mpUnits)
        memFreeArray(mpUnits);
}

WString& WString::operator=(const WString& other)
{
    // Without this test resetStorage would free the very units that are to be copied.
    if (this == &other)
        return *this;
    resetStorage(other.mLength);
    if (other.mLength)
        std::memcpy(mpUnits, other.mpUnits, other.mLength * sizeof(WUnit));
    mLength = other.mLength;
    return *this;
}

WString& WString::operator=(WString&& other) noexcept
{
    if (this == &other)
        return *this;
    if (mpUnits)
        memFreeArray(mpUnits);
    mLength = other.mLength;
    mCapacity = other.mCapacity;
    mpUnits = other.mpUnits;
    other.mLength = 0;
    other.mCapacity = 0;
    other.mpUnits = nullptr;
    return *this;
}

// Frees before it allocates, so nothing that still has to be read may lie in the old storage.
// Callers must fill the units and then set the length.
void WString::resetStorage(uint32_t count)
{
    if (mpUnits)
        memFreeArray(mpUnits);
    mpUnits = count ? allocUnits(count) : nullptr;
    mCapacity = count;
    mLength = 0;
}

WString WString::fromStdString(const String& text)
{
    // Goes through a zero-terminated pointer, so a zero byte inside `text` ends it; assignUtf8 is
    // the way to keep such bytes.
    return WString(text.c_str());
}

WString WString::fromWide32(const wchar_t* text)
{
    WString result;
    result.assignWide32(text);
    return result;
}

WString WString::fromInt(int32_t value)
{
    WString result;
    result.format("%d", value);
    return result;
}

void WString::assign(const char* utf8)
{
    if (!utf8) {
        mLength = 0;
        return;
    }
    assignUtf8(utf8, static_cast<uint32_t>(std::strlen(utf8)));
}

void WString::assignUtf8(const char* bytes, uint32_t count)
{
    if (!bytes || count == 0) {
        mLength = 0;
        return;
    }
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);

    // First pass: validate and count the characters.
    uint32_t characters = 0;
    if (!validateUtf8(in, count, characters)) {
        mLength = 0;
        return;
    }

    // Storage only grows here; a shorter text reuses it. The old units are not carried over, since
    // the second pass writes every unit up to the new length.
    if (mCapacity < characters) {
        WUnit* grown = allocUnits(characters);
        if (mpUnits)
            memFreeArray(mpUnits);
        mpUnits = grown;
        mCapacity = characters;
    }
    mLength = characters;

    // Second pass: decode; the text is known to be valid. Runs of ASCII
    // between sequences need no table.
    WUnit* out = mpUnits;
    uint32_t codePoint = 0;
    uint32_t state = Utf8Dfa::kAccept;
    uint32_t i = 0;
    while (i < count) {
        // The shortcut is allowed only between characters. Inside a sequence the next byte belongs
        // to the character being built.
        if (state == Utf8Dfa::kAccept) {
            const uint32_t run = asciiRun(in + i, count - i);
            for (uint32_t k = 0; k < run; ++k)
                out[k] = in[i + k];
            out += run;
            i += run;
            if (i == count)
                break;
        }
        const uint32_t byte = in[i++];
        const uint32_t byteClass = Utf8Dfa::byteClass(static_cast<uint8_t>(byte));
        // A lead byte gives its payload bits, each continuation byte adds six. For C3 A9 the lead
        // has class 2, so C3 & 3F = 03, and then (03 << 6) | 29 = E9.
        codePoint = state != Utf8Dfa::kAccept ? (codePoint << 6) | (byte & 0x3Fu) : byte & (0xFFu >> byteClass);
        state = Utf8Dfa::step(state, byteClass);
        // One unit per return to accept, the same event the first pass counted, so the writes end
        // exactly at the new length. The cast keeps the low 16 bits: U+1F600 is stored as F600.
        if (state == Utf8Dfa::kAccept)
            *out++ = static_cast<WUnit>(codePoint);
    }
}

void WString::assignWide32(const wchar_t* text)
{
    uint32_t count = 0;
    if (text)
        count = static_cast<uint32_t>(std::wcslen(text));
    if (count == 0) {
        mLength = 0;
        return;
    }
    if (mCapacity < count)
        resetStorage(count);
    for (uint32_t i = 0; i < count; ++i)
        mpUnits[i] = static_cast<WUnit>(static_cast<uint32_t>(text[i]));
    mLength = count;
}

int WString::format(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The buffer's content is not reliable after an error, so it is not assigned.
    if (result == -1)
        return result;
    assign(buffer);
    return result;
}

int WString::formatWide(const wchar_t* format, ...)
{
    // With 4-byte characters this takes 16 KiB of stack per call.
    wchar_t buffer[kFormatWideBufferSize];
    va_list args;
    va_start(args, format);
    const int result = std::vswprintf(buffer, kFormatWideBufferSize, format, args);
    va_end(args);
    if (result == -1)
        return result;
    assignWide32(buffer);
    return result;
}

bool WString::equals(const WString& other) const
{
    if (mLength != other.mLength)
        return false;
    // Empty strings may have null pointers, so memcmp is skipped for them. Capacity plays no part
    // in equality.
    return mLength == 0 || std::memcmp(mpUnits, other.mpUnits, mLength * sizeof(WUnit)) == 0;
}

uint32_t WString::toUtf8(char* buffer, int32_t size) const
{
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer);
    uint8_t* const start = out;
    const bool bounded = size > 0;
    uint8_t* const end = bounded ? start + size : nullptr;
    for (uint32_t i = 0; i < mLength; ++i) {
        // A unit takes up to 3 bytes and the terminator 1, so more than 4 free bytes are enough
        // for both. With size 8 and ASCII text, 4 units are written and the loop stops with 4
        // bytes left.
        if (bounded && end - out <= 4)
            break;
        // A 16-bit unit needs at most three bytes: 20AC becomes E2 82 AC.
        const uint32_t unit = mpUnits[i];
        if (unit < 0x80) {
            *out++ = static_cast<uint8_t>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<uint8_t>(0xC0 | (unit >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
            *out++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        }
    }
    *out = 0;
    return static_cast<uint32_t>(out - start);
}

void WString::toString(String& out) const
{
    // Every unit takes at most 3 bytes; length * 4 + 1 is the documented room
    // for the unchecked form of toUtf8.
    const size_t room = static_cast<size_t>(mLength) * 4 + 1;
    // Up to 255 units take the stack path (255 * 4 + 1 = 1021); 256 units need 1025 and go below.
    if (room <= kStackUtf8Size) {
        char buffer[kStackUtf8Size];
        const uint32_t written = toUtf8(buffer, 0);
        out.assign(buffer, written);
        return;
    }
    // Long text goes straight into the result rather than onto the stack.
    out.resize(room);
    // The string was first sized to the full room, so the unchecked write and its terminator stay
    // inside it; the last resize cuts it to the bytes written.
    const uint32_t written = toUtf8(out.data(), 0);
    out.resize(written);
}

String WString::str() const
{
    String text;
    toString(text);
    return text;
}

} // namespace Kiv::Base
