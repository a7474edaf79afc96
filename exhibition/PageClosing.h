#pragma once

#include <QString>

namespace exhibition {

// Why a page's socket was closed, as its page reads it.
enum PageClose : quint16 {
    PieceEnded = 4000,
    TimeOver = 4001,
    Refused = 4002,
    ServerStopping = 4003,
    // The piece's screen never came.
    NotStarted = 4004,
};

// How a page's socket is closed: the code and the reason given with it.
struct PageClosing {
    PageClose code;
    QString reason;
};

// The closing of `code` with its own reason (« pièce finie », « temps écoulé », « jeton refusé »,
// « serveur arrêté », « pièce non démarrée »); a refusal may give another reason.
PageClosing ClosingOf(PageClose code);

// Each code by the name the page's script knows it by, as a JSON object ({"4000": "pieceEnded",
// …}): the page reads its codes from the server rather than keeping them twice.
QString PageCloseNames();

}
