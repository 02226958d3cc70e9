/*
 * Fills and empties a set's two tables and its own callbacks. Bindings and callbacks added under
 * one id in one table share a group, whichever comes first, so a binding that fires calls the
 * callbacks of its group.
 */
#include "KivGameEntry/Input/BindingSet.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Input/Binding.h"

namespace Kiv::Input {

bool BindingSet::addBinding(const Binding& binding, uint32_t table) {
    if (table >= kBindingTableCount) {
        KIV_LOG(Kiv::Base::kLogError, "Binding table %u does not exist", table);
        return false;
    }
    // Duplicates are kept: a binding added twice fires twice.
    mTables[table].findOrInsert(binding.mId).mBindings.push_back(binding);
    return true;
}

bool BindingSet::addCallback(uint32_t id, const Callback& callback, uint32_t table) {
    if (table >= kBindingTableCount) {
        KIV_LOG(Kiv::Base::kLogError, "Binding table %u does not exist", table);
        return false;
    }
    mTables[table].findOrInsert(id).mCallbacks.push_back(callback);
    return true;
}

void BindingSet::clear() {
    for (BindingIdMap& table : mTables) {
        table.clear();
    }
    mSetCallbacks.clear();
}

} // namespace Kiv::Input
