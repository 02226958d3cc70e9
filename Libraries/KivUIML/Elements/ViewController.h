#pragma once
// A view controller: the view a layout document describes, with the
// document's named elements. The view is made with the controller. Setting
// a layout moves the view's registration in the document manager to the
// layout's name and fills the view from that document; until documents are
// built into elements, filling clears the view and keeps the document, and
// a named element is made, as a child of the view, the first time it is
// asked for. A reload sends "UIML::ViewWillChange" and then
// "UIML::ViewChanged" to the view, with the controller as the data.
// Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/SortedKeyMap.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::UI {

class ActionElement;
class LayoutPage;
class ViewController;

// The view of a view controller: a layout node that knows its named
// elements by the FNV-1a hash of their names.
class ControllerView : public Kiv::Composite::LayoutNode {
public:
    ControllerView() = default;
    // Deletes the controller it was given (a page's view).
    ~ControllerView() override;

    // The element with the name hash; made (inactive flags untouched, owned
    // by the view) when the view has none yet.
    Kiv::Composite::LayoutNode* member(uint32_t nameHash);
    // The element when it exists, else null.
    Kiv::Composite::LayoutNode* existingMember(uint32_t nameHash) const;
    uint32_t memberCount() const { return uint32_t(mMembers.size()); }
    // Releases the layout and the children and forgets the named elements.
    void clearContent();

    ViewController* controller() const { return mpController; }

private:
    friend class ViewController;

    std::map<uint32_t, Kiv::Composite::LayoutNode*> mMembers;
    ViewController* mpController = nullptr;
    // Set when the view owns its controller.
    bool mbOwnsController = false;
};

// A named element of a view and the layout item it made.
struct NamedItem {
    BaseElement* mpElement = nullptr;
    Kiv::Composite::LayoutItem* mpItem = nullptr;
};

// Where a value pushed under a path goes: the element's member (by member
// key) on the item the element made, converted by the converter key.
struct ViewBinding {
    BaseElement* mpElement = nullptr;
    const Kiv::RTTI::ITypeInfo* mpType = nullptr;
    Kiv::Composite::LayoutItem* mpTarget = nullptr;
    uint32_t mMember = 0;
    uint32_t mConverter = 0;
};

class ViewController : public DocumentView, public EvaluationContext {
public:
    ViewController();
    // Unregisters from the document manager and deletes the view unless a
    // parent that owns it frees it.
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Unregisters the view, keeps the name, instantiates the document of
    // that name (null for an empty or missing one) and registers the view
    // under the name. Without a document manager the name is kept, the
    // view cleared and a markup error logged.
    void setLayout(const char* path);
    const std::string& layoutPath() const { return mLayoutPath; }
    ControllerView* getView() const { return mpView; }

    // Clears the view's content and keeps the document.
    void instantiate(const UIMLDocument* document);
    const UIMLDocument* document() const { return mpDocument; }
    // With a document: the before hook, "UIML::ViewWillChange", the
    // document of the layout name instantiated again, the after hook and
    // "UIML::ViewChanged". Nothing without a document.
    void reload() override;
    void forgetDocument(const UIMLDocument* document) override;
    const Kiv::Composite::Node* viewNode() const override;
    uint32_t instantiations() const { return mInstantiations; }

    // The evaluation context: null without a document root; else the root
    // page's own resources, then the document manager's global ones.
    BaseElement* findResource(uint32_t nameHash) const override;

    // The view deletes this controller when it is destroyed.
    void giveToView();

    // Records an item the element made: under the element's "mName" hash
    // (a reflected hashed-name member; 0 records no name) in the named
    // items, replacing an earlier entry, and, for a layout item element,
    // each of its bindings under its path. An item that is neither a layout
    // nor places a node records nothing.
    void registerItem(Kiv::Composite::LayoutItem* item, BaseElement* element);

    // Pushes the value to every binding of the name, in the order they were
    // recorded, through the member setters; a name "prefix/rest" then pushes
    // "rest" into the view the prefix's element embeds. Nothing while the
    // view waits for its deferred release.
    void setValue(const Kiv::Base::String& name, const void* value, const Kiv::RTTI::ITypeInfo* type);
    // The text as a String value, when there is a text and a document.
    void setStringValue(const char* name, const char* text);
    // The layout item of the named element, through embedded views for a
    // path; null when a name or prefix is unknown.
    Kiv::Composite::LayoutItem* findItemByPath(const Kiv::Base::String& name) const;
    // The layout of the named element's item; null when the name is not
    // registered or the item places a node.
    Kiv::Composite::Layout* findNamedEntry(const uint32_t* nameHash) const;
    const NamedItem* findNamedItem(uint32_t nameHash) const { return mNamedItems.find(nameHash); }

    // The handler of an event bound to an action element: the action made
    // for the event's target node (with the element's owner and the event)
    // is run on that node. Nothing without a target node or an action.
    void runEventAction(Kiv::Composite::Event& event, ActionElement* action);

    // Plays the action-sequence resource of the name hash on the node, for
    // the named element whose item's node it is (none when no entry has
    // it), with no triggering event; stopFirst stops the node's actions
    // first. False, and nothing runs, when the resource is missing or no
    // action sequence.
    bool playAction(Kiv::Composite::Node* node, uint32_t actionHash, bool stopFirst);

    // "UIML::Trigger", sent by a trigger element (the event's data): the
    // named element of the trigger's target runs its setter of the
    // trigger's method with the trigger's parameter. An unknown target, or
    // a view without a document, ignores it.
    void onTrigger(Kiv::Composite::Event& event, uint64_t userValue);

protected:
    virtual void onBeforeReload() {}
    virtual void onAfterReload() {}

private:
    friend class ControllerView;
    friend class LayoutPage;

    std::string mLayoutPath;
    ControllerView* mpView = nullptr;
    const UIMLDocument* mpDocument = nullptr;
    uint32_t mInstantiations = 0;
    // The page whose view this is, told when the controller goes.
    LayoutPage* mpPage = nullptr;
    SortedKeyMap<NamedItem> mNamedItems;
    SortedKeyMap<std::vector<ViewBinding>> mBindings;
};

} // namespace Kiv::UI
