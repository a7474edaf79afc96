#include "gallery/GalleryWindow.h"

#include "catalogue/Catalogue.h"
#include "gallery/FlashWarningBox.h"
#include "gallery/PieceDelegate.h"
#include "gallery/RunReport.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace gallery {

namespace {
constexpr QSize ThumbnailSize(256, 192);
// Eight pieces, four by two: wide rather than tall, to fit screens of 1366x768 and larger.
constexpr int Columns = 4;
constexpr int Rows = 2;
const QString Guide = QStringLiteral("Les flèches choisissent une pièce, Entrée ou un clic la lance, Échap ferme la galerie.");

// A recording's file without its ".mkv": the runner names what it writes beside it after that.
QString recordingBase(const QString& file)
{
    return file.endsWith(QStringLiteral(".mkv"), Qt::CaseInsensitive) ? file.chopped(4) : file;
}
}

GalleryWindow::GalleryWindow()
    : m_list(new QListWidget(this))
    , m_present(new QCheckBox(QStringLiteral("Mode présentation"), this))
    , m_record(new QPushButton(QStringLiteral("&Enregistrer…"), this))
    , m_loop(new QPushButton(QStringLiteral("En &boucle"), this))
    , m_description(new QLabel(this))
    , m_status(new QLabel(Guide, this))
{
    setWindowTitle(QStringLiteral("Galerie des pièces"));

    QStringList lines;
    for (const catalogue::Piece& piece : catalogue::Pieces())
        lines << piece.line;
    auto* delegate = new PieceDelegate(ThumbnailSize, m_list->font(), lines, m_list);
    m_list->setItemDelegate(delegate);
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setGridSize(delegate->CellSize());
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/pictures/%1.png").arg(piece.name)), piece.title, m_list);
        item->setData(PieceDelegate::NameRole, piece.name);
        item->setData(PieceDelegate::LineRole, piece.line);
        item->setData(Qt::AccessibleDescriptionRole, piece.description);
    }
    connect(m_list, &QListWidget::currentItemChanged, this, &GalleryWindow::showDescription);
    m_list->setCurrentRow(0);

    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_status->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_description);
    auto* options = new QHBoxLayout;
    options->addWidget(m_present);
    options->addStretch(1);
    options->addWidget(m_loop);
    options->addWidget(m_record);
    layout->addLayout(options);
    layout->addWidget(m_status);
    // As tall as the longest description, so that choosing another moves nothing.
    int descriptionHeight = 0;
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        m_description->setText(piece.description);
        descriptionHeight = std::max(descriptionHeight, m_description->heightForWidth(m_list->gridSize().width() * Columns));
    }
    m_description->setMinimumHeight(descriptionHeight);
    showDescription(m_list->currentItem());
    resize(gridWindowSize());

    connect(m_list, &QListWidget::itemActivated, this, &GalleryWindow::runPiece);
    connect(m_list, &QListWidget::itemClicked, this, &GalleryWindow::runPiece);
    m_record->setToolTip(QStringLiteral("Enregistre la pièce choisie, image et son, sans perte, dans un fichier"));
    connect(m_record, &QPushButton::clicked, this, &GalleryWindow::recordPiece);
    m_loop->setToolTip(QStringLiteral("Présente la pièce choisie sans fin : finie ou arrêtée, elle revient"));
    connect(m_loop, &QPushButton::clicked, this, &GalleryWindow::loopPiece);
    // While a piece runs, the waiting gallery takes no key that would end it with the gallery.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        if (m_run.state() == QProcess::NotRunning)
            close();
    });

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

QSize GalleryWindow::gridWindowSize() const
{
    const QSize cell = m_list->gridSize();
    const int frame = 2 * m_list->frameWidth();
    // A wrapping list keeps room for its scroll bar even when it shows none, and wraps an item
    // that reaches its last column of pixels.
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list->verticalScrollBar());
    const QSize list(Columns * cell.width() + 2 + scrollBar + frame, Rows * cell.height() + frame);
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int options = std::max({ m_present->sizeHint().height(), m_loop->sizeHint().height(), m_record->sizeHint().height() });
    return QSize(margins.left() + list.width() + margins.right(),
        margins.top() + list.height() + spacing + m_description->minimumHeight() + spacing + options + spacing
            + m_status->heightForWidth(list.width()) + margins.bottom());
}

void GalleryWindow::showDescription(QListWidgetItem* item)
{
    m_description->setText(item ? item->data(Qt::AccessibleDescriptionRole).toString() : QString());
}

void GalleryWindow::runPiece(QListWidgetItem* item)
{
    if (startRun(item, showingOptions()))
        m_status->setText(QStringLiteral("« %1 » tourne dans sa fenêtre ; la galerie attend sa fin.").arg(m_running->title));
}

void GalleryWindow::recordPiece()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || m_run.state() != QProcess::NotRunning)
        return;
    const catalogue::Piece* piece = catalogue::FindPiece(item->data(PieceDelegate::NameRole).toString());
    const QString file = askRecordingFile(*piece);
    if (file.isEmpty())
        return;
    if (!startRun(item, showingOptions() << QStringLiteral("--record") << file))
        return;
    m_recordingFile = file;
    m_status->setText(QStringLiteral("« %1 » tourne dans sa fenêtre, enregistrée dans « %2 » ; la galerie attend sa fin.")
                              .arg(m_running->title, file));
}

