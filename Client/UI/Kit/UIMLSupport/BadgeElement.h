#pragma once
// The markup elements of badges. "Badge" places a notice badge on its
// parent: the badge's point "mAlignment" (the centre unless given) on the
// parent's point "mRefAlignment" (top right unless given), moved by
// "mOffset", scaled by "mScale", following the topic "mTopic" under the
// image id "mImage" when a topic is given. Each "BadgeTopic" child adds a
// topic under its own image id; a later topic of an image id replaces the
// earlier. The values are read once, when the badge is made; neither
// element has setters. "mAlwaysVisible" is kept but not passed on. The kit
// does not link the HUD's views, so the game registers the badge's node
// hooks with its markup types; without them a badge is refused with a log
// line.
#include "Client/UI/Kit/BadgeWidget.h"
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

class BadgeElement : public Kiv::UI::LayoutItemElement {
public:
    struct NodeHooks {
        // A new hidden badge with no topic.
        Kiv::Composite::LayoutNode* (*mpCreate)();
        // Places the badge's own point on its parent's point, moved by the
        // offset, from its next layout on.
        void (*mpSetAnchoring)(Kiv::Composite::Node* badge, int32_t alignment, int32_t reference, float offsetX,
                               float offsetY);
        // Follows a topic under an image id; false for another node.
        bool (*mpAddTopic)(Kiv::Composite::Node* badge, int32_t image, const Kiv::Base::String& topic);
    };
    static void setNodeHooks(const NodeHooks& hooks);

    BadgeElement();

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The badge's members in registration order.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Makes the badge and has the parent place it; a parent that refuses it
    // is logged and the badge deleted.
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    MarkupProperty<Kiv::Base::String> mTopic;
    MarkupProperty<Kiv::Math::Vector2> mOffset{Kiv::Math::Vector2{0.0f, 0.0f}};
    MarkupProperty<float> mScale{1.0f};
    MarkupProperty<Kiv::Composite::Alignment> mRefAlignment{Kiv::Composite::Alignment(10)};
    MarkupProperty<BadgeWidget::BadgeImage> mImage{BadgeWidget::RED_DIAMOND};
    MarkupProperty<bool> mAlwaysVisible{false};
};

// A further topic of the badge it is written in; it makes no node of its
// own. A parent other than a badge, or a topic without a name, is logged
// and adds nothing.
class BadgeTopicElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Adds the topic to the parent badge; always null.
    Kiv::Composite::LayoutItem* createLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    MarkupProperty<BadgeWidget::BadgeImage> mImage{BadgeWidget::RED_DIAMOND};
    MarkupProperty<Kiv::Base::String> mName;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeTopicElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeWidget::BadgeImage>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::BadgeWidget::BadgeImage>>();
} // namespace Kiv::RTTI
