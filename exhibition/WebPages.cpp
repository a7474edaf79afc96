#include "exhibition/WebPages.h"

#include "exhibition/FileSet.h"
#include "exhibition/PageClosing.h"

namespace exhibition {

namespace {
QByteArray page(const QString& title, const QString& head, const QString& body)
{
    return QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"fr\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>%1</title>\n"
        "<link rel=\"stylesheet\" href=\"%4\">\n"
        "%2"
        "</head>\n"
        "%3"
        "</html>\n")
        .arg(title.toHtmlEscaped(), head, body, OwnFiles().Address(QStringLiteral("exhibition.css")))
        .toUtf8();
}

const QString GalleryLink = QStringLiteral("<a class=\"back\" href=\"/\">Retour à la galerie</a>");

QString picture(const catalogue::Piece& piece)
{
    return PiecePictures().Address(piece.name + QStringLiteral(".png")).toHtmlEscaped();
}
}

QByteArray GalleryPage()
{
    QString items;
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        items += QStringLiteral(
            "<li><a href=\"/piece/%1\">"
            "<img src=\"%2\" width=\"256\" height=\"192\" alt=\"\">"
            "<h2>%3</h2><p>%4</p></a></li>\n")
                     .arg(piece.id.toHtmlEscaped(), picture(piece), piece.title.toHtmlEscaped(),
                         piece.line.toHtmlEscaped());
    }
    return page(QStringLiteral("Pièces audiovisuelles"), {},
        QStringLiteral("<body class=\"gallery\">\n"
                       "<h1>Pièces audiovisuelles</h1>\n"
                       "<p>Choisissez une pièce : elle s'ouvre dans cette page, rien que pour vous.</p>\n"
                       "<ul class=\"pieces\">\n%1</ul>\n"
                       "</body>\n")
            .arg(items));
}

QByteArray PiecePage(const catalogue::Piece& piece, const FileSet& viewer)
{
    // The viewer's files load beside the script, which asks for the session first.
    const QString viewerModule = viewer.Address(QStringLiteral("core/rfb.js")).toHtmlEscaped();
    return page(piece.title,
        QStringLiteral("<script type=\"module\" src=\"%1\"></script>\n"
                       "<link rel=\"modulepreload\" href=\"%2\">\n")
            .arg(OwnFiles().Address(QStringLiteral("piece.js")).toHtmlEscaped(), viewerModule),
        QStringLiteral("<body class=\"piece\" data-piece=\"%1\" data-closings=\"%4\" data-viewer=\"%5\" data-state=\"starting\">\n"
                       "<header>%2<h1>%3</h1><p id=\"status\" role=\"status\">La pièce démarre…</p><p id=\"fit\"></p>\n"
                       "<button id=\"start-sound\" type=\"button\" hidden>Cliquer pour le son</button></header>\n"
                       "<main id=\"stage\"><div id=\"screen\"><img id=\"picture\" src=\"%6\" alt=\"\"></div></main>\n"
                       "<audio id=\"sound\"></audio>\n"
                       "</body>\n")
            .arg(piece.id.toHtmlEscaped(), GalleryLink, piece.title.toHtmlEscaped(), PageCloseNames().toHtmlEscaped(),
                viewerModule, picture(piece)));
}

QByteArray MessagePage(const QString& title, const QString& message)
{
    return page(title, {},
        QStringLiteral("<body class=\"message\">\n<h1>%1</h1>\n<p id=\"status\">%2</p>\n%3\n</body>\n")
            .arg(title.toHtmlEscaped(), message.toHtmlEscaped(), GalleryLink));
}

QString FullMessage()
{
    return QStringLiteral("Toutes les places sont prises, réessayez dans un instant.");
}

}
