#include "Testing/Scenarios/PeerState.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;

constexpr const char* kRecordTag = "gpscenario-state ";

// The indented lines under the trace's last state heading of either peer.
// The heading itself says which peer it is and is left out, and so are the
// lines after the state that are no longer indented (the packet counts: how
// many packets a connection carried is the sender's and the receiver's own).
void addScenarioLines(const ScenarioTrace& trace, std::vector<std::string>& block)
{
    const std::vector<std::string>& lines = trace.lines();
    size_t heading = lines.size();
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].rfind("host state", 0) == 0 || lines[i].rfind("client state", 0) == 0) {
            heading = i;
            break;
        }
    }
    for (size_t i = heading + 1; i < lines.size() && lines[i].rfind("  ", 0) == 0; ++i)
        block.push_back("state" + lines[i]);
}

std::string buffsOf(G::CActor* actor)
{
    std::vector<std::string> names;
    if (G::CBuffSet* set = G::findBuffSet(actor)) {
        for (G::CBuff* buff = set->mpFirst; buff; buff = buff->mpNext) {
            if (!buff->isActive())
                continue;
            char text[160];
            std::snprintf(text, sizeof text, " %s x%u", buff->getName() ? buff->getName() : "?",
                          unsigned(buff->getStackCount()));
            names.push_back(text);
        }
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += name;
    return joined;
}

std::string abilitiesOf(G::CActor* actor)
{
    std::vector<std::string> states;
    for (G::Component* child = actor->firstChild(); child; child = child->nextSibling()) {
        if (!G::isOfType(child, G::CAbilitySet::sTypeIndex))
            continue;
        for (G::Component* entry = child->firstChild(); entry; entry = entry->nextSibling()) {
            auto* ability = G::componentAs<G::CAbility>(entry);
            if (!ability || ability->isPendingDestroy())
                continue;
            char text[160];
            if (ability->mpDefinition && ability->mpDefinition->mpName)
                std::snprintf(text, sizeof text, " %s %u", ability->mpDefinition->mpName,
                              unsigned(ability->getStateId()));
            else
                std::snprintf(text, sizeof text, " %08x %u", unsigned(G::getSlotTag(ability)),
                              unsigned(ability->getStateId()));
            states.push_back(text);
        }
    }
    std::sort(states.begin(), states.end());
    std::string joined;
    for (const std::string& state : states)
        joined += state;
    return joined;
}

// One line per live actor: its definition, team, health and death, its
// active buffs with their stacks and its abilities' states. Not in it, as
// the peers need not agree on them: positions and facings (a client shows
// remote actors interpolated towards the host's last word and moves its own
// hero ahead of it), world ids (each world numbers its own components) and
// the order actors were made in (a client makes them as their packets come).
void addActorLines(std::vector<std::string>& block)
{
    const G::ComponentType* type = G::getComponentType(G::CActor::sTypeIndex);
    if (G::CActor::sTypeIndex == G::kNoTypeIndex || !type || !type->hasPool())
        return;
    std::vector<std::string> actors;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        G::Component* component = type->instanceAt(type->mpSlotList[position]);
        if (!component || component->isPendingDestroy())
            continue;
        auto* actor = static_cast<G::CActor*>(component);
        if (actor->mbDestroyed)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, "actor %08x team %d", unsigned(actor->mDefinitionId), int(actor->getTeam()));
        std::string line = text;
        // Health as the actor's attributes hold it: a client need not build
        // the combat component the host fights with, but the attribute it
        // reads is the host's.
        const auto* attributes = G::findChild<G::CAttributeSet>(actor);
        if (const G::AttributeValue* health =
                attributes ? attributes->mAttributes.findValue(G::CCombatable::kHealthAttribute) : nullptr) {
            std::snprintf(text, sizeof text, " health %.2f",
                          double(health->hasOverride() ? health->mOverride : health->mCurrent));
            line += text;
        }
        if (G::getWorldFlags(actor) & G::kActorFlagDead)
            line += " dead";
        line += " buffs" + buffsOf(actor) + " abilities" + abilitiesOf(actor);
        actors.push_back(line);
    }
    std::sort(actors.begin(), actors.end());
    block.insert(block.end(), actors.begin(), actors.end());
}

} // namespace

std::vector<std::string> peerStateBlock(const ScenarioTrace& trace)
{
    std::vector<std::string> block;
    addScenarioLines(trace, block);
    addActorLines(block);
    return block;
}

namespace {

std::string trailingRecord(const char* tag, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text + tag + std::to_string(text.size()) + "\n";
}

bool splitTrailingRecord(const char* tag, const std::string& body, std::string& frames,
                         std::vector<std::string>& block)
{
    if (body.empty() || body.back() != '\n')
        return false;
    // The tag line is the last one; an empty block follows the frames'
    // last byte, whatever it is, directly.
    const size_t tagAt = body.rfind(tag);
    const size_t tagLength = std::char_traits<char>::length(tag);
    if (tagAt == std::string::npos)
        return false;
    const std::string count = body.substr(tagAt + tagLength, body.size() - 1 - tagAt - tagLength);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || count.size() > 9)
        return false;
    const size_t size = size_t(std::strtoul(count.c_str(), nullptr, 10));
    if (size > tagAt)
        return false;
    const size_t start = tagAt - size;
    if (size > 0 && body[tagAt - 1] != '\n')
        return false;
    std::vector<std::string> lines;
    for (size_t at = start; at < tagAt;) {
        const size_t end = body.find('\n', at);
        lines.push_back(body.substr(at, end - at));
        at = end + 1;
    }
    frames = body.substr(0, start);
    block = std::move(lines);
    return true;
}

