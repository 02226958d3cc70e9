#pragma once
// The binding sets as the rest of the program uses them: made, found,
// switched on and off and emptied by id, and fed with forwarded key and
// mouse events. Each does nothing (or answers null) without the binding
// registry. Frame thread only.
//
// A callback receives, after its own record, a pointer to the Binding that
// fired and a pointer to the InputEvent. A callback must not add or remove
// bindings, groups or callbacks of the set that is running.
#include <cstdint>

namespace Kiv::Input {

class BindingSet;

// An empty, inactive set with that id; null when the registry is full (a
// Warning is logged) or absent.
BindingSet* createBindingSet(uint32_t id);
// The first set with that id.
BindingSet* findBindingSet(uint32_t id);
void setBindingSetActive(uint32_t id, bool active);
// Empties the first set with that id; it stays registered and keeps its
// active flag.
void clearBindingSet(uint32_t id);

// A key event forwarded by the scene graph: runs through the key bindings of
// every active set whose trigger, source hash, key and modifiers match,
// while the keyboard device exists and a hardware keyboard is attached.
void dispatchKeyEvent(uint32_t trigger, uint32_t key, uint32_t sourceHash, uint64_t userValue, bool shift,
                      bool alt, bool control, bool command, float x, float y);
// The same for mouse buttons; this platform has no mouse, so nothing runs.
void dispatchMouseEvent(uint32_t trigger, uint32_t button, uint32_t sourceHash, uint64_t userValue, bool shift,
                        bool alt, bool control, bool command, float x, float y);

// The frame step's run of the active sets (after the devices are polled).
void runBindingSets();

} // namespace Kiv::Input
