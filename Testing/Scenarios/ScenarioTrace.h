#pragma once
// The trace a scenario writes: one line per thing that happened, compared
// with the scenario's golden file. Actors are named in the order their
// creation event is seen ("actor1", "actor2", ...) or by the name the
// scenario gives them. The Warning and Error lines the scenario's worlds log
// are trace lines too (see ScenarioLogRecorder); an Error line is a fault
// unless the scenario declared it.
#include "KivBase/Log/Log.h"
#include "Testing/Scenarios/DeviceTrace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

// A logged message as one trace line: line breaks as '|', and the build's
// and the checkout's folders as "<build>" and "<source>" (a trace reads the
// same in every clone).
std::string flatLogText(const std::string& text);

class ScenarioTrace : public DeviceTrace {
public:
    // line() appends a printf-style line.
    const std::vector<std::string>& lines() const { return mLines; }
    // The lines, each ended by a line feed.
    std::string text() const;

    // The name of an object (an actor), made on first sight.
    const std::string& nameOf(const void* object) override;
    void setName(const void* object, const std::string& name) { mNames[object] = name; }
    // Forgets the object, so a new one at its address gets a new name.
    void forget(const void* object) { mNames.erase(object); }

    // A logged line at Warning or above: "log warning: TEXT", "log error:
    // TEXT" (or critical, alert, emergency), its line feeds shown as '|' and
    // trailing ones dropped. An Error or worse line meets the oldest open
    // expectation whose fragment it holds and reads "log error (expected):
    // TEXT"; met by none, it is undeclared.
    void logged(Kiv::Base::LogLevel level, const char* text);
    // Declares the next COUNT Error lines holding the fragment as expected (a
    // deliberate bad input); call it before the step that logs them. An empty
    // fragment declares nothing.
    void expectError(const std::string& fragment, int count = 1);
    // The Error lines no expectation met, as traced, in order.
    const std::vector<std::string>& undeclaredErrors() const { return mUndeclaredErrors; }
    // One fragment per expected Error line that was not logged.
    std::vector<std::string> unmetExpectations() const;

    // Where a scenario that sends packets writes its frames for a replay;
    // empty: nowhere.
    void setRecordPath(const std::string& path) { mRecordPath = path; }
    const std::string& recordPath() const { return mRecordPath; }
    // Where a run writes the save it writes on entering each chapter (a
    // run's chapter-N.json); empty: nowhere.
    void setSavesFolder(const std::string& folder) { mSavesFolder = folder; }
    const std::string& savesFolder() const { return mSavesFolder; }
    // The peer-visible state the run ended in (PeerState.h), taken when the
    // connection that carried the peer's frames closed.
    void setPeerState(std::vector<std::string> block)
    {
        mPeerState = std::move(block);
        mbHasPeerState = true;
    }
    bool hasPeerState() const { return mbHasPeerState; }
    const std::vector<std::string>& peerState() const { return mPeerState; }
    // A recording host's: the world time at which each frame was sent, then
    // the time the recording ended; and for each frame where in the host's
    // frames it was sent (ScenarioWatch::FramePoint).
    void setFrameTimes(std::vector<float> times, std::vector<uint8_t> framePoints = {})
    {
        mFrameTimes = std::move(times);
        mFramePoints = std::move(framePoints);
    }
    const std::vector<float>& frameTimes() const { return mFrameTimes; }
    const std::vector<uint8_t>& framePoints() const { return mFramePoints; }

protected:
    void write(std::string line) override { mLines.push_back(std::move(line)); }

private:
    struct Expectation {
        std::string mFragment;
        int mCount;
    };

    std::vector<std::string> mLines;
    std::vector<Expectation> mExpectations;
    std::vector<std::string> mUndeclaredErrors;
    std::map<const void*, std::string> mNames;
    uint32_t mNextNumber = 1;
    std::string mRecordPath;
    std::string mSavesFolder;
    std::vector<std::string> mPeerState;
    bool mbHasPeerState = false;
    std::vector<float> mFrameTimes;
    std::vector<uint8_t> mFramePoints;
};

// A scenario: a name, what it shows, and its run, which writes the trace.
// A scenario that records frames may replay them in a client world (null:
// none); its frame file starts with the line "gpscenario-frames NAME".
struct Scenario {
    const char* mpName;
    const char* mpSummary;
    void (*mpfnRun)(ScenarioTrace& trace);
    void (*mpfnReplay)(ScenarioTrace& trace, const std::string& frames);
};

// Every scenario, in a fixed order.
const std::vector<Scenario>& allScenarios();
const Scenario* findScenario(const std::string& name);