void GalleryWindow::loopPiece()
{
    // The loop is a presentation whatever the box says.
    if (startRun(m_list->currentItem(), { QStringLiteral("--loop") }))
        m_status->setText(QStringLiteral("« %1 » tourne en boucle, en présentation ; pour en sortir, maintenir Ctrl+Alt+Q une seconde.")
                              .arg(m_running->title));
}

QStringList GalleryWindow::showingOptions() const
{
    return m_present->isChecked() ? QStringList { QStringLiteral("--present") } : QStringList {};
}

QString GalleryWindow::askRecordingFile(const catalogue::Piece& piece)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Enregistrer « %1 »").arg(piece.title),
        QDir(folder).filePath(piece.name + QStringLiteral(".mkv")),
        QStringLiteral("Enregistrements sans perte (*.mkv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mkv"));
    // The toolkit's own dialog, the same on every desktop, which takes the French labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    // The toolkit would ask in English: the gallery asks itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString file = dialog.selectedFiles().constFirst();
    return QFileInfo::exists(file) && !replaceRecording(file) ? QString() : file;
}

bool GalleryWindow::replaceRecording(const QString& file)
{
    // The runner never records over a file: the earlier one goes only when the person says so.
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Remplacer l'enregistrement"),
        QStringLiteral("« %1 » existe déjà. Le remplacer ? L'enregistrement qu'il contient sera perdu.")
            .arg(QFileInfo(file).fileName()),
        QMessageBox::NoButton, this);
    QPushButton* replace = question.addButton(QStringLiteral("&Remplacer"), QMessageBox::DestructiveRole);
    question.setDefaultButton(question.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
    question.exec();
    if (question.clickedButton() != replace)
        return false;
    // What the runner wrote beside the earlier recording goes with it: it would speak of it, and
    // the runner keeps every file of a recording from the next one.
    const QString base = recordingBase(file);
    for (const QString& beside : { QStringLiteral(".live.mkv"), QStringLiteral(".framemd5"), QStringLiteral(".report.json") }) {
        if (QFileInfo::exists(base + beside) && !QFile::remove(base + beside)) {
            m_status->setText(QStringLiteral("« %1 » n'a pas pu être remplacé.").arg(file));
            return false;
        }
    }
    if (QFile::remove(file))
        return true;
    m_status->setText(QStringLiteral("« %1 » n'a pas pu être remplacé.").arg(file));
    return false;
}

bool GalleryWindow::startRun(QListWidgetItem* item, const QStringList& options)
{
    if (!item || m_run.state() != QProcess::NotRunning)
        return false;
    const catalogue::Piece* piece = catalogue::FindPiece(item->data(PieceDelegate::NameRole).toString());
    if (!FlashWarningRead(*piece, this))
        return false;
    m_running = piece;
    m_runErrors.clear();
    m_recordingFile.clear();
    m_run.start(platform::ProgramFile(QStringLiteral("contained")), options + QStringList { m_running->name });
    if (!m_run.waitForStarted()) {
        m_status->setText(QStringLiteral("Impossible de lancer « %1 » : %2.").arg(m_running->title, m_run.errorString()));
        return false;
    }
    setWaiting(true);
    return true;
}

void GalleryWindow::pieceEnded(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_closing) {
        close();
        return;
    }
    setWaiting(false);
    const int status = exitStatus == QProcess::NormalExit ? exitCode : 128 + exitCode;
    if (status == 0 && !m_recordingFile.isEmpty()) {
        // Also on standard error, beside the runner's own line.
        const QString saved = QStringLiteral("« %1 » a été enregistrée dans « %2 ».").arg(m_running->title, m_recordingFile);
        // The runner writes the file's checksums and the run's report beside it, named after it.
        const QString base = recordingBase(m_recordingFile);
        const QString beside = QStringLiteral("À côté, ses sommes de contrôle image par image « %1.framemd5 » et le rapport de l'enregistrement « %1.report.json ».")
                                   .arg(base);
        m_status->setText(saved + QLatin1Char(' ') + beside);
        std::fprintf(stderr, "gallery : %s\ngallery : %s\n", saved.toLocal8Bit().constData(), beside.toLocal8Bit().constData());
    } else if (status == 0) {
        m_status->setText(Guide);
    } else {
        // Also where the session keeps what its programs say, for one who looks later.
        const QString report = RunReport(m_running->title, status, m_runErrors);
        m_status->setText(report);
        std::fprintf(stderr, "gallery : %s\n", report.toLocal8Bit().constData());
    }
    raise();
    activateWindow();
    m_list->setFocus();
}

void GalleryWindow::closeEvent(QCloseEvent* event)
{
    if (m_run.state() == QProcess::NotRunning) {
        event->accept();
        return;
    }
    // The run is ended as closing its own window ends it (the piece first, while its display is
    // still there); the gallery goes once it has.
    event->ignore();
    if (m_closing)
        return;
    m_closing = true;
    m_status->setText(QStringLiteral("« %1 » s'arrête ; la galerie se ferme ensuite.").arg(m_running->title));
    m_run.terminate();
}

void GalleryWindow::setWaiting(bool waiting)
{
    m_list->setEnabled(!waiting);
    m_present->setEnabled(!waiting);
    m_record->setEnabled(!waiting);
    m_loop->setEnabled(!waiting);
}

}
