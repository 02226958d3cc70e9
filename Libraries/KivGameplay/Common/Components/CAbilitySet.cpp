#include "KivGameplay/Common/Components/CAbilitySet.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAbilitySet::sTypeIndex = kNoTypeIndex;

void CAbilitySet::initFromDefinition(const AbilitySetDefinition* definition)
{
    mpDefinition = definition;
    if (!definition || !definition->mppAbilities)
        return;
    for (const AbilityDefinition* const* entry = definition->mppAbilities; *entry; ++entry) {
        if (mAbilityCount >= kMaxAbilities) {
            KIV_LOG(Kiv::Base::kLogWarning, "CAbilitySet: more than %u abilities, the rest are not created",
                    kMaxAbilities);
            return;
        }
        const AbilityDefinition* abilityDefinition = *entry;
        const uint32_t id = Kiv::Base::hashFnv1a(abilityDefinition->mpName);
        auto* ability = static_cast<CAbility*>(createComponent(this, CAbility::sTypeIndex));
        if (ability)
            ability->initFromDefinition(abilityDefinition, id);
        mAbilities[mAbilityCount++] = ability;
        if (ability && abilityDefinition->mpDefaultKeyName && abilityDefinition->mpDefaultKeyName[0])
            bindKey(Kiv::Base::hashFnv1a(abilityDefinition->mpDefaultKeyName), ability->getId());
    }
}

CAbilitySet* CAbilitySet::linkedSet(uint32_t slot)
{
    return componentAs<CAbilitySet>(mLinkedSets[slot].resolve());
}

bool CAbilitySet::bindKey(uint32_t key, uint32_t abilityId) { return bindKeyAt(key, abilityId, 0); }

bool CAbilitySet::bindKeyAt(uint32_t key, uint32_t abilityId, uint32_t depth)
{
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
                mBindings[i] = mBindings[--mBindingCount];
                break;
            }
        }
        for (uint32_t i = 0; i < mBindingCount; ++i) {
            if (mBindings[i].mKey == key) {
                mBindings[i].mIndex = index;
                return true;
            }
        }
        if (mBindingCount < kMaxBindings)
            mBindings[mBindingCount++] = {key, index};
        return true;
    }
    if (depth >= kMaxLinkDepth)
        return false;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (CAbilitySet* linked = linkedSet(slot); linked && linked->bindKeyAt(key, abilityId, depth + 1))
            return true;
    }
    return false;
}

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

CAbility* CAbilitySet::findOwnAbility(uint32_t key) { return findOwnAbilityAt(key, 0); }

CAbility* CAbilitySet::findOwnAbilityAt(uint32_t key, uint32_t depth)
{
    for (uint32_t i = 0; i < mBindingCount; ++i) {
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

bool CAbilitySet::cancelAll(CAbility* except, bool force) { return cancelAllAt(except, force, 0); }

bool CAbilitySet::cancelAllAt(CAbility* except, bool force, uint32_t depth)
{
    // The definition flag that spares an ability an unforced cancel is not
    // read yet, so every running ability is cancelled with or without force.
    static_cast<void>(force);
    bool cancelled = false;
    for (uint32_t i = 0; i < mAbilityCount; ++i) {
        CAbility* ability = mAbilities[i];
        if (ability && ability != except && ability->isRunning() && ability->cancel())
            cancelled = true;
    }
    if (depth >= kMaxLinkDepth)
        return cancelled;
    for (uint32_t slot = 0; slot < kMaxLinkedSets; ++slot) {
        if (CAbilitySet* linked = linkedSet(slot); linked && linked->cancelAllAt(except, true, depth + 1))
            cancelled = true;
    }
    return cancelled;
}

void CAbilitySet::addLinkedSet(const WeakHandle& set)
{
    for (WeakHandle& slot : mLinkedSets) {
        if (!slot.resolve()) {
            slot = set;
            return;
        }
    }
}

void CAbilitySet::removeLinkedSet(const WeakHandle& set)
{
    for (WeakHandle& slot : mLinkedSets) {
        if (!slot.resolve())
            continue;
        if (slot.target() == set.target() && slot.serial() == set.serial()) {
            slot.reset();
            return;
        }
    }
}

} // namespace Kiv::Gameplay
