#include "exhibition/PageClosing.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace exhibition {

namespace {
struct KnownClosing {
    PageClose code;
    const char* name;
    const char* reason;
};

constexpr KnownClosing KnownClosings[] = {
    { PieceEnded, "pieceEnded", "pièce finie" },
    { TimeOver, "timeOver", "temps écoulé" },
    { Refused, "refused", "jeton refusé" },
    { ServerStopping, "serverStopping", "serveur arrêté" },
    { NotStarted, "notStarted", "pièce non démarrée" },
};
}

PageClosing ClosingOf(PageClose code)
{
    const auto known = std::find_if(std::begin(KnownClosings), std::end(KnownClosings),
        [code](const KnownClosing& closing) { return closing.code == code; });
    return { code, QString::fromUtf8(known->reason) };
}

QString PageCloseNames()
{
    QJsonObject names;
    for (const KnownClosing& closing : KnownClosings)
        names.insert(QString::number(closing.code), QString::fromLatin1(closing.name));
    return QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact));
}

}
