#pragma once
// The input map's thirteen keyboard actions: ids, setting names, default
// keys and display-name text ids, in the order the table is filled. A key
// lives in the current player's section of the user settings under
// "<action>_key"; -1 means unbound.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::InputActions {

inline constexpr uint32_t kAttack = Kiv::Base::hashFnv1a("ATTACK");
inline constexpr uint32_t kSpecial = Kiv::Base::hashFnv1a("SPECIAL");
inline constexpr uint32_t kTool = Kiv::Base::hashFnv1a("TOOL");
inline constexpr uint32_t kDash = Kiv::Base::hashFnv1a("DASH");
inline constexpr uint32_t kNavigateUp = Kiv::Base::hashFnv1a("NAVIGATE_UP");
inline constexpr uint32_t kNavigateLeft = Kiv::Base::hashFnv1a("NAVIGATE_LEFT");
inline constexpr uint32_t kNavigateDown = Kiv::Base::hashFnv1a("NAVIGATE_DOWN");
inline constexpr uint32_t kNavigateRight = Kiv::Base::hashFnv1a("NAVIGATE_RIGHT");
inline constexpr uint32_t kRunDetails = Kiv::Base::hashFnv1a("RUN_DETAILS");
inline constexpr uint32_t kScrollLeft = Kiv::Base::hashFnv1a("SCROLL_LEFT");
inline constexpr uint32_t kScrollRight = Kiv::Base::hashFnv1a("SCROLL_RIGHT");
inline constexpr uint32_t kOpenScreen = Kiv::Base::hashFnv1a("OPEN_SCREEN");
inline constexpr uint32_t kInteract = Kiv::Base::hashFnv1a("INTERACT");

// The intents the keyboard provider answers beside the actions.
inline constexpr uint32_t kSelect = Kiv::Base::hashFnv1a("SELECT");
inline constexpr uint32_t kBack = Kiv::Base::hashFnv1a("BACK");
inline constexpr uint32_t kPause = Kiv::Base::hashFnv1a("PAUSE");
inline constexpr uint32_t kNews = Kiv::Base::hashFnv1a("NEWS");
inline constexpr uint32_t kMove = Kiv::Base::hashFnv1a("MOVE");

inline constexpr int32_t kUnbound = -1;

struct Row {
    const char* mpName;
    uint32_t mId;
    int32_t mDefaultKey;
    uint32_t mTextId;
};

inline constexpr Row kRows[] = {
    {"primary_ability", kAttack, 9, 0xc32f77ae},
    {"special_ability", kSpecial, 4, 0xc8c01497},
    {"tool_ability", kTool, 16, 0xa825dd96},
    {"dash_ability", kDash, 75, 0xbb214b7a},
    {"movement_up", kNavigateUp, 22, 0x5a6a2d16},
    {"movement_left", kNavigateLeft, 0, 0x3866e2da},
    {"movement_down", kNavigateDown, 18, 0x8fc40fbf},
    {"movement_right", kNavigateRight, 3, 0x8cb1f307},
    {"run_details", kRunDetails, 63, 0xa7715e2d},
    {"scroll_left", kScrollLeft, 5, 0xa901c772},
    {"scroll_right", kScrollRight, 6, 0x4683293f},
    {"open_screen", kOpenScreen, 17, 0x52a73808},
    {"interact", kInteract, 19, 0x4dfba08d},
};

static_assert(kAttack == 0x1cfb4ffd && kDash == 0xad102575 && kNavigateRight == 0xcf01980f &&
              kInteract == 0x3cf9f20f && kMove == 0xc2064154 && kBack == 0x074a6822);

} // namespace Kiv::Solvane::InputActions