// The scenarios.
void runActorLifecycle(ScenarioTrace& trace);
void runAnimGraph(ScenarioTrace& trace);
void runFacing(ScenarioTrace& trace);
void runHeroAnimGraph(ScenarioTrace& trace);
void runFogOfWar(ScenarioTrace& trace);
void runCameraAndEffects(ScenarioTrace& trace);
void replayCameraAndEffects(ScenarioTrace& trace, const std::string& frames);
void runCameraActions(ScenarioTrace& trace);
void replayCameraActions(ScenarioTrace& trace, const std::string& frames);
void runClientBlocks(ScenarioTrace& trace);
void runEffectsAndSounds(ScenarioTrace& trace);
void runParticlesSystem(ScenarioTrace& trace);
void runParticlesInstance(ScenarioTrace& trace);
void runParticlesSim(ScenarioTrace& trace);
void replayEffectsAndSounds(ScenarioTrace& trace, const std::string& frames);
void replayClientBlocks(ScenarioTrace& trace, const std::string& frames);
void runPresentationBlocks(ScenarioTrace& trace);
void replayPresentationBlocks(ScenarioTrace& trace, const std::string& frames);
void runFogAndSound(ScenarioTrace& trace);
void runMusicCommands(ScenarioTrace& trace);
void replayMusicCommands(ScenarioTrace& trace, const std::string& frames);
void replayFogAndSound(ScenarioTrace& trace, const std::string& frames);
void runLocomotion(ScenarioTrace& trace);
void replayLocomotion(ScenarioTrace& trace, const std::string& frames);
void runRepresentation(ScenarioTrace& trace);
void runClientWorld(ScenarioTrace& trace);
void replayClientWorld(ScenarioTrace& trace, const std::string& frames);
void runLevel(ScenarioTrace& trace);
void replayLevel(ScenarioTrace& trace, const std::string& frames);
void replayRepresentation(ScenarioTrace& trace, const std::string& frames);
void runControlStates(ScenarioTrace& trace);
void runPopups(ScenarioTrace& trace);
void runUiPopups(ScenarioTrace& trace);
void runRunDetails(ScenarioTrace& trace);
void runStatsAndPopups(ScenarioTrace& trace);
void runSelectCharacterView(ScenarioTrace& trace);
void runSelectCharacterSound(ScenarioTrace& trace);
void runSelectCharacter(ScenarioTrace& trace);
void runSaveScreens(ScenarioTrace& trace);
void runButtonPress(ScenarioTrace& trace);
void runInputMap(ScenarioTrace& trace);
void runPlayerAbilities(ScenarioTrace& trace);
void replayPlayerAbilities(ScenarioTrace& trace, const std::string& frames);
void runPlayerAbilitiesClient(ScenarioTrace& trace);
void replayPlayerAbilitiesClient(ScenarioTrace& trace, const std::string& frames);
void runInputBindings(ScenarioTrace& trace);
void runMenuFocus(ScenarioTrace& trace);
void runScreenStack(ScenarioTrace& trace);
void runSplashFlow(ScenarioTrace& trace);
void runOutOfGame(ScenarioTrace& trace);
void runFrontEnd(ScenarioTrace& trace);
void runSplashServices(ScenarioTrace& trace);
void runSplashScreens(ScenarioTrace& trace);
void runTextEntry(ScenarioTrace& trace);
void runToggleGroup(ScenarioTrace& trace);
void runScrollGestures(ScenarioTrace& trace);
void runMarkupActions(ScenarioTrace& trace);
void runMarkupPage(ScenarioTrace& trace);
void runMarkupStack(ScenarioTrace& trace);
void runMarkupToggles(ScenarioTrace& trace);
void runMarkupLayoutItems(ScenarioTrace& trace);
void runHudLayout(ScenarioTrace& trace);
void runHudJoystick(ScenarioTrace& trace);
void runHudEffects(ScenarioTrace& trace);
void runHudRadar(ScenarioTrace& trace);
void runWidgetsCurrency(ScenarioTrace& trace);
void runHudPortalTooltip(ScenarioTrace& trace);
void runHudButtons(ScenarioTrace& trace);
void replayHudButtons(ScenarioTrace& trace, const std::string& recorded);
void runHudAbilities(ScenarioTrace& trace);
void replayHudAbilities(ScenarioTrace& trace, const std::string& recorded);
void runHudTray(ScenarioTrace& trace);
void replayHudTray(ScenarioTrace& trace, const std::string& recorded);
void runHudController(ScenarioTrace& trace);
void replayHudController(ScenarioTrace& trace, const std::string& recorded);
void runHudCoins(ScenarioTrace& trace);
void replayHudCoins(ScenarioTrace& trace, const std::string& recorded);
void runHudCoop(ScenarioTrace& trace);
void replayHudCoop(ScenarioTrace& trace, const std::string& recorded);
void runHudBosses(ScenarioTrace& trace);
void replayHudBosses(ScenarioTrace& trace, const std::string& recorded);
void runHudUiFx(ScenarioTrace& trace);
void replayHudUiFx(ScenarioTrace& trace, const std::string& recorded);
void runMarkupView(ScenarioTrace& trace);
void runMarkupCreated(ScenarioTrace& trace);
void runMarkupMusic(ScenarioTrace& trace);
void runMarkupSounds(ScenarioTrace& trace);
void runMarkupVideo(ScenarioTrace& trace);
void runSaveIcon(ScenarioTrace& trace);
void runPromptHold(ScenarioTrace& trace);
void runTabs(ScenarioTrace& trace);
void runLayoutReload(ScenarioTrace& trace);
void runMarkupResources(ScenarioTrace& trace);
void runMarkupSwitch(ScenarioTrace& trace);
void runMarkupTextField(ScenarioTrace& trace);
void runMarkupTemplate(ScenarioTrace& trace);
void runMarkupPrompts(ScenarioTrace& trace);
void runMarkupPanelButton(ScenarioTrace& trace);
void runMarkupBindings(ScenarioTrace& trace);
void runKitElements(ScenarioTrace& trace);
void runKitTheme(ScenarioTrace& trace);
void runKitAbilityButtons(ScenarioTrace& trace);
void runKitHoldButton(ScenarioTrace& trace);
void runKitButtonSound(ScenarioTrace& trace);
void runKitMeshView(ScenarioTrace& trace);
void runKitMeshScene(ScenarioTrace& trace);
void runKitStoreItems(ScenarioTrace& trace);
void runKitBadges(ScenarioTrace& trace);
void runKitArtifactsUpgrades(ScenarioTrace& trace);
void runKitRunDetails(ScenarioTrace& trace);
void runKitGameCenter(ScenarioTrace& trace);
void runKitPageAndPlayers(ScenarioTrace& trace);
void runKitPlaqueBars(ScenarioTrace& trace);
void runKitHudStyles(ScenarioTrace& trace);
void runKitPlaques(ScenarioTrace& trace);
void runKitTabSound(ScenarioTrace& trace);
void runCreditsMusic(ScenarioTrace& trace);
void runCurrencyPopupSound(ScenarioTrace& trace);
void runKitMenuStyles(ScenarioTrace& trace);
void runMarkupTabs(ScenarioTrace& trace);
void runMarkupLists(ScenarioTrace& trace);
void runMarkupScrollSlider(ScenarioTrace& trace);
void runSettings(ScenarioTrace& trace);
void runNavLock(ScenarioTrace& trace);
void replayNavLock(ScenarioTrace& trace, const std::string& frames);
void runCast(ScenarioTrace& trace);
void replayCast(ScenarioTrace& trace, const std::string& frames);
void runBuffs(ScenarioTrace& trace);
void replayBuffs(ScenarioTrace& trace, const std::string& frames);
void runSession(ScenarioTrace& trace);
void replaySession(ScenarioTrace& trace, const std::string& frames);
void runQueue(ScenarioTrace& trace);
void runModifiers(ScenarioTrace& trace);
void replayModifiers(ScenarioTrace& trace, const std::string& frames);
void runMovement(ScenarioTrace& trace);
void replayMovement(ScenarioTrace& trace, const std::string& frames);
void runPrediction(ScenarioTrace& trace);
void replayPrediction(ScenarioTrace& trace, const std::string& frames);
void runVariables(ScenarioTrace& trace);
void replayVariables(ScenarioTrace& trace, const std::string& frames);
void runResponses(ScenarioTrace& trace);
void runCombat(ScenarioTrace& trace);
void replayCombat(ScenarioTrace& trace, const std::string& frames);
void runContent(ScenarioTrace& trace);
void replayContent(ScenarioTrace& trace, const std::string& frames);
void runEffects(ScenarioTrace& trace);
void replayEffects(ScenarioTrace& trace, const std::string& frames);
void runBranches(ScenarioTrace& trace);
void runProjectile(ScenarioTrace& trace);
void replayProjectile(ScenarioTrace& trace, const std::string& frames);
void runTriggers(ScenarioTrace& trace);
void runHud(ScenarioTrace& trace);
void replayHud(ScenarioTrace& trace, const std::string& frames);
void runHudAnnouncer(ScenarioTrace& trace);
void replayHudAnnouncer(ScenarioTrace& trace, const std::string& frames);
void runTextTokens(ScenarioTrace& trace);
void replayTextTokens(ScenarioTrace& trace, const std::string& frames);
void runBlocks(ScenarioTrace& trace);
void replayBlocks(ScenarioTrace& trace, const std::string& frames);
void runAreas(ScenarioTrace& trace);
void replayAreas(ScenarioTrace& trace, const std::string& frames);
void runNarrative(ScenarioTrace& trace);
void replayNarrative(ScenarioTrace& trace, const std::string& frames);
void runHudDialogue(ScenarioTrace& trace);
void replayHudDialogue(ScenarioTrace& trace, const std::string& frames);
void runHudCeremony(ScenarioTrace& trace);
void replayHudCeremony(ScenarioTrace& trace, const std::string& frames);
void runHudAnnounce(ScenarioTrace& trace);
void replayHudAnnounce(ScenarioTrace& trace, const std::string& frames);
void runVisibility(ScenarioTrace& trace);
void replayVisibility(ScenarioTrace& trace, const std::string& frames);
void runMatch(ScenarioTrace& trace);
void runActorState(ScenarioTrace& trace);
void replayActorState(ScenarioTrace& trace, const std::string& frames);
void runHeroCore(ScenarioTrace& trace);
void replayHeroCore(ScenarioTrace& trace, const std::string& frames);
void runStatusEffects(ScenarioTrace& trace);
void replayStatusEffects(ScenarioTrace& trace, const std::string& frames);
void runPerks(ScenarioTrace& trace);
void replayPerks(ScenarioTrace& trace, const std::string& frames);
void runCurrency(ScenarioTrace& trace);
void replayCurrency(ScenarioTrace& trace, const std::string& frames);
void runRoomEvents(ScenarioTrace& trace);
void replayRoomEvents(ScenarioTrace& trace, const std::string& frames);
void runChapterLoader(ScenarioTrace& trace);
void runRoomWaves(ScenarioTrace& trace);
void replayRoomWaves(ScenarioTrace& trace, const std::string& frames);
void runEncounter(ScenarioTrace& trace);
void replayEncounter(ScenarioTrace& trace, const std::string& frames);
void runMiniboss(ScenarioTrace& trace);
void replayMiniboss(ScenarioTrace& trace, const std::string& frames);
void replayChapterLoader(ScenarioTrace& trace, const std::string& frames);
void runChapterRoom(ScenarioTrace& trace);
void runBossMorthane(ScenarioTrace& trace);
void replayBossMorthane(ScenarioTrace& trace, const std::string& frames);
void runBossMirefang(ScenarioTrace& trace);
void replayBossMirefang(ScenarioTrace& trace, const std::string& frames);
void runMirefangWater(ScenarioTrace& trace);
void replayMirefangWater(ScenarioTrace& trace, const std::string& frames);
void runBossGrimVelkMech(ScenarioTrace& trace);
void replayBossGrimVelkMech(ScenarioTrace& trace, const std::string& frames);
void replayChapterRoom(ScenarioTrace& trace, const std::string& frames);
void runChapterRoad(ScenarioTrace& trace);
void replayChapterRoad(ScenarioTrace& trace, const std::string& frames);
void runCamera(ScenarioTrace& trace);
void replayCamera(ScenarioTrace& trace, const std::string& frames);
void runPortals(ScenarioTrace& trace);
void replayPortals(ScenarioTrace& trace, const std::string& frames);
void runWeather(ScenarioTrace& trace);
void replayWeather(ScenarioTrace& trace, const std::string& frames);
void runBossAndWipe(ScenarioTrace& trace);
void runDefeat(ScenarioTrace& trace);
void runSewersWalk(ScenarioTrace& trace);
// The shipped run started in another chapter, before its first room.
void runShippedRunChapter(ScenarioTrace& trace, int32_t chapter);
void runShippedRunDocksWraith(ScenarioTrace& trace);
void runShippedRunDocksHard(ScenarioTrace& trace);
void runShippedRunStreetsHard(ScenarioTrace& trace);
void runShippedRunJunkyardRuzz(ScenarioTrace& trace);
// The shipped run from the Sewers, started from a save whose player owns
// the upgrades and an artifact.
void runShippedRunSaveStart(ScenarioTrace& trace);
// Seeds 2 to 5 of that start.
void runShippedRunSaveStartSeeds(ScenarioTrace& trace);
// Seeds 2 to 5 of the chapter starts (the Docks to the Rooftops).
void runShippedRunChapterSeeds(ScenarioTrace& trace);
void runShippedRun(ScenarioTrace& trace);
void runShippedRunSeeds(ScenarioTrace& trace);
void runShippedRunPeer(ScenarioTrace& trace);
void runLocalSession(ScenarioTrace& trace);
void runOnlineSession(ScenarioTrace& trace);
void replayOnlineSession(ScenarioTrace& trace, const std::string& frames);
void replayShippedRunPeer(ScenarioTrace& trace, const std::string& frames);
// The same, `perFrame` running after each client frame.
void replayShippedRunPeer(ScenarioTrace& trace, const std::string& frames, const std::function<void()>& perFrame);
// The shipped run of the seed for the given simulated seconds with no
// per-second watch (its few device and end lines still go to the trace);
// the seconds simulated.
int playShippedRunUnwatched(ScenarioTrace& trace, unsigned seed, int seconds);
// The shipped run of seed 1 started in the mode, watched as the shipped run
// is (with a peer, each packet it is sent traced and recorded for the replay
// of the scenario `name`, and the sound layer's calls written, unless that
// is null: then its sounds are mixed but not written) and
// played by a device that also presses every enabled button, hears voice
// lines out, closes reward ceremonies and follows the guide arrow;
// `perFrame` runs after each world frame, and the run ends at the first
// second whose `goal` answers a text (or at a stall); a goal reached in the
// home lair (`goalInLair`) first sees the lair's arrival out with the device
// at rest, so a peer ends in the same state; `beforeStart`, when given, runs
// once the world stands and before the session starts; once `restsWhen`
// answers true (checked each second) the player puts the pad down for good.
// An `online` host's session is no local one and its peer joins as a remote
// player; `peerJoined` hears the peer's connection id once it joined.
// `more` gives the rest of the run's start (below).
// The seconds simulated.
struct ModeRunOptions {
    // The host's session is the game's local co-op session (its players
    // join as the session initialises them, and a hero a swap spawns
    // becomes local player 0's).
    bool mbLocalCoop = false;
    // The player stands where the hero is (PlayerDevice::Habits).
    bool mbStandsStill = false;
    // Besides, the player stands still in each frame this answers true
    // (asked before the device acts).
    std::function<bool()> mStandsStillWhile = {};
};
int playModeRun(ScenarioTrace& trace, const char* mode, const char* name, const std::function<void()>& perFrame,
                const std::function<const char*()>& goal, bool goalInLair = false,
                const std::function<void()>& beforeStart = {}, const std::function<bool()>& restsWhen = {},
                bool online = false, const std::function<void(int32_t connection)>& peerJoined = {},
                const ModeRunOptions& more = {});
