/*
 * Fills the action table from fixed rows and resolves, reports and changes the key of each action.
 * The table holds ids, names and defaults; the live key is read from the client settings at each
 * query, so changing a key means writing a setting. Both binding sets are then rebuilt, since they
 * are made from the keys read at build time, and the changed ids go out on the client event bus.
 */
#include "Client/Modules/Controls/InputActions.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputHandlers.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Events/EventBus.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

int32_t currentKey(const InputMap::InputAction& action)
{
    return ClientSettings::getInt(action.mSettingName.c_str(), action.mDefaultKey);
}

} // namespace

void InputMap::publishKeyMapChange(const uint32_t& actionId)
{
    Kiv::Base::gClientEventBus.publish(kKeyMapChangedEvent, &actionId);
}

void InputMap::buildActionTable()
{
    for (const InputActions::Row& row : InputActions::kRows) {
        InputAction action;
        action.mId = row.mId;
        action.mName = InputHandlers::actionNameDelegate(row.mTextId);
        action.mDefaultKey = row.mDefaultKey;
        action.mSettingName = std::string(row.mpName) + "_key";
        // emplace keeps an entry that is already there. The table must be filled before the
        // binding sets are built, since an id absent here reads as unbound.
        mActions.emplace(row.mId, std::move(action));
    }
}

int32_t InputMap::getActionKey(const uint32_t& actionId) const
{
    const auto found = mActions.find(actionId);
    return found == mActions.end() ? InputActions::kUnbound : currentKey(found->second);
}

Kiv::Base::WString InputMap::getActionName(const uint32_t& actionId) const
{
    Kiv::Base::WString name;
    const auto found = mActions.find(actionId);
    if (found != mActions.end())
        found->second.mName(&name);
    return name;
}

bool InputMap::allActionsBound() const
{
    for (const auto& [id, action] : mActions) {
        if (currentKey(action) == InputActions::kUnbound)
            return false;
    }
    return true;
}

void InputMap::rebindAction(const uint32_t& actionId, int32_t key)
{
    const auto target = mActions.find(actionId);
    if (target == mActions.end())
        return;
    std::vector<uint32_t> changed;
    // Every holder loses the key before the target gets it. Giving 9 to dash while primary_ability
    // has its default 9 writes -1 to primary_ability_key, then 9 to dash_ability_key.
    for (const auto& [id, action] : mActions) {
        if (currentKey(action) != key)
            continue;
        ClientSettings::setInt(action.mSettingName.c_str(), InputActions::kUnbound);
        changed.push_back(id);
        publishKeyMapChange(changed.back());
    }
    if (currentKey(target->second) == key) {
        if (changed.empty())
            return;
    } else {
        ClientSettings::setInt(target->second.mSettingName.c_str(), key);
        changed.push_back(actionId);
    }
    // Must follow the settings writes: addKeyRow reads the keys back while it builds.
    registerMenuBindings();
    registerGameplayBindings();
    for (const uint32_t& id : changed)
        publishKeyMapChange(id);
}

void InputMap::resetActionKeys()
{
    for (const auto& [id, action] : mActions) {
        if (currentKey(action) != action.mDefaultKey)
            ClientSettings::setInt(action.mSettingName.c_str(), action.mDefaultKey);
    }
    registerMenuBindings();
    registerGameplayBindings();
    // Publishes the whole table, including actions that already had their default.
    for (const auto& [id, action] : mActions)
        publishKeyMapChange(id);
}

} // namespace Kiv::Solvane
