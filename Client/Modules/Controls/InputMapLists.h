#pragma once
// The input map's listener lists in their declaration order, with the payload
// each raise passes. LIST(name, payload) declares one list; LISTS(name,
// count, payload) an array of count lists (the three mouse buttons).
//
// Payloads (pointers passed after the delegate's own address):
//   None      nothing
//   Byte      u8 (a gamepad slot, the back source, the new top context)
//   Int       i32
//   Vector    two f32 (a unit direction)
//   Stick     u8 slot, two f32 direction, f32 magnitude
//   Mouse     f32 x, f32 y, u8 modifiers, u64 value
//   Pointer   f32 x, f32 y, u8 modifiers, a pointer
//   Ability   i32 ability slot, the raising button (a pointer)
#define KIV_INPUT_MAP_LISTS(LIST, LISTS)                                                                             \
    LIST(mOnBack, Byte)                                                                                              \
    LIST(mOnPause, None)                                                                                             \
    LIST(mOnMenuRunDetails, None)                                                                                    \
    LIST(mOnRunDetails, None)                                                                                        \
    LIST(mOnMoveKeyHeld, Vector)                                                                                     \
    LISTS(mOnMouseButtonTriggered, 3, Mouse)                                                                         \
    LISTS(mOnMouseButtonHeld, 3, Mouse)                                                                              \
    LISTS(mOnMouseButtonReleased, 3, Mouse)                                                                          \
    LIST(mOnAttackTriggered, None)                                                                                   \
    LIST(mOnAttackHeld, None)                                                                                        \
    LIST(mOnSpecialTriggered, None)                                                                                  \
    LIST(mOnSpecialHeld, None)                                                                                       \
    LIST(mOnToolTriggered, None)                                                                                     \
    LIST(mOnToolHeld, None)                                                                                          \
    LIST(mOnDashTriggered, None)                                                                                     \
    LIST(mOnDashHeld, None)                                                                                          \
    LIST(mOnSlotSelect, Int)                                                                                         \
    LIST(mOnOpenScreen, None)                                                                                        \
    LIST(mOnInteract, None)                                                                                          \
    LIST(mOnPointerAction, Pointer)                                                                                  \
    LIST(mOnTouchAbilityPressed, Ability)                                                                            \
    LIST(mOnTouchAbilityHeld, Ability)                                                                               \
    LIST(mOnTouchAbilityReleased, Ability)                                                                           \
    LIST(mOnGamepadStickLeftTriggered, Stick)                                                                        \
    LIST(mOnGamepadStickLeftHeld, Stick)                                                                             \
    LIST(mOnGamepadStickLeftReleased, Stick)                                                                         \
    LIST(mOnGamepadStickLeftClickTriggered, Byte)                                                                    \
    LIST(mOnGamepadStickLeftClickHeld, Byte)                                                                         \
    LIST(mOnGamepadStickLeftClickReleased, Byte)                                                                     \
    LIST(mOnGamepadStickRightTriggered, Stick)                                                                       \
    LIST(mOnGamepadStickRightHeld, Stick)                                                                            \
    LIST(mOnGamepadStickRightReleased, Stick)                                                                        \
    LIST(mOnGamepadMenuButton, Byte)                                                                                 \
    LIST(mOnGamepadStickRightClickTriggered, Byte)                                                                   \
    LIST(mOnGamepadStickRightClickHeld, Byte)                                                                        \
    LIST(mOnGamepadStickRightClickReleased, Byte)                                                                    \
    LIST(mOnGamepadNoOpTriggered, Stick)                                                                             \
    LIST(mOnGamepadNoOpHeld, Stick)                                                                                  \
    LIST(mOnGamepadNoOpReleased, Stick)                                                                              \
    LIST(mOnGamepadFaceXTriggered, Byte)                                                                             \
    LIST(mOnGamepadFaceYTriggered, Byte)                                                                             \
    LIST(mOnGamepadFaceBTriggered, Byte)                                                                             \
    LIST(mOnGamepadFaceATriggered, Byte)                                                                             \
    LIST(mOnGamepadFaceXHeld, Byte)                                                                                  \
    LIST(mOnGamepadFaceYHeld, Byte)                                                                                  \
    LIST(mOnGamepadFaceBHeld, Byte)                                                                                  \
    LIST(mOnGamepadFaceAHeld, Byte)                                                                                  \
    LIST(mOnGamepadFaceXReleased, Byte)                                                                              \
    LIST(mOnGamepadFaceYReleased, Byte)                                                                              \
    LIST(mOnGamepadFaceBReleased, Byte)                                                                              \
    LIST(mOnGamepadFaceAReleased, Byte)                                                                              \
    LIST(mOnGamepadDpadLeftTriggered, Byte)                                                                          \
    LIST(mOnGamepadDpadTopTriggered, Byte)                                                                           \
    LIST(mOnGamepadDpadRightTriggered, Byte)                                                                         \
    LIST(mOnGamepadDpadBottomTriggered, Byte)                                                                        \
    LIST(mOnGamepadDpadLeftHeld, Byte)                                                                               \
    LIST(mOnGamepadDpadTopHeld, Byte)                                                                                \
    LIST(mOnGamepadDpadRightHeld, Byte)                                                                              \
    LIST(mOnGamepadDpadBottomHeld, Byte)                                                                             \
    LIST(mOnGamepadDpadLeftReleased, Byte)                                                                           \
    LIST(mOnGamepadDpadTopReleased, Byte)                                                                            \
    LIST(mOnGamepadDpadRightReleased, Byte)                                                                          \
    LIST(mOnGamepadDpadBottomReleased, Byte)                                                                         \
    LIST(mOnGamepadBumperLeftTriggered, Byte)                                                                        \
    LIST(mOnGamepadBumperRightTriggered, Byte)                                                                       \
    LIST(mOnGamepadTriggerLeftTriggered, Byte)                                                                       \
    LIST(mOnGamepadTriggerRightTriggered, Byte)                                                                      \
    LIST(mOnGamepadBumperLeftHeld, Byte)                                                                             \
    LIST(mOnGamepadBumperRightHeld, Byte)                                                                            \
    LIST(mOnGamepadTriggerLeftHeld, Byte)                                                                            \
    LIST(mOnGamepadTriggerRightHeld, Byte)                                                                           \
    LIST(mOnGamepadBumperLeftReleased, Byte)                                                                         \
    LIST(mOnGamepadBumperRightReleased, Byte)                                                                        \
    LIST(mOnGamepadTriggerLeftReleased, Byte)                                                                        \
    LIST(mOnGamepadTriggerRightReleased, Byte)                                                                       \
    LIST(mOnGamepadButtonOptionLeftTriggered, Byte)                                                                  \
    LIST(mOnGamepadButtonOptionLeftHeld, Byte)                                                                       \
    LIST(mOnGamepadButtonOptionLeftReleased, Byte)                                                                   \
    LIST(mOnGamepadButtonOptionRightTriggered, Byte)                                                                 \
    LIST(mOnGamepadButtonOptionRightHeld, Byte)                                                                      \
    LIST(mOnGamepadButtonOptionRightReleased, Byte)                                                                  \
    LIST(mOnGamepadButtonOKTriggered, Byte)                                                                          \
    LIST(mOnGamepadButtonOKHeld, Byte)                                                                               \
    LIST(mOnGamepadButtonOKReleased, Byte)                                                                           \
    LIST(mOnGamepadButtonBACKTriggered, Byte)                                                                        \
    LIST(mOnGamepadButtonBACKHeld, Byte)                                                                             \
    LIST(mOnGamepadButtonBACKReleased, Byte)                                                                         \
    LIST(mOnNavigateUp, None)                                                                                        \
    LIST(mOnNavigateDown, None)                                                                                      \
    LIST(mOnNavigateLeft, None)                                                                                      \
    LIST(mOnNavigateRight, None)                                                                                     \
    LIST(mOnContextChanged, Byte)                                                                                    \
    LIST(mOnTabScroll, Int)                                                                                          \
    LISTS(mOnPortraitSelect, 4, Int)
