/*
 * Owns a bounded list of abilities, maps keys to them and starts, cancels and modifies them on
 * request. Bindings hold positions in the ability array, and lookups try this set before following
 * weak handles to linked sets, with a depth limit on the recursion. The play functions differ only
 * in lookup and aiming: they meet in playFound, which resets the ability, aims it and passes it to
 * activate. Modifiers, key swaps and disabling also arrive as messages, which onMessage unpacks
 * and forwards to the same methods.
 */
#include "KivGameplay/Common/Components/CAbilitySet.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CAbilitySet::sTypeIndex = kNoTypeIndex;

// An ability's id is the hash of its name, and its key is the hash of the default key name. Both
// must be hashed the same way wherever abilities are looked up.
void CAbilitySet::initFromDefinition(const AbilitySetDefinition* definition)
{
    mpDefinition = definition;
    if (!definition || !definition->mppAbilities)
        return;
    // The list has no count; a null pointer ends it.
    for (const AbilityDefinition* const* entry = definition->mppAbilities; *entry; ++entry) {
        const AbilityDefinition* abilityDefinition = *entry;
        CAbility* ability = createAbility(abilityDefinition, Kiv::Base::hashFnv1a(abilityDefinition->mpName));
        // An ability with a null or empty key name stays unbound and can still be found by its id.
        if (ability && abilityDefinition->mpDefaultKeyName && abilityDefinition->mpDefaultKeyName[0])
            bindKey(Kiv::Base::hashFnv1a(abilityDefinition->mpDefaultKeyName), ability->getId());
    }
}

CAbility* CAbilitySet::createAbility(const AbilityDefinition* definition, uint32_t id)
{
    // Tested before the component is created, so a full set does not end up with a child that its
    // array does not list.
    if (mAbilityCount >= kMaxAbilities) {
        KIV_LOG(Kiv::Base::kLogError, "CAbilitySet: ability %08x not added, the set holds %u already", id,
                kMaxAbilities);
        return nullptr;
    }
    auto* ability = static_cast<CAbility*>(createComponent(this, CAbility::sTypeIndex));
    if (!ability) {
        KIV_LOG(Kiv::Base::kLogError, "CAbilitySet: ability %08x could not be made", id);
        return nullptr;
    }
    ability->initFromDefinition(definition, id);
    // Bindings refer to abilities by their position in this array, so an entry must keep its index
    // once it is appended.
    mAbilities[mAbilityCount++] = ability;
    return ability;
}

// Gives the ability no key: until bindKey is called it is found by id only, so playOwn cannot
// reach it.
CAbility* CAbilitySet::addAbility(uint32_t abilityId)
{
    const DefinitionPools* pools = getDefinitionPools();
    const auto* definition =
        pools ? static_cast<const AbilityDefinition*>(pools->find(0, abilityId, nullptr)) : nullptr;
    if (!definition) {
        KIV_LOG(Kiv::Base::kLogError, "CAbilitySet: no ability definition %08x", abilityId);
        return nullptr;
    }
    return createAbility(definition, abilityId);
}

// Gives null for a slot whose set is gone, and callers skip such slots.
CAbilitySet* CAbilitySet::linkedSet(uint32_t slot)
{
    return componentAs<CAbilitySet>(mLinkedSets[slot].resolve());
}

bool CAbilitySet::bindKey(uint32_t key, uint32_t abilityId) { return bindKeyAt(key, abilityId, 0); }

