#include "hyperpages/Page5.h"

#include "platform/Random.h"

#include <QFontMetrics>
#include <QPainter>

namespace hyperpages {

const std::array<const char*, 17> PhrasesOeuf {
    "oeuf de poule",
    "oeuf de cane",
    "oeuf de caille",
    "oeuf de pigeon",
    "oeuf d'autruche",
    "une douzaine d'oeufs",
    "une douzaine d'oeufs",
    "une douzaine d'oeufs",
    "casser des oeufs",
    "oeuf à la coque",
    "oeuf mollet",
    "oeuf brouillé",
    "oeuf poché",
    "oeuf au miroir",
    "oeuf en meurette",
    "oeuf à la neige",
    "casser des oeufs",
};

QString phraseOeuf(int index)
{
    return QString::fromUtf8(PhrasesOeuf[static_cast<std::size_t>(index)]);
}

void PhraseWalk::restart()
{
    PhraseY = 610 + platform::Random(50);
    PhraseCible = 670;
}

int PhraseWalk::step()
{
    if (PhraseY < PhraseCible)
        ++PhraseY;
    else
        --PhraseY;
    return PhraseY;
}

void PhraseWalk::retarget()
{
    PhraseCible = 610 + platform::Random(50);
}

int slideStep(int left)
{
    return left < SlideEnd ? left + 1 : left;
}

QFont arialCellFont(int cellHeight)
{
    // The largest em size whose ascent plus descent fits the cell.
    QFont font = arialFont(cellHeight);
    for (int pixels = cellHeight; pixels > 1; --pixels) {
        font = arialFont(pixels);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
    }
    return font;
}

Page5::Page5()
    : PageFrame(5)
    , Oeuf(new platform::Image(this))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , m_phraseFont(arialCellFont(22))
{
    Oeuf->AutoSize = true;
    Oeuf->move(366, 0);
    Oeuf->setPicture(QImage(QStringLiteral(":/hyperpages/Oeuf.bmp")));
    Oeuf->setCursor(Qt::PointingHandCursor);

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Page5::Timer1Timer);
    Timer1->start();
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Page5::Timer2Timer);
    Timer2->start();
}

void Page5::FormActivate()
{
    PageFrame::FormActivate();
    Walk.restart();
}

// The phrases go on the page's own surface (see the page frame): they pile up there without being
// erased, also while the page is hidden, and a page shown afresh starts with a clean surface, as a
// repaint would have left it; the timer covers it again at once.
void Page5::Timer1Timer()
{
    Timer1->setInterval(10 + platform::Random(10));
    const int row = Walk.step();
    const QString phrase = phraseOeuf(platform::Random(17));

    // A page never shown yet has no surface; it would start clean when first shown anyway.
    if (!Surface().isNull())
        drawPhrase(phrase, row);

    Walk.retarget();
}

void Page5::drawPhrase(const QString& phrase, int row)
{
    const QFontMetrics metrics(m_phraseFont);
    const QRect box(PhraseLeft, row, metrics.horizontalAdvance(phrase), metrics.height());
    QPainter painter(&Surface());
    painter.fillRect(box, Qt::black);
    painter.setFont(m_phraseFont);
    painter.setPen(highlightColour());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, phrase);
    painter.end();
    update(box);
}

void Page5::Timer2Timer()
{
    Timer2->setInterval(150);
    const int left = slideStep(x());
    if (left != x())
        move(left, y());
}

}
