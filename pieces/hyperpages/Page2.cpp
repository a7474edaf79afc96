/*
 * Builds a page with a row of seven small pictures above a large one, and drives two independent
 * effects. Mouse moves hide the small picture being touched and bring the others back, with
 * PubisMasque remembering which one stays hidden. A timer moves the whole window in random steps
 * whose length, Vitesse, is drawn at each activation.
 */
#include "hyperpages/Page2.h"

#include "platform/Random.h"
#include "platform/toolkit/Screen.h"

namespace hyperpages {

// Each axis is tested alone on the position it would reach, so a refused move across still lets
// the window move down. With a width of 1024 and a speed of 10, a left edge of -1020 stays put for
// d = 0, since -1030 is past the limit.
QPoint wanderStep(QPoint topLeft, int vitesse, int d, int e, int screenWidth, int windowHeight)
{
    QPoint moved = topLeft;
    if (d == 0 && topLeft.x() - vitesse >= -screenWidth)
        moved.rx() -= vitesse;
    else if (d == 1 && topLeft.x() + vitesse <= screenWidth)
        moved.rx() += vitesse;
    if (e == 0 && topLeft.y() - vitesse >= -windowHeight)
        moved.ry() -= vitesse;
    else if (e == 1 && topLeft.y() + vitesse <= windowHeight)
        moved.ry() += vitesse;
    return moved;
}

void touchPubis(PubisFlags& masque, int k)
{
    for (int i = 1; i <= 7; ++i)
        masque[static_cast<std::size_t>(i - 1)] = i == k;
}

namespace {
platform::Image* pictureControl(QWidget* parent, QRect place, const QImage& picture, bool transparent)
{
    auto* image = new platform::Image(parent);
    image->setGeometry(place);
    image->Transparent = transparent;
    image->setPicture(picture);
    return image;
}
}

Page2::Page2()
    : PageFrame(2)
    , Timer2(new QTimer(this))
{
    Panel1 = makePanel(this, QRect(182, 137, 336, 45));
    Panel1->setCursor(Qt::BusyCursor);
    // Only the first picture is stored; FormCreate gives the others their copies.
    platform::Image** images[] = { &Pubis1, &Pubis2, &Pubis3, &Pubis4, &Pubis5, &Pubis6, &Pubis7 };
    // Seven pictures of 48 pixels fill the 336-pixel panel without gaps; the last starts at 288.
    for (int k = 1; k <= 7; ++k) {
        const QImage picture = k == 1 ? QImage(QStringLiteral(":/hyperpages/Pubis1.bmp")) : QImage();
        *images[k - 1] = pictureControl(Panel1, QRect(48 * (k - 1), 0, 48, 45), picture, false);
        // Pubis(k) reads the members, so the pointer has to be stored first.
        Pubis(k)->setCursor(Qt::BusyCursor);
    }
    onMouseMove(Pubis1, [this](QPoint) { Pubis1MouseMove(); });
    onMouseMove(Pubis2, [this](QPoint) { Pubis2MouseMove(); });
    onMouseMove(Pubis3, [this](QPoint) { Pubis3MouseMove(); });
    onMouseMove(Pubis4, [this](QPoint) { Pubis4MouseMove(); });
    onMouseMove(Pubis5, [this](QPoint) { Pubis5MouseMove(); });
    onMouseMove(Pubis6, [this](QPoint) { Pubis6MouseMove(); });
    onMouseMove(Pubis7, [this](QPoint) { Pubis7MouseMove(); });

    Panel2 = makePanel(this, QRect(125, 246, 557, 470));
    // The image is one row shorter than its picture, so the picture's last row is cut off.
    Pennoc = pictureControl(Panel2, QRect(11, 11, 536, 448), QImage(QStringLiteral(":/hyperpages/Pennoc.bmp")), true);
    Pennoc->setCursor(Qt::CrossCursor);
    Goutte = pictureControl(Panel2, QRect(75, 396, 42, 50), QImage(QStringLiteral(":/hyperpages/Goutte.bmp")), true);
    Goutte->setCursor(Qt::CrossCursor);

    onMouseMove(this, [this](QPoint) { FormMouseMove(); });

    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Page2::Timer2Timer);
    Timer2->start();

    FormCreate();
}

// k must be 1 to 7; the array is rebuilt at each call and so follows the current members.
platform::Image* Page2::Pubis(int k) const
{
    const std::array<platform::Image*, 7> images { Pubis1, Pubis2, Pubis3, Pubis4, Pubis5, Pubis6, Pubis7 };
    return images[static_cast<std::size_t>(k - 1)];
}

void Page2::FormCreate()
{
    for (int k = 2; k <= 7; ++k)
        Pubis(k)->setPicture(Pubis1->picture());
}

void Page2::FormActivate()
{
    PageFrame::FormActivate();
    // A speed from 0 to 14, kept until the next activation; 0 leaves the window still.
    Vitesse = platform::Random(15);
}

void Page2::FormMouseMove()
{
    setCursor(Qt::CrossCursor);
    for (int k = 1; k <= 7; ++k) {
        if (!PubisMasque[static_cast<std::size_t>(k - 1)])
            Pubis(k)->show();
    }
}

// The flag is moved to picture k before FormMouseMove runs, otherwise that call would show again
// the picture just hidden. If 3 was hidden and 5 is touched, 5 disappears and 3 returns.
void Page2::PubisMouseMove(int k)
{
    Pubis(k)->setCursor(Qt::BusyCursor);
    touchPubis(PubisMasque, k);
    Pubis(k)->hide();
    FormMouseMove();
}

void Page2::Timer2Timer()
{
    // Each tick draws the wait for the next, 5 to 14 ms, which replaces the first second's wait.
    Timer2->setInterval(5 + platform::Random(10));
    // The two draws are taken in this order: across, then down.
    const int d = platform::Random(3);
    const int e = platform::Random(3);
    const QPoint moved = wanderStep(pos(), Vitesse, d, e, platform::Screen().Width, height());
    if (moved != pos())
        move(moved);
}

}
