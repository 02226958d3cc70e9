#pragma once
// A text overlay (a counter of things left, say) on the plaque of the actor
// above the component: the component owns the widget and hands it to the
// actor's CPlaque as an attachment, which places and shows it. Gameplay
// blocks attach it with a text or a localised counter and change the text.
// Without a plaque nothing is shown. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Client/UI/TextOverlayWidget.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;
class CPlaque;

class CTextOverlayPlaqueAttachment : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;
    // The counter text's placeholder.
    static constexpr const char* kPlaceholder = "[VAR1]";

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Slot 1 (the deferred destroy sweep): the widget leaves the plaque.
    static void detach(Component* component);
    // The first among the actor's direct children, or null.
    static CTextOverlayPlaqueAttachment* of(const Component* actor);

    // Sets the widget up with the style and the key's localised text, then
    // hands it to the plaque.
    void attachText(const char* key, int32_t style);
    // The same with the counter text of the number.
    void attachCounter(const char* key, int64_t number, int32_t style);
    // The key's localised text with its first "[VAR1]" replaced by the
    // number.
    void setCounterText(const char* key, int64_t number);
    // The key's localised text (empty when missing).
    void setText(const char* key);
    void setTextStyle(uint32_t style) { mWidget.setTextStyle(style); }
    void setBadgeStyle(uint32_t style) { mWidget.setBadgeStyle(style); }

    // The plaque of the actor above the component, or null.
    CPlaque* plaque() const;

    TextOverlayWidget mWidget;
};

// The localised text of the key with its first "[VAR1]" replaced by the
// number in decimal; unchanged without the placeholder.
Kiv::Base::WString counterText(const char* key, int64_t number);

} // namespace Kiv::Gameplay
