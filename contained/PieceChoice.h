#pragma once

#include "catalogue/Catalogue.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

namespace contained {

// The name of the piece to run, read from a line of the runner's standard input, which the one
// that started the runner writes once it knows it: a web exhibition's session made ready before
// its visitor chose. The line is bounded and the name checked as a command line's is (CheckRun);
// one line is read, nothing after it.
class PieceChoice : public QObject {
    Q_OBJECT

public:
    // Pieces are looked for in `pieceFolder`.
    explicit PieceChoice(QString pieceFolder, QObject* parent = nullptr);

signals:
    // A known piece, ready to run.
    void Chosen(const catalogue::Piece& piece);
    // The line named no piece that can run here (what to tell, in French, and the status to end
    // with), or the input ended without one (status 0, no message).
    void Refused(int status, const QString& message);

private:
    void readInput();
    void choose(const QString& name);

    QString m_pieceFolder;
    QSocketNotifier m_input;
    QByteArray m_line;
};

}
