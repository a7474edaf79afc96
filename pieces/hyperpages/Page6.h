#pragma once

// Page 6: five copies of one picture in a row; each activation draws a stroke and two brackets.

#include "hyperpages/PageFrame.h"
#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QVector>
#include <utility>

namespace hyperpages {

// The drawing column over image k (0 to 4): 262 + 117 k.
constexpr int bracketColumn(int k) { return 262 + 117 * k; }

// Two different columns drawn at random: a first, then b drawn again until it differs from a.
std::pair<int, int> drawBracketColumns();

// The figures of one activation, each a polyline through its points in order.
QVector<QPoint> strokeUnderImage2();
QVector<QPoint> bracketAbove(int a, int b);
QVector<QPoint> bracketBelow(int a, int b);

class Page6 : public PageFrame {
    Q_OBJECT
public:
    Page6();

    void FormActivate() override;
    void FormMouseMove();
    void Panel1MouseMove();

    QWidget* Panel1 = nullptr;
    platform::Image* Image1 = nullptr;
    platform::Image* Image2 = nullptr;
    platform::Image* Image3 = nullptr;
    platform::Image* Image4 = nullptr;
    platform::Image* Image5 = nullptr;

private:
    void FormCreate();
};

}
