/*
 * Collects atlas elements as children, then passes their paths to one cache node when the layout
 * is made. The children stay owned by this element and are only read at that point.
 */
#include "KivUIML/Elements/AtlasCacheElement.h"

#include "KivComposite/Nodes/AtlasCacheNode.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Elements/AtlasElement.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

const Kiv::RTTI::ITypeInfo* AtlasCacheElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AtlasCacheElement>(); }

AtlasCacheElement::~AtlasCacheElement()
{
    for (AtlasElement* atlas : mAtlases)
        delete atlas;
}

bool AtlasCacheElement::addChild(BaseElement* child)
{
    const Kiv::RTTI::ITypeInfo* type = child ? child->getTypeInfo() : nullptr;
    // The kind is tested before the static_cast below, which checks nothing itself. A refused
    // child is not stored, so the destructor will not delete it.
    if (!type || !type->isKindOf(Kiv::RTTI::typeOf<AtlasElement>()))
        return false;
    mAtlases.push_back(static_cast<AtlasElement*>(child));
    return true;
}

C::LayoutItem* AtlasCacheElement::createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem)
{
    auto* node = new C::AtlasCacheNode();
    static_cast<C::Node*>(node)->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (!item) {
        // No parent took the node, so it is destroyed here; the settings and paths below are
        // applied only to a node that was placed.
        C::deleteNode(node);
        return nullptr;
    }
    setupLayoutItem(view, node);
    node->setBudget(kBudgetSeconds);
    node->setDelay(kDelaySeconds);
    for (const AtlasElement* atlas : mAtlases)
        node->addAtlas(atlas->mPath.c_str());
    return item;
}

} // namespace Kiv::UI
