/*
 * Runs the strip of buttons that opens the pages, by hand or as a random tour. A press first hides
 * the pages, then its handler sets Tag, the number of the chosen page, and NouveauLien opens that
 * page and counts the link. Button 7 starts the tour: SuperTimer1 glides the mouse cursor towards
 * a fixed row while SuperTimer2 picks pages at random. Everything runs on the user-interface
 * thread and shares Tag, CurseurY and the page globals.
 */
#include "hyperpages/NavigationStrip.h"

#include "hyperpages/PageFrame.h"
#include "hyperpages/LinkLedger.h"

#include "platform/Arithmetic.h"
#include "platform/Random.h"
#include "platform/toolkit/Screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace hyperpages {

// Starting at 1 makes the first link followed count as coming from page 1.
int PagePrecedente = 1;
int PageCourante = 0;
NavigationStrip* Form0 = nullptr;

namespace {
constexpr int Panel2Height = 22;
constexpr int Panel4Width = 12;
// Six buttons 30 pixels apart and 12 high: 5 * 30 + 12 = 162.
constexpr int Panel4Height = 162;
constexpr int BoutonSize = 12;
constexpr int GlideColumn = 555;
constexpr int GlideRow = 305;

QImage picture(const char* name)
{
    return QImage(QStringLiteral(":/hyperpages/%1.bmp").arg(QLatin1String(name)));
}

platform::Image* makeImage(QWidget* parent, const QImage& image, QPoint place)
{
    auto* control = new platform::Image(parent);
    control->AutoSize = true;
    control->setPicture(image);
    // A picture that fails to load still leaves a 12 x 12 control that can be pressed.
    control->resize(image.isNull() ? QSize(BoutonSize, BoutonSize) : image.size());
    control->move(place);
    control->setCursor(Qt::PointingHandCursor);
    return control;
}
}

StripLayout stripLayout(int stripHeight)
{
    // For a strip 768 high, Panel4's top is (768 - 162) * 0.5 = 303 and button 7's top is 768 - 22
    // - 12 = 734.
    const int panel4Left = platform::Round((StripWidth - Panel4Width) * 0.5);
    return {
        { panel4Left, platform::Round((stripHeight - Panel4Height) * 0.5) },
        { panel4Left, stripHeight - Panel2Height - BoutonSize },
    };
}

int drawCurseurY()
{
    // The two starting rows lie on either side of GlideRow, so the glide comes from above or from
    // below.
    return platform::Random(2) == 0 ? 0 : 768;
}

NavigationStrip::NavigationStrip()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral(" "));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setCursor(Qt::CrossCursor);

    Panel1 = makePanel(this, { 0, 0, StripWidth, 768 });
    Panel2 = makePanel(Panel1, { 0, 0, StripWidth, Panel2Height }, Silver);
    Panel2->setCursor(Qt::WhatsThisCursor);
    Sortie = makeImage(Panel2, picture("Sortie"), { 21, 2 });
    Panel4 = makePanel(Panel1, { 0, 0, Panel4Width, Panel4Height });
    Panel4->setCursor(Qt::PointingHandCursor);
    const QImage button = picture("Bouton");
    const QImage active = picture("BoutonActif");
    // Indices follow the page numbers, so Boutons[0] is not used.
    for (int n = 1; n <= 6; ++n)
        Boutons[n] = makeImage(Panel4, button, { 0, 30 * (n - 1) });
    BoutonActif1 = makeImage(Panel4, active, { 0, 0 });
    BoutonActif1->hide();
    // Button 7 and its active picture sit on Panel1, not on Panel4, so their positions are in
    // Panel1's coordinates.
    Boutons[7] = makeImage(Panel1, button, { 0, 0 });
    BoutonActif2 = makeImage(Panel1, active, { 0, 0 });
    BoutonActif2->hide();

    SuperTimer1 = new IntervalTimer(this);
    SuperTimer1->setInterval(160);
    SuperTimer1->OnTimer = [this] { SuperTimer1Timer(); };
    SuperTimer2 = new IntervalTimer(this);
    SuperTimer2->setInterval(10);
    SuperTimer2->OnTimer = [this] { SuperTimer2Timer(); };
    SuperTimer3 = new IntervalTimer(this);
    SuperTimer3->setInterval(10000);
    for (IntervalTimer* timer : { SuperTimer1, SuperTimer2, SuperTimer3 })
        timer->Priority = IntervalTimer::ThreadPriority::Highest;

    // Every press on the strip makes it the active window: the open page loses the activation
    // and hides before the press is handled, whatever the window manager's order of events.
    const auto press = [this](QWidget* control, void (NavigationStrip::*handler)()) {
        onMouseDown(control, [this, handler] {
            hideAllPages();
            (this->*handler)();
        });
    };
    press(Panel1, &NavigationStrip::Panel1MouseDown);
    press(Panel2, &NavigationStrip::Panel2MouseDown);
    press(Sortie, &NavigationStrip::SortieMouseDown);
    press(Panel4, &NavigationStrip::Panel4MouseDown);
    press(Boutons[1], &NavigationStrip::Bouton1MouseDown);
    press(Boutons[2], &NavigationStrip::Bouton2MouseDown);
    press(Boutons[3], &NavigationStrip::Bouton3MouseDown);
    press(Boutons[4], &NavigationStrip::Bouton4MouseDown);
    press(Boutons[5], &NavigationStrip::Bouton5MouseDown);
    press(Boutons[6], &NavigationStrip::Bouton6MouseDown);
    press(Boutons[7], &NavigationStrip::Bouton7MouseDown);
    press(BoutonActif1, &NavigationStrip::BoutonActif1MouseDown);
    // Both active pictures share one handler, which tells them apart by whether button 7 is
    // hidden.
    press(BoutonActif2, &NavigationStrip::BoutonActif1MouseDown);

    Form0 = this;
    FormCreate();
}

