#pragma once
// What groups, tab bars and markup elements need of any two-state control,
// without knowing its class. A toggle control answers each operation with
// its own operation of the same name. Frame thread only.
#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class ToggleGroup;

class Toggleable {
public:
    virtual ~Toggleable() = default;

    virtual bool isToggled() const = 0;
    virtual void setToggled(bool toggled, bool userInitiated) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setAcceptsFocus(bool on) = 0;
    virtual void setGroup(ToggleGroup* group) = 0;
    virtual void setStyleName(const char* name) = 0;
    virtual void setStyleId(uint32_t id) = 0;
    virtual void setIcon(const char* atlasPath, const char* imageName) = 0;
    virtual void setTurnOnOnly(bool on) = 0;
    // The node that group listeners attach to and that a group names as
    // the sender of its events.
    virtual void setUserData(Kiv::Composite::Node* node) = 0;
    virtual Kiv::Composite::Node* getUserData() const = 0;
};

} // namespace Kiv::UI
