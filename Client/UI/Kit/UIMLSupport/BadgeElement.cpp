/*
 * Builds badge nodes and attaches topics to them through the three function pointers in gHooks,
 * the state both elements share. setNodeHooks has to run before a badge element is instantiated.
 * BadgeElement::createLayoutItem makes, scales and anchors the node, then hands it to the parent
 * element for placing. BadgeTopicElement::createLayoutItem works on a badge that is already
 * placed: it finds the node through the layout item it is given and calls the same topic hook.
 */
#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"

#include "Client/App/HostHooks.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

// The source name and line numbers passed to uimlLog. They are constants, so moving code in this
// file does not change what the log shows.
constexpr const char* kSource = "Games/Solvane/Client/UI/UIMLSupport/BadgeElement";
constexpr int kRefusedLine = 90;
constexpr int kNotABadgeLine = 114;
constexpr int kInvalidParentLine = 115;
constexpr int kNoNameLine = 121;
constexpr int kInvalidNameLine = 122;

// The number beside a name is what the topic hook receives after the cast to int32_t:
// "GREEN_CIRCLE" in markup arrives there as 2. Renumbering an entry changes the image id of
// existing markup.
constexpr GameEnumerator kBadgeImages[] = {{"RED_DIAMOND", 0},
                                           {"WHITE_DIAMOND", 1},
                                           {"GREEN_CIRCLE", 2},
                                           {"WHITE_CIRCLE", 3},
                                           {"BLUE_CIRCLE", 4}};

GameElementPointerType<BadgeTopicElement> sBadgeTopicElementPointerType("Kiv::Solvane::BadgeTopicElement*");
GameElementType<BadgeTopicElement, UI::BaseElement, &BadgeTopicElement::declareMembers> sBadgeTopicElementType(
    "Kiv::Solvane::BadgeTopicElement");
GameElementPointerType<BadgeElement> sBadgeElementPointerType("Kiv::Solvane::BadgeElement*");
GameElementType<BadgeElement, UI::LayoutItemElement, &BadgeElement::declareMembers, kBadgeElementTag>
    sBadgeElementType("Kiv::Solvane::BadgeElement");
GameEnumHolderType<BadgeWidget::BadgeImage> sBadgeImageHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::BadgeWidget::BadgeImage>");
GameEnumType<BadgeWidget::BadgeImage, kBadgeImages> sBadgeImageType("Kiv::Solvane::BadgeWidget::BadgeImage");

// All null until setNodeHooks, which replaces the three together.
BadgeElement::NodeHooks gHooks{nullptr, nullptr, nullptr};

const char* elementTypeName(const UI::BaseElement* element)
{
    // A null element or one without type info gives "(none)", so the result can go straight to a
    // %s in the log calls.
    const R::ITypeInfo* type = element ? element->getTypeInfo() : nullptr;
    return type ? type->getName() : "(none)";
}

void logRefused(const UI::BaseElement* parent)
{
    UI::uimlLog(Kiv::Base::kLogError, kSource, kRefusedLine, "Failed to add Badge to parent %s",
                elementTypeName(parent));
}

} // namespace

// The badge puts its centre on its parent's point.
BadgeElement::BadgeElement() { mAlignment.mValue = int32_t(C::ALIGN_CENTER); }

const R::ITypeInfo* BadgeElement::getTypeInfo() const { return &sBadgeElementType; }
const R::ITypeInfo* BadgeTopicElement::getTypeInfo() const { return &sBadgeTopicElementType; }

void BadgeElement::setNodeHooks(const NodeHooks& hooks) { gHooks = hooks; }

void BadgeElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = BadgeElement;
    registerGameMember(descriptor, &E::mTopic, "mTopic");
    registerGameMember(descriptor, &E::mOffset, "mOffset");
    registerGameMember(descriptor, &E::mScale, "mScale");
    // The item's own point again, read as an alignment name.
    registerGameMember<UI::UIMLProperty<C::Alignment>>(descriptor, UI::elementMemberOffset(&E::mAlignment),
                                                       "mAlignment");
    registerGameMember(descriptor, &E::mRefAlignment, "mRefAlignment");
    registerGameMember(descriptor, &E::mImage, "mImage");
    registerGameMember(descriptor, &E::mAlwaysVisible, "mAlwaysVisible");
}

