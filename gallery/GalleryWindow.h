#pragma once

#include <QProcess>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace gallery {

// The eight pieces side by side, each with its picture, its name and what it does. Arrow keys
// choose, Enter or a click runs the chosen piece contained (in a nested display of its own), one
// at a time; the window waits meanwhile and comes back when the piece ends. Escape closes it.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    GalleryWindow();

private:
    void runPiece(QListWidgetItem* item);
    void pieceEnded(int exitCode, QProcess::ExitStatus exitStatus);
    void setWaiting(bool waiting);

    QListWidget* m_list { nullptr };
    QCheckBox* m_present { nullptr };
    QLabel* m_status { nullptr };
    QProcess m_run;
    QString m_running;
    QByteArray m_runErrors;
};

}
