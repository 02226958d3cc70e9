#pragma once
// A sound played by name: a Studio event path or a sound file. It can be
// written as a tag with the name as its text, or as the name alone where a
// sound is expected.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SoundElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The text between the tags is the source.
    bool setTextContent(const char* text) override;

    // The name to play; valid while the elements live.
    virtual const Kiv::Base::String& getSource() const { return mSource; }

    Kiv::Base::String mKey;
    Kiv::Base::String mSource;
    // The sound's share when a selector picks among its sounds.
    float mWeight = 1.0f;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement*>();
} // namespace Kiv::RTTI
