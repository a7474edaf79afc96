#include "exhibition/ExhibitionServer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// What the server answers for its pages and its files, as a browser keeps them: files named under
// their set's version for good, the same files elsewhere asked about each time, pages never.
namespace {
using namespace exhibition;

constexpr int LongestWaitMs = 30000;
const QByteArray KeptForGood = QByteArrayLiteral("public, max-age=31536000, immutable");

struct Reply {
    int status { 0 };
    QByteArray cacheControl;
    QByteArray body;
};

class FileServer {
public:
    explicit FileServer(const QString& viewerFolder)
        : m_server(settings(viewerFolder), SessionPrograms {})
    {
        m_network.setProxy(QNetworkProxy::NoProxy);
        m_port = m_server.Listen();
    }

    Reply Get(const QString& address)
    {
        std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(address)))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, LongestWaitMs))
            return {};
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Cache-Control"), reply->readAll() };
    }

private:
    static ExhibitionSettings settings(const QString& viewerFolder)
    {
        ExhibitionSettings made;
        made.port = 0;
        made.viewerFolder = viewerFolder;
        return made;
    }

    ExhibitionServer m_server;
    QNetworkAccessManager m_network;
    quint16 m_port { 0 };
};

void write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The addresses a piece's page names: its style sheet, its script, the viewer's module (to load
// first, and to import), its picture.
QStringList namedFiles(const QByteArray& page)
{
    QStringList found;
    static const QRegularExpression named(QStringLiteral("(?:href|src|data-viewer)=\"(/(?:static|novnc|pictures)/[^\"]+)\""));
    for (const QRegularExpressionMatch& match : named.globalMatch(QString::fromUtf8(page)))
        found.append(match.captured(1));
    return found;
}
}

TEST(FileAnswers, VersionedFilesAreKeptForGoodAndPagesNever)
{
    QTemporaryDir viewer;
    ASSERT_TRUE(QDir(viewer.path()).mkpath(QStringLiteral("core/util")));
    write(viewer.filePath(QStringLiteral("core/rfb.js")), "import { log } from './util/logging.js';\n");
    write(viewer.filePath(QStringLiteral("core/util/logging.js")), "export function log() {}\n");
    write(viewer.filePath(QStringLiteral("vnc.html")), "<html></html>\n");
    FileServer server(viewer.path());

    const Reply page = server.Get(QStringLiteral("/piece/stillpicture"));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.cacheControl, "no-store");
    const QStringList named = namedFiles(page.body);
    ASSERT_EQ(named.size(), 5) << named.join(QLatin1Char(' ')).toStdString();
    for (const QString& address : named) {
        const Reply kept = server.Get(address);
        EXPECT_EQ(kept.status, 200) << address.toStdString();
        EXPECT_EQ(kept.cacheControl, KeptForGood) << address.toStdString();
        // The same file at its plain address, or under a version that is not the current one,
        // is asked about each time.
        const QString plain = QString(address).replace(QRegularExpression(QStringLiteral("/[0-9a-f]{16}/")), QStringLiteral("/"));
        const QString other = QString(address).replace(QRegularExpression(QStringLiteral("/[0-9a-f]{16}/")), QStringLiteral("/0000000000000000/"));
        ASSERT_NE(plain, address);
        for (const QString& elsewhere : { plain, other }) {
            const Reply asked = server.Get(elsewhere);
            EXPECT_EQ(asked.status, 200) << elsewhere.toStdString();
            EXPECT_EQ(asked.cacheControl, "no-cache") << elsewhere.toStdString();
            EXPECT_EQ(asked.body, kept.body) << elsewhere.toStdString();
        }
    }
    // The viewer's modules find each other under the version; its own pages are not served.
    const QString version = named.filter(QStringLiteral("/novnc/")).value(0).section(QLatin1Char('/'), 2, 2);
    EXPECT_EQ(server.Get(QStringLiteral("/novnc/%1/core/util/logging.js").arg(version)).cacheControl, KeptForGood);
    EXPECT_EQ(server.Get(QStringLiteral("/novnc/%1/vnc.html").arg(version)).status, 404);
    EXPECT_EQ(server.Get(QStringLiteral("/novnc/%1/core/../vnc.html").arg(version)).status, 404);
    EXPECT_EQ(server.Get(QStringLiteral("/static/%1/nothing.js").arg(version)).status, 404);
}
