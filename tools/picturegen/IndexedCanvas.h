#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>

// Helpers for pictures with a colour table, where every colour is chosen rather than quantised.

// `count` colours running evenly through the stops.
QList<QRgb> gradientPalette(const QList<QColor>& stops, int count);

// An aliased coverage mask (0 or 255 per pixel) of a shape filled in a picture of the given size.
QImage shapeMask(QSize size, const QPainterPath& shape);

// The outline of a text whose baseline starts at the given point.
QPainterPath textShape(const QString& text, const QFont& font, QPointF baseline);

// A text shape centred in a box of the given size.
QPainterPath centredText(const QString& text, const QFont& font, QSize box);
