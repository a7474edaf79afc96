#pragma once

#include <QByteArray>
#include <QString>

namespace gallery {

// What the gallery says once the runner has ended a piece with `status` (128 + signal when a
// signal ended it) that was not 0, from the piece's `title` and the end of what the runner wrote
// on standard error: the runner's own last line says why when the runner itself failed, the
// piece's own last line when the piece ended so, else the runner's line on the signal.
QString RunReport(const QString& title, int status, const QByteArray& runnerErrors);

}
