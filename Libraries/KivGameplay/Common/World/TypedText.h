#pragma once
// The text form of a typed value: kind 1 holds its own copy of a text (from
// the global allocator), kinds 2 to 6 an 8-byte source as every typed value
// does (TypedValue.h). Moving hands the text's buffer over: the source's
// text becomes empty and its kind 0. Copying goes through copyTo.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Kiv::Gameplay {

struct LevelLogicRunContext;

class TypedText {
public:
    // What a text callback writes: a terminated text of at most
    // capacity - 1 characters. Kind 2 takes nothing more; in a level-logic
    // run kinds 3 to 5 take the run (TextFn); in a timeline kind 3 takes the
    // owner actor, 4 the context, 5 the context and the subject.
    using PlainTextFn = void (*)(char* out, uint32_t capacity);
    using TextFn = void (*)(LevelLogicRunContext& context, char* out, uint32_t capacity);
    using OwnerTextFn = void (*)(CActor* owner, char* out, uint32_t capacity);
    using TimelineTextFn = void (*)(TimelineContext& context, char* out, uint32_t capacity);
    using TimelineSubjectTextFn = void (*)(TimelineContext& context, CActor* subject, char* out, uint32_t capacity);
    // The longest text a callback or a variable gives.
    static constexpr uint32_t kTextCapacity = 256;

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
    // The text as a string: in a level-logic run as evaluate gives it, in a
    // timeline by the same kinds with the timeline's shapes and its scopes.
    // Kind 1 gives the whole stored text.
    std::string evaluateStringInLevel(LevelLogicRunContext& context, CActor* subject) const;
    std::string evaluateStringInTimeline(TimelineContext& context, CActor* subject) const;
    // In a buff's context by the same kinds: kind 3 takes the bearer, 4 the
    // context, 5 the context and the subject; variables resolve through the
    // context's scopes.
    using BuffTextFn = void (*)(EvalContext& context, char* out, uint32_t capacity);
    using BuffSubjectTextFn = void (*)(EvalContext& context, CActor* subject, char* out, uint32_t capacity);
    std::string evaluateStringInBuff(EvalContext& context, CActor* subject) const;

    // The copy rule of typed values: the kind, then kind 1 a copy of the
    // text (the destination's own text released first), kinds 2 to 6 the
    // source. A destination that held a text and gets another kind loses
    // the text. False, the destination at kind 0, when memory runs out.
    bool copyTo(TypedText& destination) const;

private:
    // The text in a buff or a timeline: the callback shapes of the context,
    // kind 3 with its owner actor.
    template <class ContextFn, class SubjectFn, class Context>
    std::string evaluateStringIn(Context& context, CActor* subject) const;

    void releaseText();
    template <class Fn>
    Fn sourceAs() const
    {
        static_assert(sizeof(Fn) == sizeof(mSource));
        Fn function;
        std::memcpy(&function, &mSource, sizeof(function));
        return function;
    }

    union {
        char* mpText = nullptr;
        uint64_t mSource;
    };
    uint8_t mKind = kValueNone;
};

static_assert(sizeof(TypedText) == 16);

// The text parameter of the game's records.
using StringValue = TypedText;

} // namespace Kiv::Gameplay
