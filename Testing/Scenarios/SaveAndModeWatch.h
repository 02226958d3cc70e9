/*
 * Registers itself on the game bus under its own address; the static handlers get that address
 * back as self and append to one list, which the owner reads directly and which nothing here
 * clears.
 */
#pragma once
// Notes the run's saves ("save") and game-mode switches ("switch <mode>")
// from the game bus, in order, while it lives.
#include "Common/Models/ProgressionStore.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct SaveAndModeWatch {
    SaveAndModeWatch()
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::ProgressionStore::kSaveGameState, &onSave);
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch);
    }
    // The bus knows this object by address, so it has to be unsubscribed before that address goes
    // away.
    ~SaveAndModeWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // A copy would have an address that was never subscribed.
    SaveAndModeWatch(const SaveAndModeWatch&) = delete;
    SaveAndModeWatch& operator=(const SaveAndModeWatch&) = delete;
    static void onSave(void* self, Kiv::Solvane::GameStateRecord*, int32_t, uint32_t)
    {
        static_cast<SaveAndModeWatch*>(self)->mNotes.push_back("save");
    }
    static void onSwitch(void* self, const char* mode)
    {
        static_cast<SaveAndModeWatch*>(self)->mNotes.push_back(std::string("switch ") + mode);
    }
    std::vector<std::string> mNotes;
};

} // namespace Kiv::Testing
