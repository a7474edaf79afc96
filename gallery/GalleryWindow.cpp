#include "gallery/GalleryWindow.h"

#include "catalogue/Catalogue.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace gallery {

namespace {
constexpr QSize ThumbnailSize(256, 192);
constexpr QSize CellSize(300, 330);
const QString Guide = QStringLiteral("Les flèches choisissent une pièce, Entrée ou un clic la lance, Échap ferme la galerie.");
}

GalleryWindow::GalleryWindow()
    : m_list(new QListWidget(this))
    , m_present(new QCheckBox(QStringLiteral("Mode présentation"), this))
    , m_status(new QLabel(Guide, this))
{
    setWindowTitle(QStringLiteral("Galerie des pièces"));

    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(ThumbnailSize);
    m_list->setGridSize(CellSize);
    m_list->setWordWrap(true);
    m_list->setSpacing(8);
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/pictures/%1.png").arg(piece.name)),
            piece.name + QLatin1Char('\n') + piece.line, m_list);
        item->setData(Qt::UserRole, piece.name);
        item->setToolTip(piece.line);
        item->setSizeHint(CellSize - QSize(8, 8));
    }
    m_list->setCurrentRow(0);

    m_status->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_present);
    layout->addWidget(m_status);
    resize(3 * CellSize.width() + 60, 2 * CellSize.height() + 110);

    connect(m_list, &QListWidget::itemActivated, this, &GalleryWindow::runPiece);
    connect(m_list, &QListWidget::itemClicked, this, &GalleryWindow::runPiece);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);

    m_run.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // A gallery that dies takes its running piece along; the runner then ends its nested display.
    m_run.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(&m_run, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray errors = m_run.readAllStandardError();
        std::fwrite(errors.constData(), 1, static_cast<size_t>(errors.size()), stderr);
        m_runErrors = (m_runErrors + errors).right(2000);
    });
    connect(&m_run, &QProcess::finished, this, &GalleryWindow::pieceEnded);
}

void GalleryWindow::runPiece(QListWidgetItem* item)
{
    if (!item || m_run.state() != QProcess::NotRunning)
        return;
    m_running = item->data(Qt::UserRole).toString();
    m_runErrors.clear();
    QStringList arguments;
    if (m_present->isChecked())
        arguments << QStringLiteral("--present");
    arguments << m_running;
    m_run.start(platform::ProgramFile(QStringLiteral("contained")), arguments);
    if (!m_run.waitForStarted()) {
        m_status->setText(QStringLiteral("Impossible de lancer « %1 » : %2.").arg(m_running, m_run.errorString()));
        return;
    }
    setWaiting(true);
    m_status->setText(QStringLiteral("« %1 » tourne dans sa fenêtre ; la galerie attend sa fin.").arg(m_running));
}

void GalleryWindow::pieceEnded(int exitCode, QProcess::ExitStatus exitStatus)
{
    setWaiting(false);
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        m_status->setText(Guide);
    } else {
        // The runner's own messages start with its name; the last one says what went wrong.
        QString reason;
        for (const QByteArray& line : m_runErrors.split('\n')) {
            if (line.startsWith("contained : "))
                reason = QString::fromLocal8Bit(line.mid(12));
        }
        m_status->setText(QStringLiteral("« %1 » s'est terminée avec le code %2. %3")
                              .arg(m_running)
                              .arg(exitStatus == QProcess::NormalExit ? exitCode : 128 + exitCode)
                              .arg(reason));
    }
    raise();
    activateWindow();
    m_list->setFocus();
}

void GalleryWindow::setWaiting(bool waiting)
{
    m_list->setEnabled(!waiting);
    m_present->setEnabled(!waiting);
}

}
