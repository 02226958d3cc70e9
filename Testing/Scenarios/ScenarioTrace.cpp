/*
 * Records a scenario's run as lines of text, judges the errors logged meanwhile, and holds the
 * table of scenarios that can be run. A log message enters through logged, which flattens it to
 * one line, appends it to mLines and, from error level upwards, settles it against the
 * expectations that expectError stored. That judgement is made at once and not revisited, so an
 * expectation has to be declared before its error is logged. Afterwards text gives the whole
 * trace, and unmetExpectations lists the declared errors that are still owed. nameOf replaces
 * object addresses, which differ between runs, with numbered names, so that traces can be
 * compared. allScenarios and findScenario stand apart from the trace's state and serve one
 * constant table.
 */
#include "Testing/Scenarios/ScenarioTrace.h"

#include "Testing/SourceTree.h"

#include <cstdio>
#include <utility>

namespace Kiv::Testing {

// Makes a log text comparable between machines: it becomes one line, and the build and source
// directories are replaced by fixed labels. Unlike flatText below, it keeps a trailing line feed
// as a trailing '|', so "x\n" gives "x|", and it takes a std::string, so there is no null case.
// Carriage returns pass through unchanged. The argument is left alone and the result is a new
// string.
std::string flatLogText(const std::string& text)
{
    // The work is done on a copy in two passes. The first keeps the length, one character out for
    // each one in. The second changes it, since a label is rarely as long as the directory it
    // replaces, so positions in the result don't correspond to positions in the argument.
    std::string out;
    // Each line feed becomes its own '|', so an empty line inside the text stays visible: "a\n\nb"
    // gives "a||b". A '|' that was already in the text can't be told from a converted one
    // afterwards.
    for (char c : text)
        out += c == '\n' ? '|' : c;
    // The build directory goes first because it may lie inside the source directory; in the other
    // order its paths would come out as "<source>/..." and "<build>" would no longer be found.
    // Both pairs deduce to std::string and const char*, which lets them share one braced list
    // although the labels differ in length. An empty root has to be skipped: find would match it
    // at every position and the replacing would never end. The search resumes where the label was
    // put; the labels hold no slash, so a root that begins with one isn't found inside them.
    for (const auto& [root, shown] : {std::pair{std::string(buildRoot()), "<build>"},
                                      std::pair{std::string(sourceRoot()), "<source>"}})
        for (size_t at = out.find(root); !root.empty() && at != std::string::npos; at = out.find(root, at))
            out.replace(at, root.size(), shown);
    // With source root "/w/kiv" and build root "/w/kiv/out", the text
    // "/w/kiv/out/a.log\n/w/kiv/b.txt" first becomes "/w/kiv/out/a.log|/w/kiv/b.txt", then
    // "<build>/a.log|/w/kiv/b.txt" and at last "<build>/a.log|<source>/b.txt". The roots are
    // compared as plain text, case included, so a path spelled differently from the root stays as
    // it was.
    return out;
}

// Joins the recorded lines into one string, in the order in which they were added. Every entry
// gets a line feed, the last one too, so the entries "a" and "b" give "a\nb\n", and a trace
// without entries gives an empty string rather than a lone line feed. Nothing is consumed: calling
// it in the middle of a run returns the lines so far, and a later call returns those and the newer
// ones.
std::string ScenarioTrace::text() const
{
    // Inside this function the local variable hides the method of the same name, so text below
    // means the string being built.
    std::string text;
    // Entries are written as they are, without escaping. One entry is one line of output only
    // while it holds no line feed itself; logged keeps to that by flattening its message first,
    // and any other code that adds to mLines has to do the same, or the line count no longer
    // matches the entry count.
    for (const std::string& entry : mLines)
        text += entry + "\n";
    // The string is built anew for each call and belongs to the caller, so it stays as it is when
    // more is logged later.
    return text;
}

namespace {

// Gives the word that logged puts into a trace line for a level. All results are string literals,
// so the pointer stays valid for the whole program and must not be freed. The words are part of
// the trace text: changing one changes every trace line that carries that level.
const char* levelName(Kiv::Base::LogLevel level)
{
    // The position in this array is the level's distance from kLogError. It therefore relies on
    // the levels from kLogError to kLogEmergency being consecutive, four in number and in this
    // order of rising severity. A level added between them needs its word added here at the same
    // place, otherwise the words after it shift and the last index leaves the array.
    static const char* const kNames[] = {"error", "critical", "alert", "emergency"};
    // Everything below error level shares this one word, however low the level is, so a trace
    // doesn't tell such levels apart. The test also has to come before the array access, since the
    // subtraction there would give a negative index for these levels. The threshold is the same
    // one that logged uses to decide whether a message is judged at all; the two belong together,
    // or a line could read "warning" and still count as an error.
    if (level < Kiv::Base::kLogError)
        return "warning";
    // kLogError gives index 0 and "error", the level two above it gives index 2 and "alert". A
    // value beyond kLogEmergency doesn't reach the array and is named like the highest known
    // level.
    return level <= Kiv::Base::kLogEmergency ? kNames[level - Kiv::Base::kLogError] : "emergency";
}

// Line feeds as '|', trailing ones dropped: one trace line per logged line.
std::string flatText(const char* text)
{
    // A null pointer is taken as an empty message, because building a std::string from null is
    // undefined behaviour. The caller's characters are copied, so the result doesn't depend on how
    // long the passed buffer lives.
    std::string flat = text ? text : "";
    // Trailing line ends have to go before the replacement below: done afterwards, a message
    // ending in a line feed would already end in '|' and nothing would be left to strip. The test
    // for an empty string comes first because back() on one is undefined; a message made of line
    // ends alone gets there, as "\r\n" loses both characters and ends up empty. Trailing spaces
    // are kept.
    while (!flat.empty() && (flat.back() == '\n' || flat.back() == '\r'))
        flat.pop_back();
    // Only line feeds are converted here. A carriage return inside the message stays, so
    // "a\r\nb\r\n" loses its last two characters above and then becomes "a\r|b". Changing the
    // characters in place through the reference keeps the length.
    for (char& c : flat)
        if (c == '\n')
            c = '|';
    // The result holds no line feed, which is what lets logged make exactly one trace line of it.
    // Paths are not shortened here, so directories in a message reach the trace as they were
    // logged.
    return flat;
}

} // namespace

// Takes one log message, adds one line to the trace and decides whether the message was to be
// expected. There are three outcomes: below error level the line is only recorded; an error that
// matches an open expectation is recorded as expected and uses up one count of it; any other error
// is recorded and also listed in mUndeclaredErrors. So every message shows up in mLines in the
// order of arrival, whatever the judgement, and one message never adds more than one line.
void ScenarioTrace::logged(Kiv::Base::LogLevel level, const char* text)
{
    // The flattened form is used for the trace line and for the comparison with the fragments
    // alike. An expected fragment therefore has to be written the way the trace shows it: a
    // message "load failed\nfile a" is matched by "failed|file", while a fragment with a line feed
    // in it can't match anything. A null text gives an empty string here, which contains none of
    // the non-empty fragments, so a null error counts as undeclared.
    const std::string flat = flatText(text);
    // Expectations cover errors only. A warning whose text contains an expected fragment takes
    // nothing from the count, so the expectation stays open until a message of error level or
    // above brings the fragment.
    if (level < Kiv::Base::kLogError) {
        // With the message "slow frame\n" this records "log warning: slow frame". The colon
        // follows the level directly, which is also the form of an undeclared error; only an
        // expected error has a mark in between.
        mLines.push_back(std::string("log ") + levelName(level) + ": " + flat);
        // Leaving here keeps warnings out of mUndeclaredErrors, which the end of the function
        // fills for whatever gets that far.
        return;
    }
    // Expectations are tried in the order of their declaration and the first fit takes the
    // message, not the closest one. Say "missing" and then "missing texture" are declared once
    // each: the error "missing texture a" uses up "missing", and a following "missing sound b"
    // finds only "missing texture", doesn't fit and is undeclared, while "missing texture" stays
    // unmet. Declared the other way round, both messages are accepted. So the more specific
    // fragment belongs first. The loop variable must be a reference, or the count would be lowered
    // on a copy.
    for (Expectation& expectation : mExpectations) {
        // A used-up expectation stays in the list with a count of 0 and is passed over here, so a
        // second declaration of the same fragment further down still gets its turn. The count test
        // also keeps the number from going below 0, which unmetExpectations depends on. The
        // fragment may stand anywhere in the message and is compared case by case, letter by
        // letter; the level word and the "log" prefix aren't part of what is searched.
        if (expectation.mCount > 0 && flat.find(expectation.mFragment) != std::string::npos) {
            // One message pays for one count. With a count of 2, two messages are accepted as
            // expected and the third is treated like an error nobody declared, even though its
            // text is the same. A message that contains the fragment twice still counts once.
            --expectation.mCount;
            // The mark "(expected)" goes into the trace text, so a change in what is declared
            // shows up there even when the logged messages are the same: "log error: no file"
            // turns into "log error (expected): no file".
            mLines.push_back(std::string("log ") + levelName(level) + " (expected): " + flat);
            // Stopping at the first fit is what ties one message to one expectation. Going on
            // would let a single error satisfy several overlapping fragments and would also reach
            // the lines below, recording it a second time as undeclared.
            return;
        }
    }
    // Reached by an error for which no expectation was open: nothing was declared, no fragment
    // fits, or the fitting ones are already used up. The line carries no mark that tells these
    // cases apart.
    mLines.push_back(std::string("log ") + levelName(level) + ": " + flat);
    // Stores a copy of the line just added, with its prefix and level, so the list can be shown
    // without looking back into the trace. It has to follow the push directly: back() means that
    // line only as long as nothing else has been added to mLines in between, and on an empty list
    // it would be undefined.
    mUndeclaredErrors.push_back(mLines.back());
}

// Announces that errors containing the fragment will be logged, count times in all. It has to be
// called before they arrive, because logged decides on arrival and doesn't go back to an error
// already listed as undeclared. Each call adds an entry of its own instead of raising an earlier
// one: "no file" with 1 and later "no file" with 2 accept three such errors together. There is no
// way here to take a declaration back; a call with 0 leaves the earlier ones as they are.
void ScenarioTrace::expectError(const std::string& fragment, int count)
{
    // Both conditions protect later steps, and a call that fails one is dropped without a message.
    // An empty fragment is found in every text, so it would accept any error at all and hide real
    // ones. A negative count would turn into a huge number in the conversion to size_t in
    // unmetExpectations, and a count of 0 has nothing to wait for. The fragment is copied into the
    // entry, so the caller's string may go away.
    if (count > 0 && !fragment.empty())
        mExpectations.push_back({fragment, count});
}

// Lists the declared errors that haven't been logged, one entry for each occurrence still owed, in
// the order of declaration. An empty result means that every expectation was used up completely.
// It reads the counts without changing them, so it may be called repeatedly; called before the run
// is over, it also reports errors that may still come.
std::vector<std::string> ScenarioTrace::unmetExpectations() const
{
    // Holds the fragments as they were declared, not whole log lines, since no message exists for
    // an error that didn't happen.
    std::vector<std::string> unmet;
    // The fragment is inserted as often as its remaining count says. With "late" declared 3 times
    // and logged once, the count is 2 and the result gets "late", "late"; an expectation with a
    // count of 0 inserts nothing and so needs no test of its own. The conversion to size_t is
    // sound because counts start above 0 in expectError and logged lowers only those above 0.
    for (const Expectation& expectation : mExpectations)
        unmet.insert(unmet.end(), size_t(expectation.mCount), expectation.mFragment);
    // The size of this list is the number of errors still owed, while the number of declarations
    // they belong to may be smaller, since one declaration can appear several times.
    return unmet;
}

// Gives an object a short name the first time it is asked for and the same name on every later
// call, so trace lines can speak of an object without printing its address. The pointer is only a
// key and is never dereferenced, which is why any type of object will do and why the object may
// already be gone. The prefix is "actor" for every object, whatever its type. The result refers to
// the string kept in mNames, so it must be copied if it is to outlive the trace.
const std::string& ScenarioTrace::nameOf(const void* object)
{
    // The address alone identifies the object. Nothing in this method forgets an entry, so an
    // object that is later created at an address seen before gets the name already stored for that
    // address. A null pointer is a key like any other and gets a number too.
    auto found = mNames.find(object);
    // Numbers follow the order in which objects are first named, not the order in which they were
    // created. With mNextNumber at 1, the first object asked about becomes "actor1" and the next
    // new one "actor2"; asking about the first again changes nothing. An additional nameOf call
    // early in a scenario therefore shifts the number of every object first named after it, and
    // with it the text of the trace. The counter moves only in this branch, so repeated questions
    // leave no gaps.
    if (found == mNames.end())
        found = mNames.emplace(object, "actor" + std::to_string(mNextNumber++)).first;
    // Both ways lead here with an iterator to a stored entry: either the one that find returned or
    // the one that emplace has just made and handed back as the first half of its result. That
    // spares a second search after the insertion.
    return found->second;
}

// Returns the one table of scenarios, the same object for every caller. It is handed out as a
// const reference, so nobody can add or reorder entries at run time, and pointers to its elements,
// such as those findScenario returns, stay valid until the program's statics are destroyed. The
// order is the order written here; findScenario depends on it only if two entries bear the same
// name, in which case the earlier one hides the later.
const std::vector<Scenario>& allScenarios()
{
    // As a static inside the function, the table is built at the first call, once even if several
    // threads arrive together, and doesn't depend on the order in which other files' globals are
    // set up. An entry holds its name, a description, the function that runs it and the one that
    // replays its recorded frames. Either function may be nullptr: "actor_lifecycle" has no
    // replay, and "pings-other-team" has only a replay, so both need a check before a call. The
    // descriptions are adjacent literals that the language joins without a separator, so each
    // piece needs its own space at the seam.
    static const std::vector<Scenario> scenarios = {
        {"actor_lifecycle",
         "actors from the standard archetype with timers, an update delegate and attribute changes, frame by frame",
         &runActorLifecycle, nullptr},
        {"navlock",
         "the navigation lock action replicated from a host world to two recording connections; its frames replay "
         "in a client world",
         &runNavLock, &replayNavLock},
        {"cast",
         "a host actor casts abilities sharing a charge of two and one with a private, gradually recharging charge",
         &runCast, &replayCast},
        {"buffs",
         "buffs on a host: stacking modes, decay, grow, server expiry and the buff actions with their packets",
         &runBuffs, &replayBuffs},
        {"session",
         "a host's game session: level logic events, the session and peer actions with their packet bytes, match "
         "ends and a mode switch; its frames replay in a client world",
         &runSession, &replaySession},
        {"queue",
         "a host actor queues four delayed ability requests in one frame, one waiting for its charge, and one for an "
         "ability it lacks",
         &runQueue, nullptr},
        {"modifiers",
         "a host applies the ability modifier, free-use, alias and buff-signal actions; its frames replay in a client "
         "world",
         &runModifiers, &replayModifiers},
        {"movement",
         "a server world on a floor mesh: paths, a blocker zone, a teleport, a jump, navigation locks and "
         "suspensions, with every packet checked; its frames replay in a client world",
         &runMovement, &replayMovement},
        {"prediction",
         "a client world: the local player's predicted requests, the answer blended in, a time-out, the "
         "local-prediction option and move corrections, with every packet checked; its requests replay in "
         "another client's world",
         &runPrediction, &replayPrediction},
        {"variables",
         "a host changes ability, actor, buff, level and team script variables of every value type, with their "
         "messages, events and packet bytes; its frames replay in a client world",
         &runVariables, &replayVariables},
        {"responses",
         "a level's response manager with a recording delegate and two responders: busy retries, important "
         "responses, follow-ups, remembered and transient facts and the random roll",
         &runResponses, nullptr},
        {"combat",
         "actors created with the server's ids and spawned, hit through their barrier, killed by an owned summon, "
         "revived and destroyed, with every packet checked; its frames replay in a client world",
         &runCombat, &replayCombat},
        {"content",
         "an ability and a buff built from behaviour blocks on a host: every block call, action and packet, the "
         "buff's end undoing its range and key changes; its frames replay in a client world",
         &runContent, &replayContent},
        {"effects",
         "a host's buff with a lasting attribute modifier, a scale and a resource change at its end, the level "
         "shader block in both forms, an owner-only flyout and a sound response, every packet checked; its frames "
         "replay in a client world",
         &runEffects, &replayEffects},
        {"branches",
         "the branching blocks of shots, level logic, buffs and abilities: suspended branches resumed and "
         "cancelled, a decision renewed, and the chosen list's time and length",
         &runBranches, nullptr},
        {"projectile",
         "a host's owner actor fires a projectile from its locator at a moving target: triggers, hits, the final "
         "detonation, the settling and the finish, with packets 32 and 35 checked; its frames replay in a client "
         "world",
         &runProjectile, &replayProjectile},
        {"triggers",
         "an actor walks through a polygon level trigger running a level logic and past a generic trigger that "
         "plays an ability; the same run as a client fires nothing",
         &runTriggers, nullptr},
        {"plan", "a chapter plan from the text fixture Fixtures/plan.txt with seed 1: the rooms, the modifiers offered and "
                 "every draw by stage",
         &runPlanSeed1, nullptr},
        {"plan_reseeded", "the same chapter plan with seed 2", &runPlanSeed2, nullptr},
        {"visibility",
         "a server world on a floor mesh with a wall and a bush: four actors of two teams, a 3 s reveal, every "
         "pass's visible-to changes and announcements, sent only to the observing player's connection; its frames "
         "replay in a client world",
         &runVisibility, &replayVisibility},
        {"progression",
         "a host hero's run and lifetime are captured into the store, saved as a compressed file, read back, "
         "applied to a fresh world and restored through gameplay actions",
         &runProgression, nullptr},
        {"match",
         "a headless match on a host, set up as the game sets it up: the level and its teams, two heroes and a "
         "monster; a cast fires a projectile whose hit runs the game's damage code, the monster dies credited to "
         "the hero, its buff ends and the match ends; its frames replay in a client world",
         &runMatch, &replayMatch},
        {"actorstate",
         "a host world with one remote player: the actor delegate's spawn kinds, deaths, hits and script flags; "
         "the server disables and enables a slot of the remote hero (the slot helper and one packet to its "
         "connection each time); a hero transforms twice; a capture point's state; its frames replay in the "
         "remote player's client",
         &runActorState, &replayActorState},
        {"damage",
         "the game's deal-damage blocks on a host: the amount rules, every field of the damage record they fill, "
         "the health left and the damage packets, in the host, pure-client and dedicated-server roles; its frames "
         "replay in a client world that drops the damage packet and reaches the host's health",
         &runDamage, &replayDamage},
        {"arena",
         "a host runs an arena challenge from the selection to its successful end with the generator seeded: the "
         "stage list, every draw, the level logics started, the stage-index writes and the analytics packets "
         "checked against their layouts; its frames replay in a client world, which raises the same events",
         &runArena, &replayArena},
        {"flexhex",
         "a host and two remote players vote between three run choices drawn from seeded pools: the pairs, the "
         "vote packets and analytics records checked against their layouts, the decision's buffs, removals and "
         "arena step; its frames replay in a client world that initialises its choices, counts and resets the vote",
         &runFlexHex, &replayFlexHex},
        {"ceremony",
         "a host's reward ceremony for one remote player: queued currencies and materials become currency buffs, "
         "statistic actions and the packet's counters, sent only to that player's connection and compared with "
         "the packet's layout; its frames replay in a client world that adds the artifacts and shows the ceremony",
         &runCeremony, &replayCeremony},
        {"playerinfo",
         "a host's player-info actions for one remote client: name, info fields, statistic increments, loadout and "
         "host player, every frame in hex checked against its layout; its frames replay in a client world",
         &runPlayerInfo, &replayPlayerInfo},
        {"hud",
         "a host with its own hero and a remote player executes the announcement and HUD actions: every event with "
         "its arguments, every frame against its layout and the peers reached; its frames replay in the remote "
         "player's client, whose world packets wait for the world sync",
         &runHud, &replayHud},
        {"hud-announcer",
         "a host with its own hero and a remote player on the shipped data: the game mode's level, teams and camps, "
         "the camps' and the storm's announcements, both heroes' deaths and revivals and a team counter, seen by the "
         "HUD model and the announcer ticked each frame (every banner shown with its texts and time, every clear, "
         "the flags and counters); its frames replay in the remote player's client, which shows the same",
         &runHudAnnouncer, &replayHudAnnouncer},
        {"text-tokens",
         "a level logic of the game's blocks raises a hero's health upgrade buff from 1 to 3 stacks: each frame the "
         "description's level token in its progression form and the health the upgrade gives; its frames replay in "
         "the peer's client",
         &runTextTokens, &replayTextTokens},
        {"narrative",
         "the story side on a host with one remote peer: scenes shown and closed with the level logics paused and "
         "resumed, a reward dialog, a talk to the nearest character starting its interaction's scene, a sound "
         "response held by the HUD until its sound stops; every frame the peer receives in hex; its frames replay "
         "in a client world",
         &runNarrative, &replayNarrative},
        {"hud-dialogue",
         "the story dialogue box on a host with one remote peer: the level logic's block starts a hero's line whose "
         "voice-over ends it, then a boss's line the host holds to skip; every 0.1 s what the box shows, its "
         "animations and sounds, and the frames in hex; its frames replay in the peer's client, whose box opens "
         "and closes with them",
         &runHudDialogue, &replayHudDialogue},
        {"hud-ceremony",
         "the in-game HUD's reward ceremony and run-choice popup on a host with two local heroes and a remote one: "
         "a Rewards screen's items, a boss's queued rewards and a narrative reward each play a ceremony (every 0.1 s "
         "the entries' alpha and place, the portrait events, the close and the ceremony's sound in the mix), a "
         "second ceremony while one plays is "
         "refused, and the run-choice offer's Confirm counts for local player 0 only; its frames replay in the "
         "remote hero's client, which plays its own boss ceremony",
         &runHudCeremony, &replayHudCeremony},
        {"hud-announce",
         "the announcement and reminder banners on a host with one remote peer: a reminder, a countdown banner "
         "with its sound that the reminder steps aside for, a reminder under it, a cancelled banner; every 0.125 s "
         "what both show, the done events and the frames in hex; its frames replay in the peer's client, whose "
         "banners follow them",
         &runHudAnnounce, &replayHudAnnounce},
        {"dropin",
         "drop-in bots on an online host: one human, then three bots join one by one with their team, name, "
         "loadout, flags, start buffs and hero-ready; a second human trims the next bot of the largest team and "
         "leaves; its frames replay in a client world",
         &runDropIn, &replayDropIn},
        {"hero-core",
         "the hero base buff on a host with one remote peer: companions and the hero tag, story-mode hits by mode "
         "kind, a dodge and an invulnerable hit, ranked-enemy call-outs second by second, revive tokens on a new "
         "room, the transition fade at 5 s and the buff's end; every frame the peer receives in hex; its frames "
         "replay in the peer's client world",
         &runHeroCore, &replayHeroCore},
        {"status-effects",
         "the status effects on a host with one remote peer: acid hits 0.2 s apart and at 0.6 s, heals with and "
         "without an amount and under an artifact, a pickup lockout, boss stuns and the Mirefang locks, the player "
         "stun on a boss and on a grunt, frost, flash freeze and slow, darkness pulses and its bonus, a light "
         "shell; every frame the peer receives in hex; its frames replay in the peer's client world",
         &runStatusEffects, &replayStatusEffects},
        {"perks",
         "the hero combat perks on a host with one remote peer and a fixed draw: criticals once per hit, lowered by "
         "the victim's defence; extra hits of a chain hit and a final strike; the recharge grant with and without "
         "the Utility modifier; two revive tokens against three lethal hits; the power-up flourish for 0.1 s and "
         "1.0 s; the mentor's departure; presentation lines and every frame the peer receives in hex; its frames "
         "replay in the peer's client world",
         &runPerks, &replayPerks},
        {"currency",
         "the currency buffs on a host with one remote peer: scrap under the Coffers cap and without it, the "
         "balance floor, dark coins with two modifiers and the tusk artifact, gated light coins, the debug "
         "artifacts twice; the statistics after each step and every frame the peer receives in hex; its frames "
         "replay in the peer's client world",
         &runCurrency, &replayCurrency},
        {"room-events",
         "the five room events on a host in a room's order 5, 1, 2, 3, 4 (a second transition out refused), with "
         "the transition logic's done events raised by hand; per frame the room state, the active event, the "
         "response counts, the events in raise order, the information lines and the peer's frames in hex; its "
         "frames replay in a client world",
         &runRoomEvents, &replayRoomEvents},
        {"chapter-loader",
         "the entry mode's chapter loader on a host: a loaded state of an ended run in chapter 2 resets the chapter "
         "and the room index, saves and switches to the home lair of the player's stage 0.1 s later, the switch "
         "frame in hex; its frames replay in a client world",
         &runChapterLoader, &replayChapterLoader},
        {"roomwaves",
         "a hand-made room's encounter on a host: one variant's three wave sets (requirements 0, 0, 2) started "
         "by one event, per frame the wave logics' spawn state, the real enemies with their member stacks as they "
         "die, the finished count, the events heard, the completion label and end position, every packet the peer "
         "gets in hex; then the short cases (second start, skip, heroes down, another wave's death, 33 spawn "
         "points, data faults); its frames replay in a client world",
         &runRoomWaves, &replayRoomWaves},
        {"encounter",
         "a generated two-type encounter on a host with two heroes: its generated lines, wave events with their "
         "ids, counters and rank totals per frame, the spawned enemies with their buffs and overrides as they die, "
         "the cleared finish, every packet the peer gets in hex; then the forced and graceful ends and a hub mode "
         "waiting for its end-of-wave reward; its frames replay in a client world",
         &runEncounter, &replayEncounter},
        {"miniboss",
         "a mini-boss room on a host: the encounter start, the Nightwatch set's spawners and adds in an ordinary and "
         "a hard room, a repeating slot restarting after its adds died, the victory ending every adds spawner, and a "
         "wipe; per frame the level logics, spawn variables, events heard, warnings and the peer's frames in hex; "
         "its frames replay in a client world",
         &runMiniboss, &replayMiniboss},
        {"chapter-room",
         "a chapter's first room on a host with one remote peer: the controller's new run (reset, regeneration, "
         "flow), the transition in, the entry room's clear and reward, the exits and their portals, two quick "
         "transition-out requests; per frame the room's variables, events, saves, hero buffs and the peer's "
         "frames in hex; its frames replay in a client world",
         &runChapterRoom, &replayChapterRoom},
        {"boss-morthane",
         "the final boss's encounter in the Rooftops boss room on the shipped data, on a host with one remote "
         "peer: a normal fight through the intro, the entrance, the fight start, phase 2 with the family count "
         "and its wave, the meditation, the attuned phase 3 and the death to the narrative ending and the "
         "chapter win, then a challenge fight attuned to every family; each second the encounter's variables, "
         "the boss's health and buffs, the tracked sets, the enemies, the hero's statistics and the profile "
         "bits, the events heard and every frame the peer receives in hex; its frames replay in a client world",
         &runBossMorthane, &replayBossMorthane},
        {"boss-mirefang",
         "the Sewers boss's encounter in its boss room on the shipped data, on a host with one remote peer: the "
         "base fight through the intro with the ally as victim, the entrance, the fight start, an ambush stage, a "
         "growl's waves, a dance pattern, the death, the victory and the exit; then hard mode with its rat "
         "carrier, the GrimVelk variant with its fighters, the waves variant with the storm and a first "
         "victory's end scene with the ally in the room; each second the encounter's variables, the boss's "
         "health and buffs, the tracked sets, the allies, launchers and enemies, the hero's statistics and the "
         "profile bits, the events heard and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runBossMirefang, &replayBossMirefang},
        {"mirefang-water",
         "the Sewers boss's water phase in its boss room on the shipped data, on a host with one remote peer: "
         "after the intro the boss held by the narrative wait plays two growls with the waves the encounter "
         "launches, a dive into the water and out, an east-west and a north-south ambush each cleared and "
         "surfaced from, and the enrage with its automatic waves; whenever they change the boss's place, "
         "ability and markers, the heroes' health and cameras, the launchers, warnings and markers alive and "
         "the crossing's variables, the events heard and each second the frames the peer was sent; its frames "
         "replay in a client world",
         &runMirefangWater, &replayMirefangWater},
        {"boss-grimvelkmech",
         "the Junkyard boss's encounter in its boss room on the shipped data, on a host with one remote peer: a "
         "first fight in the default variant, variant A, variant C and hard mode, each through the intro chain, "
         "the fight start and its first add waves to the victory; each second the encounter's variables, the "
         "mech's health and buffs, the enemies, the hero's statistics and the profile bits, the events heard and "
         "every frame the peer receives in hex; its frames replay in a client world",
         &runBossGrimVelkMech, &replayBossGrimVelkMech},
        {"chapter-road",
         "a chapter walked from its first room to its boss room on a host with one remote peer: transitions with "
         "fades, the narrative pause and its locks, the intermission ending once both heroes are in the new "
         "bounds, crates and boundary lines per room, the break room's approach; per frame the room state and "
         "index, the transition variables as marker names, events, actors, the presentation log and the peer's "
         "frames in hex; its frames replay in a client world",
         &runChapterRoad, &replayChapterRoad},
        {"camera",
         "the run flow's camera: the couch co-op camera actor in three sessions (two local players on the "
         "authority, one local player, an online client), then the Docks boss room's intro on a host with one "
         "remote peer (the narrative lock, the seven HUD hides, the camera flight) with the header and inflated "
         "keyframes of its PktCameraAnimate and the peer's frames in hex; its frames replay in a client world",
         &runCamera, &replayCamera},
        {"portals",
         "room exits on a host with one remote peer: one hero of two steps into a hard portal, the ten-second "
         "countdown held by a narrative pause, the departure with its transition variables and buffs; per frame "
         "the exit variables, the buffs and the peer's frames in hex; its frames replay in a client world",
         &runPortals, &replayPortals},
        {"weather",
         "room weather on a host with one remote peer: a run of rooms with set weather states and chapter chances, "
         "the last-room copies, the weather and its lightning roll with its log line, the rain and lightning "
         "statistics per hero, the storm logic and the storm announcements 4 s after entry or the boss fight; the "
         "peer's frames in hex; its frames replay in a client world",
         &runWeather, &replayWeather},
        {"boss-and-wipe",
         "the Sewers boss room reached by a reapplied save: the boss's defeat queues each hero's artifacts, "
         "currencies and extras with the chapter's reward screen; both heroes die and the wipe is announced "
         "once, after which the flow and the tracker are gone",
         &runBossAndWipe, nullptr},
        {"defeat",
         "party wipes from reapplied saves: the Docks boss room with its portal closed (boss line and count, the "
         "lair reset a second after the line), the same returning to the chapter, and a combat room whose portal "
         "flag is 0 (the general line, the reset three seconds later); per frame the story flags, boss defeats, "
         "saves and the mode switch",
         &runDefeat, nullptr},
        {"control-states",
         "a themed test control goes through its visual states and a style rename on the fake clock", &runControlStates,
         nullptr},
        {"popups",
         "the popup manager on a 512 x 256 host on the fake clock: the stack and its dims, marked, refused and "
         "sticky dismissals, taps on template popups' dims, the closed event before the deferred deletion, the "
         "listeners, the zoom transition frame by frame and the busy overlay over later popups",
         &runPopups, nullptr},
        {"ui-popups",
         "the content popup and the simple popup from their shipped layouts through the start-up's popup factory "
         "at 60 fps: closing once, calls to action by tag, reloads, the answers and their callbacks, the close "
         "button and preferred-focus rules, input delays, and the analytics screen names",
         &runUiPopups, nullptr},
        {"run-details",
         "the run details screen over its shipped layouts in the HUD status room: opening with and without the "
         "pause, closing, the pages and their steps, player steps and a player who leaves, the statistics panel, "
         "the currency popup, the description panel, the health line, the tooltip's hide delay and a double press",
         &runRunDetails, nullptr},
        {"stats-and-popups",
         "the statistics screen and the currency popup from their shipped layouts at 60 fps on a save in a private "
         "folder: the run and lifetime figures, a reload after a new save, two openings, the popup's items, the "
         "details of each selection and two quick close requests",
         &runStatsAndPopups, nullptr},
        {"select-character-view",
         "the character selection's view from its shipped layout at 60 fps: touches, confirm presses, hover and "
         "focus on the cards, busy and taken heroes, the hero texts and flags, the selection sounds and the gates",
         &runSelectCharacterView, nullptr},
        {"select-character-sound",
         "the character selection's sounds through the client's audio engine and the mixer at 60 fps: the "
         "snapshot as it opens, hero 0's selection sound twice with the first stopped by the second, and hero 5's "
         "voice line with the presentation sequence seeded with 1 (the process generator's next draw unmoved)",
         &runSelectCharacterSound, nullptr},
        {"select-character",
         "the character selection's model in a client world on the shipped data with a hero flagged as the local "
         "player: the first-run confirmation, the hand-off's values, three players' turns and taken heroes, the "
         "full tutorial skip's save, a resume, the hero swap in the game and the player count's bounds",
         &runSelectCharacter, nullptr},
        {"save-screens",
         "the save screens in a client world on the shipped data over the cloud stand-in with a signed-in player "
         "and the wall clock fixed: the save slots' copies, conflicts, deletes and scrolling, the save summary's "
         "names, the resume-run screen's answers and the conflict popup kept both ways",
         &runSaveScreens, nullptr},
        {"button-press",
         "two push buttons pressed by the mouse and by touches at 60 fps: clicks passed on or kept by the parent, "
         "a release outside, a release by another touch, focus kills and a button disabled while pressed, with "
         "the visual states, the sounds asked for and the content's scale during the bounces",
         &runButtonPress, nullptr},
        {"input-map",
         "the input map at 60 fps: context pushes and pops with the focus answers, UI context activations switching "
         "the binding sets, the several-players flag and a held menu direction through the navigation repeater, "
         "one line per raise of its lists",
         &runInputMap, nullptr},
        {"player-abilities",
         "the local player's ability controller on a host at 60 fps: J pressed, held 30 frames and released on the "
         "shipped Zevrakin, whose kit's attack chain repeats while held, then a pad's X and left trigger; the raises, "
         "the request queue, "
         "the activations and each play packet in hex; its frames replay in a client world",
         &runPlayerAbilities, &replayPlayerAbilities},
        {"player-abilities-client",
         "the input of player-abilities through the ability controller of a networked client whose hero's world id "
         "lies above 2^32: each request it sends in hex, naming the requester whole; they replay in a host world "
         "that plays them",
         &runPlayerAbilitiesClient, &replayPlayerAbilitiesClient},
        {"input-bindings",
         "both binding sets on with two pads at 60 fps: keys with and without Shift, a held movement key, pad "
         "buttons, sticks, a trigger, a held D-pad and a pad's BACK from a host event script, one line per raise "
         "of the input map's lists and per navigation step",
         &runInputBindings, nullptr},
        {"menu-focus",
         "six buttons under the game's default focus engine at 60 fps with the menu bindings on: W, S and D, "
         "Return, a held D-pad, the pad's OK, a stick sweep and Space, with the focus, the presses, the "
         "navigation raises and the tab scrolls",
         &runMenuFocus, nullptr},
        {"screen-stack",
         "the match's screen stack at 60 fps: a screen over the HUD fading in before the HUD hides, a kind third "
         "from the top brought back, the embedded store pushed again after a pop, a back press swallowed by the "
         "end-of-run screen, with each entry's visibility, alpha and container and the navigation events",
         &runScreenStack, nullptr},
        {"splash-flow",
         "the splash on the UI bench at 60 fps with seeded draws: a first run, a second run and a short splash, "
         "with each stage start, posted pass, change of the running stage and of the progress, the music asked "
         "for and the one hand-over",
         &runSplashFlow, nullptr},
        {"out-of-game",
         "the out-of-game flow on the UI bench at 60 fps with its callbacks recorded: the first and a later "
         "start, the interrupted-online notice, the tutorial, the menu's Play, requests that start nothing, local "
         "co-op, matchmaking with a test multiplayer module, the restart, the back input, deep links and the "
         "teardown's order",
         &runOutOfGame, nullptr},
        {"front-end",
         "the front end's root on the UI bench at 60 fps: its stack with the home screen at the bottom, each "
         "entry's visibility and alpha frame by frame, the navigation events and the popups: pushes and their "
         "fades, an overlay under a covering screen, the save conflict, the busy window, deep links, the back "
         "press, the focus after a language change, a rebuilt navigation, an impostor request and the mended "
         "rows",
         &runFrontEnd, nullptr},
        {"splash-services",
         "the splash's service stages against a scripted session answerer: no back end, a started session, "
         "failures 503, 426 (a web and a file address), 403 and 500 with their popups, button actions and "
         "addresses opened, a second failure, a failure without consent, and the progression wait in kiosk "
         "mode, when ready and until ready",
         &runSplashServices, nullptr},
        {"splash-screens",
         "the splash's screens over the shipped layouts and videos at 60 fps with seeded draws: each stage "
         "start, the loading screen's texts and its bar every quarter second, the videos played and stopped, "
         "each OnComplete and the hand-over, in a first run (a tap on the intro does nothing), a second run "
         "(the intro skipped by a pad's A release, then again) and a skippable stage over a missing video that leaves on a skip",
         &runSplashScreens, nullptr},
        {"text-entry",
         "a text field with the placeholder \"Name\" typed into through the host's text injection at 60 fps: two "
         "presses, three characters, return, a press and a focus move elsewhere, a dismissed keyboard and a clear "
         "while idle, with the keyboard calls, the text events, the states, the cursor index and the placeholder",
         &runTextEntry, nullptr},
        {"toggle-group",
         "three radio buttons in one toggle group tapped by the mouse at 60 fps (the third, the third again, the "
         "first), then the group's select(-1): the visual states, the radios' and the group's select-item events "
         "with sender, index and user flag, and the group's current member",
         &runToggleGroup, nullptr},
        {"scroll-gestures",
         "a scroll view with a push button at the top of its content at 60 fps: a short press and release reach "
         "the button, a drag past the threshold cancels it and scrolls, the release coasts, a press stops the "
         "coast, the rubber band returns pulled content, without it coasting stops at the edge, a long frame and "
         "the wheel on the only axis on, with the button's events, the scroll events and the motion per frame",
         &runScrollGestures, nullptr},
        {"markup-actions",
         "a markup action sequence written as inline element texts on a node at 60 fps: a move eased out, a fade "
         "and a scale side by side, a delay and an event dispatch, with the node's position, alpha and scale per "
         "frame",
         &runMarkupActions, nullptr},
        {"markup-page",
         "a page built headless into a 480 x 320 view: a vertical box with padding, a gap and a stretch, a grid of "
         "two nodes, a check box and an embedded card document with two attributes, traced after one layout pass "
         "as the node tree with each node's frame, flags, user tag and layout, the layout's items with the grid's "
         "cells, the recorded names and the card's two nodes the attributes set",
         &runMarkupPage, nullptr},
        {"markup-stack",
         "two markup stack layouts in a vertical box of a 480 x 320 view under a safe area, one showing one child "
         "and one showing all, with padding, limits and safe-area flags; laid out, then the index and the mode "
         "set by their setter names over five frames, with the node tree and both stacks traced per frame",
         &runMarkupStack, nullptr},
        {"markup-toggles",
         "a tab bar of three tab buttons and a group of three markup toggle buttons, with a fourth of its own, in "
         "a 480 x 256 view of the built-in theme at 60 fps, tapped with the mouse and toggled by name over eight "
         "steps, with the bar's selection, each toggle's selection, the group's current member and every select "
         "event with its data",
         &runMarkupToggles, nullptr},
        {"markup-layout-items",
         "a page of nested layout nodes with margins, size policies, anchors, user tags and focus links and a "
         "push button whose page style has a hover state, hosted as a screen and laid out: the item tree with "
         "frames, flags, layout words, tags and focus neighbours, then the style actions of three state changes "
         "with the button's alpha",
         &runMarkupLayoutItems, nullptr},
        {"hud-layout",
         "the in-game HUD node on the UI bench at 2048 x 1024 with safe-area insets 40 and 30, built for touch and "
         "for pad control with the corner portraits off and on and laid out: every item of its layout tree with "
         "its alignment, its stack margins, the node's screen position and size and its visible and active bits",
         &runHudLayout, nullptr},
        {"hud-joystick",
         "the touch controls' thumb stick on the UI bench at 1024 x 768 and 60 fps under scripted touches: a press "
         "held still, a slow creep, a drag past the radius, a cancel-zone release and a touch handed over and "
         "ended, with each frame's events, listener calls, knob, centre and ring rotation",
         &runHudJoystick, nullptr},
        {"hud-effects",
         "the in-game HUD node's effects on the UI bench at 60 frames a second, frame by frame: the menu collapse "
         "and restore (the tray's alpha, the boss column's alpha and position), a second open, the waiting "
         "overlays shown and hidden, the respawn grading's weights over the blend-in and the reset, the death fade",
         &runHudEffects, nullptr},
        {"hud-radar",
         "the radar over a camera looking down on the local hero: markers tagged by the game's radar buffs and the "
         "peer's hero walking out around it, the camera tilting and turning away, a controller then touch, the "
         "shop's buff ending; every frame each sprite the radar writes with its frame, place, side, turn and colour",
         &runHudRadar, nullptr},
        {"hud-portal-tooltip",
         "the in-game HUD's portal tooltip on the UI bench: a hard portal opens and the local hero walks up to it, "
         "its panel shows the tooltip filled from the portal's modifier record, then a pad's press on the "
         "tooltip's glyph; per frame the tooltip's bits, the values its layout shows, its reward rows with their "
         "icons, the click values its parents hear and the sound layer's calls",
         &runHudPortalTooltip, nullptr},
        {"hud-buttons",
         "the in-game HUD's context buttons on a host with two local heroes and a remote peer: marker buffs put "
         "on, each press with its screen requests, element changes and packets; its frames replay in the peer's "
         "client",
         &runHudButtons, &replayHudButtons},
        {"hud-abilities",
         "the touch ability buttons of the local hero on a host with a remote peer: Zevrakin uses its primary, "
         "special, tool and dash abilities and the special's second charge, each frame giving every slot's state, charges, recharge, lockout, "
         "second timer and countdown text, then a switch to Praxton restyles the four buttons; its frames replay "
         "in the peer's client, whose buttons follow its copy of the hero",
         &runHudAbilities, &replayHudAbilities},
        {"hud-tray",
         "the in-game HUD's touch ability tray bound to the local hero on a host with a remote peer: the HUD "
         "actions highlight the special and dash buttons, a charge is gained for the tool and the primary, the "
         "special slot's joystick demonstration plays and the slot is disabled and enabled again, each frame "
         "giving what every button shows; its frames replay in the peer's client",
         &runHudTray, &replayHudTray},
        {"hud-controller",
         "the in-game HUD's model controller on a host with a local hero and a remote peer: voice responses and "
         "debug captions with their times, the narrative dialogue, boss records, the match end, a pending pause, "
         "a phone call and an element closed for a remote hero; its frames replay in the peer's client",
         &runHudController, &replayHudController},
        {"hud-coins",
         "the coin counters on a host with a remote peer: the HUD's bar and a portrait's counter follow the host's "
         "hero while statistic actions give and spend coins, dark coins and a revive token; per frame each "
         "counter's target, shown amount, visibility and animation, every packet in hex; its frames replay in the "
         "peer's client",
         &runHudCoins, &replayHudCoins},
        {"hud-coop",
         "the co-op HUD's four hero portraits, one per corner, on a host with two local heroes and a remote peer: "
         "a death and a revive, the HUD's ability commands, coins picked up, a pause and an unpause, the element "
         "bits and a player let go; per frame each portrait's active flag, scale, directions, tint, saturation, "
         "buttons and coins; its frames replay in the peer's client",
         &runHudCoop, &replayHudCoop},
        {"hud-bosses",
         "the HUD's two boss bars and the local hero's full portrait on a host with a remote peer: the boss action "
         "sets Morthane, who is hit and switches its overlay on, a second boss takes the second bar, the close "
         "clears both, the hero is hit and healed; per frame names, portraits, bar values and trails, overlay and "
         "\"Health\"; its frames replay in the peer's client",
         &runHudBosses, &replayHudBosses},
        {"hud-uifx",
         "the world's text layer on a host with a remote peer: the local hero hit three times through the damage "
         "report, the flyout action over two heroes and the ping action; every 5th frame each text's string, "
         "colour, position, scale and alpha; its frames replay in the peer's client",
         &runHudUiFx, &replayHudUiFx},
        {"markup-view",
         "a compiled content page with a title, an attribute element, two named boxes whose spacings are bound "
         "to one path and a label bound to \"Title\", instantiated on the UI bench, pushed \"Title\" and "
         "\"Count\", sent a trigger naming the inner box and reloaded by the document manager: per step the named "
         "items, the attribute table, the title, the instantiation count, both spacings, the label's text and "
         "every markup warning and error",
         &runMarkupView, nullptr},
        {"markup-created",
         "the creation action a compiled page declares for a layout node, played on the node at 60 fps: a move, a "
         "fade eased out with overshoot, a shake from a fixed draw sequence and a dispatched event, with the "
         "node's position and alpha per frame",
         &runMarkupCreated, nullptr},
        {"markup-music",
         "a compiled page declaring two music tracks and a selector choosing in turn, read by the document "
         "manager, and its music player switched by name through a track, the selector twice, a state without "
         "music and the track again with the game's audio engine, then closed and released: per step the sound "
         "layer's music calls and the engine's current track",
         &runMarkupMusic, nullptr},
        {"markup-sounds",
         "a theme document with two sound banks and a sound selector, and two views of a page with a bank "
         "element and a button whose click plays a sound selector (fixed draws), opened, clicked and closed "
         "over eight frames: per frame the bank loads and unloads with the references left and the sounds played",
         &runMarkupSounds, nullptr},
        {"markup-video",
         "a compiled page with a video playing from markup, a view node whose clip is bound and a waiting "
         "symbol started through its binding, driven by name over 60 frames at 30 fps (pause, play, a setter "
         "name as an action, rewind after the end): per frame the video's decoded frames and finished state, "
         "the view node's own pass and the dots' alphas",
         &runMarkupVideo, nullptr},
        {"save-icon",
         "the shipped save icon in the game started on the packed data, 360 frames at 60 fps with a save "
         "published at frames 135 and 315: Root as the coordinator finds it, and per frame its active flag, "
         "the label's text and the dots' alphas",
         &runSaveIcon, nullptr},
        {"prompt-hold",
         "an input prompt for a DualSense's bottom button at 60 fps, switched to the pad look by a tap, then held "
         "2.5 s and let go with the long trigger on and off (time to hold 2.0 s, interval 0.1 s): its press, long "
         "press, hold and release events with their fields and the hold ring as it grows and hides",
         &runPromptHold, nullptr},
        {"tabs",
         "a tab navigator with three screens and a test transition at 60 fps: tabs 1, 1 and 2 tapped by the "
         "mouse, then selectScreen(0): each screen's deselected, selected, foreground and background events, the "
         "screen-changed event at the parent, the bar's tab-change callback, the transition's calls, and the "
         "current screen, selected tab and shown screens after each step",
         &runTabs, nullptr},
        {"layout-reload",
         "a screen with a layout page over two small layout documents on the fake clock: the screen sets its "
         "layout, the document manager reloads the screen's document and then the page's, which reloads the "
         "screen once on the next updater pass",
         &runLayoutReload, nullptr},
        {"markup-resources",
         "an application document with theme sections, aliases and value elements and a page with resources of "
         "its own: under each theme the theme's aliases, each resource the page finds by key and a screen's "
         "integer reads with the fallback 75, before and after the manager switches theme",
         &runMarkupResources, nullptr},
        {"markup-switch",
         "a markup switch in the application theme's style \"slide\" (0.25 s, \"EASE_OUT_QUAD\", a state that "
         "sets its own duration) tapped by the mouse on its thumb at 60 fps: the eight records' slide and "
         "pictures, then per frame of the tap and the 20 frames after it the thumb position and the visual state",
         &runMarkupSwitch, nullptr},
        {"markup-textfield",
         "a markup page with a masked text field (limit 6, placeholder \"PIN\") and a tooltip held by a tooltip "
         "holder at 60 fps: the tooltip shown below the field, the field focused, 1, 2 and 3 typed one a frame "
         "through the keyboard injection, SetError true by name, then SetText empty, SetSecure false and the "
         "keyboard dismissed over eight frames: per frame the visual state, the text, the masked text, the "
         "tooltip and the editing events the field's actions heard",
         &runMarkupTextField, nullptr},
        {"markup-template",
         "a markup page of rects with tints, alphas and margins beside an unshown template, and a style whose "
         "template a second view controller instantiates as its root, then the rects' alpha and tint setters by "
         "name: both node trees after layout with each node's frame, colour, alpha byte and layout word, and the "
         "names each view knows",
         &runMarkupTemplate, nullptr},
        {"markup-prompts",
         "a markup prompt whose intent is bound to the pad's bottom button and the escape key, with a long "
         "trigger of 0.25 s and holds every 0.05 s, driven over 40 frames at 60 fps by the pad and then, halfway, "
         "by the keyboard: per frame the glyph or key shown and the ring's progress, and every press event with "
         "its data",
         &runMarkupPrompts, nullptr},
        {"markup-panelbutton",
         "two markup panel buttons of one application style whose template binds a caption to \"Title\" and a "
         "state line to the style's per-state \"Glow\", both bounces on, at 60 fps: the first pressed and "
         "released by the mouse, the second disabled by its setter name and pressed; per frame each button's "
         "visual state, enabled flag, face texts and content scale, and the click events",
         &runMarkupPanelButton, nullptr},
        {"markup-bindings",
         "a markup page with a directional focus engine on the UI bench at 60 fps: a label with bound text and "
         "two unknown attributes (a plain text and a binding text), an image with a bound tint and one with a "
         "bound visibility, focus links as a child tag and as the short text; values pushed by name and the "
         "d-pad moving the focus along the links over six frames: per frame the label's text, the tint, the "
         "visibility, the focused node and each unknown attribute's evaluated text",
         &runMarkupBindings, nullptr},
        {"kit-elements",
         "four game element test gauges of a layout, their members given as literals, localized texts, bindings "
         "and not at all (a derived dial), instantiated into a view on the UI bench; values pushed by name (an "
         "int, texts, a flag, a member without a setter) and each gauge's setters called with a converting "
         "text, a value of the member's type and one that does not convert: one line per widget setter call "
         "and per setter result, then each gauge's widget and stored members",
         &runKitElements, nullptr},
        {"kit-theme",
         "the game theme built as start-up builds it, nothing applied: the five resource tables read back, then per "
         "control class its table of the theme: the class default and each style with its base, in id order",
         &runKitTheme, nullptr},
        {"kit-ability-buttons",
         "the theme's ability disks as the HUD picks them: per hero and slot kind the model's style name, then a "
         "100-unit ready button with it: the style it got, its pictures, glyph, tints and child sizes",
         &runKitAbilityButtons, nullptr},
        {"kit-hold-button",
         "a markup hold button filling the UI bench at 60 fps with a tap and a hold action, pressed at frame 10 "
         "and held 2.2 s, then pressed at frame 200 and released after 1 s: per frame the ring's end, whether "
         "it shows, the button's state and elapsed hold, and each action run",
         &runKitHoldButton, nullptr},
        {"kit-button-sound",
         "a \"pushbutton_solvane\" tapped in a one-second run on the UI bench, then a run where its trigger "
         "sound's event starts directly in the frame of the release: each run's sound calls and mix, and whether "
         "the two mixes are equal sample for sample",
         &runKitButtonSound, nullptr},
        {"kit-mesh-view",
         "five mesh views from markup on the UI bench (no attributes, orthographic, masked with a table, "
         "occlusion, shadows, pivot and tint, scales out of range with a malformed mask, scales not numbers "
         "with a degenerate camera): per view what the element set on it",
         &runKitMeshView, nullptr},
        {"kit-mesh-scene",
         "a mesh view's scene from markup: a skinned three-bone bar with two bending animations, a cube attached "
         "to its tip, a directional and an omni light and sparks attached to its middle bone, over 60 frames "
         "while the pointer drags 600 points: the lights, then per frame the clip times, the cube's world "
         "translation, the turn and the effect's state and live particles",
         &runKitMeshScene, nullptr},
        {"kit-store-items",
         "three store item cards from markup on the UI bench (locked, a localised name, a name bound to the "
         "screen's value), read when made, after a refresh, after a new text and a new bound value, and after "
         "a second refresh: per card its stored name and each value it shows",
         &runKitStoreItems, nullptr},
        {"kit-badges",
         "two badged buttons from markup (\"news/unread\", and \"store/new\" with a topic child \"store/sale\" "
         "under another image id) while counts are published over 20 frames: per change each badge's "
         "visibility, text and centre",
         &runKitBadges, nullptr},
        {"kit-artifacts-upgrades",
         "three artifact cards and three upgrade station buttons from markup, their members bound to the screen's "
         "\"Level%d\", \"Price%d\", \"State%d\" and the others; a first set of values, then new values for two "
         "indices: per widget setter call and published name, and what each card's layout shows",
         &runKitArtifactsUpgrades, nullptr},
        {"demo-end",
         "the demo end screen in the in-game view on a host: the volumes silent while it shows, the countdown from "
         "the first death to 0 and the close on the next tick, the wishlist and home-hub buttons with the close "
         "action, and an opening taken away by the in-game view with the volumes back",
         &runDemoEnd, nullptr},
        {"end-of-run",
         "the end of a run in the in-game view on a host with its local hero and a remote peer who dropped in late: "
         "the match's end opens the victory screen with both players' records, its power pages turn, the players "
         "turn round and the stats page shows and hides, the local run saved as the best time and the streak as "
         "the best; the close action's frame in hex; then an arena run of the Docks ends on the arena end-of-run "
         "screen and its close; the frames replay in the peer's client",
         &runEndOfRun, &replayEndOfRun},
        {"arena-screens",
         "the arena options of the Docks in the side hub's in-game view on a host with its local hero and a remote "
         "peer: three challenges, the first completed, the second open, the third locked with its cost; a release "
         "on the locked card does nothing, one on the second records the challenge and asks for the Docks' portal "
         "(packets 231 then 232 in hex), which closes the screen and starts the portal logic; the frames replay in "
         "the peer's client, whose own options close as the same portal logic starts",
         &runArenaScreens, &replayArenaScreens},
        {"coop-setup",
         "the controller mapping before a local co-op game on the front end's root: the co-op entry without a pad, "
         "then gamepads 2, 0 and 5 connect and join in that order, player 1 leaves and gamepad 5 moves down, the "
         "back request after the leave, the keyboard joins with Return and a second Return confirms three players "
         "(the hook after the input map holds the map); opened again, BACK on a pad that has not joined cancels",
         &runCoopSetup, nullptr},
        {"kit-run-details",
         "a run details page from markup: six modifier, twelve power and four power-slot items and two end-of-run "
         "items, read when made and after the page fills the run details items by name: per item each value "
         "its layout shows",
         &runKitRunDetails, nullptr},
        {"kit-gamecenter",
         "the access point widget from markup over 40 frames on the game service's stand-in: the access point "
         "becomes available, the settings popup opens and closes, another popup opens and closes, the widget "
         "is tapped, hidden, shown in corner mode and its screen destroyed: per frame what the service shows, the stored frame, the "
         "active flag and the background's size and corner",
         &runKitGameCenter, nullptr},
        {"kit-page-and-players",
         "a basic page from markup on the game theme, with a background and its reroll button, its content "
         "holding three platform family icons and a gamertag; a family, a handle and the console bar pushed "
         "later: each time the page's parts, each icon's picture and the gamertag",
         &runKitPageAndPlayers, nullptr},
        {"kit-plaque-bars",
         "the theme's health bar and boss health bar over 90 frames: a 10 % hit, a 40 % hit and a run of 0.5 % "
         "hits; per frame each bar's value, drain and the two drain timers",
         &runKitPlaqueBars, nullptr},
        {"kit-plaques",
         "the theme's plaques as presented actors get them (an ally hero, an NPC, the local hero, a capture point, "
         "a name-only actor) at 70 % with a counter of 3 and a bounty counter of 4: per plaque its measured size, "
         "each bar's rectangle and style, the name label's style and place, and each counter's look; then the "
         "CPlaque of an ally, an enemy (bearing a buff counter of 3) and the local hero and the capture point's "
         "plaque in a host world started as the game's, traced the same way",
         &runKitPlaques, nullptr},
        {"kit-tab-sound",
         "the main menu's root tab bar on the UI bench with the packed data and the composite audio engine: the "
         "mouse taps its second tab at frame 20; the same bench again with the switch sound's file played "
         "directly at the frame the tap's sound started: the tab, the sound calls, and whether the two mixes are "
         "equal sample for sample",
         &runKitTabSound, nullptr},
        {"kit-hud-styles",
         "the HUD's style registration as the theme's build makes it: its resources read back, one line per "
         "style registered (class, name or id, base) and per class default in order, the ability and plaque "
         "steps among them, then each class's default",
         &runKitHudStyles, nullptr},
        {"kit-menu-styles",
         "the menus' style registration as the theme's build makes it: its resources read back, one line per "
         "style registered (class, name or id, base) and per class default in order, then each class's default",
         &runKitMenuStyles, nullptr},
        {"markup-tabs",
         "a markup tab navigator of three pages (a member title, an attribute title and an external page with "
         "its view's title) lent a separate named tab bar, on the UI bench at 60 fps: tabs tapped with the "
         "mouse and the page set by name over six frames: per frame the shown page, the bar's selected tab "
         "and the navigator's events",
         &runMarkupTabs, nullptr},
        {"markup-lists",
         "a markup list of five items (one disabled) with select and deselect actions on the UI bench at 60 fps, "
         "switched by name between single and multiple selection and tapped over ten frames: per frame the "
         "selected indices, the list's events and the actions run",
         &runMarkupLists, nullptr},
        {"settings",
         "the settings screen over the shipped layout on the UI bench with User.ini in a private folder and its "
         "client events recorded: the bound elements, the triggers' stepping, a refresh, the twenty options with "
         "their keys, events and world-view switches, fullscreen's render rate, cross-platform play, the "
         "visibility tables, a language change's rebuild, the highlight and the scrolling, the pickers and the tutorial",
         &runSettings, nullptr},
        {"credits-music",
         "the credits heard, on the UI bench with the packed data, the composite audio engine and the sound "
         "layer mixing into the run's sink: the menu music, the settings opening the credits at 2 s and the "
         "credits closing at 8 s; each second the engine's track and every track that plays",
         &runCreditsMusic, nullptr},
        {"currency-popup-sound",
         "the currency information popup heard, on the UI bench with the packed data, the composite audio engine "
         "and the sound layer mixing into the run's sink: opened and closed quickly twice (a close button and a "
         "dark veil request on the first); the sound layer's calls by frame and the mix's sounding spans",
         &runCurrencyPopupSound, nullptr},
        {"markup-scroll-slider",
         "a markup scroll view of twelve rows beside a slider with a number label on the fake clock at 60 fps, "
         "drag-scrolled and dragged over 30 frames: per frame the content offset, the slider's value and the "
         "scroll and slider events",
         &runMarkupScrollSlider, nullptr},
        {"animgraph",
         "an actor's animation graph (a state machine of idle, run over a random pair of clips, and attack) on the "
         "fake clock for 120 frames with a fixed draw sequence: every frame's clip list with each instance's clip, "
         "weight, time and blend mode, and the state switches",
         &runAnimGraph, nullptr},
        {"facing",
         "actor facing on a host on the fake clock at 60 fps: one hero with a priority-40 snapping override and a "
         "priority-60 smoothing override added and removed, then the low one turned; the hero's yaw per frame",
         &runFacing, nullptr},
        {"hero-animation-graph",
         "the hero animation graph over fixture clips on the fake clock at 60 fps: spawn, idle, run start, run, a "
         "fast turn left, a looping scripted clip, stop, death and respawn; per frame each machine's state and the "
         "clip played, and each cross-fade that starts",
         &runHeroAnimGraph, nullptr},
        {"fog-of-war",
         "the client's fog of war on a host on the fake clock: the level fog from fixture settings with two "
         "occluders, two revealing actors moving (one by its attribute range, one by its own radius) and one "
         "without a source; every frame the vision sources, the vertex total and the fog switch, which the "
         "local player's fog level turns off",
         &runFogOfWar, nullptr},
        {"particles-system",
         "the particle system on a fixed 1/30 s step over 60 frames: instances of three effects created (their "
         "serials), placed in front of a camera or behind it, released every third frame and culled while the "
         "camera is given; per frame the new and active lists, the culled count, every pool's use and the free "
         "particles",
         &runParticlesSystem, nullptr},
        {"particles-instance",
         "three effect instances updated in place on a fixed 1/30 s step: one played, paused, resumed and "
         "stopped, one ending by its time and restarted, one ending when its emitter is done and restarted; per "
         "frame each one's requested and effective state, serial, elapsed and pending time and bounds",
         &runParticlesInstance, nullptr},
        {"particles-sim",
         "one particle emitter (a cone spawner, drag, acceleration, an attractor, growth, spin and a colour "
         "curve) on a fixed 1/30 s step over 90 frames with a fixed draw sequence: every tenth frame the "
         "particle count and the oldest and newest particle's position, size, rotation and colour",
         &runParticlesSim, nullptr},
        {"camera-and-effects",
         "the play camera on a host on the fake clock with a fixed draw sequence: made by the level's presentation, "
         "configured from fixture camera settings and following the local hero through a path, a zoom-mode change, "
         "a far teleport and a shake, with effects on the hero, its locator, the camera's view and a beam to a "
         "second actor; every frame the focus, angles, distance, the view matrix's last row, the transition kind, "
         "the listener and the effects' places; the teleport's frame replays in a client world, which prints the "
         "same frame lines and sends nothing",
         &runCameraAndEffects, &replayCameraAndEffects},
        {"camera-actions",
         "the six camera actions on a host with one remote peer on the fake clock with a fixed draw sequence: "
         "animate and follow sent to every peer, rotate, shakes and zoom against the hero (applied, never sent) "
         "and against the guest (applied and sent to the guest's peer), then an enemy thrower's homing star that "
         "hits the guest; every packet in hex, every frame's camera focus, angles, distance, overrides, followed "
         "actor, shake and recoil, the effects and sounds started and ended and the star's flight; the replay "
         "feeds the packets to a client world at their frames, which prints its camera's and effects' lines and "
         "sends nothing",
         &runCameraActions, &replayCameraActions},
        {"client-blocks",
         "the client blocks on a host with one remote peer on the fake clock with a fixed draw sequence, each made "
         "from its kind's registry by its key: an ability of timeline elements (recoil, hidden mesh, camera "
         "override, haptics), a one-shot buff list fired twice (shake, tint, haptics, one camera override), a "
         "lasting buff list holding a zoom and a level-logic run of the five camera blocks over the hero and the "
         "guest; the blocks' reports, every packet in hex and every frame's hidden flag, tint and camera state; "
         "the replay feeds the packets to a client world at their frames, which prints the same frame lines and "
         "sends nothing",
         &runClientBlocks, &replayClientBlocks},
        {"presentation-blocks",
         "the client's presentation blocks on a host with one remote peer on the fake clock, each made from the "
         "client's block table by its key: a lasting buff list on the local hero and on the remote guest (a track "
         "played, an intensity pushed, a HUD element highlighted, a buff counter with an icon by owner) begun, "
         "fired again and ended, a one-shot shader flash, and an enemy's death timeline that flashes and sinks it, "
         "later reset; the music commands, the highlight events and every frame's music engine state, flash "
         "values, sink offset and fade and the counters; no packet is sent; the replay runs the same blocks in a "
         "client world, which prints the same lines",
         &runPresentationBlocks, &replayPresentationBlocks},
        {"effects-and-sounds",
         "the effect, sound, plaque and fog blocks on a host with one remote peer on the fake clock with a fixed "
         "draw sequence, each made from its kind's registry by its key: an ability (remembered effect, 3D sound, "
         "pause, release), a lasting buff list (an effect updated in place, a 2D sound, the plaque's rows behind "
         "its caption, a text overlay, a fog reveal) begun, repeated and ended, a level-logic 2D sound and a "
         "shot's 3D sound, and a level's preload set processed at 0.1 s per frame; every frame the effects, "
         "sounds, plaque, fog sources and pending preload entries; the replay runs the same blocks in a client "
         "world fed the host's frames, which prints the same presentation lines and sends nothing",
         &runEffectsAndSounds, &replayEffectsAndSounds},
        {"fog-and-sound",
         "the level fog with the level's sounds on a host on the fake clock: the fog scene's two occluders and "
         "two revealing actors, a looping 3D sound following the scout, and the weather with its rain and snow "
         "sounds driven by level logic; every frame the vision sources, the vertex total, the weather values and "
         "the sound layer's calls; the same scene replays in a client world, which prints the same frame lines and "
         "sends nothing",
         &runFogAndSound, &replayFogAndSound},
        {"music-commands",
         "the client's music engine driven by the control-music action on a host with one remote peer on the fake "
         "clock: commands 1 to 6 at fixed frames (two tracks, the volume set and faded, intensity pushes and pops "
         "with a pop on the empty stack, an unknown track and an unknown command), every packet in hex and every "
         "frame's track, group, stack, music volume and the tracks that play; the replay feeds the packets to a "
         "client world at their frames, whose engine prints the same frame lines",
         &runMusicCommands, &replayMusicCommands},
        {"locomotion",
         "a host runner's animation set and locomotion controller on the fake clock with a fixed draw sequence: it "
         "stands, is moved by a move request, stopped by a stop request and taunts; every frame's slot and each "
         "instance's clip, weight and time; the movement frames replay in a client world, which prints the same "
         "frame lines and sends nothing",
         &runLocomotion, &replayLocomotion},
        {"representation",
         "two actor representations on a host on the fake clock with a fixed draw sequence, the second attached to "
         "the first's last bone: team changes by the set-team packet, a uniform colour, a flash, an ignored and a "
         "forced one, a shake and the visibility messages; every frame each mesh's place, the hidden flags and the "
         "six shader parameters; the team and colour frames replay in a client world, which prints the same "
         "frame lines and sends nothing",
         &runRepresentation, &replayRepresentation},
        {"client-world",
         "the client world on a host on the fake clock: two standard actors decorated with their representations "
         "and three light placements through the placement handler; one actor walks, the other joins the local "
         "team by the set-team packet, the walker is hidden, excluded from ambient occlusion while hidden and "
         "shown; every frame each actor's component tree and its mesh's scene entry, flags, hidden byte and "
         "place, and the lights; the team frame replays in a client world, which prints the same frame lines "
         "and sends nothing",
         &runClientWorld, &replayClientWorld},
        {"level",
         "a fixture level's presentation on a host on the fake clock, built by the game's level archetype: every "
         "child by class with its transform, scene flags, render layer and effect id, the sound layer's calls, the "
         "light, the camera, banks, reverb zones and the lightmap intensity; the level-material action recolours "
         "its mesh group over six frames (a tint, the local team, another team, an unknown key) and the release "
         "gives back the bank and zones; the replay takes each level-material packet at its frame in a client "
         "world, which prints the same frame lines and sends nothing",
         &runLevel, &replayLevel},
        {"sewers-walk",
         "the sewers room walk on a host with two heroes: the first portal a second after the level is created, "
         "both heroes in it in one tenth (one move and its standard-output line), the walk through the boss "
         "room, a late hero sent to the entrance, and past the last room no portal",
         &runSewersWalk, nullptr},
        {"shipped-run",
         "a run on the shipped data alone, started in the run's entry mode through the local session's start "
         "and played by local player 0's device (moves, attacks, reward choices): each second the mode, the "
         "room, the heroes' health, currencies and powers (a boost with its rooms left), the enemies alive, the "
         "damage dealt and taken and the deaths, with the plan, each offer, the reward or power taken and what "
         "it paid, the switches and saves; it stops at the run's end or at a stall, then the save's digest "
         "and the player's statistics",
         &runShippedRun, nullptr},
        {"shipped-run-save-start",
         "the shipped run from the Sewers, started from a save whose player owns every fortune and combat upgrade "
         "at level 3 and carries the drum stick: the upgrades applied at the run's start, their refills, dice, "
         "slices and the drum stick's coins at every encounter's end",
         &runShippedRunSaveStart, nullptr},
        {"shipped-run-save-start-seeds",
         "seeds 2 to 5 of the shipped run from the upgrades save: per seed its first second (the save's upgrades "
         "on the hero), each reward taken with what it paid, where it ended, the save's digest and the player's "
         "statistics",
         &runShippedRunSaveStartSeeds, nullptr},
        {"shipped-run-docks", "the shipped run started in the Docks, before its first room, to its boss room",
         [](ScenarioTrace& trace) { runShippedRunChapter(trace, 2); }, nullptr},
        {"shipped-run-docks-wraith",
         "the shipped run started in the Docks from a save whose mini-boss slot holds the astral wraith's "
         "encounter, to its boss room",
         &runShippedRunDocksWraith, nullptr},
        {"shipped-run-docks-hard",
         "the shipped run started from the Docks' save before its boss room, entered through a hard challenge "
         "portal, with a joined peer: Zorva's hard-mode fight to the room's end, the hard-mode buffs the bosses "
         "gain and lose; the replay's client world ends in the host's state",
         &runShippedRunDocksHard, &replayShippedRunPeer},
        {"shipped-run-streets-hard",
         "the shipped run started from the Streets' save before its boss room, entered through a hard challenge "
         "portal, with a joined peer: the two bosses' hard-mode fight to the room's end, the hard-mode buffs the "
         "bosses gain and lose; the replay's client world ends in the host's state",
         &runShippedRunStreetsHard, &replayShippedRunPeer},
        {"shipped-run-junkyard-ruzz",
         "the shipped run started from the Junkyard's save before the mini-boss room whose encounter is Ruzz's, "
         "with a joined peer: the fight with Ruzz and his adds to the room's end, the abilities the enemies "
         "started and the hits the hero took; the replay's client world ends in the host's state",
         &runShippedRunJunkyardRuzz, &replayShippedRunPeer},
        {"shipped-run-streets", "the shipped run started in the Streets, before its first room, to its boss room",
         [](ScenarioTrace& trace) { runShippedRunChapter(trace, 3); }, nullptr},
        {"shipped-run-junkyard", "the shipped run started in the Junkyard, before its first room, to its boss room",
         [](ScenarioTrace& trace) { runShippedRunChapter(trace, 4); }, nullptr},
        {"shipped-run-rooftops", "the shipped run started in the Rooftops, before its first room, to its boss room",
         [](ScenarioTrace& trace) { runShippedRunChapter(trace, 5); }, nullptr},
        {"shipped-run-chapter-seeds",
         "seeds 2 to 5 of the shipped run started in each of the Docks, the Streets, the Junkyard and the Rooftops: "
         "each reward taken with what it paid, where each ends, its save and its statistics",
         &runShippedRunChapterSeeds, nullptr},
        {"local-session",
         "local sessions on the shipped data through the game's local co-op session delegate, frame by frame: "
         "alone, with the local slots 0 and 2, and without a level name; each frame the match state, the "
         "camera's mode, the local slots' players and the session's events (level created, match in progress, "
         "all actors ready, player connected and ready) and actions (the mode's creation with its key, the "
         "further players' links to the first, the readiness), each replicated or local",
         &runLocalSession, nullptr},
        {"online-session",
         "an online match through the game's online session delegate: the host gives the guest its actor, makes "
         "the match visible and sends it a saved state that spends more than it earned, then a sound one; the "
         "replay's client sets up its player, joins, turns visible, leaves locally with reason 8 for the "
         "refused state, saves the sound one once and sends nothing back",
         &runOnlineSession, &replayOnlineSession},
        {"shipped-run-seeds",
         "the shipped run of seeds 2 to 5, each to its end or its stall: per seed each reward taken with what it "
         "paid, the boss rooms it entered, where it ended, the save's digest and the player's statistics",
         &runShippedRunSeeds, nullptr},
        {"shipped-run-analytics",
         "the shipped run of seed 1 to its end or its stall with the analytics uploader started as the client's "
         "start-up starts it: where the run ended, then every analytics record the run cached (the first local "
         "player's chapter, phase, challenge, death and chapter-end events among them) with its data",
         &runShippedRunAnalytics, nullptr},
        {"tutorial-room1",
         "the rooftops tutorial's first room on the shipped data, started in the tutorial's mode through the local "
         "session's start and played by local player 0's device (moves, ability presses, the reward choice): the "
         "steps as they start and end, the level events, the variables written, the HUD's prompts and "
         "highlights, the announcements, the hero's buffs and the analytics records; the frames a peer is sent "
         "are recorded, and the replay ends in the host's state",
         &runTutorialRoom1, &replayTutorialRoom1},
        {"tutorial-rooftops",
         "the rooftops tutorial on the shipped data from its mode's start, island by island, played by local "
         "player 0's device as in tutorial-room1: the first room, the leap from each island's exit to the next "
         "island, the second room's fight, dragon coin and exit pointer, the third room's fight, reward, elite "
         "soldiers, lightning zap, teleport and cinematic, and the completion check's switch to the lair's "
         "tutorial; the steps, level "
         "events, variables, HUD, announcements, lines, buffs, statistics and analytics records as they happen; "
         "the frames a peer is sent are recorded, and the replay ends in the host's state",
         &runTutorialRooftops, &replayTutorialRooftops},
        {"tutorial-lair",
         "the lair's tutorial on the shipped data, started in its mode through the local session's start and "
         "played by local player 0's device, which follows the guide arrow: the hero's arrival at his spot, the "
         "idle doubles, the mentor's astral form, the walk to it, the healing and the dragon coin's toss, the "
         "permanent-upgrade screen the device opens and closes, the unlocked lair with its portal and stations, and "
         "the walk into the run portal: the departure's fade, statistics, analytics and switch to the first run, "
         "with what it left in the saved state; the steps, level events, spawns, variables, HUD, lines, buffs and "
         "analytics records as they happen; the frames a peer is sent are recorded, and the replay ends in the "
         "host's state",
         &runTutorialLair, &replayTutorialLair},
        {"tutorial-lair-heroes",
         "the lair's tutorial as in tutorial-lair with each other hero chosen before the mode starts (Praxton, "
         "Yuskavarin, Jexamunde): the hero at his own spot, the idle doubles of the heroes he does not play, no "
         "dragon coin tossed, and the departure into the first run",
         &runTutorialLairHeroes, nullptr},
        {"tutorial-lair-coin",
         "the lair's tutorial as in tutorial-lair, its dragon-coin toss over a table: Zevrakin, Zevrakin under his "
         "second symbol, Praxton, the mentor gone before the toss and the mentor gone while the coin flies; when "
         "the coin leaves the hero, when it is gone, and whether the mentor shows it received",
         &runTutorialLairCoin, nullptr},
        {"tutorial-lair-swaps",
         "the lair's tutorial as in tutorial-lair with Zevrakin on the game's local co-op session: once the lair is "
         "unlocked the player stands and picks each other hero on the in-game character selection in turn "
         "(Yuskavarin, Praxton, Jexamunde), then Zevrakin again: the four skin events, each swap's spawn at the "
         "hero's spot, his line and local player 0's hero, the heroes present still one; then the last hero's walk "
         "into the run portal and the departure, with what it left in the saved state and on the hero",
         &runTutorialLairSwaps, nullptr},
        {"new-player",
         "a new player's road on the shipped data from an empty profile, played by local player 0's device as in "
         "the two tutorials: the rooftops tutorial, its switch to the lair's tutorial, the lair's tutorial to its "
         "departure and the first room of the first run; the two mode switches and the saved state's first-time "
         "bits, runs started and tutorial clears; the frames a peer is sent are recorded, and the replay ends in "
         "the host's state",
         &runNewPlayer, &replayNewPlayer},
        {"home-lair",
         "the home lair on the shipped data, started in the lair's mode through the local session's start and "
         "played by local player 0's device, which follows the guide arrow: the set-up's spawns in order and "
         "where they stand, the level logics, the variables written, the hero's buffs and the departure's mode "
         "switch; the frames a peer is sent are recorded, and the replay ends in the host's state",
         &runHomeLair, &replayHomeLair},
        {"home-lair-rules",
         "the home lair's rule set on the shipped data, a table of lair visits played by local player 0's "
         "device: the furnishing deferred by the front end (nothing furnished before the flow starts), the "
         "welcome's artifact table over the profile's owned artifacts (the interactions offered again, the "
         "success lines, the hero's artifacts after the bonus grants), a hero picked on the character selection "
         "(the swap where the old hero stood, and his greeting; the heroes present still one, and a second swap "
         "back), the hero being played picked (nothing happens); the banners the HUD's announcer shows",
         &runHomeLairRules, nullptr},
        {"home-lair-peer",
         "two peers in the home lair on the shipped data: an online host started in the lair's mode, played by "
         "local player 0's device, and one joined remote peer whose hero the host makes once the lair stands; "
         "two visits: the peer's machine leaves (its PktPlayerLeave received on its connection), then the host "
         "leaves; the welcome once each, the heroes present, the room sequence index and every packet the peer "
         "is sent, in hex; the second visit's frames are recorded, and the replay, whose client world takes the "
         "host's hero out of its players (a client starts no mode logic), ends in the host's state",
         &runHomeLairPeer, &replayHomeLairPeer},
        {"lair-stations",
         "the lair's small stations on the shipped data, started in the lair's ordinary stage with Jexamunde: "
         "the hero-swap station's button only while one hero is present (gone on leaving, or 0.2 s after the "
         "count left 1), the dojo's line once per entry, the upgrade comments of a Dreamer-coin and a "
         "Dragon-coin purchase; the frames a peer is sent are recorded, and the replay ends in the host's state; "
         "then each other hero's dojo line on each of two entries",
         &runLairStations, &replayLairStations},
        {"lair-family",
         "the lair's family scenes on the shipped data, a table of lair visits in one process, each in a story "
         "stage with the profile's scene counter: scene 4 at 3 staged and the counter 4 once its conversation "
         "ended, scene 3 at 3 after it, scene 8 at 0 with Zevrakin played (the family without a second "
         "Zevrakin, the four allies, the mentor's teleport after the first welcome line, the counter 8), scene 8 "
         "at 8; the plaques' hiding and its end; scene 8's frames a peer is sent are recorded, and the replay "
         "ends in the host's state",
         &runLairFamily, &replayLairFamily},
        {"sub-lair",
         "the side hub on the shipped data, started in the hub's mode through the local session's start and "
         "played by local player 0's device, which follows the guide arrow into a biome portal's volume: the "
         "hub's spawns in order and where they stand, the spawn spots taken, the level logics, the variables "
         "written, the hero's buffs and HUD; the host's arena options then choose the docks, whose request goes "
         "to the peer as packet 232, and the docks departure's mode switch; the frames a peer is sent are "
         "recorded, and the replay ends in the host's state",
         &runSubLair, &replaySubLair},
        {"arena-core",
         "the first Sewers arena challenge on the shipped data, selected as the arena screen selects it and "
         "started in the Sewers arena mode through the local session's start, played by local player 0's "
         "device: per second the stage with its kind, the arena's counts, the enemies alive, the heroes' coins "
         "and levels, the countdown and the respawns; per frame the level logics, the variables written and "
         "every packet the peer is sent, in hex; the replay ends in the host's state",
         &runArenaCore, &replayArenaCore},
        {"arena-defeat",
         "the arena-core run whose player puts the pad down once the first combat stage is entered: the "
         "heroes fall, the flow hears every player down, reports the defeat 3.0 s later and sends the group "
         "back to the side hub; the replay ends in the host's state",
         &runArenaDefeat, &replayArenaCore},
        {"arena-challenge",
         "the arena-core world played as a player plays the whole first Sewers challenge: local player 0's "
         "hero walks onto a flex-hex choice and presses the popup's Confirm; besides the arena-core lines each "
         "stage's enemy scaling, every backup teleport, the slow motions and each player's light and dark "
         "coins; the replay ends in the host's state",
         &runArenaChallenge, &replayArenaCore},
        {"arena-challenge-peer",
         "the whole first Sewers challenge on an online host with one joined remote peer, whose hero the host "
         "makes once each level stands: the shop's vote runs its countdown from 30, local player 0 votes through "
         "the popup and the peer's device a second later (its packet 229 received on its connection); the early "
         "settlement, the stage advance, the countdown's announcement taken down, the offer, the votes and the "
         "result in hex; the replay ends in the host's state",
         &runArenaChallengePeer, &replayArenaChallengePeer},
        {"arena-challenge-peer-group",
         "arena-challenge-peer with the peer's hero made as soon as the level stands, so both heroes are ready "
         "before the shop's logic starts: the shop asks for the host's narrative itself, its countdown runs from "
         "30, and the peer's device votes a second after local player 0 whether or not a countdown shows; its "
         "packet 229, the last vote, is settled within half a second; the replay ends in the host's state",
         &runArenaChallengePeerGroup, &replayArenaChallengePeer},
        {"arena-challenge-analytics",
         "the whole first Sewers challenge unwatched, with the analytics uploader started as the client's "
         "start-up starts it and sending to the stand-in backend's collector: where the run went, every arena "
         "analytics record the run cached with its data, then the one flush's batch as it arrived, event by event",
         &runArenaChallengeAnalytics, nullptr},
        {"shipped-run-peer",
         "the shipped run of seed 1 with a second peer joined before the session starts, the frames the host "
         "sends it recorded; at the end the host's room, heroes, health, coins and save digest. The replay feeds "
         "the frames into a fresh client world on the shipped data and prints the same end state",
         &runShippedRunPeer, &replayShippedRunPeer},
        {"full-run",
         "a run on a host with one remote peer, each chapter rebuilt in its boss room from the saved state: "
         "the Sewers to the Docks, the Docks to the Streets, the Streets by the Junkyard portal to the Junkyard, "
         "the Junkyard to the Rooftops, whose end sequence ends the run on the victory screen closed by the peer; "
         "per frame the variables, clears, buffs, saves, switch, music, HUD mask and the peer's frames in hex; "
         "its frames replay in a client world that rebuilds its chapter on each switch",
         &runFullRun, &replayFullRun},
        {"hero-lifetime",
         "the six hero lifetime buffs on a host with one remote peer: identity bits, the base and power buffs "
         "without end, tags kept past the end and raised again, the indicator's alpha by player and under the hide "
         "marker, the blocker ejection; every frame the peer receives in hex; its frames replay in a client world",
         &runHeroLifetime, &replayHeroLifetime},
        {"attack-step",
         "the hero attack step on a host with one remote peer: Zevrakin's first step at 0.02 s and 0.5 s frames, "
         "interrupted, an enemy in and just beyond the cone, the final strike under Fire, the tracker's re-apply; "
         "every frame the peer receives in hex; its frames replay in a client world",
         &runAttackStep, &replayAttackStep},
        {"dagger-ranged",
         "the dagger fighter's bombs, kunai and blinks on a host with one remote peer on a flat floor: the attacks "
         "as built, the fire bomb by tier and under the run modifiers, a target off the mesh, the shadow bombs, the "
         "spreads and volleys by tier, a kunai through two heroes into a wall, the far and near blinks and a "
         "follow-up with no enemy near, and missing targets; presentation lines and every frame the peer receives "
         "in hex; its frames replay in a client world",
         &runDaggerRanged, &replayDaggerRanged},
        {"dagger-pursuit",
         "the dagger fighter's stabby pursuit on a host with one remote peer on a flat floor: the pursuit and its "
         "stab as built, a hero within reach at once, found later and never, the reach under Projection, the "
         "Shadow pursuit, a second pursuit, the stab hitting and missing, a missing and a dying target; every "
         "frame the peer receives in hex; its frames replay in a client world",
         &runDaggerPursuit, &replayDaggerPursuit},
        {"sword-breaker",
         "the sword-breaker on a host with one remote peer on a flat floor: its five attacks as built and by "
         "tier, the leap's landing and impact locator, the spin chase with its hurricane buff, an interrupted "
         "spin and missing targets; every frame the peer receives in hex; its frames replay in a client world",
         &runSwordBreaker, &replaySwordBreaker},
        {"sword-soldier",
         "the sword soldier's sweep on a host with one remote peer on a flat floor: the sweep as built, its effect, "
         "hit and release at a hero in front, under Pacing and with three attack-speed stacks, its reach with and "
         "without Projection, a hero directly behind and a missing target; every frame the peer receives in hex; "
         "its frames replay in a client world",
         &runSwordSoldier, &replaySwordSoldier},
        {"morthane-kit",
         "Morthane on a host with one remote peer on a flat floor: his frame's timelines as built, the persistent "
         "buff and what it holds, the spawn, hits with and without the stagger buff, the taunt, the meditation into "
         "the third phase and the death held until the teleport-out marker; presentation lines and every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runMorthaneKit, &replayMorthaneKit},
        {"morthane-frame",
         "Morthane in the Rooftops boss room on the shipped data, on a host with one remote peer, spawned by the "
         "room's encounter: his buffs, hits with and without the stagger buff, the taunt, the phase-two transition "
         "his tree raises at a tenth of his health, the meditation into the third phase with its health and the "
         "Astral attunement, the death held until the teleport-out marker, the sink and the boss gone; the boss's "
         "line whenever it changes, each second the encounter's variables and his buffs, the events heard and "
         "every frame the peer receives in hex; its frames replay in a client world",
         &runMorthaneFrame, &replayMorthaneFrame},
        {"mirefang-frame",
         "Mirefang on a host with one remote peer on a flat floor: his frame's timelines as built, the persistent "
         "buff and what it holds, the spawn, hits with and without the stagger buff, the charge through a hero and "
         "an ally with ally damage on and off, the chase lunge far, near and without a target, and the death held "
         "until the teleport-out marker; presentation lines and every frame the peer receives in hex; its frames "
         "replay in a client world",
         &runMirefangFrame, &replayMirefangFrame},
        {"mirefang-melee",
         "Mirefang's whirlwind, bite, pummel and foot slam on a hero with an ally of his beside: as built, then "
         "with the ally-damage switch open, sparing his team, and in hard mode; presentation lines and every frame "
         "the peer receives in hex; its frames replay in a client world",
         &runMirefangMelee, &replayMirefangMelee},
        {"morthane-melee",
         "Morthane's five strikes on two heroes on a host with one remote peer: as built, then played plain, with the "
         "ooze attunement, with hard mode and with three attack-speed stacks, and without a target or with the "
         "target destroyed mid-strike; presentation lines and every frame the peer receives in hex; its frames "
         "replay in a client world",
         &runMorthaneMelee, &replayMorthaneMelee},
        {"tazlo",
         "Tazlo's kit on a host with one remote peer on a flat floor: the timelines as built, the persistent buff "
         "twice and removed, the two-swing attack in reach, lunging toward a target in front and ahead past one "
         "behind, the enraged attack and finisher, two attack-speed stacks, the power slide and its enraged form "
         "through an ally, the chases, the oil spill, the hit reaction and the death held until the teleport-out "
         "marker (the stand-in's lines marked), bad input; presentation lines and every frame the peer receives in "
         "hex; its frames replay in a client world",
         &runTazlo, &replayTazlo},
        {"wendolvast",
         "Wendolvast's kit on a host with one remote peer on a flat floor: the timelines as built, the power bounce "
         "without and with the third-phase marker, the minigun with the friend-dead marker gained mid-burst, the "
         "spread and hard-mode bursts, the airburst, the fire barrage in hard and plain mode, the big shot and the "
         "death held until the teleport-out marker (the stand-in's lines marked), bad input; presentation lines and "
         "every frame the peer receives in hex; its frames replay in a client world",
         &runWendolvast, &replayWendolvast},
        {"tw-fight",
         "the two-boss fight on a host with one remote peer on a flat floor: both bosses with their persistent "
         "buffs on their own trees against two heroes on the bot tree for 90 s; at 60 s a lethal hit kills Tazlo "
         "and Wendolvast gains the friend-dead buff (the stand-in's lines marked); every ability the trees start, "
         "every change of a fighter's health, each second's places and health, presentation lines and every "
         "frame the peer receives in hex; its frames replay in a client world",
         &runTwFight, &replayTwFight},
        {"tw-scenes",
         "the two-boss fight's stun, the scenes that end its first phase and the gauntlet's charge and oil pool on "
         "a host with one remote peer on a flat floor standing for the Streets boss room: the definitions as built, "
         "the scenes without the section locators, the stun, both runs to the barricade, the idle, the barrage in "
         "plain and hard mode, both departures, the charge no one approaches and the one a hero steps up to, the "
         "oil pool slowing, set off by trigger damage and running out (the stand-in's lines marked), bad input; "
         "level events, moves, presentation lines and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runTWScenes, &replayTWScenes},
        {"zorva-kit",
         "Zorva's gauge, hard mode, enrages and death on a host with one remote peer on a flat floor standing for "
         "the Docks boss room: the definitions as built, a fresh gauge, strikes, casts and damage filling it, the "
         "narrative event once, each flavour's enrage queued when full and played, the latch's holds and drain, the "
         "low-health hold, the hard-mode window refused and opened, the gauntlet start, the blade and the shown "
         "gauge, the spawn effect, the death held until the teleport-out (the stand-in's lines marked); level events, "
         "moves, presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runZorvaKit, &replayZorvaKit},
        {"dagger-stabs",
         "the dagger fighter's tiered stabs on a host with one remote peer on a flat floor: the stabs as built with "
         "their effects, the first elite's Shadow quick stab, the plain tier of a fighter without a scaling buff, "
         "the reach under Projection, the combo's three hits, under Pacing and at a hero leaving the cone, the "
         "two-handed stab by tier and missing targets; every frame the peer receives in hex; its frames replay in "
         "a client world",
         &runDaggerStabs, &replayDaggerStabs},
        {"spear-finish",
         "the spear fighter's searing volley and blink-to attacks on a host with one remote peer on a flat floor "
         "with a wall: both as built, the volley's three bolts burning the heroes they pass over, a target dying "
         "in flight, the volley at an attack-time scale of 0.5, far and close blinks hidden and intangible around "
         "their teleport, a caster on its target, a way back off the mesh and missing targets; shots as they "
         "appear and end, presentation lines and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runSpearFinish, &replaySpearFinish},
        {"enemy-frame",
         "the enemy attack frame on a host with one remote peer on a flat floor: the fixture enemy's attack as "
         "built, each tier striking the hero, the strike's reach with and without Projection, unknown names and "
         "a missing target; presentation lines and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runEnemyFrame, &replayEnemyFrame},
        {"wraith-kit",
         "the astral wraith's kit on a host with one remote peer in the Sewers' mini-boss room: the casts by element marker, the "
         "orbs' elements and lingering effects, the light shell, the burn, guard break and slow, the heavy orb's "
         "explosion actors, the teleports, the swipe and the despawn, its sounds mixed by the sound layer frame by "
         "frame; presentation lines, the sound calls and every frame the peer receives in hex; its frames replay "
         "in a client world that mixes the sounds it plays",
         &runWraithKit, &replayWraithKit},
        {"mech-kit",
         "the GrimVelk mech's kit on a host with one remote peer in the Junkyard's boss room: the armour, the variants' and "
         "hard mode's cooldowns, the boosts, the spawn and intro, each attack at the hero, the kit under variant C "
         "and hard mode, the death; presentation lines and every frame the peer receives in hex; its frames "
         "replay in a client world",
         &runMechKit, &replayMechKit},
        {"spear-melee",
         "the spear fighter's melee attacks on a host with one remote peer on a flat floor: the jab as built and by "
         "tier, the jump's landing, the manoeuvre's reaction, the swipes, the lunges with their self projectile, "
         "the run modifiers, ten attack-speed stacks and missing targets; presentation lines and every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runSpearMelee, &replaySpearMelee},
        {"shuriken",
         "the shuriken fighter on a host with one remote peer on a flat floor with a wall: its timelines as built "
         "and its shots' looks, the throw, the fire throw and the searing winds by tier, fire stars striking the "
         "wall on the way out and back, the infernal vortex and missing targets; shots as they appear and end, "
         "presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runShuriken, &replayShuriken},
        {"spear-trails",
         "the spear fighter's shadow fracture and flame wall on a host with one remote peer on a flat floor: both "
         "timelines as built, the shots by tier with the wall zones they drop, shots leaving the floor's mesh, the "
         "walls' radii under Projection, an interrupted wind-up and missing targets; presentation lines and every "
         "frame the peer receives in hex; its frames replay in a client world",
         &runSpearTrails, &replaySpearTrails},
        {"spear-walls",
         "the spear fighter's trail attacks ten times over on a host: each round the most wall zones burning, the "
         "effects locators they stand on and the live actors, and once the walls are out the actors left, which "
         "stay as many as before the first round",
         &runSpearWalls, nullptr},
        {"flex-choices",
         "the arena's flex run choices on a host with one remote peer on a flat floor, from the shipped pool: each "
         "flex voted onto both heroes through the choice, the hits, limits, attributes, grants, partner strikes and "
         "finishers it answers, and the flex taken off again; every frame the peer receives in hex; its frames "
         "replay in a client world",
         &runFlexChoices, &replayFlexChoices},
        {"markers",
         "the behaviour markers on a host with one remote peer in the Sewers' first combat room of the shipped "
         "data, two heroes of the shipped hero list on their bot trees: the encounter's enemies with their hidden "
         "plaques, each shown at its first hit, a profile spawn's despawn after its duration, a hero's untargetable "
         "bit and the forced end's graceful despawns; every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runMarkers, &replayMarkers},
        {"powers-ooze",
         "the ooze poison on a host with one remote peer on a flat floor, with the shipped rows: the first tick at "
         "once and the level-0 cap, five ticks a second, the spread to the nearest enemy with its tether, a "
         "Goodbye burst and a catalytic consume; every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runPowersOoze, &replayPowersOoze},
        {"powers-astral",
         "the astral powers on a host with one remote peer on a flat floor, with the shipped rows, given through "
         "the reward grant: a first and a second pick, Dark Strike's darkness and damage, the darkness actor's "
         "pull, Light Dash's shell, Daydreamer's heals on light-coin gains, Dark Dash's bolt, Revival's pick and all "
         "heroes down; every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runPowersAstral, &replayPowersAstral},
        {"powers-ninja",
         "the thrown stars and adrenaline on a host with one remote peer on a flat floor, with the shipped rows: "
         "a piercing star, a two-bounce ricochet, three kills' adrenaline stacks and their end at a hit; every "
         "frame the peer receives in hex; its frames replay in a client world",
         &runPowersNinja, &replayPowersNinja},
        {"powers-flame",
         "the flame powers on a host with one remote peer on a flat floor, with the shipped rows: a fire hit's "
         "burn mark, a flame-strike explosion, Inferno's burn ticking, Rapid Fire from the encounter's start to "
         "its end and a fireball volley; every frame the peer receives in hex; its frames replay in a client "
         "world",
         &runPowersFlame, &replayPowersFlame},
        {"powers-electric",
         "the electric powers on a host with one remote peer on a flat floor, with the shipped rows: the hit "
         "mark, a chain over three enemies, strike bolts, dash tethers, Electrifying's ticks, the storm by the "
         "narrative variable, Shocking's charge and an enemy's lightning rod; every frame the peer receives in "
         "hex; its frames replay in a client world",
         &runPowersElectric, &replayPowersElectric},
        {"powers-metal",
         "the metal powers on a host with one remote peer on a flat floor, with the shipped rows: the charge "
         "meter installed and filled, Overdrive fired by a primary attack on the full meter with its extra hit, "
         "one charge effect per full meter with two charge powers, System Calibration's stacks cleared on room "
         "entry; every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runPowersMetal, &replayPowersMetal},
        {"powers-water",
         "the water powers on a host with one remote peer on a flat floor, with the shipped rows: frost and Flash "
         "freeze, a splash, the torrential boost, the dash-end burst, the sweep with its knock-back marks, a ride "
         "with its pulses, a still-waters cycle with High tide and Heavy rain in a rainy room; every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runPowersWater, &replayPowersWater},
        {"powers-mixed",
         "the mixed powers on a host with one remote peer on a flat floor, with the shipped rows: one case per "
         "power (the damage modifiers, Finisher, Bright Spring, Tempered Shurikens, Spontaneous Combustion, "
         "Frostfire, Slippery, Solution to Pollution, Shatter, Shocking's discharge, the charge-effect stacks of "
         "Critical Flow and Cascade Drive); every frame the peer receives in hex; its frames replay in a client "
         "world",
         &runPowersMixed, &replayPowersMixed},
        {"tw-buffs",
         "the two-boss fight's buffs on a host with one remote peer in the shipped Streets boss room, both bosses "
         "and two bot heroes from the shipped data, applied by a stand-in for its level logic: two electric walls "
         "at the room's wall locators with their strips and ticks, hard mode and friend-dead in a boss's damage, "
         "the locks, the forward markers and the portal out; every frame the peer receives in hex; its frames "
         "replay in a client world",
         &runTWBuffs, &replayTWBuffs},
        {"glintcrown",
         "the GlintCrown robot on a host with one remote peer on a flat floor: its timelines as built, the barrier "
         "emptied into a reboot and a hit during it, the swipe, the dash attack, the barrage, a robot without "
         "attributes, missing targets and its death; presentation lines and every frame the peer receives in hex; "
         "its frames replay in a client world",
         &runGlintCrown, &replayGlintCrown},
        {"grimvelk-dummy-rat",
         "the GrimVelk arrival and exit, the training dummy and the feral rat on a host with one remote peer on a "
         "flat floor: the spawn's steps, a pre-scaled spawn, the despawn, the dummy's reactions, refill and "
         "protection, the rat's bite, pursuit and headbutt; presentation lines and every frame the peer receives "
         "in hex; its frames replay in a client world",
         &runGrimVelkDummyRat, &replayGrimVelkDummyRat},
        {"rat-basics",
         "the rats' arrival, exit, death and the three tiers' bites on a host with one remote peer on a flat floor: "
         "the timelines as built, the spawn's lock, each bite's hop and damage beside a fellow rat, a bite out of "
         "reach, the despawn, the death to its end and a bite without a target; presentation lines and every frame "
         "the peer receives in hex; its frames replay in a client world",
         &runRatBasics, &replayRatBasics},
        {"rat-ranged",
         "the rats' lunges, summons and spits on a host with one remote peer on a flat floor with a wall: the "
         "timelines as built, each tier's lunge with its riding hitbox and headbutt, the headbutt under "
         "Projection, a lunge under attack speed and one without a target, the summon without and with the "
         "room's spawn rules for a plain and a second-tier elite rat, the globs' arcs through the hero, against "
         "the wall and with no flight time; presentation lines and every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runRatRanged, &replayRatRanged},
        {"grimvelk-polearm-axe",
         "the GrimVelk polearm fighter on a host with one remote peer on a flat floor: the timelines as built, "
         "each tier's leaping strike with its circle and damage, a target beyond the leap's reach, a hero leaving "
         "the circle, the light and heavy swings with their cones and times, the second elite's swing and attacks "
         "without a target; presentation lines and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runGrimVelkPolearmAxe, &replayGrimVelkPolearmAxe},
        {"grimvelk-mace-whip",
         "the GrimVelk mace-and-whip fighter on a host with one remote peer on a flat floor: the timelines as "
         "built, the slam's cone and damage at its time, a hero outside the cone and beyond its reach, the second "
         "elite's slam, each tier's batter-down blobs and their shots, the whip hooking one of two marked heroes "
         "and dashing to it, the whip under attack speed, at a hero too close, at one without the hero marker and "
         "at the peer's own hero, the abilities without a target, the whip on a raised floor and a hooked hero "
         "gone mid-dash; presentation lines and every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runGrimVelkMaceWhip, &replayGrimVelkMaceWhip},
        {"nibbot-basics",
         "the Nibbots' burrows, hop, exit and deaths on a host with one remote peer on a flat floor: the timelines "
         "as built, the plain, shielded, artillery and mine burrows, the hop with its body hitbox, the artillery "
         "Nibbot's despawn, the death's blast and the harmless self-destruct; presentation lines and every frame "
         "the peer receives in hex; its frames replay in a client world",
         &runNibbotBasics, &replayNibbotBasics},
        {"crossbow-volleys",
         "the GrimVelk crossbow fighter's aimed shot, split shot, rapid fire and jump on a host with one remote peer "
         "on a flat floor, per tier: the timelines as built, the warnings, the bolts and their hits at their times, "
         "the aimed shot under three attack-speed stacks, the leap and its ooze nova, the abilities without a "
         "target; presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runCrossbowVolleys, &replayCrossbowVolleys},
        {"supersoldier-arsenal",
         "the super soldier's slam, stomp, jump, leap, leap discharge, rocket salvo, rocket punch, beams, barrage "
         "and rocket array on a host with one remote peer on a flat floor: the timelines as built, the circles' "
         "hits at their times, the landing point moved by the soldier's scale, the salvo's rockets per tier and "
         "with no enemy in range, the punch's hitbox and impact with Power, Projection and attack speed, the beams' "
         "warnings and damage per tier, the barrage's blasts, the array's waves and zones, under attack speed and "
         "interrupted, the abilities without a target; presentation lines and every frame the peer receives in "
         "hex; its frames replay in a client world",
         &runSuperSoldierArsenal, &replaySuperSoldierArsenal},
        {"nibbot-melee",
         "the Nibbots' bites, charges and leaps on a host with one remote peer on a flat floor: the timelines as "
         "built, each bite's cone and damage at its time, a nibble under three attack-speed stacks, the lunge and "
         "headbutt with their riding hitboxes, both leaps, attacks without a target and a rider gone mid-charge; "
         "presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runNibbotMelee, &replayNibbotMelee},
        {"nibbot-beams",
         "the Nibbots' energy orbs and beams on a host with one remote peer on a flat floor: the standard beam as "
         "built, the small orb's ticks, the heavy orb's flight, the standard beam's phases and damage, the "
         "angles of the suppression, supremer, flower and uber beams, the beam under Pacing and a beam cut short; "
         "presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runNibbotBeams, &replayNibbotBeams},
        {"nibbot-artillery",
         "the shield generator and the Nibbot artillery on a host with one remote peer on a flat floor: both "
         "generator arrivals with wall and beams, a hero in a beam, the hit reaction, the collapse to its end, the "
         "light, heavy, normal and miniboss casts with their shells, locators and zones, and a cast cut short; "
         "presentation lines and every frame the peer receives in hex; its frames replay in a client world",
         &runNibbotArtillery, &replayNibbotArtillery},
        {"grimvelk-axe-bolts",
         "the GrimVelk axe fighter's boomerang axes and the crossbow's nine bolts on a host with one remote peer on a "
         "flat floor with a wall: the throw as built, axes passing the hero out and back, an axe turned by the wall, "
         "a fighter gone mid-flight, a quicker wind-up, each bolt fired by name, two bolts in one tick and missed "
         "bolts to their end; presentation lines and every frame the peer receives in hex; its frames replay in a "
         "client world",
         &runGrimVelkAxeBolts, &replayGrimVelkAxeBolts},
        {"supersoldier-arrival",
         "the super soldier's arrival and departure on a host with one remote peer on a flat floor: both as built, "
         "the arrival's scale, buffs and marker step by step and the departure to its end; presentation lines and "
         "every frame the peer receives in hex; its frames replay in a client world",
         &runSuperSoldierArrival, &replaySuperSoldierArrival},
        {"thornkeep-spawn",
         "the ThornKeep spawns and despawns on a host with one remote peer on a flat floor: each spawn as built and "
         "played with the soldier's scale and buffs every 0.2 s, both despawns to their end, a spawn without a target "
         "and a soldier destroyed while it spawns; presentation lines and every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runThornKeepSpawn, &replayThornKeepSpawn},
        {"spear-bombs",
         "the spear fighter's fire and shadow bombs and rain of fire on a host with one remote peer on a flat floor: "
         "the attacks as built, the plain fire bomb, all three run modifiers, the second elite's shadow bomb, the rain "
         "by tier, a rain zone off the mesh and a throw interrupted in its wind-up; presentation lines and every frame "
         "the peer receives in hex; its frames replay in a client world",
         &runSpearBombs, &replaySpearBombs},
        {"zevrakin",
         "Zevrakin on a host with one remote peer on a flat floor: the chain by press timing, the dash attack after "
         "a dash, the steps' damage and knockback, the lunge's reach, the special with its self-projectile, under the "
         "mastery and cancelled early; every frame the peer receives in hex; its frames replay in a client world",
         &runZevrakin, &replayZevrakin},
        {"ability_queue",
         "a player's press while the ability is busy waits in the controller's request queue, is retried every "
         "frame and plays once the first cast ends; a later press outwaits the queue; its frames replay in a client "
         "world",
         &runAbilityQueue, &replayAbilityQueue},
        {"minions",
         "the minion and mover trees on a flat mesh with two players: per case the abilities played, the goal "
         "points, the moves and their frames; its frames replay in a client world",
         &runMinions, &replayMinions},
        {"morthane",
         "the final boss's tree with phases and attunements switched by buffs: the shadow-move cycle and its gate, "
         "the strikes and the phase-2 report; its frames replay in a client world",
         &runMorthane, &replayMorthane},
        {"twoboss",
         "the two bosses of the shared fight by phase buff: the injured reports, the attacks by phase and distance, "
         "the approach ranges; its frames replay in a client world",
         &runTwoBoss, &replayTwoBoss},
        {"zorva",
         "Zorva in normal, enraged and hard mode with its variants: the option tables, the add events, an unseen "
         "enemy; its frames replay in a client world",
         &runZorva, &replayZorva},
        {"ruzz",
         "Ruzz: the spawn-threshold buff, the enrage, the distance bands and their edges; its frames replay in a "
         "client world",
         &runRuzz, &replayRuzz},
        {"mirefang",
         "Mirefang's compact tree and full fight: the intro gate, the walk to the entrance, the ambush stages and "
         "dives, the wave variant, the lunge and the growl; its frames replay in a client world",
         &runMirefang, &replayMirefang},
        {"mech",
         "the GrimVelk mech: the narrative lines, the enrage, the attack bands, the approach and its jet, the intro "
         "once; its frames replay in a client world",
         &runMech, &replayMech},
        {"wraith",
         "the astral wraith: teleports and casts by band, keeping its distance, the just-teleported and do-not-target "
         "markers; its frames replay in a client world",
         &runWraith, &replayWraith},
        {"ai_nodes",
         "six minions on a floor mesh spread over two players by the surround point of a test tree and moved "
         "there, frame by frame with their slots, goals and move orders; its frames replay in a client world",
         &runAiNodes, &replayAiNodes},
        {"blocks",
         "the game's content blocks on a host with one remote peer: statistics, info fields, announcements, pings, "
         "HUD timer, scoreboard, music, rewards, abilities, a hero accessory and two shot blocks, each frame in hex "
         "against its layout; its frames replay in the peer's client",
         &runBlocks, &replayBlocks},
        {"areas",
         "a boss's cone warning on a host with one remote peer: the effect actor spawned, the indicator buff with "
         "its variables, the strike at the record's position damaging the other team inside the cone only, the "
         "actor removed when the ability ends or is interrupted; its frames replay in the peer's client",
         &runAreas, &replayAreas},
        {"protection",
         "the protection and visibility buffs on a host with one remote peer: two overlapping invulnerability "
         "windows with a hit inside and after, undying at 1 health, immovable, a hidden mesh shown from outside "
         "and a reapplied movement lock, every packet in hex; its frames replay in the peer's client, whose "
         "counts follow the host's",
         &runProtection, &replayProtection},
        {"blockers",
         "arena blockers and bearer control buffs on a host with one remote peer: a rectangle blocker without "
         "arguments and a sized one hold their bodies while they last, the blocking zone marks an actor behind "
         "its bearer for ejection and nothing when it stands clear, a radar marker's bits, the kill buff on time "
         "out, every packet in hex; its frames replay in the peer's client",
         &runArenaBlockers, &replayArenaBlockers},
        {"props",
         "breakable props on a host with one remote peer: the scrap draw's edge and amounts, a tier 3 prop broken "
         "down to nothing, a gas barrel and a crate with scrap, environment props hit and touched, every packet "
         "in hex; its frames replay in the peer's client",
         &runProps, &replayProps},
        {"guidance",
         "the guidance arrow on a host with one remote peer: a guide points the heroes at itself unless a tutorial "
         "step is pending, the arrow's alpha by distance and its end with its bestower and on the room's "
         "transition; its frames replay in the peer's client",
         &runGuidance, &replayGuidance},
        {"enhancements",
         "enhancement pickups on a host with one remote peer: the spawn lock, a pickup taken and destroyed, tier "
         "texts to the controlling player only, the pickup and text lockouts, the three-stack limit, a pickup "
         "without its enhancement; every packet in hex; its frames replay in the peer's client",
         &runEnhancements, &replayEnhancements},
        {"health-pickups",
         "health pickups on a host with one remote peer: the spawn lock, a stored amount healed and shown, two "
         "heroes on one pickup in one tick, the end-of-room heal and its lockout, the pickup glow; every packet in "
         "hex; its frames replay in the peer's client",
         &runHealthPickups, &replayHealthPickups},
        {"pizza",
         "pizza slices on a host with one remote peer: a full-health hero leaves a slice, the lockout, a touch by no "
         "hero, a large pizza healing every hero, the chapter-end flight and a large pizza left with no hero about; "
         "every packet in hex; its frames replay in the peer's client",
         &runPizza, &replayPizza},
        {"reward-boosts",
         "run reward boosts on two heroes of a host with one remote peer: the rooms left after every encounter end, "
         "a second pick, the shelf-life and pizza-box events, the speed boost's attribute and the cancels at 0; "
         "every packet in hex; its frames replay in the peer's client",
         &runRewardBoosts, &replayRewardBoosts},
        {"hex-choices",
         "hex run choices on a hero of a host with one remote peer: the power category hexes' tags and "
         "statistics, the disabling and attribute hexes; every packet in hex; its frames replay in the peer's client",
         &runHexChoices, &replayHexChoices},
        {"room-rewards",
         "room rewards granted by the room reward manager to two heroes of a host with one remote peer: scrap, "
         "half-coins, lucky dice, heals beside the bone artifacts, the revive token once, the bonus health and the "
         "markers; every packet in hex; its frames replay in the peer's client",
         &runRoomRewards, &replayRoomRewards},
        {"shimmering",
         "shimmering run modifiers on a host with one remote peer: Coffers' scrap cap, Dashes' charge limit, the "
         "total count, the run-end portals' sound and effect; every packet in hex; its frames replay in the peer's "
         "client",
         &runShimmering, &replayShimmering},
        {"hero-transitions",
         "the heroes' shared abilities on a host with one remote peer in a room without named locators: the "
         "transition runs wait for the ready marker and play the room's or the portal's sound, the arrival, the "
         "leaps, hit reaction and stun, the blocker ejection and the dialogue run until cancelled; every packet in "
         "hex; its frames replay in the peer's client",
         &runHeroTransitions, &replayHeroTransitions},
        {"stations",
         "the station markers on a host with one remote peer: call-attention pointers, the tutorial steps with "
         "their statistics and reminders, the dreamer gift, radar bits and the dialog marker; its frames replay "
         "in the peer's client",
         &runStations, &replayStations},
        {"gamemode",
         "a match comes alive on a host with one remote peer: the game mode's level, teams, keeper, level logics "
         "and camps; two players take a capture point; pings, a pet, an accessory, music and the match player "
         "actions, every frame checked against its layout; its frames replay in a client world that creates the "
         "same level and teams and follows the capture",
         &runGameMode, &replayGameMode},
        {"rewards",
         "room and shop reward offers on a host with its own player and one remote player, seeded: a gathering "
         "rolled in local-slot order, a cached offer, a shop offer rerolled as a room offer, a gathering whose "
         "third player is gone, choice rerolls with their notices, a permanent upgrade bought once and past its "
         "last level, spent coins and an artifact inventory; every draw, record and frame checked against its "
         "layout; its frames replay in the remote player's client",
         &runRewards, &replayRewards},
        {"bots",
         "two Unified_Combat bots with fixture personalities, one Unified_Support bot and one without a "
         "personality beside two players against six enemies: abilities, director tokens, tree variables and "
         "moves with their frames; its frames replay in a client world",
         &runBots, &replayBots},
        {"herolife",
         "a hero spawns with the empty tool and its default-tool marker, then its death is intercepted; its "
         "frames replay in a client world",
         &runHeroLife, &replayHeroLife},
        {"bossfight",
         "a boss's filtered damage, a standard enemy's hit feedback, flinch and blocker ejection; its frames "
         "replay in a client world",
         &runBossFight, &replayBossFight},
        {"actorlife",
         "an enemy idles and dies after its drawn wait, a spawn warning fades and destroys its spot, a teleport "
         "effect removed early, a short mortar marker; its frames replay in a client world",
         &runActorLife, &replayActorLife},
        {"teleports",
         "the camera's quiet teleport by the heroes' spread, the smoke bomb's scatter on a navigation mesh and the "
         "tutorial teleport; its frames replay in a client world",
         &runTeleports, &replayTeleports},
        {"hazards",
         "a spike's single hit, a pool's hits until the walker steps out, a slow expanded by a second entry, and "
         "a delayed explosion that destroys its carrier; its frames replay in a client world",
         &runHazards, &replayHazards},
        {"tools",
         "a tool marker's slot exchange, the hook on a miniboss, a taunt set off, a heckle, and a salvo of three "
         "landmines of which one counts down on an enemy and two expire; its frames replay in a client world",
         &runTools, &replayTools},
        {"scaling",
         "enemy scaling from a fixture profile: a common enemy's health, radar bit and damage bonus, a team-1 "
         "bearer without radar, a veteran's level buff, promotions and demotions at and within the ends, and the "
         "base buff's end taking its held buffs back; its frames replay in a client world",
         &runScaling, &replayScaling},
        {"element-areas",
         "the area-effect carriers and element areas from fixture records: a jittered locator and its carrier's "
         "end, team choice, a strike's telegraph, impact and damage, a zone's ticks, an oil zone ignited into a "
         "flame wall once, a rain-of-fire fireball; its frames replay in a client world",
         &runElementAreas, &replayElementAreas},
        {"jexamunde",
         "Jexamunde's kit on a host with one remote peer: the four-step chain and the press past it, the dash "
         "attack after a dash and the next step, the special among three enemies; every frame the peer receives "
         "in hex; its frames replay in a client world",
         &runJexamunde, &replayJexamunde},
        {"yuskavarin",
         "Yuskavarin's kit on a host with one remote peer: the three-step chain with the three strikes of the "
         "last, the dash attack after a dash and the next step, the special among three enemies; every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runYuskavarin, &replayYuskavarin},
        {"praxton",
         "Praxton's kit on a host with one remote peer: the four-step chain with the two blows of the last, the "
         "dash attack after a dash and the next step, the flurry special among three enemies; every frame the peer "
         "receives in hex; its frames replay in a client world",
         &runPraxton, &replayPraxton},
        {"ulveydorsk",
         "Ulvey Dorsk's kit on a host with one remote peer: the three-step chain, the dash attack after a dash and "
         "the next step, the puck special among three enemies until the pucks are gone; every frame the peer "
         "receives in hex; its frames replay in a client world",
         &runUlveyDorsk, &replayUlveyDorsk},
        {"kettlejaw",
         "Kettlejaw's kit on a host with one remote peer: the three shooting steps and their shots, the dash "
         "attack after a dash and the next step, the twelve-volley special, until the shots are gone; every frame "
         "the peer receives in hex; its frames replay in a client world",
         &runKettlejaw, &replayKettlejaw},
        {"coins",
         "the dragon-coin pickup on a host with one remote peer and three heroes: walking in does nothing, the "
         "collect request 0.2 s later, the poll and the one-second hold, the vanish and three gold coins, one "
         "payload per hero with its announcement, currency buff, sound and statistic, a coin whose hero is gone; "
         "every packet in hex; its frames replay in the peer's client",
         &runCoins, &replayCoins},
        {"breakroom",
         "the break room's shop on a host with one remote peer in the second story chapter: the shopkeeper, the "
         "visitor, the shop and the artifact station spawned and tracked, the shop-entered event, the greeting of a "
         "hero becoming ready and the transition out; every packet in hex; its frames replay in the peer's client",
         &runBreakroom, &replayBreakroom},
        {"reward",
         "a cleared room's reward pickup on a host with one remote peer and two heroes: a hero walks in, the "
         "collect order on every level logic, the trigger's polls, the vanish, the recipients, two shots with "
         "their own draws, the payloads and the reward requests, and the reward phase completing on the second "
         "reward; then rooms of type 2, a first-time mode, a hero who has the reward and a peer change; every "
         "packet in hex; its frames replay in the peer's client",
         &runReward, &replayReward},
        {"decorators",
         "the client's actor decorators in a host world and then a client world started as the game's: each "
         "archetype's presentation tree, the plaques' style, title and vertical offset, the skin each game-mode "
         "kind chooses, the level's listener, a spawn without a definition and a body given no actor; then a "
         "host's networked creates, whose frames replay in a client world that decorates the same actors",
         &runDecorators, &replayDecorators},
        {"ingame-screens",
         "the match's screens in the in-game view on a host with a local hero and a remote peer: every kind "
         "opened and closed, back with only the HUD and with the block flags, run details over Rewards and a "
         "full stack, with the stack, the popups, the input contexts, the HUD's collapse and the pause after "
         "each step, and the session's authority the HUD is told; the close actions' frames in hex replay in the "
         "peer's client, whose HUD is told its own session's",
         &runInGameScreens, &replayInGameScreens},
        {"hub-stations",
         "the home lair's upgrade stations and artifacts screen on a host with its local hero and a remote peer: "
         "the combat station with its tutorial step due (back refused), a purchase that clears the step and "
         "raises the lair's trigger, a purchase the coins do not cover, the fortune station, an artifact levelled "
         "twice, equipped and unequipped and the close that marks every artifact seen; the frames in hex replay "
         "in the peer's client, which ends with the same levels, artifacts and seen marks",
         &runHubStations, &replayHubStations},
        {"store-screens",
         "the reward choice and the in-run shop on a host with its local hero and a remote peer, the rewards "
         "manager's offers opened by the in-game view's queue: back refused, a selection past the end and of -1, "
         "a reroll by another local player, one that spends the last reroll and one with none left (its sound), "
         "a tapped card confirmed, the next offers confirmed at once 3 s and 6 s after the hide; the shop's "
         "prices, its pack bought and zoomed into, a pack's reroll with none left, back refused, a pick bought "
         "with the pad, an unknown hero id, back out; the frames in hex replay in the peer's client, which hears "
         "its own offer and the host hero's coins and buffs",
         &runStoreScreens, &replayStoreScreens},
        {"reward-queue",
         "the in-game view's reward queue on a host with two local heroes and a remote peer: offers and bonus "
         "values as ActionRewards and ActionBonusRewards, the records after each, the screens, each store's offer, "
         "the analytics events with the stores' offers just before each is set, the close actions and the ceremony's hand-over; the frames in hex replay in the "
         "peer's client, which hears its own hero's offers only",
         &runRewardQueue, &replayRewardQueue},
        {"ingame-view",
         "the in-game view over a host world with the fixture level on the UI bench at 60 fps: its layers, the "
         "names the root finds, the atlases, the events it hears, the world view's render settings, a hero's "
         "plaque and a marker buff's counter on it, a stale target reset; then per frame the loading screen, the warm-up, the fades, the run's end, the actor ready, the "
         "forced return and the shutdown",
         &runInGameView, nullptr},
        {"ingame-coordinator",
         "one match's in-game flow on a host world with the fixture level and the game's preload-groups record, "
         "under a recording root, on the fake clock: the loading events, the view on the flow layer, the input "
         "map's reset, the analytics, the preload groups, the delegate's begin, the sound's mute and ramps, a "
         "local mode switch through the chapter loader, the close before and after the post state and the end "
         "events",
         &runInGameCoordinator, nullptr},
        {"widgets-currency",
         "the store screens' currency row from the shipped layouts over the local hero while the statistic "
         "actions give and spend its coins and currencies and a fixture screen announces its model change, once "
         "or three times in a frame; the row hidden and one kind asked for; a markup button's badge over two "
         "topics whose counts change; every changed frame with the row's refreshes, each currency view's "
         "visibility, amount, animation, scale and alpha, and the badge's text",
         &runWidgetsCurrency, nullptr},
        {"widgets-prompts",
         "a screen with a console bar and the current player's card while two local players on pads 0 and 1 take "
         "control in turn, a skin changes, the show flag goes off and on and the screen calls the bar's setters: "
         "every frame each prompt's visibility, state, dimming, icon and texts, the card's activity, alpha, scale, "
         "text and portrait, and the card's client events",
         &runWidgetsPrompts, nullptr},
        {"aim-indicators",
         "the local player's aim indicators on a host at 60 fps: the client player controller attached before the "
         "loadout, two loadouts whose controller message equips a circle, a line and a cone reticle (hidden, layer "
         "15), three teleports the reticles follow 0.6 above the hero; the clips asked for and each packet in hex; "
         "its frames replay in a client world whose own hero it is",
         &runAimIndicators, &replayAimIndicators},
        {"pings",
         "player pings on a host at 10 fps: taps on the game view with nothing armed, with a kind armed early in "
         "the world (one admitted, one refused by the rate limit) and at 23 s (two admitted, one refused), one "
         "while the narrative dialog is open, which closes it, and one at 30 s; each ping raised on the game bus, "
         "the armed kind, the limiter's time and the effects under the level, and each packet in hex; its frames "
         "replay in a client world whose own hero it is, which shows the same pings and sends its own ping as a "
         "request",
         &runPings, &replayPings},
        {"pings-other-team",
         "the frames of \"pings\" fed to a third world (gpscenario --peer client --feed FILE --as "
         "pings-other-team) whose local player is on team 3: the host's pings, all of team 2, show nothing there "
         "(no ping raised, no effect, no sound)",
         nullptr, &replayPingsOtherTeam},
        {"rep-delegate",
         "the representation delegate on a host with one remote peer: the two heroes take two teams, become "
         "ready and spawn, trade three hits (0.5 on the host's hero, 12 and 0.5 by it on the peer's), the host's "
         "hero walks into a brush, transforms, leaves and changes back, the peer's hero's script shows a meter "
         "and the peer's hero dies, all by the replicated actions; every 5th frame each hero's plaque kind, "
         "style, alphas, height offset and meter, its model's visibility and flash value, and each damage-text "
         "event; the replay feeds the frames to the peer, whose hero is the local one",
         &runRepDelegate, &replayRepDelegate},
        {"world-choices",
         "the world's choices and changes on a host with one remote peer: a run choice and a capture point "
         "decorated by the client, a flex-hex offer and the heroes' votes, a death sink and a revive mid-sink, a "
         "transformation and back, captures by both teams; each changed frame the choice's icons and portraits, "
         "the sinking hero's offset and scale, the transformed hero's looks and the capture plaque's kind, "
         "visibility and region tint; the replay feeds the frames to the peer, whose hero is the local one",
         &runWorldChoices, &replayWorldChoices},
        {"match-analytics",
         "the first local player's in-match analytics on a host with one remote peer: the analytics uploader and "
         "the local player's controller started as the game starts them, the host's saves of a chapter's rooms "
         "for both players (two rooms, a miniboss room, a shimmering portal, the boss room and its clearing, "
         "each twice, and one past the rooms), a death of each hero, an arena's analytics actions; after each "
         "step the records the analytics cache gained; the replay feeds the frames to the peer, whose hero "
         "records its own events",
         &runMatchAnalytics, &replayMatchAnalytics},
        {"client-registry",
         "the game's fourteen client component classes on one hero of a host world, their handlers stood in for "
         "by recorders: the phases of one frame in type order, then the senders' replicated actions one a frame "
         "(spawn, team, visibility, aim at and cancel, visibility volumes, hero ready, death) with the classes "
         "that hear each key and each packet in hex; its frames replay in a client world",
         &runClientRegistry, &replayClientRegistry},
        {"player-move",
         "the local player's movement controller on a host at 60 fps: W, W and D, release, a pad's stick swept "
         "and let go; per frame the hero's position and facing, the facing override, and each move and stop "
         "packet with its sequence; its frames replay in a client world",
         &runPlayerMove, &replayPlayerMove},
        {"player-move-client",
         "the movement controller of player-move on a networked client predicting its hero: the requests it "
         "sends, each in hex; they replay in a host world that moves the hero",
         &runPlayerMoveClient, &replayPlayerMoveClient},
        {"player-controller",
         "the local session start on a host with the shipped hero: the client player controller's attach, the "
         "team tints, then W, D and J at 60 fps with the camera offset and yaw, each move and play; its frames "
         "replay in the online client's world, whose hero walks and swings the same way",
         &runPlayerController, &replayPlayerController},
        {"device-prompts",
         "a hosted screen with the keyboard's and the pad's prompts bound to its action binding list, at 60 fps on "
         "the fake clock: a pad connects, a key, a pad button and a key again from a host event script, then the "
         "keyboard's input context on top and a pad button; each change of the eight values and of each prompt's "
         "visibility",
         &runDevicePrompts, nullptr},
        {"hero-animation",
         "the hero animation graph controller on a host with one remote peer, on the fake clock at 60 fps with a "
         "fixed draw sequence, over the shipped hero animation definition: hero ready, a walk, aim and aim cancel "
         "while running, a stop, brush in and out, death and the respawn request; per frame the parameters "
         "written, each machine's state, the layer speed and the hero's yaw; its frames replay in a client world, "
         "which reaches the same states and sends nothing",
         &runHeroAnimation, &replayHeroAnimation},
        {"powers-ulveydorsk",
         "Ulvey Dorsk's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: the guard-break by the upgrade's level, the combo payload's "
         "crit chances by level and its end at a chain-end hit, no tracker for a Kettlejaw bearer, mastery 003's "
         "extra hit, 001's primary bonus, 004's hazard share and 008's bonus against a boss and a mini-boss; "
         "every hit received with its flags and terms, every frame the peer receives in hex; its frames replay "
         "in a client world",
         &runPowersUlveyDorsk, &replayPowersUlveyDorsk},
        {"powers-zevrakin",
         "Zevrakin's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: the partner strike on a chain-end hit and mastery 008's on a "
         "dash hit, both answered by masteries 002, 003 and 005 and by neither strike, mastery 007's special hit "
         "as dash damage, the special's extra maximum charges from 1.0 s after the second partner power starts "
         "until it ends; every hit received with its flags and terms, every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runPowersZevrakin, &replayPowersZevrakin},
        {"powers-jexamunde",
         "Jexamunde's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: mastery 001's alternating extra hit, mastery 004's extra hit on "
         "a special hit with the tool bit, the tool refunds of mastery 008 and the second partner power with the "
         "plain tool's HUD code and halved under the shimmering utility, and the first partner power's heal on "
         "entering a room; every hit received with its flags and terms, every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runPowersJexamunde, &replayPowersJexamunde},
        {"powers-kettlejaw",
         "Kettlejaw's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: mastery 001's chain end on the hero's dash hits, mastery 002's "
         "invulnerability with and without the light shell power, mastery 004's share of hazard damage taken, "
         "the boss defeat's level-up and currency by the upgrade's level and the tool hit's guard-break by it; "
         "every hit received with its flags and terms, every frame the peer receives in hex; its frames replay in "
         "a client world",
         &runPowersKettlejaw, &replayPowersKettlejaw},
        {"upgrades",
         "saved fortune and combat upgrades applied to two heroes of a host with one remote peer by the progression "
         "restore: Glimmer's dice for an own boss kill, DoOver and RunningStart at the run's start, Health's "
         "refills, DashCharge's three charges, SliceOfLife's slices, OstravelsRevive's tokens, the attack damage "
         "and Shelltastic's barrier; every packet in hex; its frames replay in the peer's client",
         &runUpgrades, &replayUpgrades},
        {"powers-yuskavarin",
         "Yuskavarin's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: the partner powers' area, primary bonus and multi-hit without "
         "their upgrades, mastery 001's payload for the hero's own kill only, mastery 007's bonus on hits not the "
         "hero's own but not on follow-ups, mastery 008's share of hazard damage taken, mastery 006's multi-hit by "
         "its stacks; every hit received with its flags and terms, every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runPowersYuskavarin, &replayPowersYuskavarin},
        {"powers-praxton",
         "Praxton's powers on a host with one remote peer on a flat floor, with the shipped rows, the partner "
         "powers kept by the hero's lifetime buff: their critical chances and critical damage without the upgrades "
         "and at the second one's level 2, mastery 009's family rolls and extra hits with the flame and water "
         "trackers, mastery 008's payload by kills and its end in a new room, mastery 001's stronger critical "
         "through the hero's critical-hit buff; every hit received with its flags and terms, every frame the peer "
         "receives in hex; its frames replay in a client world",
         &runPowersPraxton, &replayPowersPraxton},
        {"powers-common",
         "the common masteries on a host with one remote peer on a flat floor, with the shipped rows and enemy "
         "records: mastery 001's bonus against a barrier above 0 only, mastery 002's against a tagged mini-boss "
         "only, mastery 003's dash bonus and its dash charge for the hero's kills only; every hit received with "
         "its flags and terms, every frame the peer receives in hex; its frames replay in a client world",
         &runPowersCommon, &replayPowersCommon},
        {"hero-upgrades",
         "the hero upgrades on a host with one remote peer on a flat floor, with the shipped rows and upgrade "
         "records, restored from a save through the progression restore: critical damage and multi-hit by level "
         "and after a level change, fast attacks on the hero's own dash hits only, confidence over a hit and an "
         "untouched encounter, the partner-power upgrade "
         "reapplying the power the hero carries and nothing without it, fast abilities' special refund (halved "
         "under the shimmering specials), pizza entree's heal in a type-4 room only, the reliable allies' payload "
         "and grey indicator on each spawned ally, and the run screens' listing of the artifact, the partner "
         "powers with their levels and the flexes and hexes taken; every hit received with its flags and "
         "terms, every frame the peer receives in hex; its frames replay in a client world",
         &runHeroUpgrades, &replayHeroUpgrades},
        {"artifacts",
         "the artifacts on a host with one remote peer on a flat floor, with the shipped artifact records and enemy "
         "records, each equipped through the artifact choice: the arena check, the hero events and equipped "
         "statistics, the taped-up mic's shield, the battery's charges, the beacon's speed, the kill coins, the "
         "guitar's and the portrait's payloads, the encounter-end payouts, the blowtorch's stun cycle, the clan "
         "seal's token, the war staff and the gofu; every hit received with its flags and terms, every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runArtifacts, &replayArtifacts},
        {"tandw-flow",
         "the two-boss encounter's flow in the shipped Streets boss room on a host with one remote peer, seed 1: "
         "the intro, the layout and the fight start with the bars, both bosses wounded and both injured lines "
         "with one transition, the barricade, the shot and the departure to the final room, each from the "
         "bosses' abilities or raised by the driver when they did not raise it, then both deaths, the victory "
         "and the post-fight step; the flow's state as it changes, the events, the simulation speed and every "
         "frame the peer receives in hex; its frames replay in a client world",
         &runTandWFlow, &replayTandWFlow},
        {"tandw-sections",
         "the whole two-boss fight in the shipped Streets boss room on a host with one remote peer, seed 1, "
         "normal and then hard: the intro and the fight start, the shield generators' dialogue triggers, both "
         "bosses wounded to the end of phase 1, the corridor's entries with their adds and the electric walls, "
         "the teleporter into the gauntlet and its suppressors struck down, the teleporter out, the last room's "
         "entry and the third phase, both bosses struck down, the victory; the flow's and the sections' state as "
         "it changes, the events and every frame the peer receives in hex; its frames replay in a client world",
         &runTandWSections, &replayTandWSections},
        {"zorva-flow",
         "the Zorva encounter's flow in the shipped Docks boss room on a host with one remote peer, seed 1: the "
         "arrival, the guide, the crossing raised as the island exit raises it, the summons with the variant the "
         "progress chooses, the fight start with the bar, the death, the victory, the teleport-out and the exit "
         "portal, once as a first victory (Orrisk arrives) and once as a later one; the flow's state as it "
         "changes, the events, the simulation speed and every frame the peer receives in hex; its frames replay "
         "in a client world",
         &runZorvaFlow, &replayZorvaFlow},
        {"zorva-islands",
         "the Zorva room's island exits in the shipped Docks boss room on a host with one remote peer, seed 1, four "
         "heroes made as a session makes them: the first exit while the guide leads (island-1 spots, the middle "
         "camera), the second (island-2 spots, the crossing once), both again, a late hero ready in room state 2 "
         "and one in state 1, the victory's leap of every hero and Orrisk's arrival and idle; the state as it "
         "changes, the events and every frame the peer receives in hex; its frames replay in a client world",
         &runZorvaIslands, &replayZorvaIslands},
        {"zorva-adds",
         "the hard-mode Zorva fight's reinforcements in the shipped Docks boss room on a host with one remote peer, "
         "seed 1: a challenge room brings the boss in hard mode with the adds' logic; her two requests for adds, "
         "awaited from her hard-mode behaviour and raised by the driver when she did not raise them, each answered "
         "with one spawn of flame-dagger soldiers around the heroes; her death and the victory's clean-up sending "
         "every enemy away and ending the logic; a second victory and a later request answered by nobody; the "
         "state as it changes, the events and every frame the peer receives in hex; its frames replay in a client "
         "world",
         &runZorvaAdds, &replayZorvaAdds},
        {"ulvey-scenes",
         "Ulvey Dorsk's scenes on a host with one remote peer on a flat floor: the three timelines as built, his "
         "entrance (hidden and held 1.8 s, then shown), the lair idle by chapter and story stage (chapter 3 and "
         "stages 0, 2, 3 and 6), and the super soldier he strikes down (its warning marker, 10.4 s of waits); the "
         "actors' scale and locks as they change, the presentation lines and every frame the peer receives; its "
         "frames replay in a client world",
         &runUlveyScenes, &replayUlveyScenes},
        {"ruzz-frame",
         "Ruzz on a host with one remote peer on a flat floor: his frame's timelines as built, the persistent buff "
         "and what it holds, the spawn, the intro and its buffs, the quick turn on heroes 90, 120, 157.4 and 157.6 "
         "degrees to his left, behind him and without a target, the hit shake, the variant and hard-mode buffs on five "
         "fighters (croaks, add threshold, 80 s of timers, removal), the post-boss boosts, and the death held until "
         "the teleport-out marker; the level events, presentation lines and every frame the peer receives in hex; "
         "its frames replay in a client world",
         &runRuzzFrame, &replayRuzzFrame},
        {"ruzz-miniboss",
         "Ruzz's mini-boss encounter in the Junkyard's mini-boss room on the shipped data, on a host with one remote "
         "peer: a first encounter (the long intro, the default variant), a variant-B encounter and a hard-mode "
         "encounter, each through the intro, the picker, some of the boss's add requests, the defeat, the outro "
         "and the end, Ruzz fighting two hittable heroes on the room's walk mesh (in the first the heroes step back "
         "out of his close reach three times); each of his abilities as it starts and ends, his place in each frame "
         "of a saw run, each hit a hero takes; each second the encounter's variables, Ruzz's set, health and buffs, "
         "the enemies, the hero's statistics and the profile bits, the events heard and every frame the peer "
         "receives in hex; its frames replay in a client world",
         &runRuzzMiniboss, &replayRuzzMiniboss},
        {"morthane-moves",
         "Morthane's moving attacks on two heroes on a host with one remote peer on a flat floor: as built, then "
         "Shadow Charge and its attuned twin with their novas, the shadow and shuriken kicks, the blinks to the "
         "fracture and to the pursuit, the pursuits on a hero within reach, on one keeping his distance and the "
         "attuned one, each with its burst; presentation lines and every frame the peer receives in hex; its "
         "frames replay in a client world",
         &runMorthaneMoves, &replayMorthaneMoves},
        {"morthane-shadows",
         "Morthane's shadow core, Shadow Grasp and Shadow Claw on two heroes on a host with one remote peer on a "
         "flat floor: as built, the core's events without its buff, its plain and attuned detonations with the "
         "burst's hit, the grasp plain, attuned and in the third phase with their areas, the claw with two marked "
         "heroes and an attuned claw whose boss dies before its points fire; presentation lines and every frame the "
         "peer receives in hex; its frames replay in a client world",
         &runMorthaneShadows, &replayMorthaneShadows},
        {"ruzz-ranged",
         "Ruzz's ranged and leaping attacks on two heroes on a host with one remote peer on a flat floor: as built, "
         "the mortar with its zones, the leap in the default variant and in variant A, the random chain, the croak "
         "and the enrage with its two hop-and-croak cycles; presentation lines and every frame the peer receives "
         "in hex; its frames replay in a client world",
         &runRuzzRanged, &replayRuzzRanged},
        {"mirefang-charge",
         "Mirefang's charge through a hero on a host with one remote peer on a flat floor, its sounds mixed by the "
         "sound layer frame by frame; the sound calls and every frame the peer receives in hex; its frames replay "
         "in a client world that mixes the sounds it plays",
         &runMirefangCharge, &replayMirefangCharge},
        {"morthane-spinkick",
         "Morthane's spin kick around a hero on a host with one remote peer on a flat floor, its sounds mixed by "
         "the sound layer frame by frame; the sound calls and every frame the peer receives in hex; its frames "
         "replay in a client world that mixes the sounds it plays",
         &runMorthaneSpinKick, &replayMorthaneSpinKick},
        {"ruzz-croak",
         "Ruzz's croak at a hero on a host with one remote peer on a flat floor, its sounds mixed by the sound "
         "layer frame by frame; the sound calls and every frame the peer receives in hex; its frames replay in a "
         "client world that mixes the sounds it plays",
         &runRuzzCroak, &replayRuzzCroak},
        {"ruzz-sawrun",
         "Ruzz's saw run at a hero on a host with one remote peer on a flat floor, its sounds mixed by the sound "
         "layer frame by frame; the sound calls and every frame the peer receives in hex; its frames replay in a "
         "client world that mixes the sounds it plays",
         &runRuzzSawRun, &replayRuzzSawRun},
    };
    // Some entries share functions, so a change to one function can touch several scenarios.
    // replayShippedRunPeer serves shipped-run-peer, shipped-run-docks-hard,
    // shipped-run-streets-hard and shipped-run-junkyard-ruzz; replayArenaCore serves arena-core,
    // arena-defeat and arena-challenge; replayArenaChallengePeer serves arena-challenge-peer and
    // its group form. In turn, runShippedRunChapter is reached through small lambdas that supply
    // its second argument: 2 for the Docks, 3 for the Streets, 4 for the Junkyard and 5 for the
    // Rooftops. Those lambdas capture nothing, so they hold no state between runs.
    return scenarios;
}

// Looks a scenario up by its exact name and returns a pointer into the shared table, or nullptr if
// there is none, which the caller has to check before use. The pointer is not owned by the caller
// and must not be deleted. A result that isn't null says only that the name exists; whether the
// scenario can be run or replayed still depends on its two function entries.
const Scenario* findScenario(const std::string& name)
{
    // The loop goes over the table itself by reference. With a copy in the loop variable, the
    // address returned below would point to an object that ends with the iteration. The first call
    // also builds the table, if nothing has asked for it before.
    for (const Scenario& scenario : allScenarios()) {
        // Comparing a std::string with the entry's character pointer compares the text, not the
        // addresses. The whole name has to agree, with its case and its separators: "reward" and
        // "rewards" are two different entries, "ai_nodes" isn't found as "ai-nodes", and "mech"
        // doesn't lead to "mech-kit". A new entry therefore needs a name that no earlier one has,
        // or it can't be reached from here.
        if (name == scenario.mpName)
            return &scenario;
    }
    // An unknown name is an ordinary result and is reported only through this value; nothing is
    // logged and no similar name is suggested.
    return nullptr;
}

} // namespace Kiv::Testing
