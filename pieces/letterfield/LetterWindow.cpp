/*
 * Runs an animation on a surface that keeps what earlier frames left, in three phases held in the
 * frame timer's Tag: an opening picture, the main animation and a closing countdown. The
 * constructor builds the controls, FormCreate then sizes them, makes the surface and loads the
 * letter strip, and the first show starts the frames. Each tick reads the held direction keys,
 * draws for the current phase and flips the surface. While there is a surface, Escape only sets a
 * flag, which takes effect when the sweeping line next meets a limit.
 */
#include "letterfield/LetterWindow.h"

#include "letterfield/Dialogs.h"
#include "letterfield/DisplaySettings.h"
#include "letterfield/DisplayCheck.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>

#include <cstdlib>

namespace letterfield {

using platform::Random;

const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

namespace {
const QString WebAddress = QStringLiteral("http://champ-de-lettres.example/");
constexpr int SignCount = 50;      // signs of each walk per frame
constexpr int LetterCount = 50;    // letters of a burst in the main animation
constexpr int ClosingLetters = 30; // letters of a burst in the closing phase
constexpr int LineMargin = 50;     // the sweeping line turns this far from the top and the bottom

void blackBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette black = widget->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Base, Qt::black);
    // The Disabled group matters here: RichEdit1 is disabled and takes its text colour from it.
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        black.setColor(group, QPalette::Text, Qt::white);
    widget->setPalette(black);
}
}

QRect LetterCell(int n, int cellWidth, int cellHeight)
{
    // Both corners of this QRect constructor belong to the rectangle, hence the -1. Letter 3 in
    // cells 20 wide covers x 40 to 59.
    return QRect(QPoint((n - 1) * cellWidth, 0), QPoint(n * cellWidth - 1, cellHeight - 1));
}

// With a width of 800 and a margin of 266 the band is 266 to 534: 265 goes to 534, 535 goes to
// 266, and both ends stay put.
int WrapWalk(int x, int margin, int width)
{
    if (x < margin)
        x = width - margin;
    if (x > width - margin)
        x = margin;
    return x;
}

// The counter makes a burst likelier with each frame that passes without one. For even draws of 0
// to 9 the chance is 1 in 10 on the first frame, 2 in 10 on the second, and certain on the tenth,
// when every draw is below 10.
bool LetterBurstDue(int& burstCounter, int draw)
{
    burstCounter += 1;
    if (draw < burstCounter) {
        burstCounter = 0;
        return true;
    }
    return false;
}

// At a height of 600 the limits are 50 and 550, and both tests are strict. A line at 551 either
// turns and is back at 550 a frame later, or jumps to 50 and goes on down. The top limit counts
// only on the way up, so a line that starts at 0 going down passes it undisturbed.
bool SweepLineLimits(int& lineY, bool& lineGoingUp, int height, bool closingRequested,
    const std::function<int(int)>& random)
{
    bool closing = false;
    if (lineY > height - LineMargin) {
        closing = closing || closingRequested;
        if (random(2) == 0)
            lineGoingUp = !lineGoingUp;
        else
            lineY = LineMargin;
    }
    if (lineGoingUp && lineY < LineMargin) {
        closing = closing || closingRequested;
        if (random(2) == 0)
            lineGoingUp = !lineGoingUp;
        else
            lineY = height - LineMargin;
    }
    return closing;
}

