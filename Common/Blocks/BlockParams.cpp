/*
 * Resets and fills the parameter records that blocks are built from. A builder calls a record's
 * init, clear or make function first and the single setters after it, because the resets would
 * overwrite what was set earlier. Typed values are replaced through copyTo or by a fresh constant,
 * while numbers and text pointers are stored as given. Some setters also store a mode or operation
 * next to their value, so the last one called decides how the record is read.
 */
#include "Common/Blocks/BlockParams.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

#include <cstdlib>

namespace Kiv::Solvane {

using Kiv::Gameplay::makeFloatValue;
using Kiv::Gameplay::makeIntValue;
using Kiv::Gameplay::TypedValue32;
using Kiv::Gameplay::TypedValue8;

namespace {

TypedValue8 byteConstant(uint8_t value)
{
    TypedValue8 typed;
    typed.setConstant(value);
    return typed;
}

} // namespace

// ---- deal damage ---------------------------------------------------------------

DealDamageParams& DealDamageParams::init()
{
    // baseAmount in DamageBlocks.cpp tests the multiplier's kind and skips the multiplication when
    // it is none.
    mAmount.setKind(Kiv::Gameplay::kValueNone);
    mMultiplier.setKind(Kiv::Gameplay::kValueNone);
    // The clamps are compared with -1.0 exactly to see whether they are off, so 0 is a real clamp:
    // a maximum of 0 cuts every positive amount to 0.
    mMaximum = kNoClamp;
    mMinimum = kNoClamp;
    // Unlike the multiplier, the final scale is evaluated without a look at its kind, so it needs
    // a neutral constant here.
    mFinalScale = makeFloatValue(1.0f);
    mpSourceTag = nullptr;
    mDamageFlags = 0;
    // A multiplier of 1.0 and an angle of 0 each switch the directional rule off, so a builder has
    // to change both to use it.
    mDirectionalMultiplier = 1.0f;
    mDirectionalAngle = 0.0f;
    // This also selects direction mode 0, since the mode sits in bits 4 and 5 of the options byte.
    mOptions = 0;
    return *this;
}

DealDamageParams& DealDamageParams::initClearingTargetChoice()
{
    init();
    // A timeline damage element does nothing while this is 0, so its builder must choose 1 to 3
    // afterwards. For the buff and shot blocks 0 is a working choice.
    mTargetChoice = 0;
    return *this;
}

DealDamageParams& DealDamageParams::initClearingBothChoices()
{
    initClearingTargetChoice();
    mPerSelection = 0;
    return *this;
}

DealDamageParams& DealDamageParams::setAmount(const TypedValue32& amount)
{
    amount.copyTo(mAmount);
    return *this;
}

DealDamageParams& DealDamageParams::setMultiplier(const TypedValue32& multiplier)
{
    multiplier.copyTo(mMultiplier);
    return *this;
}

DealDamageParams& DealDamageParams::setFinalScale(const TypedValue32& scale)
{
    scale.copyTo(mFinalScale);
    return *this;
}

DealDamageParams& DealDamageParams::setDamageFlags(uint64_t flags)
{
    mDamageFlags = flags;
    return *this;
}

// ---- modify damage in flight ----------------------------------------------------

ModifyValueParams& ModifyValueParams::clear()
{
    mValue.setKind(Kiv::Gameplay::kValueNone);
    mOperation = 0;
    mbScaleByStacks = 0;
    return *this;
}

// Private in the header, so callers come through setOp0 to setOp3 and pass one of the four
// operations that BB_ModifyDamageInstance::execute acts on.
ModifyValueParams& ModifyValueParams::setOperation(int32_t operation, const TypedValue32& value)
{
    mOperation = operation;
    value.copyTo(mValue);
    return *this;
}

ModifyValueParams& ModifyValueParams::setFlag()
{
    mbScaleByStacks = 1;
    return *this;
}

// ---- player statistics ----------------------------------------------------------

IdSourceEntry& IdSourceEntry::make(uint32_t statId, int32_t statSet, const TypedValue32& key)
{
    mStatId = statId;
    mStatSet = statSet;
    key.copyTo(mKey);
    mAmount = makeIntValue(0);
    mValue = makeFloatValue(0.0f);
    // With no further setter the entry stands for setting the statistic to 0.0.
    mbSetMode = 1;
    return *this;
}

IdSourceEntry& IdSourceEntry::setSecondSource(const TypedValue32& amount)
{
    amount.copyTo(mAmount);
    // mValue keeps its content. Only the mode tells which of the two sources counts, so the later
    // of setSecondSource and setSecondSource3 wins.
    mbSetMode = 0;
    return *this;
}

IdSourceEntry& IdSourceEntry::setSecondSource3(const TypedValue32& value)
{
    value.copyTo(mValue);
    mbSetMode = 1;
    return *this;
}

// ---- announcements --------------------------------------------------------------

AnnouncementParams& AnnouncementParams::init()
{
    mAnnouncementId = 0;
    mSide = byteConstant(kNoSide);
    mValue1 = makeIntValue(-1);
    mValue2 = makeIntValue(-1);
    mValue3 = makeIntValue(-1);
    mbSideFromFirstActor = 0;
    mbSideFromSecondActor = 0;
    mbPerSelectedActor = 0;
    mLastFlag = 0;
    mbCancel = 0;
    mFirstActorSource = 0;
    mSecondActorSource = 0;
    return *this;
}

AnnouncementParams& AnnouncementParams::setCancel()
{
    mbCancel = 1;
    return *this;
}

AnnouncementParams& SymbolRef::fromName(AnnouncementParams& record, const char* name)
{
    // The null test must come before the dereference. Empty text is caught too, because FNV-1a
    // over no bytes gives its non-zero starting value, not 0.
    record.mAnnouncementId = name && *name ? Kiv::Base::hashFnv1a(name) : 0;
    return record;
}

AnnouncementParams& SymbolRef::setValue(AnnouncementParams& record, const TypedValue32& value)
{
    value.copyTo(record.mValue1);
    return record;
}

AnnouncementParams& SymbolRef::setFlagA(AnnouncementParams& record)
{
    record.mLastFlag = 1;
    return record;
}

AnnouncementParams& SymbolRef::setFlagB(AnnouncementParams& record)
{
    record.mbPerSelectedActor = 1;
    return record;
}

// ---- music ------------------------------------------------------------------------

MusicControlParams& MusicControlParams::init()
{
    mFirstFloat = makeFloatValue(-1.0f);
    mSecondFloat = makeFloatValue(-1.0f);
    // The track is reset through copyTo, as in setTrack, so a record that already holds a track
    // can be initialised again.
    Kiv::Gameplay::StringValue().copyTo(mTrack);
    mByteValue = byteConstant(6);
    mOperation = 0;
    return *this;
}

MusicControlParams& MusicControlParams::setTrack(const Kiv::Gameplay::StringValue& track,
                                                 const TypedValue32& firstFloat)
{
    track.copyTo(mTrack);
    firstFloat.copyTo(mFirstFloat);
    // Calling both setTrack and setValue leaves both operands filled, but only the operation of
    // the later call, 3 or 5.
    mOperation = kOperationTrack;
    return *this;
}

MusicControlParams& MusicControlParams::setValue(const TypedValue8& value)
{
    value.copyTo(mByteValue);
    mOperation = kOperationValue;
    return *this;
}

MusicControlParams& MusicControlParams::setTargetAll()
{
    mTarget = kTargetAll;
    return *this;
}

MusicControlParams& MusicControlParams::setTargetOwner()
{
    mTarget = kTargetOwner;
    return *this;
}

// ---- small records ----------------------------------------------------------------

TutorialAnalyticsParams& TutorialAnalyticsParams::init() { return initWithTexts(nullptr, nullptr, nullptr, nullptr); }

// The texts are not copied, so they must outlive the record and whatever takes the pointers from
// it; string literals do. The mode goes back to 0 here, so setMode2 has to follow this call.
TutorialAnalyticsParams& TutorialAnalyticsParams::initWithTexts(const char* category, const char* step,
                                                                const char* status, const char* version)
{
    mMode = 0;
    mpCategory = category;
    mpStep = step;
    mpStatus = status;
    mpVersion = version;
    return *this;
}

TutorialAnalyticsParams& TutorialAnalyticsParams::setMode2()
{
    mMode = 2;
    return *this;
}

ColorTriple& ColorTriple::clear()
{
    for (auto& triple : mTriples)
        triple[0] = triple[1] = triple[2] = 0.0f;
    return *this;
}

// The index is not checked. The three public setters pass 0, 1 and 2, which are the bounds of
// mTriples.
ColorTriple& ColorTriple::setTriple(int index, float a, float b, float c)
{
    mTriples[index][0] = a;
    mTriples[index][1] = b;
    mTriples[index][2] = c;
    return *this;
}

TypedValue32& OptionalValue::reset(TypedValue32& slot)
{
    slot.setConstant(0);
    // Set last, so that the kind ends as none whatever kind setConstant leaves.
    slot.setKind(Kiv::Gameplay::kValueNone);
    return slot;
}

// The payload must be written before this call; directly after reset the slot would become a
// constant 0.
TypedValue32& OptionalValue::setPresent(TypedValue32& slot)
{
    slot.setKind(Kiv::Gameplay::kValueConstant);
    return slot;
}

IdValue& IdValue::set(uint32_t id, int32_t value)
{
    mId = id;
    mValue = value;
    return *this;
}

Kiv::Gameplay::CallbackBlockParams& CallbackParams::make(Kiv::Gameplay::CallbackBlockParams& record,
                                                         void (*callback)(Kiv::Gameplay::EvalContext& context))
{
    record.mpfnCallback = callback;
    return record;
}

CallbackBlockParams& CallbackBlockParams::setSecondCallback(uint64_t word)
{
    mWords[2] = word;
    return *this;
}

CallbackBlockParams& CallbackBlockParams::setThirdCallback(uint64_t word)
{
    mWords[3] = word;
    return *this;
}

// Follows mpNext until null, so the chain must end in null and must not loop. For blocks A, B and
// C linked in that order, mpFirst is A, mpLast is C and mCount is 3. A null head gives an empty
// list with both ends null.
Kiv::Gameplay::BuildingBlockList& BlockList::setHead(Kiv::Gameplay::BuildingBlockList& list,
                                                     Kiv::Gameplay::BuildingBlock* head)
{
    list.mpFirst = head;
    list.mpLast = head;
    list.mCount = 0;
    for (Kiv::Gameplay::BuildingBlock* block = head; block; block = block->mpNext) {
        list.mpLast = block;
        ++list.mCount;
    }
    return list;
}

namespace ValueCallbacks {

Kiv::Gameplay::ValueWord randomScale()
{
    // The reach depends on RAND_MAX: 2147483647 x 9.313228e-11 is about 0.2, while a RAND_MAX of
    // 32767 would barely lift the factor above 1.0.
    return Kiv::Gameplay::ValueWord::ofFloat(1.0f + static_cast<float>(std::rand()) * 9.313228e-11f);
}

Kiv::Gameplay::ValueWord one() { return Kiv::Gameplay::ValueWord::ofFloat(1.0f); }

} // namespace ValueCallbacks

} // namespace Kiv::Solvane
