#pragma once
// A radio-style set of toggles: at most one member is the current one, and
// every member's select-item event becomes one select-item event of the
// group (sent from the group node, passing up its ancestors), naming the
// current member and the index the member was added with. The group does
// not own its members. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Node/Node.h"

#include <cstdint>

namespace Kiv::UI {

class Toggleable;

class ToggleGroup : public Kiv::Composite::Node {
public:
    ToggleGroup() = default;
    // Lets the members go (as clear) and frees the list.
    ~ToggleGroup() override;

    // Appends the member, makes this its group and listens to its
    // user-data node with index as the event's index. A toggled newcomer
    // becomes current in a group without one and is untoggled in a group
    // that has one. A null toggle is ignored.
    void add(Toggleable* toggle, int32_t index);
    // Forgets the current member and lets every member go: no group, and
    // only this group's listener leaves its user-data node. The storage
    // stays.
    void clear();
    // An index outside the list only clears the current member. Otherwise
    // the member at index becomes current (the previous one untoggled, the
    // new one toggled when it was not), each with userInitiated.
    virtual void select(int32_t index, bool userInitiated);
    // The group's own select-item event for a member's.
    virtual void onMemberSelectItem(Kiv::Composite::Event& event, int32_t index);

    // Drops the member from the list (and as the current member) without
    // calling it; what a member does as it goes.
    void forget(const Toggleable* toggle);

    uint32_t count() const { return mMembers.count(); }
    Toggleable* member(uint32_t index) const { return index < mMembers.count() ? mMembers[index] : nullptr; }
    // The member's place in the list, -1 when it is not a member.
    int32_t indexOf(const Toggleable* toggle) const;
    Toggleable* current() const { return mpCurrent; }
    void setCurrent(Toggleable* toggle) { mpCurrent = toggle; }

private:
    Kiv::Base::Array<Toggleable*> mMembers;
    Toggleable* mpCurrent = nullptr;
};

} // namespace Kiv::UI
