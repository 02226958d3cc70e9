// The local player's controllers as the game's own start makes them: a host
// world on the shipped data whose local session (the game's local co-op
// delegate, slot 0) puts the shipped hero into its level, which gives the
// hero its client player controller. Once the match runs, the keyboard
// holds W for 30 frames, then D for 20, then presses J once (60 frames a
// second, fake clocks, seeded draws). Each frame shows what changed: the
// controller's attachment (slot, device, world view, the player's
// analytics, the view its tap listener is on), the hero's team and the team
// tints of the actor reps, the play camera's follow offset and the published
// camera yaw, the hero's position, each move, stop and play packet a remote
// peer receives and the hero's ability activations. The peer joined before the
// session started; at the end the host writes the hero's place and the match's
// state.
//
// The replay runs in a second process as the online client does: a client
// world on the shipped data whose session waits for the host's mode is fed
// the host's frames with the host's clock. The hero arrives as the host's
// player, walks and swings as the host's packets say and ends where the
// host's did. The client sends nothing back but the online client's own
// join once the host's level is in (the player to initialise, then ready):
// no move, stop or play.
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/PlayerCameraController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MatchStateName.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr int kFramesPerSecond = 60;
constexpr float kDelta = 1.0f / float(kFramesPerSecond);
constexpr double kStartSecond = 1700000000.0;
constexpr uint64_t kFrames = 110;
constexpr char kName[] = "player-controller";
// The world flag of a human player's hero.
constexpr uint64_t kHumanFlag = 0x40000;

// W (usage 26) held 30 frames, D (usage 7) 20, J (usage 13) one frame.
const char *const kScript = R"(frame 20: key down 26
frame 50: key up 26
frame 55: key down 7
frame 75: key up 7
frame 85: key down 13
frame 86: key up 13
)";

std::string text(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char *format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

struct Watched {
  ScenarioTrace *mpTrace = nullptr;
  uint64_t mFrame = 0;
};
Watched gWatched;

// The host's hero: its local player 0; on the client, where it is no local
// player's, the one actor of a human player.
G::CActor *findHero() {
  if (G::CActor *local = G::ActorHelpers::getLocalPlayerActor(0))
    return local;
  const G::ComponentType *type = G::getComponentType(G::CActor::sTypeIndex);
  if (!type || !type->hasPool())
    return nullptr;
  for (uint32_t position = type->firstUsedPosition();
       position < type->capacity(); ++position) {
    auto *actor =
        static_cast<G::CActor *>(type->instanceAt(type->mpSlotList[position]));
    if (actor && !actor->isPendingDestroy() && !actor->mbDestroyed &&
        (G::getWorldFlags(actor) & kHumanFlag) != 0)
      return actor;
  }
  return nullptr;
}

void heard(void *, const std::string &line) {
  static const char *const kShown[] = {"mOnMoveKey", "mOnAttack"};
  for (const char *shown : kShown) {
    if (line.find(shown) != std::string::npos) {
      gWatched.mpTrace->line("frame %llu %s",
                             static_cast<unsigned long long>(gWatched.mFrame),
                             line.c_str());
      return;
    }
  }
}

void onAbilityActivate(void *, G::CActor *actor, G::CAbility *ability) {
  const char *name =
      ability && ability->mpDefinition && ability->mpDefinition->mpName
          ? ability->mpDefinition->mpName
          : "?";
  gWatched.mpTrace->line("frame %llu gameEvent_onAbilityActivate %s %s",
                         static_cast<unsigned long long>(gWatched.mFrame),
                         actor && actor == findHero() ? "hero" : "other", name);
}

// The controller of the slot-0 hero and what it was handed.
std::string controllerLine() {
  G::CActor *hero = G::ActorHelpers::getLocalPlayerActor(0);
  auto *controller =
      hero ? static_cast<G::CClientPlayerController *>(G::findChildOfType(
                 hero, G::CClientPlayerController::sTypeIndex))
           : nullptr;
  if (!controller)
    return hero ? "controller none" : "no hero";
  const bool analytics =
      G::findChildOfType(hero, G::CInMatchAnalytics::sTypeIndex) != nullptr;
  return text("controller slot %u device %u world view %s (play camera %u) "
              "movement %s analytics %s taps %s",
              controller->mPlayerSlot, unsigned(controller->mInputDevice),
              controller->mpWorldView ? "set" : "none",
              unsigned(controller->mbPlayCameraView),
              controller->getMovementController() &&
                      controller->getMovementController()->worldView()
                  ? "sees"
                  : "blind",
              analytics ? "yes" : "no",
              !controller->touchView() ? "unheard"
              : controller->touchView() == controller->mpWorldView
                  ? "heard on the world view"
                  : "heard on another view");
}

// Each actor rep's team and tint: the team tint colours allies blue and
// enemies red; a rep without a mesh or shader values stays untinted.
std::string tintLine() {
  const G::ComponentType *type = G::getComponentType(G::CActorRep::sTypeIndex);
  if (!type || !type->hasPool())
    return "reps none";
  std::vector<std::string> reps;
  G::CActor *hero = findHero();
  for (uint32_t position = type->firstUsedPosition();
       position < type->capacity(); ++position) {
    auto *rep = static_cast<G::CActorRep *>(
        type->instanceAt(type->mpSlotList[position]));
    if (!rep || rep->isPendingDestroy())
      continue;
    G::CActor *actor = G::findActor(rep);
    float tint[3] = {0.0f, 0.0f, 0.0f};
    const char *shade = rep->getShaderParam("u_tint_color", 3, tint) != 3
                            ? "untinted"
                        : tint[0] > tint[2] ? "enemy"
                                            : "ally";
    reps.push_back(text("%s team %d %s",
                        actor && actor == hero ? "hero" : "actor",
                        actor ? int(actor->getTeam()) : -1, shade));
  }
  std::sort(reps.begin(), reps.end());
  std::string line = text("reps %zu:", reps.size());
  for (const std::string &rep : reps)
    line += " [" + rep + "]";
  return line;
}

std::string cameraLine() {
  const G::CCamera *camera = G::CCamera::first();
  if (!camera)
    return text("camera none yaw %.2f", double(S::getCameraYaw()));
  return text("camera offset %.3f %.3f %.3f yaw %.2f published yaw %.2f",
              double(camera->mFollowOffset.x), double(camera->mFollowOffset.y),
              double(camera->mFollowOffset.z), double(camera->getAngles().y),
              double(S::getCameraYaw()));
}

std::string heroLine() {
  G::CActor *hero = findHero();
  if (!hero)
    return "hero none";
  const Kiv::Math::Vector3 at = hero->getPosition();
  const Kiv::Math::Vector3 facing = hero->getForward();
  return text("hero at %.2f %.2f %.2f facing %.2f %.2f", double(at.x),
              double(at.y), double(at.z), double(facing.x), double(facing.z));
}

// What both sides must end in: the hero's place and the match's state.
void writeState(ScenarioTrace &trace, const char *side,
                G::CGameSession *session) {
  trace.line("%s state", side);
  const std::string hero = heroLine();
  trace.line("  %s", hero.substr(0, hero.find(" facing")).c_str());
  trace.line("  match %s", matchStateName(session->getMatchState()));
}

} // namespace

