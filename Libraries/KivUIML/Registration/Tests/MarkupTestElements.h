#pragma once
// Small markup pieces the element tests share: an action element that counts
// the actions asked of it, and a document the test owns.
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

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

// A document over the root: the root and its subtree go with it.
struct OwnedDocument {
    explicit OwnedDocument(BaseElement* root) { mDocument.mpRoot = root; }
    UIMLDocument mDocument;
};

} // namespace Kiv::UI::Testing
