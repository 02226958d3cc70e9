/*
 * Stores a text as an owned buffer, a callback or a variable reference in one 8-byte union, and
 * evaluates it to characters. The kind byte decides how those bytes are read, so each change of
 * value goes through releaseText or hands the buffer over before new bytes and a new kind are set.
 * evaluate writes a level-logic result into the caller's buffer, and evaluateStringInLevel wraps
 * it. Timelines and buffs share evaluateStringIn, which differs in callback shapes and in how the
 * context finds its variables.
 */
#include "KivGameplay/Common/World/TypedText.h"

#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValueEvaluation.h"

#include <cstring>

namespace Kiv::Gameplay {

TypedText::~TypedText() { releaseText(); }

TypedText::TypedText(TypedText&& other) noexcept : mSource(other.mSource), mKind(other.mKind)
{
    // The pointer shares storage with mSource, so copying the 8 bytes moved the text; clearing the
    // kind here keeps the other destructor from freeing the same buffer.
    other.mSource = 0;
    other.mKind = kValueNone;
}

TypedText& TypedText::operator=(TypedText&& other) noexcept
{
    if (this == &other)
        return *this;
    // Must run before mKind and mSource are overwritten, since both are needed to find and free
    // the old text.
    releaseText();
    mKind = other.mKind;
    if (mKind >= kValueConstant && mKind <= kValueVariable)
        mSource = other.mSource;
    else
        mSource = 0;
    other.mSource = 0;
    other.mKind = kValueNone;
    return *this;
}

bool TypedText::setConstant(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // Allocating and copying before the release lets text point into this value's own buffer, and
    // leaves the old value intact on failure. Null or empty text still gets a one-byte buffer for
    // the terminator.
    auto* copy = static_cast<char*>(Kiv::Base::memAlloc(length + 1));
    if (!copy)
        return false;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    releaseText();
    mpText = copy;
    mKind = kValueConstant;
    return true;
}

const char* TypedText::text() const { return mKind == kValueConstant && mpText ? mpText : ""; }

void TypedText::setVariable(uint32_t nameHash, uint8_t scope)
{
    releaseText();
    // Hash in the low 32 bits, scope above it: hash 0x12345678 with scope 2 gives
    // 0x0000000212345678, which the two getters split again.
    mSource = uint64_t(nameHash) | (uint64_t(scope) << 32);
    mKind = kValueVariable;
}

uint32_t TypedText::variableHash() const { return mKind == kValueVariable ? static_cast<uint32_t>(mSource) : 0; }

uint8_t TypedText::variableScope() const { return mKind == kValueVariable ? static_cast<uint8_t>(mSource >> 32) : 0; }

void TypedText::setSource(uint8_t kind, uint64_t source)
{
    releaseText();
    mSource = source;
    // A constant kind is refused here because releaseText would later free the raw source bytes as
    // a text.
    mKind = kind >= kValueCallbackPlain && kind <= kValueCallbackContextExtra ? kind : kValueNone;
}

void TypedText::releaseText()
{
    if (mKind == kValueConstant)
        Kiv::Base::memFree(mpText);
    mSource = 0;
    mKind = kValueNone;
}

uint32_t TypedText::evaluate(LevelLogicRunContext& context, char* out, uint32_t capacity) const
{
    if (!out || capacity == 0)
        return 0;
    // Terminated up front, so a null callback, a missing variable or an unhandled kind yields ""
    // and length 0.
    out[0] = '\0';
    switch (mKind) {
    case kValueConstant:
        Kiv::Base::strCopy(out, capacity, text());
        break;
    case kValueCallbackPlain: {
        PlainTextFn function;
        std::memcpy(&function, &mSource, sizeof(function));
        if (function)
            function(out, capacity);
        // Bounds the strlen below even when the callback filled the whole buffer without a
        // terminator.
        out[capacity - 1] = '\0';
        break;
    }
    case kValueCallbackOwner:
    case kValueCallbackContext:
    case kValueCallbackContextExtra: {
        TextFn function;
        std::memcpy(&function, &mSource, sizeof(function));
        if (function)
            function(context, out, capacity);
        out[capacity - 1] = '\0';
        break;
    }
    case kValueVariable: {
        // A text variable fills its value slot, terminated within it.
        BehaviorMemory* table = resolveContextTarget(context, variableScope());
        const void* slot = table ? table->find(variableHash(), false) : nullptr;
        if (slot) {
            // One zeroed byte more than the slot, so a value using all kValueSize bytes still ends
            // in a terminator.
            char stored[BehaviorMemory::kValueSize + 1] = {};
            std::memcpy(stored, slot, BehaviorMemory::kValueSize);
            Kiv::Base::strCopy(out, capacity, stored);
        }
        break;
    }
    default:
        break;
    }
    return static_cast<uint32_t>(std::strlen(out));
}

std::string TypedText::evaluateStringInLevel(LevelLogicRunContext& context, CActor*) const
{
    // Bypasses the buffer, which holds 255 characters and a terminator; a 300-character constant
    // comes back whole.
    if (mKind == kValueConstant)
        return text();
    char buffer[kTextCapacity];
    evaluate(context, buffer, sizeof(buffer));
    return buffer;
}

template <class ContextFn, class SubjectFn, class Context>
std::string TypedText::evaluateStringIn(Context& context, CActor* subject) const
{
    if (mKind == kValueConstant)
        return text();
    char buffer[kTextCapacity];
    buffer[0] = '\0';
    switch (mKind) {
    case kValueCallbackPlain:
        if (auto function = sourceAs<PlainTextFn>())
            function(buffer, kTextCapacity);
        break;
    case kValueCallbackOwner:
        if (auto function = sourceAs<OwnerTextFn>())
            function(TypedValueEvaluation::ownerActor(context), buffer, kTextCapacity);
        break;
    case kValueCallbackContext:
        if (auto function = sourceAs<ContextFn>())
            function(context, buffer, kTextCapacity);
        break;
    case kValueCallbackContextExtra:
        if (auto function = sourceAs<SubjectFn>())
            function(context, subject, buffer, kTextCapacity);
        break;
    case kValueVariable: {
        BehaviorMemory* table = context.resolveVariables(variableScope());
        const void* slot = table ? table->find(variableHash(), false) : nullptr;
        if (slot) {
            char stored[BehaviorMemory::kValueSize + 1] = {};
            std::memcpy(stored, slot, BehaviorMemory::kValueSize);
            return stored;
        }
        break;
    }
    default:
        break;
    }
    buffer[kTextCapacity - 1] = '\0';
    return buffer;
}

std::string TypedText::evaluateStringInTimeline(TimelineContext& context, CActor* subject) const
{
    return evaluateStringIn<TimelineTextFn, TimelineSubjectTextFn>(context, subject);
}

std::string TypedText::evaluateStringInBuff(EvalContext& context, CActor* subject) const
{
    return evaluateStringIn<BuffTextFn, BuffSubjectTextFn>(context, subject);
}

bool TypedText::copyTo(TypedText& destination) const
{
    if (this == &destination)
        return true;
    // On failure the comma expression empties the destination and yields false, whereas
    // setConstant alone would have kept its old text.
    if (mKind == kValueConstant)
        return destination.setConstant(text()) || (destination.releaseText(), false);
    destination.releaseText();
    if (mKind >= kValueCallbackPlain && mKind <= kValueVariable)
        destination.mSource = mSource;
    destination.mKind = mKind;
    return true;
}

} // namespace Kiv::Gameplay
