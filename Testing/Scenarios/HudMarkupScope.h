#pragma once
// The markup the client game's start-up installs before its HUD is built,
// for scenarios whose world mounted the build's packed data: the document
// manager, the game's theme, the markup's own types and the game's tags and
// the shipped English texts (the composite library, started first, holds the
// posted-task list). Everything made here is
// put back when the scope goes. Test support only.

namespace Kiv::Testing {

class HudMarkupScope {
public:
    HudMarkupScope();
    ~HudMarkupScope();
    HudMarkupScope(const HudMarkupScope&) = delete;
    HudMarkupScope& operator=(const HudMarkupScope&) = delete;

    // False when the document manager or the theme could not be made.
    bool ok() const { return mbOk; }

private:
    bool mbOk = false;
};

} // namespace Kiv::Testing