void runTutorialRoom1(ScenarioTrace& trace);
void replayTutorialRoom1(ScenarioTrace& trace, const std::string& frames);
void runTutorialRooftops(ScenarioTrace& trace);
void replayTutorialRooftops(ScenarioTrace& trace, const std::string& frames);
void runHomeLair(ScenarioTrace& trace);
void runHomeLairRules(ScenarioTrace& trace);
void runHomeLairPeer(ScenarioTrace& trace);
void replayHomeLairPeer(ScenarioTrace& trace, const std::string& frames);
void runTutorialLair(ScenarioTrace& trace);
void replayTutorialLair(ScenarioTrace& trace, const std::string& frames);
void runTutorialLairHeroes(ScenarioTrace& trace);
void runTutorialLairCoin(ScenarioTrace& trace);
void runTutorialLairSwaps(ScenarioTrace& trace);
void runNewPlayer(ScenarioTrace& trace);
void replayNewPlayer(ScenarioTrace& trace, const std::string& frames);
void replayHomeLair(ScenarioTrace& trace, const std::string& frames);
void runLairStations(ScenarioTrace& trace);
void replayLairStations(ScenarioTrace& trace, const std::string& frames);
void runLairFamily(ScenarioTrace& trace);
void replayLairFamily(ScenarioTrace& trace, const std::string& frames);
void runSubLair(ScenarioTrace& trace);
void replaySubLair(ScenarioTrace& trace, const std::string& frames);
void runArenaCore(ScenarioTrace& trace);
// The arena-core run; unwatched, with no peer and none of its own lines
// (the shipped run's per-second lines, the pick and the goal still go to
// the trace). The seconds simulated.
int playArenaChallenge(ScenarioTrace& trace, bool watched);
void replayArenaCore(ScenarioTrace& trace, const std::string& frames);
void runArenaDefeat(ScenarioTrace& trace);
void runArenaChallenge(ScenarioTrace& trace);
void runArenaChallengeAnalytics(ScenarioTrace& trace);
void runArenaChallengePeer(ScenarioTrace& trace);
void runArenaChallengePeerGroup(ScenarioTrace& trace);
void replayArenaChallengePeer(ScenarioTrace& trace, const std::string& frames);
void runFullRun(ScenarioTrace& trace);
void replayFullRun(ScenarioTrace& trace, const std::string& frames);
void runHeroLifetime(ScenarioTrace& trace);
void runAttackStep(ScenarioTrace& trace);
void runDaggerRanged(ScenarioTrace& trace);
void replayDaggerRanged(ScenarioTrace& trace, const std::string& frames);
void runDaggerPursuit(ScenarioTrace& trace);
void replayDaggerPursuit(ScenarioTrace& trace, const std::string& frames);
void runSwordBreaker(ScenarioTrace& trace);
void replaySwordBreaker(ScenarioTrace& trace, const std::string& frames);
void runSwordSoldier(ScenarioTrace& trace);
void replaySwordSoldier(ScenarioTrace& trace, const std::string& frames);
void runMorthaneFrame(ScenarioTrace& trace);
void replayMorthaneFrame(ScenarioTrace& trace, const std::string& frames);
void runMorthaneKit(ScenarioTrace& trace);
void replayMorthaneKit(ScenarioTrace& trace, const std::string& frames);
void runMorthaneMelee(ScenarioTrace& trace);
void replayMorthaneMelee(ScenarioTrace& trace, const std::string& frames);
void runMorthaneSpinKick(ScenarioTrace& trace);
void replayMorthaneSpinKick(ScenarioTrace& trace, const std::string& frames);
void runTazlo(ScenarioTrace& trace);
void replayTazlo(ScenarioTrace& trace, const std::string& frames);
void runTwFight(ScenarioTrace& trace);
void replayTwFight(ScenarioTrace& trace, const std::string& frames);
void runTWScenes(ScenarioTrace& trace);
void replayTWScenes(ScenarioTrace& trace, const std::string& frames);
void runZorvaKit(ScenarioTrace& trace);
void replayZorvaKit(ScenarioTrace& trace, const std::string& frames);
void runWendolvast(ScenarioTrace& trace);
void replayWendolvast(ScenarioTrace& trace, const std::string& frames);
void runMirefangFrame(ScenarioTrace& trace);
void replayMirefangFrame(ScenarioTrace& trace, const std::string& frames);
void runMirefangMelee(ScenarioTrace& trace);
void replayMirefangMelee(ScenarioTrace& trace, const std::string& frames);
void runDaggerStabs(ScenarioTrace& trace);
void replayDaggerStabs(ScenarioTrace& trace, const std::string& frames);
void runSpearFinish(ScenarioTrace& trace);
void replaySpearFinish(ScenarioTrace& trace, const std::string& frames);
void runEnemyFrame(ScenarioTrace& trace);
void runWraithKit(ScenarioTrace& trace);
void runMechKit(ScenarioTrace& trace);
void replayMechKit(ScenarioTrace& trace, const std::string& frames);
void replayWraithKit(ScenarioTrace& trace, const std::string& frames);
void replayEnemyFrame(ScenarioTrace& trace, const std::string& frames);
void runSpearMelee(ScenarioTrace& trace);
void replaySpearMelee(ScenarioTrace& trace, const std::string& frames);
void runShuriken(ScenarioTrace& trace);
void replayShuriken(ScenarioTrace& trace, const std::string& frames);
void runSpearTrails(ScenarioTrace& trace);
void runSpearWalls(ScenarioTrace& trace);
void replaySpearTrails(ScenarioTrace& trace, const std::string& frames);
void runGlintCrown(ScenarioTrace& trace);
void runMarkers(ScenarioTrace& trace);
void runFlexChoices(ScenarioTrace& trace);
void replayFlexChoices(ScenarioTrace& trace, const std::string& frames);
void replayMarkers(ScenarioTrace& trace, const std::string& frames);
void runPowersOoze(ScenarioTrace& trace);
void replayPowersOoze(ScenarioTrace& trace, const std::string& frames);
void runPowersAstral(ScenarioTrace& trace);
void replayPowersAstral(ScenarioTrace& trace, const std::string& frames);
void runPowersNinja(ScenarioTrace& trace);
void runPowersFlame(ScenarioTrace& trace);
void replayPowersFlame(ScenarioTrace& trace, const std::string& frames);
void runPowersElectric(ScenarioTrace& trace);
void replayPowersElectric(ScenarioTrace& trace, const std::string& frames);
void runPowersMetal(ScenarioTrace& trace);
void replayPowersMetal(ScenarioTrace& trace, const std::string& frames);
void runPowersWater(ScenarioTrace& trace);
void replayPowersWater(ScenarioTrace& trace, const std::string& frames);
void runPowersMixed(ScenarioTrace& trace);
void replayPowersMixed(ScenarioTrace& trace, const std::string& frames);
void replayPowersNinja(ScenarioTrace& trace, const std::string& frames);
void runTWBuffs(ScenarioTrace& trace);
void replayTWBuffs(ScenarioTrace& trace, const std::string& frames);
void replayGlintCrown(ScenarioTrace& trace, const std::string& frames);
void runGrimVelkDummyRat(ScenarioTrace& trace);
void replayGrimVelkDummyRat(ScenarioTrace& trace, const std::string& frames);
void runRatBasics(ScenarioTrace& trace);
void replayRatBasics(ScenarioTrace& trace, const std::string& frames);
void runRatRanged(ScenarioTrace& trace);
void replayRatRanged(ScenarioTrace& trace, const std::string& frames);
void runGrimVelkPolearmAxe(ScenarioTrace& trace);
void replayGrimVelkPolearmAxe(ScenarioTrace& trace, const std::string& frames);
void runGrimVelkMaceWhip(ScenarioTrace& trace);
void replayGrimVelkMaceWhip(ScenarioTrace& trace, const std::string& frames);
void runNibbotBasics(ScenarioTrace& trace);
void replayNibbotBasics(ScenarioTrace& trace, const std::string& frames);
void runCrossbowVolleys(ScenarioTrace& trace);
void replayCrossbowVolleys(ScenarioTrace& trace, const std::string& frames);
void runSuperSoldierArsenal(ScenarioTrace& trace);
void replaySuperSoldierArsenal(ScenarioTrace& trace, const std::string& frames);
void runNibbotMelee(ScenarioTrace& trace);
void replayNibbotMelee(ScenarioTrace& trace, const std::string& frames);
void runNibbotBeams(ScenarioTrace& trace);
void replayNibbotBeams(ScenarioTrace& trace, const std::string& frames);
void runNibbotArtillery(ScenarioTrace& trace);
void replayNibbotArtillery(ScenarioTrace& trace, const std::string& frames);
void runGrimVelkAxeBolts(ScenarioTrace& trace);
void replayGrimVelkAxeBolts(ScenarioTrace& trace, const std::string& frames);
void runSuperSoldierArrival(ScenarioTrace& trace);
void replaySuperSoldierArrival(ScenarioTrace& trace, const std::string& frames);
void runThornKeepSpawn(ScenarioTrace& trace);
void replayThornKeepSpawn(ScenarioTrace& trace, const std::string& frames);
void runSpearBombs(ScenarioTrace& trace);
void replaySpearBombs(ScenarioTrace& trace, const std::string& frames);
void replayAttackStep(ScenarioTrace& trace, const std::string& frames);
void runZevrakin(ScenarioTrace& trace);
void replayZevrakin(ScenarioTrace& trace, const std::string& frames);
void replayHeroLifetime(ScenarioTrace& trace, const std::string& frames);
void replayMatch(ScenarioTrace& trace, const std::string& frames);
void runDamage(ScenarioTrace& trace);
void replayDamage(ScenarioTrace& trace, const std::string& frames);
void runCeremony(ScenarioTrace& trace);
void replayCeremony(ScenarioTrace& trace, const std::string& frames);
void runPlanSeed1(ScenarioTrace& trace);
void runPlanSeed2(ScenarioTrace& trace);
void runProgression(ScenarioTrace& trace);
void runArena(ScenarioTrace& trace);
void replayArena(ScenarioTrace& trace, const std::string& frames);
void runFlexHex(ScenarioTrace& trace);
void replayFlexHex(ScenarioTrace& trace, const std::string& frames);
void runPlayerInfo(ScenarioTrace& trace);
void replayPlayerInfo(ScenarioTrace& trace, const std::string& frames);
void runDropIn(ScenarioTrace& trace);
void replayDropIn(ScenarioTrace& trace, const std::string& frames);
void runAbilityQueue(ScenarioTrace& trace);
void replayAbilityQueue(ScenarioTrace& trace, const std::string& frames);
void runMinions(ScenarioTrace& trace);
void replayMinions(ScenarioTrace& trace, const std::string& frames);
void runMorthane(ScenarioTrace& trace);
void replayMorthane(ScenarioTrace& trace, const std::string& frames);
void runTwoBoss(ScenarioTrace& trace);
void replayTwoBoss(ScenarioTrace& trace, const std::string& frames);
void runZorva(ScenarioTrace& trace);
void replayZorva(ScenarioTrace& trace, const std::string& frames);
void runRuzz(ScenarioTrace& trace);
void replayRuzz(ScenarioTrace& trace, const std::string& frames);
void runMirefang(ScenarioTrace& trace);
void replayMirefang(ScenarioTrace& trace, const std::string& frames);
void runMech(ScenarioTrace& trace);
void replayMech(ScenarioTrace& trace, const std::string& frames);
void runWraith(ScenarioTrace& trace);
void replayWraith(ScenarioTrace& trace, const std::string& frames);
void runAiNodes(ScenarioTrace& trace);
void replayAiNodes(ScenarioTrace& trace, const std::string& frames);
void runProtection(ScenarioTrace& trace);
void replayProtection(ScenarioTrace& trace, const std::string& frames);
void runArenaBlockers(ScenarioTrace& trace);
void replayArenaBlockers(ScenarioTrace& trace, const std::string& frames);
void runGameMode(ScenarioTrace& trace);
void replayGameMode(ScenarioTrace& trace, const std::string& frames);
void runRewards(ScenarioTrace& trace);
void replayRewards(ScenarioTrace& trace, const std::string& frames);
void runBots(ScenarioTrace& trace);
void replayBots(ScenarioTrace& trace, const std::string& frames);
void runHeroLife(ScenarioTrace& trace);
void replayHeroLife(ScenarioTrace& trace, const std::string& frames);
void runBossFight(ScenarioTrace& trace);
void replayBossFight(ScenarioTrace& trace, const std::string& frames);
void runActorLife(ScenarioTrace& trace);
void replayActorLife(ScenarioTrace& trace, const std::string& frames);
void runTeleports(ScenarioTrace& trace);
void replayTeleports(ScenarioTrace& trace, const std::string& frames);
void runHazards(ScenarioTrace& trace);
void replayHazards(ScenarioTrace& trace, const std::string& frames);
void runTools(ScenarioTrace& trace);
void replayTools(ScenarioTrace& trace, const std::string& frames);
void runProps(ScenarioTrace& trace);
void replayProps(ScenarioTrace& trace, const std::string& frames);
void runGuidance(ScenarioTrace& trace);
void replayGuidance(ScenarioTrace& trace, const std::string& frames);
void runEnhancements(ScenarioTrace& trace);
void replayEnhancements(ScenarioTrace& trace, const std::string& frames);
void runHealthPickups(ScenarioTrace& trace);
void replayHealthPickups(ScenarioTrace& trace, const std::string& frames);
void runPizza(ScenarioTrace& trace);
void replayPizza(ScenarioTrace& trace, const std::string& frames);
void runRewardBoosts(ScenarioTrace& trace);
void replayRewardBoosts(ScenarioTrace& trace, const std::string& frames);
void runHexChoices(ScenarioTrace& trace);
void replayHexChoices(ScenarioTrace& trace, const std::string& frames);
void runRoomRewards(ScenarioTrace& trace);
void replayRoomRewards(ScenarioTrace& trace, const std::string& frames);
void runShimmering(ScenarioTrace& trace);
void replayShimmering(ScenarioTrace& trace, const std::string& frames);
void runHeroTransitions(ScenarioTrace& trace);
void replayHeroTransitions(ScenarioTrace& trace, const std::string& frames);
void runStations(ScenarioTrace& trace);
void replayStations(ScenarioTrace& trace, const std::string& frames);
void runCoins(ScenarioTrace& trace);
void replayCoins(ScenarioTrace& trace, const std::string& frames);
void runBreakroom(ScenarioTrace& trace);
void replayBreakroom(ScenarioTrace& trace, const std::string& frames);
void runReward(ScenarioTrace& trace);
void replayReward(ScenarioTrace& trace, const std::string& frames);
void runScaling(ScenarioTrace& trace);
void replayScaling(ScenarioTrace& trace, const std::string& frames);
void runElementAreas(ScenarioTrace& trace);
void replayElementAreas(ScenarioTrace& trace, const std::string& frames);
void runJexamunde(ScenarioTrace& trace);
void replayJexamunde(ScenarioTrace& trace, const std::string& frames);
void runYuskavarin(ScenarioTrace& trace);
void replayYuskavarin(ScenarioTrace& trace, const std::string& frames);
void runPraxton(ScenarioTrace& trace);
void replayPraxton(ScenarioTrace& trace, const std::string& frames);
void runUlveyDorsk(ScenarioTrace& trace);
void replayUlveyDorsk(ScenarioTrace& trace, const std::string& frames);
void runDecorators(ScenarioTrace& trace);
void replayDecorators(ScenarioTrace& trace, const std::string& frames);
void runKettlejaw(ScenarioTrace& trace);
void replayKettlejaw(ScenarioTrace& trace, const std::string& frames);
void runInGameScreens(ScenarioTrace& trace);
void runDemoEnd(ScenarioTrace& trace);
void runEndOfRun(ScenarioTrace& trace);
void runArenaScreens(ScenarioTrace& trace);
void replayArenaScreens(ScenarioTrace& trace, const std::string& recorded);
void runCoopSetup(ScenarioTrace& trace);
void replayEndOfRun(ScenarioTrace& trace, const std::string& recorded);
void replayInGameScreens(ScenarioTrace& trace, const std::string& recorded);
void runHubStations(ScenarioTrace& trace);
void runStoreScreens(ScenarioTrace& trace);
void replayStoreScreens(ScenarioTrace& trace, const std::string& recorded);
void replayHubStations(ScenarioTrace& trace, const std::string& recorded);
void runRewardQueue(ScenarioTrace& trace);
void runInGameView(ScenarioTrace& trace);
void runInGameCoordinator(ScenarioTrace& trace);
void runWidgetsPrompts(ScenarioTrace& trace);
void runDevicePrompts(ScenarioTrace& trace);
void runHeroAnimation(ScenarioTrace& trace);
void replayHeroAnimation(ScenarioTrace& trace, const std::string& frames);
void replayRewardQueue(ScenarioTrace& trace, const std::string& recorded);
void runAimIndicators(ScenarioTrace& trace);
void replayAimIndicators(ScenarioTrace& trace, const std::string& frames);
void runPings(ScenarioTrace& trace);
void runShippedRunAnalytics(ScenarioTrace& trace);
void replayPings(ScenarioTrace& trace, const std::string& frames);
void replayPingsOtherTeam(ScenarioTrace& trace, const std::string& frames);
void runRepDelegate(ScenarioTrace& trace);
void replayRepDelegate(ScenarioTrace& trace, const std::string& recorded);
void runWorldChoices(ScenarioTrace& trace);
void replayWorldChoices(ScenarioTrace& trace, const std::string& recorded);
void runMatchAnalytics(ScenarioTrace& trace);
void replayMatchAnalytics(ScenarioTrace& trace, const std::string& recorded);
void runClientRegistry(ScenarioTrace& trace);
void replayClientRegistry(ScenarioTrace& trace, const std::string& frames);
void runPlayerMove(ScenarioTrace& trace);
void replayPlayerMove(ScenarioTrace& trace, const std::string& frames);
void runPlayerMoveClient(ScenarioTrace& trace);
void replayPlayerMoveClient(ScenarioTrace& trace, const std::string& frames);
void runPlayerController(ScenarioTrace& trace);
void replayPlayerController(ScenarioTrace& trace, const std::string& frames);
void runPowersUlveyDorsk(ScenarioTrace& trace);
void replayPowersUlveyDorsk(ScenarioTrace& trace, const std::string& frames);
void runPowersZevrakin(ScenarioTrace& trace);
void replayPowersZevrakin(ScenarioTrace& trace, const std::string& frames);
void runPowersJexamunde(ScenarioTrace& trace);
void replayPowersJexamunde(ScenarioTrace& trace, const std::string& frames);
void runPowersKettlejaw(ScenarioTrace& trace);
void replayPowersKettlejaw(ScenarioTrace& trace, const std::string& frames);
void runPowersYuskavarin(ScenarioTrace& trace);
void replayPowersYuskavarin(ScenarioTrace& trace, const std::string& frames);
void runPowersPraxton(ScenarioTrace& trace);
void replayPowersPraxton(ScenarioTrace& trace, const std::string& frames);
void runPowersCommon(ScenarioTrace& trace);
void replayPowersCommon(ScenarioTrace& trace, const std::string& frames);
void runHeroUpgrades(ScenarioTrace& trace);
void replayHeroUpgrades(ScenarioTrace& trace, const std::string& frames);

