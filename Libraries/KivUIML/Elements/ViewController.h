#pragma once
// A view controller: the view a layout document describes, with the
// document's named elements. The view is made with the controller. Setting
// a layout moves the view's registration in the document manager to the
// layout's name and instantiates that document: the layout items and nodes
// of its element tree are built under the view's root item, and the view
// keeps the named items, the bindings and the root's attributes. A named
// element that the document did not build is made, as a child of the view,
// the first time it is asked for. A reload sends "UIML::ViewWillChange" and
// then "UIML::ViewChanged" to the view, with the controller as the data.
// Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/SortedKeyMap.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Action;
class Updater;
} // namespace Kiv::Composite

namespace Kiv::UI {

class ActionElement;
class AttributeElement;
class Control;
class LayoutPage;
class ViewController;

// The view of a view controller: a layout node that knows its named
// elements by the FNV-1a hash of their names.
class ControllerView : public Kiv::Composite::LayoutNode {
public:
    ControllerView() = default;
    // Deletes the controller it was given (a page's view).
    ~ControllerView() override;

    // The node of the element with the name hash: the one the document
    // built under that name, else one made (inactive flags untouched,
    // owned by the view) the first time a name the document did not build
    // is asked for.
    Kiv::Composite::LayoutNode* member(uint32_t nameHash);
    // The same without making one: null when there is none.
    Kiv::Composite::LayoutNode* existingMember(uint32_t nameHash) const;
    uint32_t memberCount() const { return uint32_t(mMembers.size()); }
    // Releases the layout and the children and forgets the named elements.
    void clearContent();
    // The end of the view's own layout pass: the controller sizes and
    // places its host node.
    void onLayoutEnd() override;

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

// The item a view's document is built under; its node is the view. It
// leaves the view's own place in a parent layout alone: it measures
// nothing, expands both ways, and is empty once it has no view.
class ViewRootItem final : public Kiv::Composite::LayoutItem {
public:
    explicit ViewRootItem(Kiv::Composite::LayoutNode* view) : LayoutItem(0, 0), mpView(view) {}
    Kiv::Composite::LayoutSize sizeHint() const override { return Kiv::Composite::kLayoutZeroSize; }
    Kiv::Composite::LayoutSize minimumSize() const override { return Kiv::Composite::kLayoutZeroSize; }
    Kiv::Composite::LayoutSize maximumSize() const override { return Kiv::Composite::kLayoutZeroSize; }
    uint32_t expandingDirections() const override { return Kiv::Composite::kExpandHorizontal | Kiv::Composite::kExpandVertical; }
    Kiv::Composite::LayoutNode* getNode() const override { return mpView; }
    bool isEmpty() const override { return mpView == nullptr; }

    // Null once the view is gone.
    Kiv::Composite::LayoutNode* mpView;
};

// What a page root makes for the view it is instantiated into. Values
// pushed into the view go to the context's nested view first; this one
// has none.
class PageContext {
public:
    explicit PageContext(ViewController* view) : mpView(view), mpOwnerView(view) {}
    virtual ~PageContext() = default;
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    virtual ViewController* nestedViewController() const { return nullptr; }

    ViewController* mpView;
    ViewController* mpOwnerView;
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

    // Replaces the view's content by an instance of the document's root
    // (nothing for a null document or root): a pending updater goes, the
    // view, its layout, the page context and the tables are cleared; a page
    // root gives the view its title (its markup value resolved here), its
    // page context and its focus engine; the tree builder then makes the
    // items and nodes of the root's children under the root item, the
    // root's attribute children fill the attribute table and the host node
    // goes back into the view.
    void instantiate(const UIMLDocument* document);
    // A view built from a definition inside a document (a style's
    // template): out of the document manager's registrations, under the
    // layout name kDefinitionLayoutName, the root instantiated as above; the
    // view's document is the one that holds the root (its resources are
    // the view's). Never reloaded by the manager: the view that shows the
    // document rebuilds it.
    void instantiateDefinition(const UIMLDocument* document, BaseElement* root);
    static constexpr const char* kDefinitionLayoutName = "*From Def*";
    const UIMLDocument* document() const { return mpDocument; }
    BaseElement* rootElement() const { return mpRootElement; }
    Kiv::Composite::LayoutItem* rootItem() const { return mpRootItem; }
    const Kiv::Base::WString& title() const { return mTitle; }
    PageContext* pageContext() const { return mpPageContext; }
    // The root's attribute of that name hash, or null.
    AttributeElement* findAttribute(uint32_t nameHash) const;
    uint32_t attributeCount() const { return mAttributes.size(); }
    // The node an embedding element holds its own children in over this
    // view's document; made (owned by the controller) on first use.
    Kiv::Composite::LayoutNode* hostNode();
    Kiv::Composite::LayoutNode* existingHostNode() const { return mpHostNode; }
    // The pending updater that lays this view out again; withdrawn (and
    // deleted by the updater list) when the view is instantiated again or
    // destroyed. The updater clears it with null when it has run.
    void setUpdater(Kiv::Composite::Updater* updater) { mpUpdater = updater; }
    Kiv::Composite::Updater* updater() const { return mpUpdater; }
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
    // The push of one name already hashed (FNV-1a), to its bindings only:
    // no path is followed.
    void setValueByHash(uint32_t nameHash, const void* value, const Kiv::RTTI::ITypeInfo* type)
    {
        dispatchValue(nameHash, value, type);
    }
    // The text as a String value, when there is a text and a document.
    void setStringValue(const char* name, const char* text);
    // The layout item of the named element, through embedded views for a
    // path; null when a name or prefix is unknown.
    Kiv::Composite::LayoutItem* findItemByPath(const Kiv::Base::String& name) const;
    // The node of that item; null when there is none.
    Kiv::Composite::Node* findInstanceNode(const Kiv::Base::String& nameOrPath) const;
    // The layout of the named element's item; null when the name is not
    // registered or the item places a node.
    Kiv::Composite::Layout* findNamedEntry(const uint32_t* nameHash) const;
    const NamedItem* findNamedItem(uint32_t nameHash) const { return mNamedItems.find(nameHash); }
    // The node of the named element's item (the element registered last
    // under the hash); null for an unknown name or an item without a node.
    Kiv::Composite::LayoutNode* findNamedNode(uint32_t nameHash) const;
    // The control the named element of the view (a view controller's view,
    // as findMemberByHash takes it) made: for a progress bar element its
    // progress bar. Null for a null view, an unknown name, an element that
    // has made no item yet or an item whose node is no control. Nothing is
    // made for a name the document lacks.
    static Kiv::UI::Control* triggerNamed(Kiv::Composite::Node* view, const char* name);
    // The text of the view's text value resource of the name hash (a wide or
    // a plain text value) copied into text, as UTF-8 or wide; false, text as
    // it was, for a null view, a node that is no view controller's view, a
    // null hash, a missing resource, one that is no value element or one
    // whose value is no text.
    static bool getLabelText(Kiv::Composite::Node* view, const uint32_t* nameHash, std::string& text);
    static bool getLabelWideText(Kiv::Composite::Node* view, const uint32_t* nameHash, Kiv::Base::WString& text);

