/*
 * Builds a text panel and, below it, a panel with two overlapping pictures, then places both at
 * fixed positions. Mouse moves over the small picture choose its cursor from the colour of the
 * pixel under the mouse.
 */
#include "hyperpages/Page3.h"

namespace hyperpages {

Qt::CursorShape photoIdCursor(const QImage& picture, QPoint point)
{
    // QImage::pixel needs a point inside the image. A picture that failed to load has no valid
    // point, so it gives the busy cursor everywhere.
    if (!picture.valid(point))
        return Qt::BusyCursor;
    const QRgb colour = picture.pixel(point);
    const bool yellow = qRed(colour) == 255 && qGreen(colour) == 255 && qBlue(colour) == 0;
    return yellow ? Qt::PointingHandCursor : Qt::BusyCursor;
}

Page3::Page3()
    : PageFrame(3)
{
    Panel1 = makePanel(this, { 0, 0, 382, 46 });
    Label1 = makeLabel(Panel1, QStringLiteral("Dans une caisse en plastique,"), { 130, 0, 252, 22 });
    Label2 = makeLabel(Panel1, QStringLiteral("je peu"), { 7, 24, 52, 22 });
    Label3 = makeLabel(Panel1, QStringLiteral("x"), { 59, 24, 9, 22 });
    QFont underlined = Label3->font();
    underlined.setUnderline(true);
    Label3->setFont(underlined);
    Label3->setCursor(Qt::PointingHandCursor);
    Label4 = makeLabel(Panel1, QStringLiteral(" mettre une autre caisse en plastique."), { 68, 24, 314, 22 });

    Panel2 = makePanel(this, { 0, 0, 335, 248 });
    // Shown from its top-left corner and cut to the control.
    Glaviole = new platform::Image(Panel2);
    Glaviole->setPicture(QImage(QStringLiteral(":/hyperpages/Glaviole.bmp")));
    Glaviole->setGeometry(7, 0, 318, 240);
    Glaviole->setCursor(Qt::PointingHandCursor);
    // Created after Glaviole, its sibling in Panel2, so it is stacked above it.
    Photo_id = new platform::Image(Panel2);
    Photo_id->Transparent = true;
    Photo_id->setPicture(QImage(QStringLiteral(":/hyperpages/Photo_id.bmp")));
    Photo_id->setGeometry(135, 0, 109, 89);
    Photo_id->setCursor(Qt::BusyCursor);
    onMouseMove(Photo_id, [this](QPoint point) { Photo_idMouseMove(point); });

    FormCreate();
}

void Page3::FormCreate()
{
    Panel2->move(308, Panel2->y());
    Panel1->move(252, 185);
    // Panel1 must already be in place, because its bottom edge sets this top: 185 + 46 + 16 = 247.
    Panel2->move(Panel2->x(), Panel1->y() + Panel1->height() + 16);
    setTextColour(Label3, highlightColour());
}

void Page3::Photo_idMouseMove(QPoint point)
{
    // The point in the control is used directly as a pixel position, which holds while the picture
    // is drawn unscaled from the top-left corner.
    Photo_id->setCursor(photoIdCursor(Photo_id->picture(), point));
}

}