// Keeps each ability on at most one key and each key on one ability within a set. With Q on
// ability 0 and W on ability 1, binding W to ability 0 drops Q, points W at ability 0 and leaves
// ability 1 without a key.
bool CAbilitySet::bindKeyAt(uint32_t key, uint32_t abilityId, uint32_t depth)
{
    // Valid positions are below kMaxAbilities, so that value doubles as the mark for an ability
    // not found here.
    uint32_t index = kMaxAbilities;
    for (uint32_t i = 0; i < mAbilityCount; ++i) {
        if (mAbilities[i] && mAbilities[i]->getId() == abilityId) {
            index = i;
            break;
        }
    }
    if (index < kMaxAbilities) {
        for (uint32_t i = 0; i < mBindingCount; ++i) {
            const CAbility* bound = mAbilities[mBindings[i].mIndex];
            if (bound && bound->getId() == abilityId) {
                // The last binding fills the gap. The order of bindings carries no meaning because
                // keys are unique within a set.
                mBindings[i] = mBindings[--mBindingCount];
                break;
            }
        }
        for (uint32_t i = 0; i < mBindingCount; ++i) {
            if (mBindings[i].mKey == key) {
                // Reusing the entry takes the key away from the ability that had it.
                mBindings[i].mIndex = index;
                return true;
            }
        }
        if (mBindingCount < kMaxBindings)
            mBindings[mBindingCount++] = {key, index};
        return true;
    }
    // The depth limit ends the recursion even when sets link to each other in a circle.
    if (depth >= kMaxLinkDepth)
        return false;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        // The set that holds the ability stores the binding in its own table. If the same key is
        // also bound here, findOwnAbilityAt still picks the ability of this set.
        if (CAbilitySet* linked = linkedSet(slot); linked && linked->bindKeyAt(key, abilityId, depth + 1))
            return true;
    }
    return false;
}

// Looks in this set and the sets linked directly to it, but no deeper, unlike the recursive
// lookups. The result 0 means that no key was found, so 0 cannot serve as a real key.
uint32_t CAbilitySet::getKeyOfAbility(uint32_t abilityId)
{
    auto keyHere = [abilityId](const CAbilitySet* set) -> uint32_t {
        for (uint32_t i = 0; i < set->mBindingCount; ++i) {
            const CAbility* bound = set->mAbilities[set->mBindings[i].mIndex];
            if (bound && bound->getId() == abilityId)
                return set->mBindings[i].mKey;
        }
        return 0;
    };
    if (const uint32_t key = keyHere(this))
        return key;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (const CAbilitySet* linked = linkedSet(slot)) {
            if (const uint32_t key = keyHere(linked))
                return key;
        }
    }
    return 0;
}

bool CAbilitySet::swapKeys(uint32_t keyA, uint32_t keyB)
{
    CAbility* a = findOwnAbility(keyA);
    CAbility* b = findOwnAbility(keyB);
    // Both keys must lead to an ability, otherwise nothing is changed and no half-finished swap
    // remains.
    if (!a || !b)
        return false;
    const uint32_t idB = b->getId();
    // With Q on a and W on b, this call moves a to W, which frees Q and leaves b without a key.
    // The next call then puts b on Q.
    bindKey(keyB, a->getId());
    return bindKey(keyA, idB);
}

CAbility* CAbilitySet::findOwnAbility(uint32_t key) { return findOwnAbilityAt(key, 0); }

// Follows bindings only, depth first, so an ability without a key is not found. Linked sets are
// searched in slot order and the first hit wins.
CAbility* CAbilitySet::findOwnAbilityAt(uint32_t key, uint32_t depth)
{
    for (uint32_t i = 0; i < mBindingCount; ++i) {
        // A key bound in this set settles the search, and linked sets are not asked about it.
        if (mBindings[i].mKey == key)
            return mAbilities[mBindings[i].mIndex];
    }
    if (depth >= kMaxLinkDepth)
        return nullptr;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (CAbilitySet* linked = linkedSet(slot)) {
            if (CAbility* found = linked->findOwnAbilityAt(key, depth + 1))
                return found;
        }
    }
    return nullptr;
}

CAbility* CAbilitySet::findChildAbility(uint32_t abilityId) { return findChildAbilityAt(abilityId, 0); }

// Walks the child components instead of the bindings, so an ability needs no key to be found. The
// ids of this set's children are compared before any linked set is searched.
CAbility* CAbilitySet::findChildAbilityAt(uint32_t abilityId, uint32_t depth)
{
    for (Component* child = firstChild(); child; child = child->nextSibling()) {
        if (CAbility* ability = componentAs<CAbility>(child); ability && ability->getId() == abilityId)
            return ability;
    }
    if (depth >= kMaxLinkDepth)
        return nullptr;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (CAbilitySet* linked = linkedSet(slot)) {
            if (CAbility* found = linked->findChildAbilityAt(abilityId, depth + 1))
                return found;
        }
    }
    return nullptr;
}

