/*
 * Builds the visitors' HTML pages as UTF-8 bytes from string templates. The three public page
 * functions prepare a head and a body, and page wraps them in the common frame. Names, titles and
 * messages are escaped where they enter a template, since page escapes only the title and takes
 * the head and body as finished markup. What the scripts need to know travels in the body's data
 * attributes.
 */
#include "exhibition/WebPages.h"

#include "exhibition/FileSet.h"
#include "exhibition/PageClosing.h"

#include "catalogue/FlashWarning.h"

namespace exhibition {

namespace {
QByteArray page(const QString& title, const QString& head, const QString& body)
{
    // All the arguments go to one arg call, which replaces the markers in a single pass: a "%1"
    // inside a title or a body stays as it is. Chained calls would take it for a marker. The body
    // passed in brings its own body element.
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

// Finished markup, inserted without escaping.
const QString GalleryLink = QStringLiteral("<a class=\"back\" href=\"/\">Retour à la galerie</a>");

// A piece's flash warning with its « Commencer » button, read as a dialog; nothing for no warning.
// The button is enabled (and focused) by the page's script once pressing it starts the piece.
QString warningSection(const QString& warning)
{
    // Without a warning the section is absent altogether, so the ids "warning" and "start" exist
    // only on pages that have one.
    if (warning.isEmpty())
        return QString();
    return QStringLiteral("<section id=\"warning\" role=\"alertdialog\" aria-labelledby=\"warning-title\" aria-describedby=\"warning-text\">"
                          "<h2 id=\"warning-title\">Avertissement</h2><p id=\"warning-text\">%1</p>"
                          "<button id=\"start\" type=\"button\" disabled>%2</button></section>\n")
        .arg(warning.toHtmlEscaped(), catalogue::StartAfterWarning().toHtmlEscaped());
}

QString picture(const catalogue::Piece& piece)
{
    // Pictures are filed under the piece's name, whereas links to its page use its id.
    return PiecePictures().Address(piece.name + QStringLiteral(".png")).toHtmlEscaped();
}
}

QByteArray GalleryPage()
{
    QString items;
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        // The empty alt keeps screen readers from announcing the picture, as the title follows
        // within the same link.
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
    // Whether this text is empty settles the page's initial data-state, its status line and the
    // presence of the warning section. The three must agree, so they all test this one value.
    const QString warning = catalogue::FlashWarning(piece);
    // The viewer's files load beside the script, which asks for the session first.
    const QString viewerModule = viewer.Address(QStringLiteral("core/rfb.js")).toHtmlEscaped();
    // Markers are numbered by argument, not by their position in the text, and Qt reads up to two
    // digits, so %10 and %11 are not %1 followed by a digit. A new argument is best added at the
    // end, or the later markers shift. The preload link and data-viewer share one address, because
    // a preload serves only an import of the same address.
    return page(piece.title,
        QStringLiteral("<script type=\"module\" src=\"%1\"></script>\n"
                       "<link rel=\"modulepreload\" href=\"%2\">\n")
            .arg(OwnFiles().Address(QStringLiteral("piece.js")).toHtmlEscaped(), viewerModule),
        QStringLiteral("<body class=\"piece\" data-piece=\"%1\" data-closings=\"%4\" data-viewer=\"%5\" data-state=\"%7\"%11>\n"
                       "<header>%2<h1>%3</h1><p id=\"status\" role=\"status\">%8</p>"
                       "<a id=\"start-again\" href=\"\" hidden>Recommencer</a><p id=\"fit\"></p>\n"
                       "<button id=\"start-sound\" type=\"button\" hidden>Cliquer pour le son</button>\n"
                       "<p id=\"description\">%10</p></header>\n"
                       "<main id=\"stage\">%9<div id=\"screen\" role=\"application\" aria-label=\"Écran de la pièce\" aria-describedby=\"description\">"
                       "<img id=\"picture\" src=\"%6\" alt=\"\"></div></main>\n"
                       "<audio id=\"sound\"></audio>\n"
                       "</body>\n")
            .arg(piece.id.toHtmlEscaped(), GalleryLink, piece.title.toHtmlEscaped(), PageCloseNames().toHtmlEscaped(),
                viewerModule, picture(piece),
                warning.isEmpty() ? QStringLiteral("starting") : QStringLiteral("warning"),
                warning.isEmpty() ? QStringLiteral("La pièce démarre…") : QStringLiteral("La pièce attend que vous ayez lu l'avertissement."),
                warningSection(warning), piece.description.toHtmlEscaped(),
                // A silent piece's session offers no sound: its page waits for none.
                piece.sounds ? QString() : QStringLiteral(" data-sound=\"none\"")));
}

QByteArray MessagePage(const QString& title, const QString& message)
{
    // The title is escaped here for the heading, and page escapes it separately for the title
    // element; passing it already escaped would show the entities as text.
    return page(title, {},
        QStringLiteral("<body class=\"message\">\n<h1>%1</h1>\n<p id=\"status\">%2</p>\n%3\n</body>\n")
            .arg(title.toHtmlEscaped(), message.toHtmlEscaped(), GalleryLink));
}

QString FullMessage()
{
    // Plain text rather than markup, so it can be given to MessagePage, which escapes it.
    return QStringLiteral("Toutes les places sont prises, réessayez dans un instant.");
}

}
