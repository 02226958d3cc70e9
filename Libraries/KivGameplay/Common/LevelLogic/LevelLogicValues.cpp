#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"

namespace Kiv::Gameplay {

namespace {

template <class T, class R>
R callRunCallback(const TypedValue<T>& value, LevelLogicRunContext& context)
{
    const auto function = value.template callbackAs<LevelLogicValueFn<R>>();
    if (!function)
        return R{};
    switch (value.kind()) {
    case kValueCallbackExtra:
    case kValueCallbackOwner:
        return function(nullptr, &context);
    case kValueCallbackContext:
        return function(&context, &context);
    default:
        return function(&context, nullptr);
    }
}

// The variable's 16 bytes, or null.
template <class T>
const void* findVariable(const TypedValue<T>& value, LevelLogicRunContext& context)
{
    BehaviorMemory* table = resolveContextTarget(context, value.variableScope());
    return table ? table->find(value.variableHash(), false) : nullptr;
}

void reportUnknownKind() { Kiv::Base::setErrorText("Inconsistency"); }

} // namespace

uint32_t evaluateByte(const TypedValue8& value, LevelLogicRunContext& context)
{
    switch (value.kind()) {
    case kValueNone:
        return 0;
    case kValueConstant:
        return value.constant();
    case kValueCallbackExtra:
    case kValueCallbackOwner:
    case kValueCallbackContext:
    case kValueCallbackContextExtra:
        return callRunCallback<uint8_t, uint8_t>(value, context);
    case kValueVariable: {
        const void* bytes = findVariable(value, context);
        return bytes ? *static_cast<const uint8_t*>(bytes) : 0;
    }
    default:
        reportUnknownKind();
        return 0;
    }
}

int32_t evaluateInt(const TypedValue32& value, LevelLogicRunContext& context)
{
    switch (value.kind()) {
    case kValueNone:
        return 0;
    case kValueConstant:
        return static_cast<int32_t>(value.constant());
    case kValueCallbackExtra:
    case kValueCallbackOwner:
    case kValueCallbackContext:
    case kValueCallbackContextExtra:
        return callRunCallback<uint32_t, ValueWord>(value, context).asInt();
    case kValueVariable: {
        const void* bytes = findVariable(value, context);
        int32_t result = 0;
        if (bytes)
            std::memcpy(&result, bytes, sizeof(result));
        return result;
    }
    default:
        reportUnknownKind();
        return 0;
    }
}

float evaluateFloat(const TypedValue32& value, LevelLogicRunContext& context)
{
    switch (value.kind()) {
    case kValueNone:
        return 0.0f;
    case kValueConstant:
        return ValueWord{value.constant(), 0}.asFloat();
    case kValueCallbackExtra:
    case kValueCallbackOwner:
    case kValueCallbackContext:
    case kValueCallbackContextExtra:
        return callRunCallback<uint32_t, ValueWord>(value, context).asFloat();
    case kValueVariable: {
        const void* bytes = findVariable(value, context);
        float result = 0.0f;
        if (bytes)
            std::memcpy(&result, bytes, sizeof(result));
        return result;
    }
    default:
        reportUnknownKind();
        return 0.0f;
    }
}

} // namespace Kiv::Gameplay
