#include "exhibition/SignallingMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace exhibition {

namespace {
// A session's sound has one stream: no line beyond the first few is real.
constexpr int MostLines = 4;

bool hasOnly(const QJsonObject& object, const QSet<QString>& keys)
{
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!keys.contains(entry.key()))
            return false;
    }
    return object.size() == keys.size();
}
}

std::optional<SignallingMessage> SignallingMessage::Read(const QString& text, QString& refusal)
{
    if (text.size() > MostBytes) {
        refusal = QStringLiteral("message texte trop long");
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        refusal = QStringLiteral("message texte mal formé");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    SignallingMessage message;
    if (type == QLatin1String("answer") && hasOnly(object, { QStringLiteral("type"), QStringLiteral("sdp") })
        && object.value(QStringLiteral("sdp")).isString()) {
        message.kind = Kind::Answer;
        message.sdp = object.value(QStringLiteral("sdp")).toString();
        if (!message.sdp.isEmpty())
            return message;
    } else if (type == QLatin1String("listening") && hasOnly(object, { QStringLiteral("type") })) {
        message.kind = Kind::Listening;
        return message;
    } else if (type == QLatin1String("ice")
        && hasOnly(object, { QStringLiteral("type"), QStringLiteral("candidate"), QStringLiteral("sdpMLineIndex") })
        && object.value(QStringLiteral("candidate")).isString()) {
        const QJsonValue line = object.value(QStringLiteral("sdpMLineIndex"));
        message.kind = Kind::Candidate;
        message.candidate = object.value(QStringLiteral("candidate")).toString();
        message.lineIndex = line.toInt(-1);
        if (line.isDouble() && line.toDouble() == message.lineIndex && message.lineIndex >= 0 && message.lineIndex < MostLines
            && !message.candidate.contains(QLatin1Char('\n')) && !message.candidate.contains(QLatin1Char('\r')))
            return message;
    }
    refusal = QStringLiteral("message texte refusé");
    return std::nullopt;
}

}
