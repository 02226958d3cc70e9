#pragma once
// Blocks content authors debug with. The trace blocks format a line from a
// message, a callback's text and up to five typed values, log it at the
// record's level and may show it on every peer's screen; the debug-label
// blocks send a text to an actor's presentation; the debug-shape blocks
// keep a timer and draw nothing; the breakpoint blocks only evaluate the
// break predicate.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/TypedText.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

class CActor;

constexpr uint32_t kMsgShowDebugString = 0x8f820a3e; // (const char* text, double seconds)
constexpr uint32_t kMsgShowDebugLabel = 0x35fa060d;  // (const char* text)
// The per-slot world flag of actors whose traces are wanted.
constexpr uint64_t kActorFlagTraced = 0x40000;

// Writes a terminated text of at most capacity - 1 characters.
using DebugTextFn = void (*)(BlockContextRef context, char* out, uint32_t capacity);

struct TraceParams {
    TraceParams() = default;
    explicit TraceParams(const char* message) : mpMessage(message) {}

    void setIntValue(const TypedValue32& value) { mIntValue = value; }
    void setIdValue(const TypedValue32& value) { mIdValue = value; }

    const char* mpMessage = nullptr;
    DebugTextFn mpfnText = nullptr;
    uint32_t mLogLevel = 0;
    TypedValue32 mFloatValue;
    TypedValue32 mIntValue;
    TypedValue64 mWideValue;
    TypedValue32 mIdValue;
    TypedText mTextValue;
    float mScreenSeconds = -1.0f;
    uint8_t mbListBuffs = 0;
    uint8_t mReserved = 0;
    uint8_t mbFlaggedOnly = 0;
    uint8_t mbWithTime = 0;
    uint8_t mbEnabled = 0;
    uint8_t mbOnScreen = 0;
};

// Text of a label for (the ability or buff, its actor).
using DebugLabelFn = void (*)(Component* owner, CActor* actor, char* out, uint32_t capacity);

struct DebugLabelParams {
    const char* mpText = nullptr;
    DebugLabelFn mpfnText = nullptr;
    float mSeconds = -1.0f;
    uint8_t mValueKinds[4] = {};
    uint32_t mWord = 0;
};

// Where a debug shape is: a kind word and a callback of the actor.
using DebugPositionFn = Kiv::Math::Vector3 (*)(CActor* actor);

struct DebugShapeParams {
    static constexpr uint32_t kSourceCallback = 5;

    // Kind 3 at the actor's position along its facing.
    void preset(float length, float width, int32_t count, float seconds);
    void setCallback(DebugPositionFn callback, int32_t count, float seconds)
    {
        mpfnExtra = callback;
        mExtraCount = count;
        mExtraSeconds = seconds;
    }

    uint32_t mShapeKind = 0;
    uint32_t mFirstKind = 0;
    DebugPositionFn mpfnFirst = nullptr;
    uint32_t mSecondKind = 0;
    DebugPositionFn mpfnSecond = nullptr;
    float mSizes[2] = {};
    DebugPositionFn mpfnExtra = nullptr;
    int32_t mExtraCount = 0;
    float mExtraSeconds = 0.0f;
};

// The built-in position sources: the actor's position; its facing,
// normalised (the default direction when too short).
Kiv::Math::Vector3 debugActorPosition(CActor* actor);
Kiv::Math::Vector3 debugActorFacing(CActor* actor);

struct BreakpointParams {
    uint8_t mbRequireBreakFlag = 0;
    uint8_t mbServerOnlyA = 0;
    uint8_t mbServerOnlyB = 0;
};

// The process-wide break flag (clear unless a debugger hook sets it).
void setBreakFlag(bool on);
bool getBreakFlag();
bool evaluateBreakPredicate(const BreakpointParams& params);

// One trace: the line (see traceLine) logged with the world time, and with
// onScreen sent to every peer as debug text. Nothing unless enabled; the
// level-logic form nothing when flaggedOnly is set.
void trace(const TraceParams& params, const char* prefix, BlockContextRef context, CActor* owner);
// The traced line, without the world time.
std::string traceLine(const TraceParams& params, const char* prefix, BlockContextRef context, CActor* owner);

class AB_Trace : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xed5804ac;
    ~AB_Trace() override;
    void update(TimelineContext& context) override;
    TraceParams mParams;
};

class BB_Trace : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xf1113833;
    ~BB_Trace() override;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;  // "(start)"
    void remove(EvalContext& context) override; // "(stop)"
    void update(EvalContext& context) override; // "(recalculate)"
    TraceParams mParams;
};

class LB_Trace : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x350a775d;
    ~LB_Trace() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    TraceParams mParams;
};

class SB_Trace : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x2fe7a826;
    ~SB_Trace() override;
    uint32_t execute(ShotContext& context) override;
    TraceParams mParams;
};

class AB_DrawDebugString : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x699f8139;
    void update(TimelineContext& context) override;
    DebugLabelParams mParams;
};

// Start keeps a timer below the buff that sends the label to the bearer's
// children each time it fires; stop destroys it.
class BB_DrawDebugString : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xf54b8d5a;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    DebugLabelParams mParams;
    WeakHandle mTimer;
};

class LB_DrawDebugString : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x95fee4a4;
    uint32_t execute(LevelLogicRunContext&) override { return 1; }
    DebugLabelParams mParams;
};

class AB_DrawDebugShape : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x35539a45;
    void update(TimelineContext&) override {}
    DebugShapeParams mParams;
};

class BB_DrawDebugShape : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x82f6d9b8;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    DebugShapeParams mParams;
    WeakHandle mTimer;
};

class LB_DrawDebugShape : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xe483ebba;
    uint32_t execute(LevelLogicRunContext& context) override;
    DebugShapeParams mParams;
};

class AB_Breakpoint : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x69d29354;
    void update(TimelineContext&) override { evaluateBreakPredicate(mParams); }
    BreakpointParams mParams;
};

class BB_Breakpoint : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xd7fbc4f1;
    int32_t execute(EvalContext&) override
    {
        evaluateBreakPredicate(mParams);
        return 1;
    }
    BreakpointParams mParams;
};

class LB_Breakpoint : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xaa010ee3;
    uint32_t execute(LevelLogicRunContext&) override
    {
        evaluateBreakPredicate(mParams);
        return 1;
    }
    BreakpointParams mParams;
};

// Registers every block above under its key.
void registerDebuggingBehaviors();

} // namespace Kiv::Gameplay
