/*
 * Keeps a text widget inside a component and lends it by pointer to the plaque of the actor above.
 * Text comes from a localisation key, optionally with a number put in, and is set before the
 * widget is handed over. The plaque is looked up anew for each attach and detach, and the detach
 * handler takes the pointer back.
 */
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cinttypes>
#include <cstdio>

namespace Kiv::Gameplay {

uint32_t CTextOverlayPlaqueAttachment::sTypeIndex = kNoTypeIndex;

namespace {

Kiv::Base::WString localised(const char* key)
{
    // A null or empty key gives an empty string without any lookup.
    return key && *key ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)).copy() : Kiv::Base::WString();
}

} // namespace

Kiv::Base::WString counterText(const char* key, int64_t number)
{
    Kiv::Base::WString text = localised(key);
    char digits[24];
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 bytes
    // hold any number.
    std::snprintf(digits, sizeof digits, "%" PRId64, number);
    // "Left: [VAR1]" with 3 becomes "Left: 3".
    text.replaceFirst(0, Kiv::Base::WString(CTextOverlayPlaqueAttachment::kPlaceholder), Kiv::Base::WString(digits));
    return text;
}

uint32_t CTextOverlayPlaqueAttachment::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CTextOverlayPlaqueAttachment>(registry, "CTextOverlayPlaqueAttachment",
                                                                                kDefaultCapacity);
    // The call carries no type index, so it stays right after the registration it belongs to.
    registry.setHandler(1, &CTextOverlayPlaqueAttachment::detach, false);
    return index;
}

CTextOverlayPlaqueAttachment* CTextOverlayPlaqueAttachment::of(const Component* actor)
{
    return actor ? findChild<CTextOverlayPlaqueAttachment>(actor) : nullptr;
}

CPlaque* CTextOverlayPlaqueAttachment::plaque() const { return CPlaque::ofOwner(this); }

void CTextOverlayPlaqueAttachment::detach(Component* component)
{
    auto* overlay = static_cast<CTextOverlayPlaqueAttachment*>(component);
    // The plaque was given the address of a member, so it must drop it before the component's
    // storage goes.
    if (CPlaque* plaque = overlay->plaque())
        plaque->removeAttachment(&overlay->mWidget);
}

void CTextOverlayPlaqueAttachment::attachText(const char* key, int32_t style)
{
    mWidget.setup(style, localised(key), 0);
    if (CPlaque* owner = plaque())
        owner->addAttachment(&mWidget);
}

void CTextOverlayPlaqueAttachment::attachCounter(const char* key, int64_t number, int32_t style)
{
    mWidget.setup(style, Kiv::Base::WString(), 0);
    setCounterText(key, number);
    if (CPlaque* owner = plaque())
        owner->addAttachment(&mWidget);
}

void CTextOverlayPlaqueAttachment::setCounterText(const char* key, int64_t number)
{
    // Builds the text from the key again, since the placeholder is already gone from the shown
    // text.
    mWidget.setText(counterText(key, number));
}

void CTextOverlayPlaqueAttachment::setText(const char* key) { mWidget.setText(localised(key)); }

} // namespace Kiv::Gameplay