C::LayoutItem* BadgeElement::createLayoutItem(UI::ViewController* view, UI::BaseElement* parent,
                                              C::LayoutItem* parentItem)
{
    // All three hooks are checked before the first is called, so no node is made that could not be
    // anchored or given a topic. Nothing has to be freed on the early return below.
    C::LayoutNode* badge = gHooks.mpCreate && gHooks.mpSetAnchoring && gHooks.mpAddTopic ? gHooks.mpCreate() : nullptr;
    if (!badge) {
        logRefused(parent);
        return nullptr;
    }
    // 1. Owned by its parent once placed.
    badge->setFlag(C::kNodeOwnedByParent, true);
    // 2. The scale.
    const float scale = readMember(mScale, view);
    // The world transform is invalidated only when the scale really changes: a node already at 1
    // by 1 with mScale at 1 is left alone.
    if (badge->mScale.x != scale || badge->mScale.y != scale) {
        badge->mScale = {scale, scale};
        badge->invalidateWorldTransform();
    }
    // 3. The anchoring.
    const Kiv::Math::Vector2 offset = readMember(mOffset, view);
    // The badge's own point is the alignment inherited from the layout item element, so it is
    // resolved by effectiveAlignment; the parent's point is a member of this class and is read
    // like the others.
    const int32_t alignment = UI::effectiveAlignment(mAlignment, view);
    const int32_t reference = int32_t(readMember(mRefAlignment, view));
    // Anchored before the parent places it, because the anchoring counts from the badge's next
    // layout on.
    gHooks.mpSetAnchoring(badge, alignment, reference, offset.x, offset.y);
    // 4. Its own topic, when given.
    if (!mTopic.isEmpty()) {
        const auto topic = readMember(mTopic, view);
        gHooks.mpAddTopic(badge, int32_t(readMember(mImage, view)), topic);
        traceLine("badge follows \"%s\"", topic.c_str());
    }
    // 5-7. Placed and set up, or refused and deleted.
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, badge, this) : nullptr;
    // A null parent ends here too and is logged as "(none)". Until addChildItem returns an item no
    // parent owns the badge, so this method has to delete it.
    if (!item) {
        logRefused(parent);
        C::deleteNode(badge);
        return nullptr;
    }
    // Runs only for a placed badge, so a refused one is never set up.
    setupLayoutItem(view, badge);
    return item;
}

void BadgeTopicElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = BadgeTopicElement;
    registerGameMember(descriptor, &E::mName, "mName");
    registerGameMember(descriptor, &E::mImage, "mImage");
}

C::LayoutItem* BadgeTopicElement::createLayoutItem(UI::ViewController* view, UI::BaseElement* parent,
                                                   C::LayoutItem* parentItem)
{
    // The null checks come first because isKindOf needs type info to be called on. As it tests the
    // kind and not the exact type, an element type derived from BadgeElement also passes.
    if (!parent || !parent->getTypeInfo() || !parent->getTypeInfo()->isKindOf(&sBadgeElementType)) {
        UI::uimlLog(Kiv::Base::kLogError, kSource, kNotABadgeLine, "Failed to add BadgeTopicElement to parent %s",
                    elementTypeName(parent));
        UI::uimlLog(Kiv::Base::kLogError, kSource, kInvalidParentLine, "Invalid parent.");
        return nullptr;
    }
    // Tested after the parent, so an element with both mistakes logs only the wrong parent.
    if (mName.isEmpty()) {
        UI::uimlLog(Kiv::Base::kLogError, kSource, kNoNameLine, "Failed to add BadgeTopicElement to parent %s",
                    elementTypeName(parent));
        UI::uimlLog(Kiv::Base::kLogError, kSource, kInvalidNameLine, "Invalid topic name.");
        return nullptr;
    }
    // Without a parent item, or with an item that has no node, the topic is dropped with no log
    // line.
    C::Node* badge = parentItem ? parentItem->getNode() : nullptr;
    if (badge && gHooks.mpAddTopic)
        gHooks.mpAddTopic(badge, int32_t(readMember(mImage, view)), readMember(mName, view));
    // Null is the result on success as well, since a topic has no layout item; a caller cannot
    // tell from it whether the topic was added.
    return nullptr;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeElement>() { return &Kiv::Solvane::sBadgeElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeTopicElement>() { return &Kiv::Solvane::sBadgeTopicElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::BadgeWidget::BadgeImage>() { return &Kiv::Solvane::sBadgeImageType; }
// The property that holds an image has a type object separate from that of the enum itself, so
// each needs its own typeOf.
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::BadgeWidget::BadgeImage>>()
{
    return &Kiv::Solvane::sBadgeImageHolderType;
}
} // namespace Kiv::RTTI
