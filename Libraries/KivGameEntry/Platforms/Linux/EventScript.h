#pragma once
// Event scripts: one event per line, "frame N: event args". Blank lines and
// lines starting with '#' are skipped. Arguments are separated by blanks; a
// double-quoted argument may hold blanks (\" and \\ inside quotes). Events:
//   background | foreground | expire | terminate
//   memory-warning [COUNT]
//   open-url URL            activity [URL]
//   call [incoming|outgoing] [connected] [ended]   (incoming when not said)
//   battery unknown|unplugged|charging|full|0..3 LEVEL
//   push-token TEXT         push-failed TEXT
//   remote-notification [alert=TEXT | alert-body=TEXT] [m=TEXT] [u=TEXT]
//   local-notification ID
//   advance-clock SECONDS   the notification centre's clock moves on (whole
//                           seconds); the reminders due are delivered
//   touch began|moved|stationary|ended|cancelled ID X Y [TAPS]
//   layout WIDTH HEIGHT
//   key down|up USAGE [began|changed|stationary|ended|cancelled]
//       a hardware key (USB HID usage 0..65535) is pressed (down: the press
//       begins, phase began) or let go (up: the press ends, phase ended);
//       the phase word overrides the press's phase. Attaches the keyboard.
//   text begin | text type TEXT | text return | text end
//       the user taps the topmost text field, types into the focused one,
//       presses return on it or dismisses the keyboard
//   keyboard-will-show X Y WIDTH HEIGHT     the keyboard's final frame (points)
//   pad connect ID CATEGORY VENDOR          a controller with the extended
//                                           profile, named ID by the script
//   pad disconnect ID
//   pad press ID ELEMENT 0|1                ELEMENT: buttonA, buttonB, buttonX,
//       buttonY, leftShoulder, rightShoulder, leftThumbstickButton,
//       rightThumbstickButton, buttonOptions, buttonMenu, buttonHome, dpadUp,
//       dpadRight, dpadDown, dpadLeft
//   pad stick ID left|right X Y             -1..1 each, y up
//   pad trigger ID left|right VALUE         0..1
//   share-done                              the user is done with the oldest
//                                           share sheet on screen
//   autoplay on|off                         a test's player device plays local
//                                           player 0 from this frame, or stops
//                                           (a build without one warns)
// Frame 0 runs during launch, before the application becomes active; frame
// N >= 1 runs before the tick of display refresh N. Events of one frame run
// in file order.
#include "KivGameEntry/Platforms/Linux/HostEvent.h"

#include <string>
#include <vector>

namespace Kiv::GameEntry {

// Parses one line into out. False, with the reason in error, for a line
// that is neither blank, a comment nor a valid event; blank and comment
// lines answer true with isEvent false.
bool parseEventLine(const std::string& line, HostEvent& out, bool& isEvent, std::string& error);

// Parses a whole script, sorted by frame (file order within a frame). False
// at the first bad line, with error "line N: reason".
bool parseEventScript(const std::string& text, std::vector<HostEvent>& out, std::string& error);

// Reads and parses a script file; error names the file and line.
bool loadEventScript(const std::string& path, std::vector<HostEvent>& out, std::string& error);

} // namespace Kiv::GameEntry