NavigationStrip::~NavigationStrip()
{
    // The pointer is cleared only if it still names this strip, so closeEverything never reaches a
    // destroyed one.
    if (Form0 == this)
        Form0 = nullptr;
}

void NavigationStrip::FormCreate()
{
    const int height = platform::Screen().Height;
    setGeometry(0, 0, StripWidth, height);
    Panel1->setGeometry(0, 0, StripWidth, height);
    const StripLayout layout = stripLayout(height);
    Panel4->move(layout.Panel4);
    Boutons[7]->move(layout.Bouton7);
    BoutonActif1->move(Boutons[1]->pos());
    platform::Randomize();
    PagePrecedente = 1;
}

void NavigationStrip::FormActivate()
{
    show();
    // A running tour keeps its row; a new draw here would throw the cursor back to the start of
    // its glide on every activation.
    if (!tourRunning())
        CurseurY = drawCurseurY();
}

void NavigationStrip::FormKeyPress(int key)
{
    if (key == 27)
        closeEverything();
}

void NavigationStrip::FormMouseDown()
{
    if (tourRunning())
        return;
    // Brings back the page that the press has just hidden. It does not go through NouveauLien, so
    // no link is counted, and Tag 7 reopens nothing.
    if (Tag >= 1 && Tag <= 6) {
        if (PageFrame* page = pageWindow(Tag))
            page->FormActivate();
    } else if (Tag == CreditsPageNumber) {
        if (PageFrame* page = pageWindow(CreditsPageNumber))
            page->FormActivate();
    }
}

void NavigationStrip::Panel1MouseDown()
{
    FormMouseDown();
}

void NavigationStrip::Panel2MouseDown()
{
    Tag = CreditsPageNumber;
    // The tour is stopped so that its next tick cannot replace the credits page.
    stopTour();
    showOnlyButtons();
    if (PageFrame* page = pageWindow(CreditsPageNumber))
        page->FormActivate();
}

void NavigationStrip::Panel4MouseDown()
{
    // Clearing Tag keeps a later press on the strip from reopening the last content page. During a
    // tour the next SuperTimer2 tick sets Tag again.
    Tag = 0;
    if (!tourRunning())
        showOnlyButtons();
}

void NavigationStrip::SortieMouseDown()
{
    closeEverything();
}

void NavigationStrip::BoutonMouseDown(int n)
{
    // n must be 1 to 6: BoutonActif1 and these buttons share Panel4 as parent, so the position can
    // be copied as it is. Button 7 has another parent.
    BoutonActif1->move(Boutons[n]->pos());
    for (int other = 1; other <= 7; ++other)
        Boutons[other]->setVisible(other != n);
    BoutonActif1->show();
    BoutonActif2->hide();
    stopTour();
    // Tag must be set before NouveauLien, which reads the page number from it.
    Tag = n;
    NouveauLien();
}