// Keys and ids share one number range. The key lookup runs first, through the linked sets as well,
// so a number that is both a key and an id yields the bound ability.
CAbility* CAbilitySet::findAbility(uint32_t keyOrId)
{
    if (CAbility* ability = findOwnAbility(keyOrId))
        return ability;
    return findChildAbility(keyOrId);
}

bool CAbilitySet::canActivate(uint32_t keyOrId, uint32_t force)
{
    CAbility* ability = findAbility(keyOrId);
    return ability && ability->canActivate(force);
}

bool CAbilitySet::isAbilityRunning(uint32_t keyOrId)
{
    CAbility* ability = findAbility(keyOrId);
    return ability && ability->isRunning();
}

void CAbilitySet::activate(CAbility* ability, bool positionFlag, uint64_t sourceGuid)
{
    // Has to come before the activation below: cancelExclusive makes no exception for this ability
    // and would cancel it as well once it was running.
    if (ability->mpDefinition && ability->mpDefinition->mbExclusive)
        cancelExclusive();
    const uint32_t chargeId = ability->getChargeId();
    // Abilities on the same named charge block each other when one starts. The default key stands
    // for no shared charge, so without this test all abilities with private charges would block
    // one another. Only this set's own array is searched.
    if (chargeId != CAbilityCharge::kDefaultChargeKey) {
        for (uint32_t i = 0; i < mAbilityCount; ++i) {
            CAbility* other = mAbilities[i];
            if (other && other != ability && other->getChargeId() == chargeId)
                other->block();
        }
    }
    // Written on both paths so that the flag of an earlier play does not carry over.
    if (positionFlag)
        ability->mFlags |= CAbility::kFlagPosition;
    else
        ability->mFlags &= ~CAbility::kFlagPosition;
    ability->activate(sourceGuid);
}

// The shared path of the play functions. The aim callable runs between reset and activation, so
// the target is in place when the ability starts. False means that no ability was found; true only
// says that it was handed to activate. canActivate is not asked here, so a caller that needs its
// answer has to ask first.
template <class Aim>
bool CAbilitySet::playFound(CAbility* ability, bool positionFlag, uint64_t sourceGuid, Aim aim)
{
    if (!ability)
        return false;
    ability->resetToReady();
    aim(ability);
    activate(ability, positionFlag, sourceGuid);
    return true;
}

bool CAbilitySet::play(uint32_t keyOrId, uint64_t sourceGuid)
{
    return playFound(findAbility(keyOrId), false, sourceGuid, [](CAbility*) {});
}

bool CAbilitySet::playAtActor(uint32_t keyOrId, CActor* target, uint64_t sourceGuid)
{
    return playFound(findAbility(keyOrId), false, sourceGuid, [target](CAbility* ability) {
        // Without a target the ability is still played, just not aimed at an actor.
        if (target)
            ability->setTargetActor(WeakHandle(target));
    });
}

bool CAbilitySet::playAtPosition(uint32_t keyOrId, const Kiv::Math::Vector3& position, bool positionFlag,
                                 uint64_t sourceGuid, float targetTime)
{
    // Capturing the position by reference is fine because playFound calls the lambda before it
    // returns and does not keep it.
    return playFound(findAbility(keyOrId), positionFlag, sourceGuid, [&position, targetTime](CAbility* ability) {
        ability->setTargetPosition(position);
        // A target time of 0 means none was given, so the ability's own value is left untouched.
        if (targetTime != 0.0f)
            ability->setTargetTime(targetTime);
    });
}

bool CAbilitySet::playAtActorAndPosition(uint32_t keyOrId, CActor* target, const Kiv::Math::Vector3& position,
                                         bool positionFlag, uint64_t sourceGuid, float targetTime)
{
    // Combines both kinds of aim: the position is set in any case, the actor and the time only
    // when given.
    return playFound(findAbility(keyOrId), positionFlag, sourceGuid,
                     [target, &position, targetTime](CAbility* ability) {
                         if (target)
                             ability->setTargetActor(WeakHandle(target));
                         ability->setTargetPosition(position);
                         if (targetTime != 0.0f)
                             ability->setTargetTime(targetTime);
                     });
}

