#include "exhibition/SignallingMessage.h"

#include <gtest/gtest.h>

namespace {
using exhibition::SignallingMessage;

struct Case {
    const char* what;
    QString text;
    // The refusal, or empty when the message is taken.
    const char* refusal;
};

class SignallingMessageTest : public testing::TestWithParam<Case> { };

TEST_P(SignallingMessageTest, TakesOnlyAnswersCandidatesAndListening)
{
    QString refusal;
    const auto message = SignallingMessage::Read(GetParam().text, refusal);
    EXPECT_EQ(message.has_value(), QString::fromUtf8(GetParam().refusal).isEmpty()) << GetParam().what;
    EXPECT_EQ(refusal, QString::fromUtf8(GetParam().refusal)) << GetParam().what;
}

const QString Offer = QStringLiteral("v=0\\r\\no=- 1 1 IN IP4 127.0.0.1\\r\\n");

INSTANTIATE_TEST_SUITE_P(Messages, SignallingMessageTest,
    testing::Values(
        Case { "an answer", QStringLiteral("{\"type\":\"answer\",\"sdp\":\"%1\"}").arg(Offer), "" },
        Case { "a candidate", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host\",\"sdpMLineIndex\":0}"), "" },
        Case { "the end of candidates", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"\",\"sdpMLineIndex\":0}"), "" },
        Case { "the page's output plays", QStringLiteral("{\"type\":\"listening\"}"), "" },
        Case { "listening with more", QStringLiteral("{\"type\":\"listening\",\"x\":1}"), "message texte refusé" },
        Case { "not JSON", QStringLiteral("bonjour"), "message texte mal formé" },
        Case { "cut JSON", QStringLiteral("{\"type\":\"answer\",\"sdp\":"), "message texte mal formé" },
        Case { "a JSON array", QStringLiteral("[\"answer\"]"), "message texte mal formé" },
        Case { "an offer from the page", QStringLiteral("{\"type\":\"offer\",\"sdp\":\"%1\"}").arg(Offer), "message texte refusé" },
        Case { "an unknown type", QStringLiteral("{\"type\":\"run\",\"command\":\"sh\"}"), "message texte refusé" },
        Case { "no type", QStringLiteral("{\"sdp\":\"%1\"}").arg(Offer), "message texte refusé" },
        Case { "an empty answer", QStringLiteral("{\"type\":\"answer\",\"sdp\":\"\"}"), "message texte refusé" },
        Case { "an answer that is no text", QStringLiteral("{\"type\":\"answer\",\"sdp\":42}"), "message texte refusé" },
        Case { "an answer with more", QStringLiteral("{\"type\":\"answer\",\"sdp\":\"%1\",\"x\":1}").arg(Offer), "message texte refusé" },
        Case { "a candidate without a line", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"c\"}"), "message texte refusé" },
        Case { "a candidate on a negative line", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"c\",\"sdpMLineIndex\":-1}"), "message texte refusé" },
        Case { "a candidate on a far line", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"c\",\"sdpMLineIndex\":4}"), "message texte refusé" },
        Case { "a candidate on a fractional line", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"c\",\"sdpMLineIndex\":0.5}"), "message texte refusé" },
        Case { "a candidate of two lines", QStringLiteral("{\"type\":\"ice\",\"candidate\":\"c\\r\\na=x\",\"sdpMLineIndex\":0}"), "message texte refusé" },
        Case { "a huge message", QStringLiteral("{\"type\":\"answer\",\"sdp\":\"%1\"}").arg(QString(20000, QLatin1Char('a'))), "message texte trop long" }));
}
