/*
 * Builds a large picture partly covered by smaller panels, all inside Panel2, so that moving
 * Panel2 moves the whole group. FormCreate works out the positions from the page and picture
 * sizes. Afterwards mouse moves over the picture choose its cursor, and a timer redraws the
 * underlines of the three words at random intervals.
 */
#include "hyperpages/Page4.h"

#include "platform/Arithmetic.h"
#include "platform/Random.h"

namespace hyperpages {

Page4Layout page4Layout(int pageWidth, int pageHeight, QRect esac, int panel1Height)
{
    Page4Layout layout;
    // On a page of 793 by 577, with a picture of 393 by 259 and a words' panel 22 high, left is
    // 200 - 143 = 57 and top is 100 + 34 = 134.
    const int left = platform::Round((pageWidth - esac.width()) * 0.5) - 143;
    const int top = platform::Round((pageHeight - esac.height() - 96 - panel1Height) * 0.5) + 34;
    layout.Panel2 = QRect(left, top, 487, 259);
    // The words start just right of the picture and end 2 pixels above its bottom: for the picture
    // at -14, 0 that is 379, 235. Left plus width is used because QRect::right() is one less.
    layout.Panel1 = QRect(esac.left() + esac.width(), esac.top() + esac.height() - panel1Height - 2, 89, 22);
    return layout;
}

bool inEsacHandBand(QPoint point)
{
    return point.x() >= 336 && point.x() <= 352 && point.y() >= 6 && point.y() <= 183;
}

QFont withUnderline(QFont font, bool underline)
{
    font.setUnderline(underline);
    return font;
}

Page4::Page4()
    : PageFrame(4)
    , Timer1(new QTimer(this))
{
    // The panels are made after the picture so that they lie above it and hide what they cover.
    Panel2 = makePanel(this, QRect(0, 0, 487, 259));
    Esac = new platform::Image(Panel2);
    // The negative left edge lets Panel2 cut off the picture's first 14 columns.
    Esac->setGeometry(-14, 0, 393, 259);
    Esac->setPicture(QImage(QStringLiteral(":/hyperpages/Esac.bmp")));
    Esac->setCursor(Qt::CrossCursor);
    onMouseMove(Esac, [this](QPoint point) { EsacMouseMove(point); });

    Panel1 = makePanel(Panel2, QRect(0, 0, 89, 22));
    Panel1->setCursor(Qt::PointingHandCursor);
    Label1 = makeLabel(Panel1, QStringLiteral("oc"), QRect(0, 0, 21, 22));
    Label2 = makeLabel(Panel1, QStringLiteral("toc"), QRect(29, 0, 26, 22));
    Label3 = makeLabel(Panel1, QStringLiteral("toc"), QRect(63, 0, 26, 22));
    for (QLabel* label : { Label1, Label2, Label3 })
        label->setCursor(Qt::PointingHandCursor);

    Panel3 = makePanel(Panel2, QRect(4, -4, 208, 259));
    Borne = new platform::Image(Panel3);
    Borne->AutoSize = true;
    Borne->move(4, 10);
    Borne->setPicture(QImage(QStringLiteral(":/hyperpages/Borne.bmp")));
    Borne->setCursor(Qt::PointingHandCursor);

    // Stays hidden until FormCreate shows it, once the panels are placed.
    Panel4 = makePanel(Panel2, QRect(235, 207, 102, 48));
    Panel4->hide();

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Page4::Timer1Timer);
    Timer1->start();

    FormCreate();
}

void Page4::FormCreate()
{
    const Page4Layout layout = page4Layout(width(), height(), Esac->geometry(), Panel1->height());
    Panel2->setGeometry(layout.Panel2);
    Panel1->setGeometry(layout.Panel1);
    Panel3->show();
    Panel4->show();
}

void Page4::EsacMouseMove(QPoint point)
{
    Esac->setCursor(inEsacHandBand(point) ? Qt::PointingHandCursor : Qt::CrossCursor);
}

void Page4::Timer1Timer()
{
    // The next change comes after 500 to 1499 ms.
    Timer1->setInterval(500 + platform::Random(1000));
    // Each word gets its own draw, so any combination of underlines can appear, including the one
    // already shown.
    for (QLabel* label : { Label1, Label2, Label3 })
        label->setFont(withUnderline(label->font(), platform::Random(2) != 0));
}

}
