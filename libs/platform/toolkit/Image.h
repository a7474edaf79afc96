#pragma once

#include <QImage>
#include <QWidget>

namespace platform {

// A picture control: shows a picture stretched to its own size or at its natural size, optionally
// centred, optionally with the picture's transparent colour (its bottom-left pixel's colour) left
// undrawn. It takes every mouse press over its rectangle, so clicks on it never reach the window
// beneath, and reports a click (press and release of the left button over it) with clicked().
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    bool Stretch = false;
    bool Center = false;
    bool Transparent = false;
    bool AutoSize = false;
    int Tag = 0;

    // Re-applies the settings above after they change.
    void refresh();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QImage m_drawn;
    bool m_leftPressed = false;
};

// The picture with every pixel of its bottom-left pixel's colour made fully transparent.
QImage withTransparentColour(const QImage& picture);

}