void runPlayerController(ScenarioTrace &trace) {
  ScopedTimebase timebase(1, 1, true);
  ScopedWallClock clock(kStartSecond);
  UserSettingsFile settings;
  gWatched = Watched{};
  gWatched.mpTrace = &trace;
  const bool keyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
  const uint8_t osWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
  Kiv::Platform::setHardwareKeyboardAttached(true);
  Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
  {
    RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = false;
    RoleWorld world(S::GameRole::kHost, options);
    G::NavigationManager *navigation =
        world.ready() ? G::NavigationManager::create() : nullptr;
    auto *session = navigation
                        ? G::componentAs<G::CGameSession>(G::spawnComponent(
                              G::CGameSession::sTypeIndex, nullptr))
                        : nullptr;
    if (!session) {
      trace.line("the host world did not start");
      G::NavigationManager::destroy();
    } else {
      S::GameStateRecord::instance()->resetRun();
      S::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
      seedRunDraws(1);
      // The input the application starts before any session.
      Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
      S::InputMap *map = S::InputMap::create();
      map->enableGameplayInput();
      auto recorder =
          std::make_unique<S::InputMapRecorder>(*map, &heard, nullptr);
      // The remote peer joins before the session starts; what the host
      // sends it is the replay's feed.
      auto peer = std::make_unique<RecordingConnection>();
      peer->recordFramesOf(trace, kName);
      peer->addGuestPeer(trace, 0);
      size_t seen = 0;
      const auto packets = [&] {
        const std::vector<SentPacket> sent = peer->packets();
        for (; seen < sent.size(); ++seen) {
          const char *name = enginePacketName(sent[seen].bytes);
          if (!name || (std::strcmp(name, "PktMoveTo") != 0 &&
                        std::strcmp(name, "PktStopAt") != 0 &&
                        std::strcmp(name, "PktPlayAbility") != 0))
            continue;
          trace.line("frame %llu peer received %s: %s",
                     static_cast<unsigned long long>(gWatched.mFrame), name,
                     hexPacked(sent[seen].bytes).c_str());
        }
      };
      int subscriber = 0;
      Kiv::Base::gGameEventBus.subscribe(&subscriber,
                                         G::CAbility::kEventOnAbilityActivate,
                                         &onAbilityActivate);
      ScriptedInput script;
      std::string error;
      const bool loaded = script.load(kScript, error);
      trace.line("script %s%s", loaded ? "loaded" : "refused: ", error.c_str());

      G::beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
      session->start(new S::SolvaneClientGameSessionDelegateLocalCoop({0}),
                     "*GameMode_Rogue_Sewers*", "");
      session->onPeerJoined(uint32_t(peer->id()));
      G::ActionQueue::flush();
      std::vector<std::string> last(5);
      const auto show = [&](uint64_t frame) {
        const std::string now[5] = {
            controllerLine(), tintLine(), cameraLine(), heroLine(),
            std::string("match ") + matchStateName(session->getMatchState())};
        for (size_t i = 0; i < 5; ++i) {
          if (now[i] != last[i])
            trace.line("frame %llu %s", static_cast<unsigned long long>(frame),
                       now[i].c_str());
          last[i] = now[i];
        }
        packets();
      };
      show(0);
      for (uint64_t number = 1; number <= kFrames; ++number) {
        gWatched.mFrame = number;
        std::vector<std::string> refused;
        script.play(uint32_t(number), &refused);
        for (const std::string &why : refused)
          trace.line("frame %llu script %s",
                     static_cast<unsigned long long>(number), why.c_str());
        Kiv::Input::updateInput();
        const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
        clock.set(kStartSecond + double(number) * double(kDelta));
        timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void *) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
        show(number);
      }
      trace.line("peer received %zu packets", peer->count());
      writeState(trace, "host", session);
      // The peer's state is taken as its connection closes, while the
      // session's actors stand.
      peer.reset();
      Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
      session->destroy(0);
      G::processPendingDestroys(
          G::getComponentType(G::CGameSession::sTypeIndex));
      recorder.reset();
      S::InputMap::destroy();
      Kiv::Input::shutdownInput();
      G::NavigationManager::destroy();
    }
    trace.line("end");
  }
  Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
  Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
  gWatched = Watched{};
}

