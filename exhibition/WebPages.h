#pragma once

#include "catalogue/Catalogue.h"
#include "exhibition/FileSet.h"

#include <QByteArray>
#include <QString>

namespace exhibition {

// The French pages a visitor reads, as HTML.

// The gallery: every piece with its picture, title and line, each leading to its page.
QByteArray GalleryPage();

// A piece's page, whose script (piece.js) starts a session and shows its screen through the
// viewer's files, with what one sees and hears in it beside, as the screen's description; its
// body's data-closings names the codes its session's socket may be closed with (PageCloseNames),
// its data-viewer the viewer's module. Until the piece's screen shows, the page shows the piece's
// picture. For a piece that flashes, its warning comes first (data-state "warning"), and the
// session starts once it is read (warning.js).
QByteArray PiecePage(const catalogue::Piece& piece, const FileSet& viewer);

// A page that says something and leads back to the gallery (no places left, no such page).
QByteArray MessagePage(const QString& title, const QString& message);

// What the pages say when every place is taken.
QString FullMessage();

}
