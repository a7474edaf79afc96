#pragma once

#include <QPoint>
#include <QSize>

namespace kallo0 {

// The four arrow buttons' steps: half the width plus one across, the height plus two up or down.
enum class Arrow { Left, Right, Top, Bottom };
QPoint arrowMove(Arrow arrow, QPoint position, QSize size);

}