// Accepts keys only. Unlike play it does not fall back to ids, so an unbound ability yields false.
bool CAbilitySet::playOwn(uint32_t key, uint64_t sourceGuid)
{
    return playFound(findOwnAbility(key), false, sourceGuid, [](CAbility*) {});
}

bool CAbilitySet::cancelAll(CAbility* except, bool force) { return cancelAllAt(except, force, 0); }

// Returns true if at least one cancel succeeded, here or in a linked set. Abilities that are not
// running are passed over and do not count.
bool CAbilitySet::cancelAllAt(CAbility* except, bool force, uint32_t depth)
{
    bool cancelled = false;
    for (uint32_t i = 0; i < mAbilityCount; ++i) {
        CAbility* ability = mAbilities[i];
        if (!ability || ability == except || !ability->isRunning())
            continue;
        // Abilities usable while disabled survive unless force is set; cancelPersistent is the
        // call that targets exactly those.
        const bool persistent = ability->mpDefinition && ability->mpDefinition->mbUsableWhileDisabled;
        if ((force || !persistent) && ability->cancel())
            cancelled = true;
    }
    if (depth >= kMaxLinkDepth)
        return cancelled;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        // Linked sets are called with force, whatever this set was given, so their persistent
        // abilities are cancelled too. The exception is passed along and holds at every depth.
        if (CAbilitySet* linked = linkedSet(slot); linked && linked->cancelAllAt(except, true, depth + 1))
            cancelled = true;
    }
    return cancelled;
}

// Visits this set's abilities first and then those of the linked sets, down to the depth limit.
// Callers start with depth 0.
template <class Visit>
void CAbilitySet::forEachAbility(Visit visit, uint32_t depth)
{
    for (uint32_t i = 0; i < mAbilityCount; ++i) {
        if (mAbilities[i])
            visit(mAbilities[i]);
    }
    if (depth >= kMaxLinkDepth)
        return;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (CAbilitySet* linked = linkedSet(slot))
            linked->forEachAbility(visit, depth + 1);
    }
}

void CAbilitySet::cancelExclusive()
{
    forEachAbility(
        [](CAbility* ability) {
            // Looks at the flag on the ability, while activate decides by the definition whether
            // to call this at all. Abilities that are not running are left alone.
            if (ability->isRunning() && (ability->mFlags & CAbility::kFlagExclusive))
                ability->cancel();
        },
        0);
}

void CAbilitySet::cancelPersistent()
{
    forEachAbility(
        [](CAbility* ability) {
            // An ability without a definition counts as not persistent, just as in cancelAllAt.
            if (ability->isRunning() && ability->mpDefinition && ability->mpDefinition->mbUsableWhileDisabled)
                ability->cancel();
        },
        0);
}

void CAbilitySet::modifyAllMaxCharges(uint32_t kind, float amount)
{
    forEachAbility([kind, amount](CAbility* ability) { ability->modifyMaxCharges(kind, amount); }, 0);
}

void CAbilitySet::modifyAllCooldowns(uint32_t kind, bool rechargeDuration, bool useCooldown, bool refillCooldown,
                                     float amount)
{
    forEachAbility(
        [=](CAbility* ability) {
            ability->modifyCooldowns(kind, rechargeDuration, useCooldown, refillCooldown, amount);
        },
        0);
}

// The kinds are numbered like CAbilityCharge::ModifyKind: add a term, add to the multiplier, set
// an override, clear it. Clearing ignores the amount, and other kinds change nothing.
void CAbilitySet::modifyRange(CAbility* ability, uint32_t kind, float amount)
{
    switch (kind) {
    case 1:
        ability->addRangeBonus(amount);
        break;
    case 2:
        ability->addRangeMultiplier(amount);
        break;
    case 3:
        ability->setRangeOverride(amount);
        break;
    case 4:
        ability->clearRangeOverride();
        break;
    default:
        break;
    }
}

void CAbilitySet::modifyAllRange(uint32_t kind, float amount)
{
    forEachAbility([kind, amount](CAbility* ability) { modifyRange(ability, kind, amount); }, 0);
}

