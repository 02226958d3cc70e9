#pragma once
// Small markup pieces the element tests share: an action element that counts
// the actions asked of it, a parent element that can refuse its children, a
// document the test owns, and styles built from (property, value) pairs.
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace Kiv::UI::Testing {

// Builds no action; counts how often one was asked for.
struct CountingAction : public ActionElement {
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController*, BaseElement*, Kiv::Composite::Node*,
                                         Kiv::Composite::Event*) override
    {
        ++mBuilt;
        return nullptr;
    }
    int mBuilt = 0;
};

// Places children as a layout node does, or refuses them all.
struct RefusingParent : public LayoutNodeElement {
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override
    {
        return mbRefuse ? nullptr : LayoutNodeElement::addChildItem(view, parentItem, node, child);
    }
    bool mbRefuse = false;
};

// A document over the root: the root and its subtree go with it.
struct OwnedDocument {
    explicit OwnedDocument(BaseElement* root) { mDocument.mpRoot = root; }
    UIMLDocument mDocument;
};

using StyleValues = std::initializer_list<std::pair<const char*, const char*>>;

// A style of the key whose setters hold the values (read into the style's
// setter map).
std::unique_ptr<StyleElement> makeStyle(const char* key, StyleValues values);
// Adds a state of the name with its own setters to the style.
void addStyleState(StyleElement& style, const char* name, StyleValues values);

} // namespace Kiv::UI::Testing
