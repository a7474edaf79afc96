/*
 * Creates the page's controls in the constructor, then has FormCreate place the picture and the
 * text panel from the sizes they ended up with. The placing arithmetic takes sizes only and
 * touches no widget.
 */
#include "hyperpages/Page1.h"

#include "platform/Arithmetic.h"

namespace hyperpages {

namespace {
constexpr int Gap = 16;
}

Page1Layout page1Layout(QSize page, QSize photo, QSize panel)
{
    // The picture, the gap and the panel are centred as one stack. With a page 768 high, a picture
    // 300 and a panel 94, the top is (768 - 300 - 16 - 94) / 2 = 179 and the panel starts at 179 +
    // 300 + 16 = 495.
    const int photoTop
        = platform::Round((page.height() - photo.height() - Gap - panel.height()) * 0.5);
    return {
        { platform::Round((page.width() - photo.width()) * 0.5), photoTop },
        { platform::Round((page.width() - panel.width()) * 0.5), photoTop + photo.height() + Gap },
    };
}

Page1::Page1()
    : PageFrame(1)
{
    MaPhoto = new platform::Image(this);
    MaPhoto->AutoSize = true;
    MaPhoto->setPicture(QImage(QStringLiteral(":/hyperpages/MaPhoto.bmp")));
    MaPhoto->setCursor(Qt::PointingHandCursor);

    Panel1 = makePanel(this, { 0, 0, 401, 94 });
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    Label1 = makeLabel(Panel1, QStringLiteral("J'aime les pamplemousses."), { 83, 0, 236, 22 }, centred);
    Label2 = makeLabel(Panel1, QStringLiteral("Je ne mets pas de sucre dans mon café,"), { 29, 24, 344, 22 }, centred);
    // The third line is split over three labels so that only the middle one is underlined; their
    // boxes meet at 24 and 83.
    Label3 = makeLabel(Panel1, QStringLiteral("d'"), { 9, 48, 15, 22 }, centred);
    Label4 = makeLabel(Panel1, QStringLiteral("ailleurs"), { 24, 48, 59, 22 }, centred);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    Label4->setCursor(Qt::PointingHandCursor);
    Label5 = makeLabel(Panel1, QStringLiteral(" je n'en bois pas, je bois du chocolat."), { 83, 48, 310, 22 }, centred);
    Label6 = makeLabel(Panel1, QStringLiteral("Ma brosse à dents est bleue."), { 79, 72, 244, 22 }, centred);

    FormCreate();
}

void Page1::FormCreate()
{
    const Page1Layout layout = page1Layout(size(), MaPhoto->size(), Panel1->size());
    MaPhoto->move(layout.MaPhoto);
    Panel1->move(layout.Panel1);
    setTextColour(Label4, highlightColour());
}

}
