/*
 * Goes through the needs of a contained run one at a time and returns the first one missing as a
 * Refusal, with the exit status and a French message. The piece comes first, then the programs to
 * be found on the PATH, then, without Xvnc, the user's display, which is tried by opening a
 * connection to it.
 */
#include "contained/check/RunCheck.h"

#include "catalogue/Catalogue.h"
#include "contained/check/ExitStatus.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <X11/Xlib.h>

namespace contained {

std::optional<Refusal> CheckRun(const QString& pieceFolder, const QString& piece, bool vnc)
{
    const catalogue::Piece* known = catalogue::FindPiece(piece);
    if (!known)
        return Refusal { StatusNoPiece, QStringLiteral("pièce inconnue « %1 ». Les pièces : %2.").arg(piece, catalogue::PieceNames()) };
    // The file is looked for under the catalogue's spelling, not the one typed: the name is
    // accepted in any case, but file names are case-sensitive.
    const QFileInfo executable(pieceFolder + QLatin1Char('/') + known->name);
    if (!executable.isFile() || !executable.isExecutable())
        return Refusal { StatusNoPiece, QStringLiteral("la pièce « %1 » est introuvable dans %2.").arg(known->name, pieceFolder) };
    if (vnc && QStandardPaths::findExecutable(QStringLiteral("Xvnc")).isEmpty())
        return Refusal { StatusNoDisplay, QStringLiteral("le serveur X Xvnc est introuvable ; "
                                                         "installez le paquet tigervnc-standalone-server.") };
    if (!vnc && QStandardPaths::findExecutable(QStringLiteral("Xephyr")).isEmpty())
        return Refusal { StatusNoDisplay, QStringLiteral("le serveur X imbriqué Xephyr est introuvable ; "
                                                         "installez le paquet xserver-xephyr.") };
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return Refusal { StatusNoDisplay, QStringLiteral("le gestionnaire de fenêtres openbox est introuvable ; "
                                                         "installez le paquet openbox.") };
    if (vnc)
        return std::nullopt;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return Refusal { StatusNoDisplay, QStringLiteral("aucun affichage X où ouvrir l'écran imbriqué "
                                                         "(DISPLAY n'est pas défini).") };
    // DISPLAY can be set and still lead nowhere, for instance to a server that has ended or that
    // refuses the connection.
    if (!DisplayOpens(display))
        return Refusal { StatusNoDisplay, QStringLiteral("impossible d'ouvrir l'affichage X « %1 » où montrer "
                                                         "l'écran imbriqué.").arg(display) };
    return std::nullopt;
}

bool DisplayOpens(const QString& display)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    // Closed at once, so that asking repeatedly does not use up the server's connections.
    XCloseDisplay(connection);
    return true;
}

}
