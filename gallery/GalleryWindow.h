#pragma once

#include <QProcess>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QListWidget;
class QListWidgetItem;

namespace catalogue {
struct Piece;
}

namespace gallery {

// The eight pieces in a grid of four by two, each with its picture, its title and what it does,
// and beneath, what one sees and hears in the chosen one. Arrow keys choose, Enter or a click runs
// the chosen piece contained (in a nested display of its own), one at a time, after its warning
// for a piece that flashes; the window waits meanwhile and comes back when the piece ends.
// "Enregistrer…" asks for a file (and whether an earlier recording there may go), then runs the
// chosen piece recorded into it, and says where once it has ended; "En boucle" runs
// it in the unattended loop, which comes back each time the piece ends, until the presentation's
// way out. Escape closes it; closed while a piece runs, it first ends that run as the piece's own
// window would.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    GalleryWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runPiece(QListWidgetItem* item);
    void recordPiece();
    void loopPiece();
    // How the runner shows the piece, as the box says: presented, or in a window.
    QStringList showingOptions() const;
    // The file the user chose to record a piece into; empty when the choice was cancelled.
    QString askRecordingFile(const catalogue::Piece& piece);
    // Asks whether the earlier recording `file` may go, and removes it if so; false to keep it.
    bool replaceRecording(const QString& file);
    // Runs the runner on `item`'s piece (then m_running) with `options` before its name; false when
    // nothing started.
    bool startRun(QListWidgetItem* item, const QStringList& options);
    void pieceEnded(int exitCode, QProcess::ExitStatus exitStatus);
    void setWaiting(bool waiting);
    void showDescription(QListWidgetItem* item);
    // The window's first size: the whole grid, without scrolling.
    QSize gridWindowSize() const;

    QListWidget* m_list { nullptr };
    QCheckBox* m_present { nullptr };
    QPushButton* m_record { nullptr };
    QPushButton* m_loop { nullptr };
    // What one sees and hears in the chosen piece.
    QLabel* m_description { nullptr };
    QLabel* m_status { nullptr };
    QProcess m_run;
    const catalogue::Piece* m_running { nullptr };
    QByteArray m_runErrors;
    // Where the running piece is recorded, if it is.
    QString m_recordingFile;
    // Asked to close while a piece ran: it goes once the run has ended.
    bool m_closing { false };
};

}
