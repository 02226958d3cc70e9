#pragma once
// The store screens' global presenter: the store screen that is open now,
// if any, and how to close it. A screen that opens registers itself; one
// that closes by itself is forgotten. Frame thread only.
namespace Kiv::Solvane::StoreScreens {

struct OpenScreen {
    void* mpObject = nullptr;
    void (*mpClose)(void* object) = nullptr;
};

// Replaces the open screen (the previous one is only forgotten).
void setCurrent(const OpenScreen& screen);
bool hasCurrent();
// Forgets the screen when it is the open one.
void forget(const void* object);
// Closes the open screen and forgets it; nothing while none is open.
void closeCurrent();

} // namespace Kiv::Solvane::StoreScreens