namespace {
qint64 littleEndian(const QByteArray& bytes, int at, int size)
{
    qint64 value = 0;
    // Goes from the highest byte down, so bytes 36 03 (hex) give 0x0336, or 822. The quint8 cast
    // keeps bytes above 127 from turning negative.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Whether a Windows bitmap file holds all the pixel data its header announces: the toolkit's
// reader takes a file cut short and fills the missing rows with black. Headers that make no sense
// here are left to the reader.
bool PixelDataComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // 38 bytes reach to the end of the last field read below, the image size at offset 34; 26 are
    // enough for the short 12-byte header.
    const QByteArray header = file.read(38);
    if (header.size() < 26 || !header.startsWith("BM"))
        return true;
    const qint64 available = file.size() - littleEndian(header, 10, 4);
    const qint64 infoSize = littleEndian(header, 14, 4);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitCount = 0;
    qint64 compression = 0;
    qint64 imageSize = 0;
    if (infoSize == 12) {
        width = littleEndian(header, 18, 2);
        height = littleEndian(header, 20, 2);
        bitCount = littleEndian(header, 24, 2);
    } else if (infoSize >= 40 && header.size() >= 38) {
        // Width and height are signed in this header, and a negative height marks rows stored top
        // to bottom, so the size check below uses absolute values.
        width = qint32(littleEndian(header, 18, 4));
        height = qint32(littleEndian(header, 22, 4));
        bitCount = littleEndian(header, 28, 2);
        compression = littleEndian(header, 30, 4);
        imageSize = littleEndian(header, 34, 4);
    } else {
        return true;
    }
    if (available < 0)
        return false;
    constexpr qint64 Uncompressed = 0;
    constexpr qint64 Rle8 = 1;
    constexpr qint64 Rle4 = 2;
    constexpr qint64 BitFields = 3;
    // Run-length rows have no fixed size, so the image size given in the header is compared
    // instead.
    if (compression == Rle8 || compression == Rle4)
        return imageSize <= available;
    if (compression != Uncompressed && compression != BitFields)
        return true;
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits make 240 bits, rounded up to
    // 8 words, or 32 bytes. Dividing the available bytes by this, rather than multiplying by the
    // height, keeps huge header values from overflowing.
    const qint64 rowBytes = (std::abs(width) * bitCount + 31) / 32 * 4;
    return rowBytes == 0 || std::abs(height) <= available / rowBytes;
}
}

QImage LoadLetterStrip(const QString& path, QString* error)
{
    QString reason;
    QImage strip;
    const QFileInfo file(path);
    if (!file.exists()) {
        reason = QStringLiteral("le fichier est introuvable");
    } else if (file.size() == 0) {
        reason = QStringLiteral("le fichier est vide");
    } else {
        QImageReader reader(path, "bmp");
        // The content is not used to pick another format, so a different kind of picture under
        // this name is refused.
        reader.setDecideFormatFromContent(false);
        if (!PixelDataComplete(path) || !reader.read(&strip) || strip.isNull())
            reason = QStringLiteral("ce n'est pas une image bitmap lisible");
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = QStringLiteral("Impossible de charger le fichier « %1 » : %2.").arg(path, reason);
        return QImage();
    }
    // Opaque true colour, so that the AND of a copy touches the colour bits only.
    return strip.convertToFormat(QImage::Format_RGB32);
}

