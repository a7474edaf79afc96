/*
 * Runs page 2: seven small pictures that hide under the mouse, and a window that wanders by
 * itself. The pointer's moves go through PubisMouseMove or FormMouseMove, which share the mask in
 * Pubis. Separately, Timer2 draws a direction for each axis and moves the window by Vitesse, which
 * is drawn anew at each activation and is 0 until the first.
 */
#include "hyperpages/Unit2.h"

#include "platform/Random.h"
#include "platform/Screen.h"

namespace hyperpages {

// The axes are judged apart, so one may be blocked while the other moves. A step that would pass
// the limit is dropped, not shortened: with a screen 1024 wide, x at -1015 and vitesse 14, going
// back would give -1029, so x stays at -1015.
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

void PubisRow::touch(int k)
{
    // Rewrites the whole mask, so at most one picture is marked at a time.
    for (int i = 1; i <= 7; ++i)
        PubisMasque[static_cast<std::size_t>(i - 1)] = i == k;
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

TForm2::TForm2()
    : TPageForm(2)
    , Timer2(new QTimer(this))
{
    Panel1 = makePanel(this, QRect(182, 137, 336, 45));
    Panel1->setCursor(Qt::BusyCursor);
    const QImage pubis(QStringLiteral(":/hyperpages/Pubis1.bmp"));
    for (int k = 1; k <= 7; ++k) {
        // Only the first picture is stored; FormCreate gives the others their copies.
        auto* image = pictureControl(Panel1, QRect(48 * (k - 1), 0, 48, 45), k == 1 ? pubis : QImage(), false);
        image->setCursor(Qt::BusyCursor);
        // k is captured by value, so each picture reports its own number after the loop has ended.
        onMouseMove(image, [this, k](QPoint) { PubisMouseMove(k); });
        PubisImages[static_cast<std::size_t>(k - 1)] = image;
    }

    Panel2 = makePanel(this, QRect(125, 246, 557, 470));
    // The image is one row shorter than its picture, so the picture's last row is cut off.
    Pennoc = pictureControl(Panel2, QRect(11, 11, 536, 448), QImage(QStringLiteral(":/hyperpages/Pennoc.bmp")), true);
    Pennoc->setCursor(Qt::CrossCursor);
    // Created after Pennoc, whose area contains it, and so stacked above it.
    Goutte = pictureControl(Panel2, QRect(75, 396, 42, 50), QImage(QStringLiteral(":/hyperpages/Goutte.bmp")), true);
    Goutte->setCursor(Qt::CrossCursor);

    onMouseMove(this, [this](QPoint) { FormMouseMove(); });

    // Only the first step waits a second; Timer2Timer then sets its own interval.
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm2::Timer2Timer);
    Timer2->start();

    FormCreate();
}

void TForm2::FormCreate()
{
    for (std::size_t k = 1; k < PubisImages.size(); ++k)
        PubisImages[k]->setPicture(PubisImages[0]->picture());
}

void TForm2::FormActivate()
{
    TPageForm::FormActivate();
    // From 0 to 14 pixels a step; a draw of 0 keeps the window still until the next activation.
    Vitesse = platform::Random(15);
}

void TForm2::FormMouseMove()
{
    setCursor(Qt::CrossCursor);
    for (int k = 1; k <= 7; ++k) {
        // Only shows pictures; the hiding is done in PubisMouseMove.
        if (Pubis.shown(k))
            PubisImages[static_cast<std::size_t>(k - 1)]->show();
    }
}

void TForm2::PubisMouseMove(int k)
{
    PubisImages[static_cast<std::size_t>(k - 1)]->setCursor(Qt::BusyCursor);
    Pubis.touch(k);
    PubisImages[static_cast<std::size_t>(k - 1)]->hide();
    // Brings the previously touched picture back at once: going from 2 to 3 hides 3 and shows 2
    // again.
    FormMouseMove();
}

void TForm2::Timer2Timer()
{
    // A new delay for each step, 5 to 14 milliseconds.
    Timer2->setInterval(5 + platform::Random(10));
    // The two draws are taken in this order: across, then down.
    const int d = platform::Random(3);
    const int e = platform::Random(3);
    const QPoint moved = wanderStep(pos(), Vitesse, d, e, platform::Screen().Width, height());
    if (moved != pos())
        move(moved);
}

}