// Each case reads its arguments in exactly the order the sender passed them, since an ellipsis
// carries no types or names. Floats arrive as double and bools as int, so they must be read that
// way. A message that names one ability does nothing when findAbility has no match.
void CAbilitySet::onMessage(Component* component, uint32_t hash, ...)
{
    auto* set = static_cast<CAbilitySet*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case kMsgModifyAllAbilitiesMaxCooldowns: {
        // Only the low byte of the kind counts: 0x102 is read as 2.
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        // The amount precedes the three flags in the message although modifyAllCooldowns takes it
        // last. Reading it inside the call instead would leave the order of the reads undefined.
        const auto amount = static_cast<float>(va_arg(arguments, double));
        const bool recharge = va_arg(arguments, int) != 0;
        const bool use = va_arg(arguments, int) != 0;
        const bool refill = va_arg(arguments, int) != 0;
        set->modifyAllCooldowns(kind, recharge, use, refill, amount);
        break;
    }
    case kMsgModifyAbilityMaxCooldowns: {
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        // The key or id sits between kind and amount, which sets this layout apart from that of
        // the message for all abilities.
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const auto amount = static_cast<float>(va_arg(arguments, double));
        const bool recharge = va_arg(arguments, int) != 0;
        const bool use = va_arg(arguments, int) != 0;
        const bool refill = va_arg(arguments, int) != 0;
        if (CAbility* ability = set->findAbility(keyOrId))
            ability->modifyCooldowns(kind, recharge, use, refill, amount);
        break;
    }
    case kMsgModifyAllAbilitiesMaxCharges: {
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        const auto amount = static_cast<float>(va_arg(arguments, double));
        set->modifyAllMaxCharges(kind, amount);
        break;
    }
    case kMsgModifyAbilityMaxCharges: {
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const auto amount = static_cast<float>(va_arg(arguments, double));
        if (CAbility* ability = set->findAbility(keyOrId))
            ability->modifyMaxCharges(kind, amount);
        break;
    }
    case kMsgModifyAllAbilitiesRange: {
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        const auto amount = static_cast<float>(va_arg(arguments, double));
        set->modifyAllRange(kind, amount);
        break;
    }
    case kMsgModifyAbilityRange: {
        const uint32_t kind = va_arg(arguments, uint32_t) & 0xff;
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const auto amount = static_cast<float>(va_arg(arguments, double));
        if (CAbility* ability = set->findAbility(keyOrId))
            modifyRange(ability, kind, amount);
        break;
    }
    case kMsgSwapAbilityKeys: {
        const uint32_t keyA = va_arg(arguments, uint32_t);
        const uint32_t keyB = va_arg(arguments, uint32_t);
        set->swapKeys(keyA, keyB);
        break;
    }
    case kMsgSetAbilityDisabled: {
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const bool up = va_arg(arguments, int) != 0;
        if (CAbility* ability = set->findAbility(keyOrId))
            ability->addDisable(up);
        break;
    }
    default:
        break;
    }
    // The cases leave by break and not by return, so that this call matches va_start on every
    // path.
    va_end(arguments);
}

void CAbilitySet::addLinkedSet(const WeakHandle& set)
{
    for (WeakHandle& slot : mLinkedSets) {
        // An empty slot and one whose set has been destroyed look the same here, so stale slots
        // are reused without a cleanup pass. With all slots taken the call changes nothing. The
        // chosen slot also fixes when the set is searched.
        if (!slot.resolve()) {
            slot = set;
            return;
        }
    }
}

void CAbilitySet::removeLinkedSet(const WeakHandle& set)
{
    for (WeakHandle& slot : mLinkedSets) {
        // A stale handle is skipped and left for addLinkedSet to overwrite.
        if (!slot.resolve())
            continue;
        // The serial is compared as well as the pointer, so a handle to an earlier object at the
        // same address does not match.
        if (slot.target() == set.target() && slot.serial() == set.serial()) {
            slot.reset();
            return;
        }
    }
}

CAbility* findAbilityInSlot(uint32_t slotHash, CActor* actor)
{
    // A null actor or a hash of 0 gives null without a search. The set is looked up as a child of
    // the actor, and the hash is matched against bound keys only, never against ability ids.
    CAbilitySet* set = actor && slotHash ? findChild<CAbilitySet>(actor) : nullptr;
    return set ? set->findOwnAbility(slotHash) : nullptr;
}

} // namespace Kiv::Gameplay
