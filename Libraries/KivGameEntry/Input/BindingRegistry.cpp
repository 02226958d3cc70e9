#include "KivGameEntry/Input/BindingRegistry.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingCheck.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/InputEvent.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Kiv::Input {

namespace {

// Calls the group's callbacks, then the set's, each with the binding and the
// event. Records are copied before each call and positions are checked
// again after it, so a callback that breaks the rules by changing the
// running set cannot make this read freed memory.
void fire(BindingSet& set, uint32_t table, uint32_t groupIndex, const Binding& binding, const InputEvent& event) {
    for (std::size_t i = 0;; ++i) {
        BindingIdMap& map = set.getTable(table);
        if (groupIndex >= map.count() || i >= map.groupAt(groupIndex).mCallbacks.size()) {
            break;
        }
        const Callback callback = map.groupAt(groupIndex).mCallbacks[i];
        callback(&binding, &event);
    }
    for (std::size_t i = 0; i < set.getSetCallbacks().size(); ++i) {
        const Callback callback = set.getSetCallbacks()[i];
        callback(&binding, &event);
    }
}

// Table 1 and then table 0, groups in ascending id order, bindings in the
// order they were added: `check` decides for each whether it fires and
// fills the event it fires with.
template <typename Check>
void runSet(BindingSet& set, Check&& check) {
    for (uint32_t table : {1u, 0u}) {
        for (uint32_t group = 0; group < set.getTable(table).count(); ++group) {
            const std::vector<Binding>* bindings = &set.getTable(table).groupAt(group).mBindings;
            for (std::size_t index = 0; index < bindings->size(); ++index) {
                // The check only reads; the record is copied for the
                // callbacks, which may change the set: after them the group
                // is looked up again.
                InputEvent event;
                if (!check((*bindings)[index], event)) {
                    continue;
                }
                const Binding binding = (*bindings)[index];
                fire(set, table, group, binding, event);
                BindingIdMap& map = set.getTable(table);
                if (group >= map.count()) {
                    break;
                }
                bindings = &map.groupAt(group).mBindings;
            }
        }
    }
}

} // namespace

BindingRegistry::~BindingRegistry() {
    for (BindingSet* set : mSets) {
        delete set;
    }
}

BindingSet* BindingRegistry::create(uint32_t id) {
    if (mSets.size() >= kMaxSets) {
        KIV_LOG(Kiv::Base::kLogWarning, "Binding set 0x%08X not made: the registry holds %u sets already", id,
                kMaxSets);
        return nullptr;
    }
    if (mSets.size() == mSets.capacity()) {
        mSets.reserve(std::max<std::size_t>(mSets.capacity() * 2, mSets.size() + 1));
    }
    BindingSet* set = new BindingSet(id);
    mSets.push_back(set);
    return set;
}

BindingSet* BindingRegistry::find(uint32_t id) const {
    for (BindingSet* set : mSets) {
        if (set->getId() == id) {
            return set;
        }
    }
    return nullptr;
}

void BindingRegistry::runPolled() {
    const uint8_t modifiers = currentModifiers();
    // Sets switched on or off by a callback change from the next frame on.
    const uint32_t recorded = std::min<uint32_t>(count(), kMaxSets);
    uint64_t active = 0;
    for (uint32_t i = 0; i < recorded; ++i) {
        if (mSets[i]->isActive()) {
            active |= uint64_t{1} << i;
        }
    }
    for (uint32_t i = 0; i < recorded; ++i) {
        if ((active >> i & 1u) == 0) {
            continue;
        }
        runSet(*mSets[i], [modifiers](const Binding& binding, InputEvent& event) {
            return binding.mEventSource == 0 && checkPolledBinding(binding, modifiers, event);
        });
    }
}

void BindingRegistry::dispatch(const InputEvent& event, bool (*keep)()) {
    for (uint32_t i = 0; i < count() && keep(); ++i) {
        BindingSet& set = *mSets[i];
        if (!set.isActive()) {
            continue;
        }
        runSet(set, [&event](const Binding& binding, InputEvent& out) {
            if (static_cast<int32_t>(binding.mType) != event.mKind || binding.mTrigger != event.mTrigger ||
                binding.mEventSource != event.mEventSource || binding.mCode != event.mCode) {
                return false;
            }
            if ((binding.mType == BINDING_KEY || binding.mType == BINDING_MOUSE_BUTTON) &&
                !modifiersMatch(binding.mRequiredModifiers, binding.mAllowedModifiers, event.mModifiers)) {
                return false;
            }
            out = event;
            return true;
        });
    }
}

} // namespace Kiv::Input
