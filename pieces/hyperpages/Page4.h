#pragma once

// Page 4: a picture masked by three black panels, a second picture in one of them, and three
// words whose underlines blink at random.

#include "hyperpages/PageFrame.h"
#include "platform/toolkit/Image.h"

#include <QLabel>
#include <QRect>
#include <QTimer>

namespace hyperpages {

// Where page 4's two placed panels go on a page of the given size.
struct Page4Layout {
    QRect Panel2;
    QRect Panel1; // in Panel2
};
// `esac` is the picture control's rectangle in Panel2; `panel1Height` the words' panel's height
// before it is sized.
Page4Layout page4Layout(int pageWidth, int pageHeight, QRect esac, int panel1Height);

// Whether a point of the masked picture (in its own coordinates) lies in the band that shows the
// hand: 336 <= X <= 352 and 6 <= Y <= 183, bounds included.
bool inEsacHandBand(QPoint point);

// The font with underline set or cleared; its other style bits are kept.
QFont withUnderline(QFont font, bool underline);

class Page4 : public PageFrame {
    Q_OBJECT
public:
    Page4();

    void EsacMouseMove(QPoint point);
    void Timer1Timer();

    QWidget* Panel2 = nullptr;
    platform::Image* Esac = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* Panel3 = nullptr;
    platform::Image* Borne = nullptr;
    QWidget* Panel4 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void FormCreate();
};

}
