#pragma once
// What a query of the response rules yields, and the read access playback
// uses on the chosen line. ResponseDatabase::select runs every rule against
// the query: matching rules without a response are all fired; among the
// matching rules with one, the best score wins (ties share out through the
// tie orders), its line list moves on and once-rules or finished
// non-repeating rules are used up.
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class Response {
public:
    // The current line's kind; kLineNone without a line list or a line.
    uint8_t lineKind() const;
    // The current line's delay, toward zero to whole seconds.
    float lineDelay() const;
    // The current line's follow-up when it names an event, else the rule's.
    ResponseFollowup followup() const;
    // The current line, or null (no line list, or an empty one).
    bool currentLine(ResponseLine& line) const;

    ResponseLineList* mpLineList = nullptr; // null for a fired rule
    uint32_t mLineIndex = 0;
    uint8_t mbImportant = 0;
    std::vector<ContextFact> mContext;
    ResponseFollowup mFollowup;
    std::vector<uint32_t> mInteractions;
    ResponseStringPool mPool; // the texts of the loaded document
};

class ResponseSelection {
public:
    std::vector<Response> mFired; // rules without a response, in list order
    Response mChosen;
    bool mbHasChosen = false;
};

// A response's current line seen as one kind; empty texts and zero volumes
// when the line is of another kind (or there is none).
class ResponseLineView {
public:
    ResponseLineView(const Response& response, uint8_t kind);

    bool matches() const { return mbMatches; }
    const char* resource() const;
    float soundVolume() const; // sound lines
    const char* caption() const;  // vo lines
    float voVolume() const;       // vo lines

private:
    const Response* mpResponse;
    bool mbMatches;
    ResponseLine mLine;
};

} // namespace Kiv::Gameplay
