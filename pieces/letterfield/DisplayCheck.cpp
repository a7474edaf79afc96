#include "letterfield/DisplayCheck.h"

#include "letterfield/Dialogs.h"
#include "letterfield/LetterWindow.h"
#include "letterfield/DisplaySettings.h"
#include "desktop/DisplayGuardian.h"
#include "desktop/DisplayModes.h"
#include "desktop/PlainMessage.h"
#include "desktop/SingleInstance.h"
#include "platform/toolkit/Screen.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace letterfield {

int SavedWidth = 0;
int SavedHeight = 0;
int SavedPixelsX = 0;
int SavedPixelsY = 0;
int SavedPlanes = 0;
int SavedBitsPerPixel = 0;
int SavedRefresh = 0;
bool RefreshRateKnownThroughRandR = false;
bool QuitRequested = false;

const QString ModeRequiredWarning = QStringLiteral(
    "Vous devez reconfigurer l'affichage : mode 800x600 requis. Les changements se font dans le "
    "panneau de configuration de Windows.");

namespace {
// Puts the desktop back if the program ends without doing so itself.
desktop::DisplayGuardian Guardian;
// The desktop as found, when it was switched: put back whole, its physical size with it.
std::optional<desktop::DisplayConfiguration> SavedConfiguration;
// Held by this process and by its guardian, so that a new start waits until the desktop is back.
desktop::SingleInstance RunningClaim;
}

bool ClaimDisplay()
{
    return RunningClaim.Claim("LETTERFIELD_RUNNING");
}

DisplayMeasurements MeasureDisplay()
{
    const platform::ScreenInfo screen = platform::Screen();
    DisplayMeasurements measured;
    measured.Width = screen.Width;
    measured.Height = screen.Height;
    measured.PixelsX = screen.PixelsPerInchX;
    measured.PixelsY = screen.PixelsPerInchY;
    measured.Planes = 1;
    measured.BitsPerPixel = screen.BitsPerPixel;
    if (const auto mode = desktop::CurrentDisplayMode()) {
        measured.RefreshKnown = true;
        measured.Refresh = mode->RefreshRate;
    }
    return measured;
}

QString DisplayWarning(int result)
{
    switch (result) {
    case 2:
    case 3:
        return QStringLiteral(
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits). Les changements "
            "se font dans le panneau de configuration de Windows.");
    case 4:
    case 5:
        return QStringLiteral(
            "Vous devez reconfigurer l'affichage : petites polices (96 dpi). Les changements se font "
            "dans le panneau de configuration de Windows.");
    case 6:
    case 7:
        return QStringLiteral(
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits) et petites polices "
            "(96 dpi). Les changements se font dans le panneau de configuration de Windows.");
    default:
        return QString();
    }
}

void RestoreDisplay()
{
    // A switch by size would work the physical size out again from the 800x600 one, rounded.
    const bool back = SavedConfiguration
        ? desktop::RestoreDisplayConfiguration(*SavedConfiguration)
        : SetResolution(static_cast<quint16>(SavedWidth), static_cast<quint16>(SavedHeight));
    if (RefreshRateKnownThroughRandR)
        SetRefreshRate(SavedRefresh);
    // When the size could not be set back, the guardian tries its exact copy at the program's end.
    if (back)
        Guardian.StandDown();
}

void RestoreAndQuit()
{
    RestoreDisplay();
    QuitRequested = true;
    // Every loop, not only the main one: a signal may come while a start-up box waits for OK.
    QCoreApplication::exit(0);
}

DisplayCheck::DisplayCheck()
{
    setWindowTitle(QStringLiteral("Test"));
    Timer = new QTimer(this);
    Timer->setInterval(1);
    connect(Timer, &QTimer::timeout, this, &DisplayCheck::TimerTimer);
    FormCreate();
}

DisplayCheck::~DisplayCheck() = default;

int DisplayCheck::TestAffichage()
{
    return TestAffichage(MeasureDisplay());
}

int DisplayCheck::TestAffichage(const DisplayMeasurements& measured)
{
    SavedWidth = measured.Width;
    SavedHeight = measured.Height;
    SavedPixelsX = measured.PixelsX;
    SavedPixelsY = measured.PixelsY;
    SavedPlanes = measured.Planes;
    SavedBitsPerPixel = measured.BitsPerPixel;
    RefreshRateKnownThroughRandR = measured.RefreshKnown;
    if (RefreshRateKnownThroughRandR)
        SavedRefresh = measured.Refresh;

    int result = 0;
    if (SavedWidth != 800 || SavedHeight != 600)
        result += BadResolution;
    if (SavedPlanes * SavedBitsPerPixel < 16)
        result += BadColourDepth;
    if (SavedPixelsX != 96 || SavedPixelsY != 96)
        result += BadFontSize;
    return result;
}

void DisplayCheck::FormCreate()
{
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCursor(Qt::CrossCursor);
    // A backdrop the toolkit cannot paint shows nothing: the warning comes in a plain window.
    if (desktop::ToolkitPaintsOnDisplay())
        showMaximized();

    const int result = TestAffichage();
    if (result >= 2) {
        ShowWarning(DisplayWarning(result));
        TimerTag = 1;
    } else {
        // The guardian holds the desktop as it is now before anything is switched.
        SavedConfiguration = desktop::SaveDisplayConfiguration();
        if (SavedConfiguration)
            Guardian.Start(*SavedConfiguration, RunningClaim.Descriptor());
        if (!SetResolution(800, 600)) {
            Guardian.StandDown();
            SavedConfiguration.reset();
            ShowWarning(ModeRequiredWarning);
            TimerTag = 1;
        }
    }

    if (TimerTag == 1)
        Timer->start();
    else
        m_fenetre = std::make_unique<LetterWindow>();
}

void DisplayCheck::TimerTimer()
{
    Timer->stop();
    RestoreAndQuit();
}

void DisplayCheck::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void DisplayCheck::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        RestoreAndQuit();
}

void DisplayCheck::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        FormClick();
}

void DisplayCheck::FormClick()
{
    if (!m_fenetre)
        return;
    m_fenetre->showNormal();
    m_fenetre->raise();
    m_fenetre->activateWindow();
}

}