constexpr const char* kTimesTag = "gpscenario-times ";

} // namespace

std::string peerStateRecord(const std::vector<std::string>& block) { return trailingRecord(kRecordTag, block); }

bool splitPeerStateRecord(const std::string& body, std::string& frames, std::vector<std::string>& block)
{
    return splitTrailingRecord(kRecordTag, body, frames, block);
}

// The words after a time, by frame point; none for point 0.
constexpr const char* kPointWords[] = {"", " after-pump", " between"};
constexpr uint8_t kPointCount = 3;

std::string frameTimesRecord(const std::vector<float>& times, const std::vector<uint8_t>& framePoints)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < times.size(); ++i) {
        char text[48];
        const uint8_t point = i < framePoints.size() && framePoints[i] < kPointCount ? framePoints[i] : 0;
        std::snprintf(text, sizeof text, "%.6f%s", double(times[i]), kPointWords[point]);
        lines.push_back(text);
    }
    return trailingRecord(kTimesTag, lines);
}

bool splitFrameTimesRecord(const std::string& body, std::string& frames, std::vector<float>& times,
                           std::vector<uint8_t>* framePoints)
{
    std::vector<std::string> lines;
    std::string before;
    if (!splitTrailingRecord(kTimesTag, body, before, lines))
        return false;
    std::vector<float> read;
    std::vector<uint8_t> points;
    for (const std::string& line : lines) {
        char* end = nullptr;
        const float time = std::strtof(line.c_str(), &end);
        if (line.empty() || !end || end == line.c_str())
            return false;
        uint8_t point = 0;
        while (point < kPointCount && std::strcmp(end, kPointWords[point]) != 0)
            ++point;
        if (point == kPointCount)
            return false;
        read.push_back(time);
        points.push_back(point);
    }
    frames = std::move(before);
    times = std::move(read);
    if (framePoints)
        *framePoints = std::move(points);
    return true;
}

namespace {

// A line with its decimals ("-11.08") taken out: the rest of the line, with
// '#' in their places, and their values.
struct Shape {
    std::string mText;
    std::vector<double> mDecimals;
};

Shape shapeOf(const std::string& line)
{
    Shape shape;
    for (size_t i = 0; i < line.size();) {
        size_t at = i;
        if (line[at] == '-' && at + 1 < line.size())
            ++at;
        size_t digits = at;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        const bool startsNumber = digits > at && (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1])));
        if (startsNumber && digits + 1 < line.size() && line[digits] == '.' &&
            std::isdigit(static_cast<unsigned char>(line[digits + 1]))) {
            size_t fraction = digits + 1;
            while (fraction < line.size() && std::isdigit(static_cast<unsigned char>(line[fraction])))
                ++fraction;
            shape.mDecimals.push_back(std::strtod(line.substr(i, fraction - i).c_str(), nullptr));
            shape.mText += '#';
            i = fraction;
            continue;
        }
        shape.mText += line[i];
        ++i;
    }
    return shape;
}

// How far printed decimals may differ: both peers step the same motion on
// clocks that agree to the frame but not to the last bit, and a few
// hundredths of drift at the end of a path are not another path. Whole
// numbers (states, stacks, counts) must agree exactly.
constexpr double kDecimalTolerance = 0.05;

bool agree(const Shape& a, const Shape& b)
{
    if (a.mText != b.mText || a.mDecimals.size() != b.mDecimals.size())
        return false;
    for (size_t i = 0; i < a.mDecimals.size(); ++i)
        if (std::fabs(a.mDecimals[i] - b.mDecimals[i]) > kDecimalTolerance + 1e-9)
            return false;
    return true;
}

} // namespace

std::vector<std::string> peerStateDifferences(const std::vector<std::string>& host,
                                              const std::vector<std::string>& replay)
{
    std::vector<std::string> sortedHost = host;
    std::vector<std::string> sortedReplay = replay;
    std::sort(sortedHost.begin(), sortedHost.end());
    std::sort(sortedReplay.begin(), sortedReplay.end());
    std::vector<std::string> onlyHost;
    std::vector<std::string> onlyReplay;
    std::set_difference(sortedHost.begin(), sortedHost.end(), sortedReplay.begin(), sortedReplay.end(),
                        std::back_inserter(onlyHost));
    std::set_difference(sortedReplay.begin(), sortedReplay.end(), sortedHost.begin(), sortedHost.end(),
                        std::back_inserter(onlyReplay));
    // The lines left on either side pair up when they agree but for drift.
    std::vector<Shape> replayShapes;
    for (const std::string& line : onlyReplay)
        replayShapes.push_back(shapeOf(line));
    std::vector<bool> paired(onlyReplay.size(), false);
    std::vector<std::string> differences;
    std::vector<std::string> replayDifferences;
    for (const std::string& line : onlyHost) {
        const Shape shape = shapeOf(line);
        bool found = false;
        for (size_t i = 0; i < onlyReplay.size() && !found; ++i)
            if (!paired[i] && agree(shape, replayShapes[i]))
                paired[i] = found = true;
        if (!found)
            differences.push_back("host:   " + line);
    }
    for (size_t i = 0; i < onlyReplay.size(); ++i)
        if (!paired[i])
            differences.push_back("replay: " + onlyReplay[i]);
    return differences;
}

} // namespace Kiv::Testing