// An empty path stands for Alphabet.bmp in the program's folder, and an empty function for
// RestoreDisplay. The controls are made before FormCreate runs, because it positions and fills
// them.
LetterWindow::LetterWindow(QString alphabetPath, std::function<void()> restoreDisplay)
    : m_alphabetPath(alphabetPath.isEmpty() ? platform::joinPath(ProgramFolder(), QStringLiteral("Alphabet.bmp"))
                                            : alphabetPath)
    , m_restoreDisplay(restoreDisplay ? std::move(restoreDisplay) : RestoreDisplay)
{
    setWindowTitle(QStringLiteral("Fenetre"));
    DXDraw = new DrawingArea(this);
    DXDraw->hide();
    Panel1 = new QWidget(this);
    blackBackground(Panel1);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPixelSize(11);
    Panel1->setFont(panelFont);
    Panel1->hide();
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setReadOnly(true);
    // A disabled editor cannot take the focus, so the keys go to the window.
    RichEdit1->setEnabled(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    blackBackground(RichEdit1);
    blackBackground(RichEdit1->viewport());
    QFont richFont(QStringLiteral("Courier New"));
    richFont.setStyleHint(QFont::TypeWriter);
    richFont.setPixelSize(13);
    RichEdit1->setFont(richFont);
    RichEdit1->hide();
    DXTimer1 = new FrameTimer(this);
    DXTimer1->OnTimer = [this](int LagCount) { DXTimer1Timer(LagCount); };
    DXImageList = new ImageList(DXDraw, this);
    DXImageList->Add(QStringLiteral("phrase"), QImage(QStringLiteral(":/letterfield/phrase.bmp")));
    DXImageList->Add(QStringLiteral("egal"), QImage(QStringLiteral(":/letterfield/egal.bmp")));
    DXInput1 = new DirectionInput(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &LetterWindow::Timer1Timer);
    Timer1->start();
    setFocusPolicy(Qt::StrongFocus);

    // Failures are reported as the toolkit reports them; the rest of the creation is skipped and
    // the window opens all the same.
    try {
        FormCreate();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

LetterWindow::~LetterWindow() = default;

void LetterWindow::FormCreate()
{
    platform::Randomize();
    ClosingCountdown = 1200;
    LineGoingUp = false;
    ClosingRequested = false;
    LineY = 0;

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(0, 0, 800, 600);
    blackBackground(this);
    setCursor(Qt::BlankCursor);

    RichEdit1->setCursor(cursor());
    RichEdit1->setGeometry(1, 0, 800, 600);
    RichEdit1->setPlainText(QString(19, QLatin1Char('\n')) + WebAddress);
    // Each line is a paragraph of its own and alignment applies to the selected ones, so
    // everything is selected first; the fresh cursor afterwards drops the selection.
    RichEdit1->selectAll();
    RichEdit1->setAlignment(Qt::AlignCenter);
    RichEdit1->setTextCursor(QTextCursor(RichEdit1->document()));

    Panel1->setCursor(Qt::BlankCursor);
    Panel1->setGeometry(0, 600 - 30, 800, 30);

    DXDraw->setGeometry(0, 0, width(), height());
    // The surface takes its size from the control, so the geometry has to be set before
    // Initialize.
    DXDraw->SurfaceWidth = DXDraw->width();
    DXDraw->SurfaceHeight = DXDraw->height();
    DXDraw->setCursor(Qt::BlankCursor);
    DXDraw->DisplayBitCount = SavedPlanes * SavedBitsPerPixel;
    DXDraw->Initialize();
    DXDraw->show();

    QString error;
    LetterStrip = LoadLetterStrip(m_alphabetPath, &error);
    // The surface already exists here, so frames run even without a strip: the cells keep size 0
    // and CopyRect skips them, while BandMargin stays 0 and the walks range over the full width.
    if (LetterStrip.isNull())
        throw std::runtime_error(error.toStdString());
    CellWidth = LetterStrip.width() / Letters.size();
    CellHeight = LetterStrip.height();
    BandMargin = width() / 3;
    // At a width of 800 the margin is 266 and the start lies from 266 to 533, inside the band;
    // both walks begin at the same point.
    const int x = Random(width() - 2 * BandMargin) + BandMargin;
    UpperWalkX = x;
    LowerWalkX = x;
}

void LetterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Frames start with the window: none may run behind a box shown before it.
    DXTimer1->Start();
}

void LetterWindow::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void LetterWindow::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ClosingRequested = true;
        // Frames never run without a drawing surface, so the closing phase could never come.
        if (!DXDraw->CanDraw())
            RestoreAndClose();
        break;
    case Qt::Key_F1:
        RichEdit1->setVisible(!RichEdit1->isVisible());
        break;
    default:
        break;
    }
}

void LetterWindow::StampLetter(int x, int y, int n)
{
    const QRect source = LetterCell(n, CellWidth, CellHeight);
    const QRect destination(x, y, CellWidth, CellHeight);
    SurfaceCanvas& canvas = DXDraw->Surface().Canvas();
    // With AND, white strip pixels leave the surface as it is and black ones turn it black.
    canvas.CopyMode = SRCAND;
    canvas.CopyRect(destination, LetterStrip, source);
    canvas.Release();
}

