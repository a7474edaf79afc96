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
// viewer's files; its body's data-closings names the codes its session's socket may be closed
// with (PageCloseNames), its data-viewer the viewer's module. Until the piece's screen shows,
// the page shows the piece's picture.
QByteArray PiecePage(const catalogue::Piece& piece, const FileSet& viewer);

// A page that says something and leads back to the gallery (no places left, no such page).
QByteArray MessagePage(const QString& title, const QString& message);

// What the pages say when every place is taken.
QString FullMessage();

}
