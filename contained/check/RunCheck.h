#pragma once

#include <QString>

#include <optional>

namespace contained {

// Why a piece cannot be run contained here: the status to end with and what to tell the user.
struct Refusal {
    int status;
    QString message;
};

// Looks, before anything is started, for what a contained run needs: a known piece (its name in
// any case) in `pieceFolder`, the nested X server and the window manager installed, and a display to show
// the nested screen on. Nothing when all is there. With `vnc`, the piece's X server is Xvnc and no
// display is needed.
std::optional<Refusal> CheckRun(const QString& pieceFolder, const QString& piece, bool vnc = false);

// True while a connection to the X server `display` (":3") can be opened.
bool DisplayOpens(const QString& display);

}