    // The handler of an event bound to an action element: the action made
    // for the event's target node (with the element's owner and the event)
    // is run on that node. Nothing without a target node or an action.
    void runEventAction(Kiv::Composite::Event& event, ActionElement* action);

    // "UIML::Trigger", sent by a trigger element (the event's data): the
    // named element of the trigger's target runs its setter of the
    // trigger's method with the trigger's parameter. An unknown target, or
    // a view without a document, ignores it.
    void onTrigger(Kiv::Composite::Event& event, uint64_t userValue);
    // "UIML::StyleAction": the event's data is an event action whose
    // element is resolved through this view when it has none yet; its action
    // runs on the event's target node. Unresolvable actions are dropped.
    void onStyleAction(Kiv::Composite::Event& event, uint64_t userValue);
    // The listener an event action binds: the stored value is the action
    // element, the user value the view it was bound through (only passed
    // on, never followed, so a node that outlives its view stays safe); the
    // action runs on the event's target node for the element's owner.
    static void runEventAction(uint64_t actionElement, Kiv::Composite::Event& event, uint64_t view);

    // The action resource of that name (an action sequence) played on the
    // named element's node; false when the element places no node, the
    // resource is no sequence or it builds no action. stopFirst stops the
    // node's actions before.
    bool runNamedAction(const uint32_t* itemHash, const uint32_t* actionHash, bool stopFirst);
    // The same action built for the named element's node but not run
    // (the caller owns it); null as runNamedAction fails.
    Kiv::Composite::Action* playActionOnNamed(const uint32_t* itemHash, const uint32_t* actionHash);
    // The action built for the node; null when none.
    Kiv::Composite::Action* playActionOnNode(Kiv::Composite::Node* node, const uint32_t* actionHash);
    // Builds the action resource for the node and runs it (stopping the
    // node's actions first when asked); false when nothing was built.
    bool playAction(Kiv::Composite::Node* node, const uint32_t* actionHash, bool stopFirst);

    // The reload hooks, run from outside when a view this one embeds has
    // changed.
    void layoutWillReload() { onBeforeReload(); }
    void layoutDidReload() { onAfterReload(); }

    // A layout replaced while the tree is being built: items the walk still
    // holds live inside it, so it goes back to the pool once the walk is
    // over (or with the view).
    void retireLayout(Kiv::Composite::Layout* layout);

protected:
    virtual void onBeforeReload() {}
    virtual void onAfterReload() {}
    // The end of each layout pass of the view.
    virtual void onAfterLayout() {}

private:
    friend class ControllerView;
    friend class LayoutPage;

    // The binding dispatch of a pushed value: the page context's nested
    // view first, then every binding of the hash; nothing while the view
    // waits for its deferred release.
    void dispatchValue(uint32_t nameHash, const void* value, const Kiv::RTTI::ITypeInfo* type);
    // Empties the tables the view's content fills and takes the host node
    // out of the view before the content goes.
    void clearTables();
    // Sizes the host node to the view and puts it into the view.
    void layoutContent();
    void releaseRetiredLayouts();
    void instantiateRoot(const UIMLDocument* document, BaseElement* root);

    std::string mLayoutPath;
    ControllerView* mpView = nullptr;
    ViewRootItem* mpRootItem = nullptr;
    Kiv::Base::WString mTitle;
    const UIMLDocument* mpDocument = nullptr;
    BaseElement* mpRootElement = nullptr;
    Kiv::Composite::LayoutNode* mpHostNode = nullptr;
    PageContext* mpPageContext = nullptr;
    SortedKeyMap<AttributeElement*> mAttributes;
    Kiv::Composite::Updater* mpUpdater = nullptr;
    uint32_t mInstantiations = 0;
    // The page whose view this is, told when the controller goes.
    LayoutPage* mpPage = nullptr;
    SortedKeyMap<NamedItem> mNamedItems;
    SortedKeyMap<std::vector<ViewBinding>> mBindings;
    std::vector<Kiv::Composite::Layout*> mRetiredLayouts;
};

} // namespace Kiv::UI
