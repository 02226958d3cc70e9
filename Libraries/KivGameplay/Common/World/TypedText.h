#pragma once
// The text form of a typed value: kind 1 holds its own copy of a text (from
// the global allocator), kinds 2 to 6 an 8-byte source as every typed value
// does (TypedValue.h). Moving hands the text's buffer over: the source's
// text becomes empty and its kind 0. Copying is not offered: records that
// carry a text are moved into their blocks.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct LevelLogicRunContext;

class TypedText {
public:
    // What a text callback (kinds 2 to 5) writes: a terminated text of at
    // most capacity - 1 characters.
    using TextFn = void (*)(LevelLogicRunContext& context, char* out, uint32_t capacity);

    TypedText() = default;
    ~TypedText();
    TypedText(const TypedText&) = delete;
    TypedText& operator=(const TypedText&) = delete;
    TypedText(TypedText&& other) noexcept;
    // Releases this value's own text first.
    TypedText& operator=(TypedText&& other) noexcept;

    // A copy of the text (null is kept as an empty text); false, the value
    // unchanged, when memory runs out.
    bool setConstant(const char* text);
    // The constant's text; "" for other kinds.
    const char* text() const;
    void setVariable(uint32_t nameHash, uint8_t scope);
    uint32_t variableHash() const;
    uint8_t variableScope() const;
    // Callbacks of any shape, stored as their 8 bytes under kind 2 to 5.
    void setSource(uint8_t kind, uint64_t source);
    uint64_t source() const { return mSource; }
    uint8_t kind() const { return mKind; }

    // The text in a level-logic run, written terminated into out (nothing
    // for a capacity of 0): kind 1 the stored text, 2 to 5 the callback's,
    // 6 the text variable of the run's table of the scope
    // (resolveContextTarget); empty when missing and for other kinds.
    // Answers the length written.
    uint32_t evaluate(LevelLogicRunContext& context, char* out, uint32_t capacity) const;

private:
    void releaseText();

    union {
        char* mpText = nullptr;
        uint64_t mSource;
    };
    uint8_t mKind = kValueNone;
};

static_assert(sizeof(TypedText) == 16);

} // namespace Kiv::Gameplay
