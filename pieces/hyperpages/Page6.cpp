#include "hyperpages/Page6.h"

#include "platform/Random.h"

#include <QPainter>

namespace hyperpages {

std::pair<int, int> drawBracketColumns()
{
    const int a = bracketColumn(platform::Random(5));
    int b = bracketColumn(platform::Random(5));
    while (b == a)
        b = bracketColumn(platform::Random(5));
    return { a, b };
}

QVector<QPoint> strokeUnderImage2()
{
    return { { 379, 336 }, { 379, 387 } };
}

QVector<QPoint> bracketAbove(int a, int b)
{
    return { { a, 246 }, { a, 229 }, { b, 229 }, { b, 246 } };
}

QVector<QPoint> bracketBelow(int a, int b)
{
    return { { a, 336 }, { a, 353 }, { b, 353 }, { b, 336 } };
}

Page6::Page6()
    : PageFrame(6)
{
    Panel1 = makePanel(this, QRect(0, 0, 577, 89));
    onMouseMove(Panel1, [this](QPoint) { Panel1MouseMove(); });
    // The images' own mouse-move handlers do nothing, so they have none here.
    const QImage picture(QStringLiteral(":/hyperpages/Coquille.bmp"));
    platform::Image** images[] = { &Image1, &Image2, &Image3, &Image4, &Image5 };
    for (int k = 0; k < 5; ++k) {
        auto* image = new platform::Image(Panel1);
        image->AutoSize = true;
        image->Transparent = true;
        image->move(117 * k, 0);
        image->setPicture(picture);
        image->setCursor(Qt::PointingHandCursor);
        *images[k] = image;
    }
    onMouseMove(this, [this](QPoint) { FormMouseMove(); });
    FormCreate();
}

void Page6::FormCreate()
{
    Panel1->move(209, 247);
}

// The figures go on the page's own surface (see the page frame), which keeps them until the page
// is next shown afresh; so a page shows at least the set its last activation drew, and the two
// runs of one showing through the strip may leave two sets.
void Page6::FormActivate()
{
    PageFrame::FormActivate();
    QPainter painter(&Surface());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(highlightColour(), 1));
    painter.drawPolyline(strokeUnderImage2());
    const auto [a1, b1] = drawBracketColumns();
    painter.drawPolyline(bracketAbove(a1, b1));
    const auto [a2, b2] = drawBracketColumns();
    painter.drawPolyline(bracketBelow(a2, b2));
    painter.end();
    update();
}

void Page6::FormMouseMove()
{
    setCursor(Qt::CrossCursor);
}

void Page6::Panel1MouseMove()
{
    Panel1->setCursor(Qt::CrossCursor);
}

}
