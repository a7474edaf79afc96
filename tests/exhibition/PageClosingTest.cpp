#include "exhibition/PageClosing.h"
#include "exhibition/WebPages.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
using namespace exhibition;

// The piece's page knows its session's closings by the names the server gives their codes: every
// code has a name the page's script tells its visitor about, and the page carries them all.
TEST(PageClosing, EveryCodeIsNamedToThePageAndKnownToItsScript)
{
    QFile script(QStringLiteral(":/web/piece.js"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString told = QString::fromUtf8(script.readAll());
    const QJsonObject names = QJsonDocument::fromJson(PageCloseNames().toUtf8()).object();
    for (const PageClose code : { PieceEnded, TimeOver, Refused, ServerStopping, NotStarted }) {
        const QString name = names.value(QString::number(code)).toString();
        EXPECT_FALSE(name.isEmpty()) << code;
        EXPECT_TRUE(told.contains(QStringLiteral("\n    %1: [").arg(name))) << name.toStdString() << " is not in piece.js";
        EXPECT_FALSE(ClosingOf(code).reason.isEmpty()) << code;
    }
    EXPECT_EQ(names.size(), 5);
    const catalogue::Piece& piece = catalogue::Pieces().front();
    const FileSet noViewer(QStringLiteral("/novnc"), QStringLiteral("/nonexistent"));
    EXPECT_TRUE(QString::fromUtf8(PiecePage(piece, noViewer)).contains(QStringLiteral("data-closings=\"%1\"").arg(PageCloseNames().toHtmlEscaped())));
}
}