void replayPlayerController(ScenarioTrace &trace, const std::string &frames) {
  ScopedTimebase timebase(1, 1, true);
  ScopedWallClock clock(kStartSecond);
  gWatched = Watched{};
  gWatched.mpTrace = &trace;
  {
    // The online client's start: the client role's world, the client
    // game (the game's packet table), then its session, whose delegate
    // waits for the host's mode.
    RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = false;
    RoleWorld world(S::GameRole::kClient, options);
    S::SolvaneClientGame game;
    G::NavigationManager *navigation =
        world.ready() ? G::NavigationManager::create() : nullptr;
    auto *session = navigation
                        ? G::componentAs<G::CGameSession>(G::spawnComponent(
                              G::CGameSession::sTypeIndex, nullptr))
                        : nullptr;
    if (!session) {
      trace.line("the client world did not start");
      G::NavigationManager::destroy();
    } else {
      game.initialise();
      seedRunDraws(1);
      int subscriber = 0;
      Kiv::Base::gGameEventBus.subscribe(&subscriber,
                                         G::CAbility::kEventOnAbilityActivate,
                                         &onAbilityActivate);
      session->start(new S::SolvaneClientGameSessionDelegateMP(), "online", "");
      // What the client sends the host: only its join as the host's
      // level comes in (the player to initialise, then ready), never
      // a move, stop or play of the host's hero.
      auto own = std::make_unique<RecordingConnection>();
      own->setObserver(
          [&trace](const RecordingConnection &, const SentPacket &packet) {
            const uint16_t id = packet.bytes.size() >= 2
                                    ? Kiv::Base::readU16(packet.bytes.data())
                                    : 0;
            const char *name = id == S::SaveRecordPackets::kInitializePlayerId
                                   ? "PktInitializePlayer"
                               : id == S::ActionNotifyPlayerReady::kPacketId
                                   ? "PktNotifyPlayerReady"
                                   : enginePacketName(packet.bytes);
            trace.line("frame %llu client sends %s, %zu bytes",
                       static_cast<unsigned long long>(gWatched.mFrame),
                       name ? name : packet.name.c_str(), packet.bytes.size());
          });
      trace.line("client world");
      std::vector<std::string> last(3);
      const auto show = [&](uint64_t frame) {
        const std::string now[3] = {
            tintLine(), heroLine(),
            std::string("match ") + matchStateName(session->getMatchState())};
        for (size_t i = 0; i < 3; ++i) {
          if (now[i] != last[i])
            trace.line("frame %llu %s", static_cast<unsigned long long>(frame),
                       now[i].c_str());
          last[i] = now[i];
        }
      };
      uint64_t number = 0;
      // One client frame as the host ran its own.
      const auto step = [&] {
        ++number;
        gWatched.mFrame = number;
        const auto milliseconds = static_cast<uint64_t>(kDelta * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, number, kDelta, kDelta);
        clock.set(kStartSecond + double(number) * double(kDelta));
        timebase.setTicks(number * 1000000000ull / kFramesPerSecond);
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void *) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
        show(number);
      };
      G::beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
      show(0);
      // The client's clock runs to the host's last frame: the hero
      // stands still from the stop on, and the swing's combo tracker
      // holds on both sides.
      own->feedWithHostClock(trace, frames, kDelta, step,
                             [] { G::ActionQueue::flush(); });
      trace.line("own connection received %zu packets", own->count());
      writeState(trace, "client", session);
      own.reset();
      Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
      session->destroy(0);
      G::processPendingDestroys(
          G::getComponentType(G::CGameSession::sTypeIndex));
      G::NavigationManager::destroy();
    }
    trace.line("end");
  }
  gWatched = Watched{};
}

} // namespace Kiv::Testing
