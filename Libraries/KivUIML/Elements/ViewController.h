#pragma once
// A view controller: the view a layout document describes, with the
// document's named elements. This is its least form: the document is not
// read yet, so the view is an empty layout node and a named element is
// made, as a child of the view, the first time it is asked for. Frame
// thread only.
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::UI {

// The view of a view controller: a layout node that knows its named
// elements by the FNV-1a hash of their names.
class ControllerView : public Kiv::Composite::LayoutNode {
public:
    ControllerView() = default;
    ~ControllerView() override = default;

    // The element with the name hash; made (inactive flags untouched, owned
    // by the view) when the view has none yet.
    Kiv::Composite::LayoutNode* member(uint32_t nameHash);
    // The element when it exists, else null.
    Kiv::Composite::LayoutNode* existingMember(uint32_t nameHash) const;
    uint32_t memberCount() const { return uint32_t(mMembers.size()); }

private:
    std::map<uint32_t, Kiv::Composite::LayoutNode*> mMembers;
};

class ViewController {
public:
    ViewController() = default;
    // Deletes the view unless a parent that owns it frees it.
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Records the document and makes the view when there is none.
    void setLayout(const char* path);
    const std::string& layoutPath() const { return mLayoutPath; }
    // Null before setLayout.
    ControllerView* getView() const { return mpView; }

private:
    std::string mLayoutPath;
    ControllerView* mpView = nullptr;
};

} // namespace Kiv::UI