void NavigationStrip::Bouton7MouseDown()
{
    BoutonActif2->move(Boutons[7]->pos());
    for (int n = 1; n <= 6; ++n)
        Boutons[n]->show();
    Boutons[7]->hide();
    BoutonActif1->hide();
    BoutonActif2->show();
    // The timers keep the interval last set, so the first tour's first page comes after about 10
    // ms, while a later tour starts with the delay drawn last.
    SuperTimer1->setEnabled(true);
    SuperTimer2->setEnabled(true);
}

void NavigationStrip::BoutonActif1MouseDown()
{
    // With button 7 hidden its active picture is the one showing, and the press does nothing more.
    // Otherwise the current page is opened again, which counts a link from that page to itself.
    if (!Boutons[7]->isHidden())
        NouveauLien();
}

void NavigationStrip::NouveauLien()
{
    if (Tag >= 1 && Tag <= 6) {
        PageCourante = Tag;
        // The link is counted before PagePrecedente changes. Coming from page 1 with Tag 3, this
        // raises TableLiens[1][3], and the next link then starts from 3.
        CompteLien(PagePrecedente, Tag);
        PagePrecedente = Tag;
        if (PageFrame* page = pageWindow(Tag))
            page->FormActivate();
    } else if (Tag == 7) {
        // Page 7 is not counted and leaves both page globals alone, so the next link still starts
        // from the last content page.
        if (PageFrame* page = pageWindow(7))
            page->FormActivate();
    }
}

void NavigationStrip::SuperTimer1Timer()
{
    SuperTimer1->setInterval(160);
    // Once CurseurY reaches GlideRow the cursor is no longer set, and the user can move the mouse
    // freely.
    if (CurseurY != GlideRow)
        platform::SetCursorPos(GlideColumn, CurseurY);
    // One row per tick: from row 0 it takes 305 ticks of 160 ms, about 49 seconds. The two tests
    // cannot undo each other, because a step from 304 ends at 305, which is not above GlideRow.
    if (CurseurY < GlideRow)
        ++CurseurY;
    if (CurseurY > GlideRow)
        --CurseurY;
}

void NavigationStrip::SuperTimer2Timer()
{
    // Most delays start at 100 ms and spread over 300 ms; a draw of 0 allows a spread of 6000 ms.
    // IntervalTimer restarts after this handler returns, so the new delay already applies to the
    // next page.
    if (platform::Random(20) != 0)
        SuperTimer2->setInterval(static_cast<std::uint16_t>(100 + platform::Random(300)));
    else
        SuperTimer2->setInterval(static_cast<std::uint16_t>(100 + platform::Random(6000)));
    Tag = 1 + platform::Random(7);
    NouveauLien();
    SuperTimer3->setEnabled(platform::Random(10) == 0);
    SuperTimer3->setInterval(static_cast<std::uint16_t>(1 + platform::Random(10)));
}

void NavigationStrip::showOnlyButtons()
{
    for (int n = 1; n <= 7; ++n)
        Boutons[n]->show();
    BoutonActif1->hide();
    BoutonActif2->hide();
}

void NavigationStrip::stopTour()
{
    // Stopping a tour that is not running changes nothing, since setEnabled returns early when the
    // state is the same.
    SuperTimer1->setEnabled(false);
    SuperTimer2->setEnabled(false);
}

void NavigationStrip::changeEvent(QEvent* event)
{
    // Qt sends this event on losing activation too, so the second test keeps just the gain. Pages
    // are hidden before FormActivate shows the strip.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        hideAllPages(true);
        FormActivate();
    }
    QWidget::changeEvent(event);
}

void NavigationStrip::closeEvent(QCloseEvent* event)
{
    // The strip is the main window: closing it ends the program.
    event->accept();
    QCoreApplication::quit();
}

void NavigationStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
}

void NavigationStrip::mousePressEvent(QMouseEvent*)
{
    // Handles presses that reach the strip itself, in the same order as those on its controls:
    // hide the pages, then act.
    hideAllPages();
    FormMouseDown();
}

void NavigationStrip::resizeEvent(QResizeEvent* event)
{
    // Panel1 is aligned to the left edge: it follows the window's height.
    Panel1->resize(StripWidth, height());
    QWidget::resizeEvent(event);
}

void closeEverything()
{
    // Pages close before the strip, whose closeEvent ends the program. Numbers without a window
    // are skipped, and if there is no strip the program quits directly.
    for (int number : { CreditsPageNumber, 7, 6, 5, 4, 3, 2, 1 }) {
        if (PageFrame* page = pageWindow(number))
            page->close();
    }
    if (Form0)
        Form0->close();
    else
        QCoreApplication::quit();
}

}