void runUpgrades(ScenarioTrace& trace);
void replayUpgrades(ScenarioTrace& trace, const std::string& frames);
void runArtifacts(ScenarioTrace& trace);
void replayArtifacts(ScenarioTrace& trace, const std::string& frames);
void runTandWFlow(ScenarioTrace& trace);
void replayTandWFlow(ScenarioTrace& trace, const std::string& frames);
void runTandWSections(ScenarioTrace& trace);
void replayTandWSections(ScenarioTrace& trace, const std::string& frames);
void runZorvaFlow(ScenarioTrace& trace);
void replayZorvaFlow(ScenarioTrace& trace, const std::string& frames);
void runZorvaIslands(ScenarioTrace& trace);
void replayZorvaIslands(ScenarioTrace& trace, const std::string& frames);
void runZorvaAdds(ScenarioTrace& trace);
void runUlveyScenes(ScenarioTrace& trace);
void runRuzzCroak(ScenarioTrace& trace);
void replayRuzzCroak(ScenarioTrace& trace, const std::string& frames);
void runRuzzSawRun(ScenarioTrace& trace);
void replayRuzzSawRun(ScenarioTrace& trace, const std::string& frames);
void replayUlveyScenes(ScenarioTrace& trace, const std::string& frames);
void replayZorvaAdds(ScenarioTrace& trace, const std::string& frames);
void runRuzzFrame(ScenarioTrace& trace);
void runRuzzMiniboss(ScenarioTrace& trace);
void replayRuzzMiniboss(ScenarioTrace& trace, const std::string& frames);
void replayRuzzFrame(ScenarioTrace& trace, const std::string& frames);
void runMorthaneMoves(ScenarioTrace& trace);
void replayMorthaneMoves(ScenarioTrace& trace, const std::string& frames);
void runMorthaneShadows(ScenarioTrace& trace);
void replayMorthaneShadows(ScenarioTrace& trace, const std::string& frames);
void runRuzzRanged(ScenarioTrace& trace);
void replayRuzzRanged(ScenarioTrace& trace, const std::string& frames);
void runMirefangCharge(ScenarioTrace& trace);
void replayMirefangCharge(ScenarioTrace& trace, const std::string& frames);

} // namespace Kiv::Testing
