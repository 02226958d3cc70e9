#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <algorithm>
#include <vector>

namespace Kiv::UI {

namespace {

struct ListenerEntry {
    GlyphListener mpListener;
    void* mpContext;
    bool operator==(const ListenerEntry& other) const
    {
        return mpListener == other.mpListener && mpContext == other.mpContext;
    }
};

InputIntentProvider* gpIntentProvider = nullptr;
KeyboardIntentProvider* gpKeyboardProvider = nullptr;
bool gbGlyphsVisible = true;
std::vector<ListenerEntry> gListeners;

} // namespace

void setInputIntentProvider(InputIntentProvider* provider) { gpIntentProvider = provider; }

InputIntentProvider* getInputIntentProvider() { return gpIntentProvider; }

void setKeyboardIntentProvider(KeyboardIntentProvider* provider)
{
    if (provider == gpKeyboardProvider)
        return;
    if (gpKeyboardProvider)
        gpKeyboardProvider->setCurrent(false);
    gpKeyboardProvider = provider;
    if (provider)
        provider->setCurrent(true);
}

KeyboardIntentProvider* getKeyboardIntentProvider() { return gpKeyboardProvider; }

bool setGlyphsVisible(bool visible)
{
    if (visible == gbGlyphsVisible)
        return false;
    gbGlyphsVisible = visible;
    // A listener may remove itself while it is told.
    const std::vector<ListenerEntry> listeners = gListeners;
    for (const ListenerEntry& entry : listeners)
        entry.mpListener(entry.mpContext, visible);
    return true;
}

bool areGlyphsVisible() { return gbGlyphsVisible; }

void addGlyphListener(GlyphListener listener, void* context)
{
    const ListenerEntry entry{listener, context};
    if (listener && std::find(gListeners.begin(), gListeners.end(), entry) == gListeners.end())
        gListeners.push_back(entry);
}

void removeGlyphListener(GlyphListener listener, void* context)
{
    const ListenerEntry entry{listener, context};
    gListeners.erase(std::remove(gListeners.begin(), gListeners.end(), entry), gListeners.end());
}

} // namespace Kiv::UI
