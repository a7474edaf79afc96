#include "exhibition/TurnRelay.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
using exhibition::TurnRelay;

// Credentials as a TURN server with the same secret (coturn's use-auth-secret) computes them:
// base64(HMAC-SHA1(secret, "<expiry>:pieces")), worked out apart from this code.
struct CredentialsCase {
    QByteArray secret;
    qint64 expiry;
    const char* username;
    const char* credential;
    // webrtcbin's form: the username's ':' and the credential's '+', '/', '=' escaped.
    const char* peerUrl;
};

class TurnCredentialsTest : public testing::TestWithParam<CredentialsCase> { };

TEST_P(TurnCredentialsTest, DerivesTimeLimitedCredentialsFromTheSecret)
{
    TurnRelay relay;
    relay.host = QStringLiteral("turn.example.org");
    relay.secret = GetParam().secret;
    const auto credentials = relay.CredentialsUntil(GetParam().expiry);
    EXPECT_EQ(credentials.username, QString::fromLatin1(GetParam().username));
    EXPECT_EQ(credentials.credential, QString::fromLatin1(GetParam().credential));
    EXPECT_EQ(relay.PeerUrl(credentials), QString::fromLatin1(GetParam().peerUrl));
    const QJsonObject page = relay.PageServer(credentials);
    EXPECT_EQ(page.value(QStringLiteral("urls")).toString(), QStringLiteral("turn:turn.example.org:3478"));
    EXPECT_EQ(page.value(QStringLiteral("username")).toString(), QString::fromLatin1(GetParam().username));
    EXPECT_EQ(page.value(QStringLiteral("credential")).toString(), QString::fromLatin1(GetParam().credential));
    EXPECT_FALSE(QJsonDocument(page).toJson().contains(GetParam().secret));
}

INSTANTIATE_TEST_SUITE_P(Secrets, TurnCredentialsTest,
    testing::Values(
        CredentialsCase { "north-wind", 1700000000, "1700000000:pieces", "YSOg9nPa/YxSB/WVcZLHL6qDs9A=",
            "turn://1700000000%3Apieces:YSOg9nPa%2FYxSB%2FWVcZLHL6qDs9A%3D@turn.example.org:3478" },
        CredentialsCase { "plover-xyzzy", 86400, "86400:pieces", "19+fIl2I4K/iz01fCSoJzlH3m3c=",
            "turn://86400%3Apieces:19%2BfIl2I4K%2Fiz01fCSoJzlH3m3c%3D@turn.example.org:3478" }));

struct UrlCase {
    const char* text;
    // The host and port taken, or empty when refused.
    const char* host;
    quint16 port;
    // What the refusal says, in part.
    const char* refusal;
};

class TurnUrlTest : public testing::TestWithParam<UrlCase> { };

TEST_P(TurnUrlTest, TakesOnlyAHostAndAPort)
{
    QString refusal;
    const auto relay = TurnRelay::FromUrl(QString::fromLatin1(GetParam().text), refusal);
    EXPECT_EQ(relay.has_value(), *GetParam().host != '\0') << GetParam().text;
    if (relay) {
        EXPECT_EQ(relay->host, QString::fromLatin1(GetParam().host));
        EXPECT_EQ(relay->port, GetParam().port);
        EXPECT_TRUE(relay->secret.isEmpty());
    } else {
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(GetParam().refusal))) << refusal.toStdString();
        // A refused password is never repeated.
        EXPECT_FALSE(refusal.contains(QLatin1String("hunter2"))) << refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, TurnUrlTest,
    testing::Values(
        UrlCase { "turn://turn.example.org:3479", "turn.example.org", 3479, "" },
        UrlCase { "turn://192.0.2.7", "192.0.2.7", 3478, "" },
        UrlCase { "turn://[2001:db8::7]:3478", "2001:db8::7", 3478, "" },
        UrlCase { "turn://pieces:hunter2@turn.example.org:3478", "", 0, "porte des identifiants" },
        UrlCase { "turn://pieces@turn.example.org:3478", "", 0, "porte des identifiants" },
        UrlCase { "turn://pieces:hunter2@turn.example.org:port", "", 0, "porte des identifiants" },
        UrlCase { "turn://pieces:hunter2@", "", 0, "porte des identifiants" },
        UrlCase { "stun://turn.example.org:3478", "", 0, "serveur TURN invalide" },
        UrlCase { "turn://:3478", "", 0, "serveur TURN invalide" },
        UrlCase { "turn://turn.example.org:3478/x", "", 0, "serveur TURN invalide" },
        UrlCase { "turn://turn.example.org:3478?transport=tcp", "", 0, "serveur TURN invalide" },
        UrlCase { "turn://turn.example.org:0", "", 0, "serveur TURN invalide" }));

struct SecretFileCase {
    const char* what;
    // The file's contents and mode; no file when null.
    const char* contents;
    mode_t mode;
    // The secret read, or empty when refused with a refusal that says `refusal`.
    QByteArray secret;
    const char* refusal;
};

class TurnSecretFileTest : public testing::TestWithParam<SecretFileCase> { };

TEST_P(TurnSecretFileTest, ReadsOnlyAPrivateFileWithASecret)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("secret"));
    if (GetParam().contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().contents);
        file.close();
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), GetParam().mode), 0);
    }
    QString refusal;
    const auto secret = TurnRelay::ReadSecret(path, refusal);
    EXPECT_EQ(secret.value_or(QByteArray()), GetParam().secret) << GetParam().what;
    if (!secret) {
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(GetParam().refusal))) << GetParam().what << ": " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(path)) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QLatin1String("north-wind"))) << refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TurnSecretFileTest,
    testing::Values(
        SecretFileCase { "a private file", "north-wind\n", 0600, "north-wind", "" },
        SecretFileCase { "one its owner may only read", "  north-wind  ", 0400, "north-wind", "" },
        SecretFileCase { "no file", nullptr, 0, "", "introuvable" },
        SecretFileCase { "an empty file", "", 0600, "", "est vide" },
        SecretFileCase { "a file of blanks", " \n\n", 0600, "", "est vide" },
        SecretFileCase { "a file everyone reads", "north-wind\n", 0644, "", "lisible par d'autres que son propriétaire" },
        SecretFileCase { "a file its group reads", "north-wind\n", 0640, "", "lisible par d'autres que son propriétaire" }));
}