void LetterWindow::StampSign(int x, int y)
{
    DXImageList->Find(QStringLiteral("egal")).Draw(DXDraw->Surface(), x, y, 0);
}

void LetterWindow::LetterBurst(int letters)
{
    if (!LetterBurstDue(BurstCounter, Random(10)))
        return;
    const int W = width();
    const int H = height();
    for (int i = 0; i < letters; ++i) {
        const int n = Random(Letters.size()) + 1;
        // At a height of 600 this gives -53 to 652, so letters can also be cut off by the edges.
        const int y = Random(H + 106) - 53;
        const int x = Random(W + 106) - 53;
        StampLetter(x, y, n);
    }
}

void LetterWindow::RestoreAndClose()
{
    // Later closing frames can call this again while the countdown is below zero; the flag lets
    // the display be restored only once.
    if (m_closed)
        return;
    m_closed = true;
    m_restoreDisplay();
    close();
}

void LetterWindow::DXTimer1Timer(int)
{
    if (!DXDraw->CanDraw())
        return;
    const int W = width();
    const int H = height();

    DXInput1->Update();
    if (DXInput1->Held(InputState::Left))
        UpperWalkX -= 2;
    if (DXInput1->Held(InputState::Right))
        UpperWalkX += 2;

    switch (DXTimer1->Tag) {
    case 0:
        DXImageList->Find(QStringLiteral("phrase")).Draw(DXDraw->Surface(), 0, 6, 0);
        // The interval set during a frame governs the wait after it, so the opening picture stands
        // alone for about a second before the main phase sets 28 ms.
        DXTimer1->SetInterval(1000);
        DXTimer1->Tag = 1;
        break;
    case 1: {
        DXTimer1->SetInterval(28);
        for (int i = 0; i < SignCount; ++i) {
            // Random(2) gives 0 or 1, so each step is +1 or -1.
            UpperWalkX += 1 - 2 * Random(2);
            // At a height of 600 the upper signs fall at y 50 to 349 and the lower ones at 243 to
            // 542, so the two bands overlap.
            StampSign(UpperWalkX, Random(H) / 2 + 50);
            LowerWalkX += 1 - 2 * Random(2);
            StampSign(LowerWalkX, Random(H) / 2 + (H / 2 - 57));
        }
        // The wrap comes after all 50 steps, so within a frame a walk may stray beyond its band.
        UpperWalkX = WrapWalk(UpperWalkX, BandMargin, W);
        LowerWalkX = WrapWalk(LowerWalkX, BandMargin, W);
        LetterBurst(LetterCount);

        SurfaceCanvas& canvas = DXDraw->Surface().Canvas();
        LineY += LineGoingUp ? -1 : 1;
        canvas.PenColor = Qt::black;
        canvas.MoveTo(0, LineY);
        canvas.LineTo(W, LineY);
        // Checked after drawing, so a jump or turn shows only in the next frame. This is the only
        // way into the closing phase.
        if (SweepLineLimits(LineY, LineGoingUp, H, ClosingRequested, Random))
            DXTimer1->Tag = 2;
        canvas.Release();
        break;
    }
    case 2:
        // The countdown passes 1200 down to 0 in 1201 frames, about 24 seconds at 20 ms, and the
        // next frame closes the window.
        if (ClosingCountdown < 0)
            RestoreAndClose();
        ClosingCountdown -= 1;
        DXTimer1->SetInterval(20);
        UpperWalkX = WrapWalk(UpperWalkX, BandMargin, W);
        LetterBurst(ClosingLetters);
        break;
    }
    DXDraw->Flip();
}

// Fires twice: after 5 seconds it shows the panel, unless the text is visible, and 5 seconds later
// it hides the panel and stops.
void LetterWindow::Timer1Timer()
{
    Timer1->setInterval(5000);
    if (Panel1Tag == 0) {
        Panel1Tag = 1;
        if (!RichEdit1->isVisible())
            Panel1->show();
    } else {
        Timer1->stop();
        Panel1->hide();
    }
}

}
