#pragma once
// What the input-glyph images ask: a process-wide input-intent provider
// (the current input-device kind and the intent of an action), a
// keyboard-intent provider, and the switch that shows or hides every glyph
// image, with the listeners it tells when it flips. Frame thread only.
#include <cstdint>

namespace Kiv::UI {

class InputIntentProvider {
public:
    static constexpr uint8_t kNoDevice = 255;

    virtual ~InputIntentProvider() = default;
    // The intent of an input action (by name hash).
    virtual int32_t intentOf(uint32_t actionHash) = 0;
    // The kind of the input device used last; kNoDevice when none.
    virtual uint8_t currentDeviceKind() const = 0;
    virtual bool isDeviceKind(uint8_t kind) const { return currentDeviceKind() == kind; }
};

class KeyboardIntentProvider {
public:
    virtual ~KeyboardIntentProvider() = default;
    // Told when it becomes, or stops being, the installed provider.
    virtual void setCurrent(bool current) { (void)current; }
};

// Replaces the installed provider; null removes it.
void setInputIntentProvider(InputIntentProvider* provider);
InputIntentProvider* getInputIntentProvider();
// Replaces the installed keyboard provider; the previous one is told it is
// no longer current, the new one that it is. Null removes it.
void setKeyboardIntentProvider(KeyboardIntentProvider* provider);
KeyboardIntentProvider* getKeyboardIntentProvider();

// The glyph-visibility switch (on at start). A different value is stored
// and every listener is called, in the order they were added; an equal
// value changes nothing. Answers whether the value changed.
bool setGlyphsVisible(bool visible);
bool areGlyphsVisible();
using GlyphListener = void (*)(void* context, bool visible);
// Adding a listener twice keeps one entry.
void addGlyphListener(GlyphListener listener, void* context);
void removeGlyphListener(GlyphListener listener, void* context);

} // namespace Kiv::UI
