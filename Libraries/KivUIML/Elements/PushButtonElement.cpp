#include "KivUIML/Elements/PushButtonElement.h"

#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Core/StyleReaders.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Kiv::UI {

PushButtonElement::~PushButtonElement()
{
    delete mLabel;
    mLabel = nullptr;
    delete mIcon;
    mIcon = nullptr;
}

const Kiv::RTTI::ITypeInfo* PushButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PushButtonElement>(); }

const char* PushButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

namespace {

// A "width,height" pair into two limits; a text that does not read leaves
// them.
void readSizePair(const Kiv::Base::String* text, uint32_t& width, uint32_t& height)
{
    const Kiv::RTTI::ITypeInfo* pairType = markupTypeNamed("Kiv::Math::Vector2");
    Kiv::Math::Vector2 size{float(width), float(height)};
    if (!text || !pairType ||
        !assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, pairType, &size))
        return;
    width = uint32_t(std::max(0, truncateComponent(size.x)));
    height = uint32_t(std::max(0, truncateComponent(size.y)));
}

void readBounce(const Kiv::Base::String* text, ButtonStyle::Callback& callback, ButtonStyle::Callback bounce)
{
    bool on = false;
    if (text && assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, Kiv::RTTI::typeOf<bool>(), &on))
        callback = on ? bounce : nullptr;
}

} // namespace

void PushButtonElement::readStateStyle(Control& control, const StyleElement& style,
                                       const Kiv::Base::String& stateName, PushButtonStyle& entry,
                                       const Kiv::Base::String& prefix)
{
    // An empty value counts as missing.
    auto value = [&](const char* key) -> const Kiv::Base::String* {
        const Kiv::Base::String& found = findStyleValue(style, stateName.c_str(), (prefix + key).c_str());
        return found.empty() ? nullptr : &found;
    };
    readSizePair(value("Min"), entry.mMinWidth, entry.mMinHeight);
    readSizePair(value("Max"), entry.mMaxWidth, entry.mMaxHeight);
    // A sound names a theme alias or is a path itself.
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    const std::pair<const char*, std::string*> sounds[] = {{"SoundOnDown", &entry.mSoundOnDown},
                                                           {"SoundOnUp", &entry.mSoundOnUp},
                                                           {"SoundOnTrigger", &entry.mSoundOnTrigger}};
    for (const auto& [key, field] : sounds) {
        if (const Kiv::Base::String* text = value(key)) {
            const char* alias = theme ? theme->resource(text->c_str()) : nullptr;
            *field = alias ? alias : *text;
        }
    }
    readBounce(value("TriggeredBounce"), entry.mpPressed, &pressBounce);
    readBounce(value("ReleasedBounce"), entry.mpReleased, &releaseBounce);
}

} // namespace Kiv::UI

