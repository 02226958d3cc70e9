/*
 * Gives abilities, buffs, level logic and shots their debugging blocks: trace lines, text labels,
 * shape records and a break flag. A trace block passes its context and an owner actor to trace,
 * which applies the record's filters, has traceLine build the text, then logs it and optionally
 * puts it on screen. Labels go as messages to an actor's children, once from an ability or
 * repeatedly from a timer that a buff block starts on apply and stops on remove.
 * registerDebuggingBehaviors ties the blocks' hashes to their factories.
 */
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionDebugText.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

namespace {

// The source line the trace log lines carry.
constexpr int kTraceLogLine = 285;
constexpr uint32_t kTextCapacity = 256;

// One flag for the whole process, off until setBreakFlag turns it on; evaluateBreakPredicate looks
// at it only for records with mbRequireBreakFlag.
bool gBreakFlag = false;

void appendFormat(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormat(std::string& line, const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text would have had, not what it stored. A
    // 600-character result therefore appends the 511 characters that fit, and an empty result or a
    // formatting error appends nothing.
    if (written > 0)
        line.append(buffer, written < int(sizeof(buffer)) ? size_t(written) : sizeof(buffer) - 1);
}

// The 32 bits of a typed value in whichever context runs.
uint32_t evaluateBits(const TypedValue32& value, BlockContextRef context, CActor* owner)
{
    // Each kind of run has its own evaluateId overload, so the context has to be narrowed first. A
    // context that is none of the four yields 0.
    if (TimelineContext* ability = context.ability())
        return evaluateId(value, *ability, owner);
    if (EvalContext* buff = context.buff())
        return evaluateId(value, *buff, owner);
    if (LevelLogicRunContext* level = context.levelLogic())
        return evaluateId(value, *level, owner);
    if (ShotContext* shot = context.shot())
        return evaluateId(value, *shot, owner);
    return 0;
}

// Takes the word as a bit pattern and does not convert it as a number: 0x3f800000 becomes 1.0.
float bitsAsFloat(uint32_t bits) { return ValueWord{bits, 0}.asFloat(); }

// Text is evaluated only in a level-logic run. Elsewhere a constant is used as it stands and any
// other kind gives an empty string, which traceLine prints as ().
std::string textOf(const TypedText& value, BlockContextRef context)
{
    if (LevelLogicRunContext* level = context.levelLogic()) {
        char buffer[kTextCapacity];
        value.evaluate(*level, buffer, sizeof(buffer));
        return buffer;
    }
    return value.kind() == kValueConstant ? value.text() : "";
}

bool mayTrace(const TraceParams& params, BlockContextRef context, CActor* owner)
{
    if (!params.mbEnabled)
        return false;
    if (!params.mbFlaggedOnly)
        return true;
    // Level logic has no owner whose flags could be tested, so a flagged-only record stays silent
    // there, as it does in any run without an owner.
    if (context.kind() == BlockContextKind::kLevelLogic || !owner)
        return false;
    return (getWorldFlags(owner) & kActorFlagTraced) != 0;
}

// Sends the label texts of the record to the actor's direct children.
void sendLabel(const DebugLabelParams& params, Component* owner, CActor* actor, uint32_t hash, bool withSeconds)
{
    if (!actor)
        return;
    // The seconds are an extra message argument, so withSeconds has to match the hash: the
    // ability's kMsgShowDebugString carries them, the buff timer's kMsgShowDebugLabel does not.
    auto send = [&](const char* text) {
        if (withSeconds)
            sendToChildren(actor, hash, text, double(params.mSeconds));
        else
            sendToChildren(actor, hash, text);
    };
    if (params.mpText)
        send(params.mpText);
    // Not an alternative to mpText: a record with both sends two messages, the fixed text first.
    // The buffer starts zeroed, so a callback that writes nothing sends an empty text.
    if (params.mpfnText) {
        char buffer[kTextCapacity] = {};
        params.mpfnText(owner, actor, buffer, sizeof(buffer));
        buffer[sizeof(buffer) - 1] = '\0';
        send(buffer);
    }
}

void onLabelTimer(TimerCallback* callback, CTimer* timer, float, float)
{
    // The target is the pointer BB_DrawDebugString::apply handed to startBlockTimer as void, so
    // the cast must name exactly that class.
    const auto* block = static_cast<const BB_DrawDebugString*>(callback->mpTarget);
    CActor* actor = findActor(timer);
    // startBlockTimer may have put the timer below the bearer, so the parent is not necessarily a
    // buff.
    CBuff* buff = componentAs<CBuff>(timer->parent());
    sendLabel(block->mParams, buff, actor, kMsgShowDebugLabel, false);
    // Restarting is what makes the label repeat; without it the text would be sent for one
    // interval only.
    timer->restart();
}

void onShapeTimer(TimerCallback*, CTimer* timer, float, float) { timer->restart(); }

// A timer below the buff that runs the block (the bearer when there is no
// buff), so that it goes with the buff at the latest.
CTimer* startBlockTimer(EvalContext& context, WeakHandle& handle, void* block, TimerCallback::Invoke invoke,
                        float seconds)
{
    Component* parent = context.getOwnerBuff();
    if (!parent)
        parent = context.getBearer();
    if (!parent)
        return nullptr;
    auto* timer = static_cast<CTimer*>(createComponent(parent, CTimer::sTypeIndex));
    if (!timer)
        return nullptr;
    // The handle is weak and does not keep the timer alive; it is how stopBlockTimer finds it
    // again. The callback holds a plain pointer to the block, so the timer must be stopped before
    // the block goes away.
    handle.set(timer);
    timer->start(TimerCallback{block, 0, invoke}, seconds);
    return timer;
}

void stopBlockTimer(WeakHandle& handle)
{
    // The timer may already have gone with its parent, in which case the handle resolves to null
    // and only the reset remains to be done.
    if (Component* timer = handle.resolve())
        timer->destroy(0);
    handle.reset();
}

} // namespace

Vector3 debugActorPosition(CActor* actor) { return actor ? actor->getPosition() : Vector3{0.0f, 0.0f, 0.0f}; }

// Without an actor the zero vector goes in, which has no direction, so the result is the unit Z
// vector. Callers thus get a unit direction in either case.
Vector3 debugActorFacing(CActor* actor)
{
    return normaliseOr(actor ? actor->getForward() : Vector3{0.0f, 0.0f, 0.0f}, Vector3::kUnitZ);
}

// Sets both sources to callbacks, so the shape takes its position and direction from whichever
// actor is passed when the callbacks are called, not from values fixed here.
void DebugShapeParams::preset(float length, float width, int32_t count, float seconds)
{
    mShapeKind = 3;
    mFirstKind = kSourceCallback;
    mpfnFirst = &debugActorPosition;
    mSecondKind = kSourceCallback;
    mpfnSecond = &debugActorFacing;
    mSizes[0] = length;
    mSizes[1] = width;
    mExtraCount = count;
    mExtraSeconds = seconds;
}

void setBreakFlag(bool on) { gBreakFlag = on; }

bool getBreakFlag() { return gBreakFlag; }

bool evaluateBreakPredicate(const BreakpointParams& params)
{
    if (params.mbRequireBreakFlag && !gBreakFlag)
        return true;
    if (params.mbServerOnlyA && !isServer())
        return false;
    if (params.mbServerOnlyB)
        return isServer();
    return true;
}

// Builds the line in a fixed order, each part up to the text value followed by a space and parts
// of no kind left out. Prefix (start), message hp, float 1.5 and integer 7 give "(start) hp
// (1.500000) (7) ". An empty prefix is not null, so it still adds its leading space.
std::string traceLine(const TraceParams& params, const char* prefix, BlockContextRef context, CActor* owner)
{
    std::string line;
    if (prefix) {
        line += prefix;
        line += ' ';
    }
    if (params.mpMessage) {
        line += params.mpMessage;
        line += ' ';
    }
    if (params.mpfnText) {
        char buffer[kTextCapacity] = {};
        params.mpfnText(context, buffer, sizeof(buffer));
        // The callback may fill all 256 bytes, so the last one is overwritten to end the string.
        buffer[sizeof(buffer) - 1] = '\0';
        line += buffer;
        line += ' ';
    }
    if (params.mFloatValue.kind() != kValueNone)
        appendFormat(line, "(%f) ", double(bitsAsFloat(evaluateBits(params.mFloatValue, context, owner))));
    if (params.mIntValue.kind() != kValueNone)
        appendFormat(line, "(%d) ", int(int32_t(evaluateBits(params.mIntValue, context, owner))));
    // Kept apart from evaluateBits, which returns only 32 bits: a constant 5000000000 is printed
    // whole. A kind other than constant prints as (0).
    if (params.mWideValue.kind() != kValueNone) {
        const uint64_t wide = params.mWideValue.kind() == kValueConstant ? params.mWideValue.constant() : 0;
        appendFormat(line, "(%llu) ", static_cast<unsigned long long>(wide));
    }
    if (params.mIdValue.kind() != kValueNone) {
        evaluateBits(params.mIdValue, context, owner); // evaluated, not shown
        appendFormat(line, "(%s) ", "");
    }
    if (params.mTextValue.kind() != kValueNone)
        appendFormat(line, "(%s) ", textOf(params.mTextValue, context).c_str());
    if (params.mbWithTime)
        appendFormat(line, " %.3f", Kiv::Base::wallClockSeconds());
    return line;
}

void trace(const TraceParams& params, const char* prefix, BlockContextRef context, CActor* owner)
{
    // Tested before the line is built, so a record that is filtered out runs none of its text or
    // value callbacks.
    if (!mayTrace(params, context, owner))
        return;
    const std::string line = traceLine(params, prefix, context, owner);
    // The finished line is passed as an argument and not as the format, so a percent sign in a
    // message is printed as it is.
    Kiv::Base::logMessage(static_cast<Kiv::Base::LogLevel>(params.mLogLevel), __FILE__, kTraceLogLine, "%.3f %s",
                          double(getWorldTime()), line.c_str());
    if (params.mbOnScreen)
        ActionDebugText(1, line.c_str(), params.mScreenSeconds).execute(false);
}

AB_Trace::~AB_Trace() { clearValueKinds(mParams.mFloatValue, mParams.mIntValue, mParams.mWideValue, mParams.mIdValue); }

void AB_Trace::update(TimelineContext& context) { trace(mParams, "", context, context.getOwnerActor()); }

BB_Trace::~BB_Trace() { clearValueKinds(mParams.mFloatValue, mParams.mIntValue, mParams.mWideValue, mParams.mIdValue); }

// Logs without a marker, unlike apply, remove and update, so a one-shot run can be told apart in
// the log. The bearer counts as owner, so a flagged-only record tests the bearer's flag.
int32_t BB_Trace::execute(EvalContext& context)
{
    trace(mParams, "", context, context.getBearer());
    return 1;
}

void BB_Trace::apply(EvalContext& context) { trace(mParams, "(start)", context, context.getBearer()); }

void BB_Trace::remove(EvalContext& context) { trace(mParams, "(stop)", context, context.getBearer()); }

void BB_Trace::update(EvalContext& context) { trace(mParams, "(recalculate)", context, context.getBearer()); }

LB_Trace::~LB_Trace() { clearValueKinds(mParams.mFloatValue, mParams.mIntValue, mParams.mWideValue, mParams.mIdValue); }

uint32_t LB_Trace::execute(LevelLogicRunContext& context)
{
    trace(mParams, "", context, nullptr);
    return 1;
}

SB_Trace::~SB_Trace() { clearValueKinds(mParams.mFloatValue, mParams.mIntValue, mParams.mWideValue, mParams.mIdValue); }

uint32_t SB_Trace::execute(ShotContext& context)
{
    // Without a shot the owner is null: a flagged-only record then logs nothing, while others
    // still log.
    trace(mParams, "", context, context.mpShot ? context.mpShot->getOwner() : nullptr);
    return 1;
}

void AB_DrawDebugString::update(TimelineContext& context)
{
    sendLabel(mParams, nullptr, context.getOwnerActor(), kMsgShowDebugString, true);
}

void BB_DrawDebugString::apply(EvalContext& context)
{
    // Applying again first ends the running timer, so a block has at most one and the interval
    // starts afresh.
    stopBlockTimer(mTimer);
    startBlockTimer(context, mTimer, this, &onLabelTimer, mParams.mSeconds);
}

void BB_DrawDebugString::remove(EvalContext&) { stopBlockTimer(mTimer); }

void BB_DrawDebugShape::apply(EvalContext& context)
{
    stopBlockTimer(mTimer);
    startBlockTimer(context, mTimer, this, &onShapeTimer, mParams.mExtraSeconds);
}

void BB_DrawDebugShape::remove(EvalContext&) { stopBlockTimer(mTimer); }

uint32_t LB_DrawDebugShape::execute(LevelLogicRunContext& context)
{
    context.mArgs.mActorA.resolve();
    return 1;
}

// Each block goes into the registry of the kind of run that executes it, with a factory made for
// the block and its record type. A new debugging block needs its own entry here.
void registerDebuggingBehaviors()
{
    registerTimelineElement(AB_Trace::kHash, &makeTimelineElement<AB_Trace, TraceParams>);
    registerBuildingBlock(BB_Trace::kHash, &makeBuffBlock<BB_Trace, TraceParams>);
    LevelLogicBlockRegistry::registerFactory(LB_Trace::kHash, &makeLevelLogicBlock<LB_Trace, TraceParams>);
    ShotBlockRegistry::registerFactory(SB_Trace::kHash, &makeShotBlock<SB_Trace, TraceParams>);
    registerTimelineElement(AB_DrawDebugString::kHash, &makeTimelineElement<AB_DrawDebugString, DebugLabelParams>);
    registerBuildingBlock(BB_DrawDebugString::kHash, &makeBuffBlock<BB_DrawDebugString, DebugLabelParams>);
    LevelLogicBlockRegistry::registerFactory(LB_DrawDebugString::kHash,
                                             &makeLevelLogicBlock<LB_DrawDebugString, DebugLabelParams>);
    registerTimelineElement(AB_DrawDebugShape::kHash, &makeTimelineElement<AB_DrawDebugShape, DebugShapeParams>);
    registerBuildingBlock(BB_DrawDebugShape::kHash, &makeBuffBlock<BB_DrawDebugShape, DebugShapeParams>);
    LevelLogicBlockRegistry::registerFactory(LB_DrawDebugShape::kHash,
                                             &makeLevelLogicBlock<LB_DrawDebugShape, DebugShapeParams>);
    registerTimelineElement(AB_Breakpoint::kHash, &makeTimelineElement<AB_Breakpoint, BreakpointParams>);
    registerBuildingBlock(BB_Breakpoint::kHash, &makeBuffBlock<BB_Breakpoint, BreakpointParams>);
    LevelLogicBlockRegistry::registerFactory(LB_Breakpoint::kHash, &makeLevelLogicBlock<LB_Breakpoint, BreakpointParams>);
}

} // namespace Kiv::Gameplay
