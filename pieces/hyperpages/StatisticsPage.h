#pragma once

// The statistics page: the link ledger as six columns of counts at the bottom left, one column per
// page opened, row i of a column counting the links from page i; a frame marks the column of the
// page opened last, and every activation shivers the columns by a pixel.

#include "hyperpages/PageFrame.h"

#include <QPlainTextEdit>
#include <QPolygon>
#include <QStringList>

namespace hyperpages {

// The lefts of the six columns at creation: 10, then each 10 pixels after the previous one.
int memoLeft(int j);

// The frame around the column whose left is `left`, with the top and size of Memo1: a closed
// polyline two pixels outside the memo.
QPolygon statisticsFrame(int left, QRect memo1);

class StatisticsPage : public PageFrame {
    Q_OBJECT
public:
    StatisticsPage();

    void FormActivate() override;
    // Writes the 36 counts into the memos.
    void AfficheLiens();

    // The 13 lines of memo j (1 to 6).
    const QStringList& memoLines(int j) const { return Lines[j]; }
    // The frame drawn by the last activation, empty when none was drawn.
    const QPolygon& lastFrame() const { return LastFrame; }

    QPlainTextEdit* Memos[7] = {}; // Memo1 to Memo6 at 1 to 6
    // A disabled control shows the cursor of its nearest enabled parent (here the arrow of the
    // page): a clear, enabled cover lies over each memo, following it, with the memo's cross-hair.
    // Presses on it reach the page, as those on the disabled memo did.
    QWidget* MemoCovers[7] = {};

private:
    void FormCreate();
    void setLine(int j, int line, const QString& text);

    QStringList Lines[7];
    QPolygon LastFrame;
};

}
