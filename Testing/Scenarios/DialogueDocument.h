#pragma once
// A small response-rules document for the response manager's tests and the
// "responses" scenario: a boss that taunts (retried while the speakers are
// busy), a hero's pickup call-out, an important announcer alarm, a call whose
// follow-up names a speaker nobody plays, a check that needs a transient
// fact, a note that remembers two facts, and a lucky roll.
namespace Kiv::Testing {

inline constexpr const char* kDialogueDocument = R"({
  "criteria": {
    "calm": {"name": "IsCalm", "fact": "Mood", "type": "string", "op": "=", "value": "Calm"},
    "lucky": {"name": "Lucky", "fact": "RandomRoll", "type": "number", "op": ">", "value": 50}
  },
  "events": {
    "taunt": {"event": "Taunt", "frequency": 0.5, "duration": 2}
  },
  "responses": {
    "taunt": {"name": "TauntLines", "lines": [
      {"type": "vo", "resource": "VO/Boss/Taunt", "caption": "Come closer.", "volume": 0.9}]},
    "pickup": {"name": "PickupLines", "lines": [{"type": "sound", "resource": "SFX/Pickup", "volume": 0.5}]},
    "alarm": {"name": "AlarmLines", "lines": [
      {"type": "vo", "resource": "VO/Announcer/Alarm", "caption": "Intruders!"}]},
    "call": {"name": "CallLines", "lines": [{"type": "vo", "resource": "VO/Hero/Call", "caption": "Anyone?"}]},
    "calm": {"name": "CalmLines", "lines": [{"type": "scene", "resource": "Scenes/Calm"}]},
    "lucky": {"name": "LuckyLines", "lines": [{"type": "sound", "resource": "SFX/Lucky"}]}
  },
  "rules": {
    "taunt": {"name": "Taunt", "event": "Taunt", "who": "Any", "response": "TauntLines"},
    "pickup": {"name": "Pickup", "event": "Pickup", "who": "Hero", "response": "PickupLines"},
    "alarm": {"name": "Alarm", "event": "Alarm", "response": "AlarmLines", "important": true},
    "call": {"name": "Call", "event": "Call", "who": "Hero", "response": "CallLines",
             "followup": {"event": "Reply", "who": "Ghost", "delay": 0.5}},
    "check": {"name": "Check", "event": "Check", "response": "CalmLines", "criteria": ["IsCalm"]},
    "note": {"name": "Note", "event": "Note", "context": [
      {"fact": "Noted", "type": "number", "value": 1, "for": 2},
      {"fact": "Forever", "type": "number", "value": 3}]},
    "lucky": {"name": "Lucky", "event": "Roll", "response": "LuckyLines", "criteria": ["Lucky"]}
  }
})";

} // namespace Kiv::Testing
