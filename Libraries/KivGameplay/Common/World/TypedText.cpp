#include "KivGameplay/Common/World/TypedText.h"

#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"

#include <cstring>

namespace Kiv::Gameplay {

TypedText::~TypedText() { releaseText(); }

TypedText::TypedText(TypedText&& other) noexcept : mSource(other.mSource), mKind(other.mKind)
{
    other.mSource = 0;
    other.mKind = kValueNone;
}

TypedText& TypedText::operator=(TypedText&& other) noexcept
{
    if (this == &other)
        return *this;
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
    mSource = uint64_t(nameHash) | (uint64_t(scope) << 32);
    mKind = kValueVariable;
}

uint32_t TypedText::variableHash() const { return mKind == kValueVariable ? static_cast<uint32_t>(mSource) : 0; }

uint8_t TypedText::variableScope() const { return mKind == kValueVariable ? static_cast<uint8_t>(mSource >> 32) : 0; }

void TypedText::setSource(uint8_t kind, uint64_t source)
{
    releaseText();
    mSource = source;
    mKind = kind >= kValueCallbackExtra && kind <= kValueCallbackContextExtra ? kind : kValueNone;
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
    out[0] = '\0';
    switch (mKind) {
    case kValueConstant:
        Kiv::Base::strCopy(out, capacity, text());
        break;
    case kValueCallbackExtra:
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

} // namespace Kiv::Gameplay
