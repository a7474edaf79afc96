#pragma once

#include <QString>

#include <optional>

namespace exhibition {

// A text message of a page about its sound: its answer to the server's offer, one of its network
// candidates, or word that its output plays, as small JSON objects
//   {"type":"answer","sdp":"..."}
//   {"type":"ice","candidate":"...","sdpMLineIndex":0}
//   {"type":"listening"}
// (an empty candidate means the page has no more). Anything else in a text message is refused.
struct SignallingMessage {
    enum class Kind { Answer, Candidate, Listening };

    Kind kind { Kind::Answer };
    QString sdp;
    QString candidate;
    int lineIndex { 0 };

    // The most a page may send in one text message.
    static constexpr qsizetype MostBytes = 16 * 1024;

    // The message, or nothing with `refusal` saying why in French.
    static std::optional<SignallingMessage> Read(const QString& text, QString& refusal);
};

}
