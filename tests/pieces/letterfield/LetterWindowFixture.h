#pragma once

// What letterfield's window tests share: a window whose boxes are logged instead of shown, letter
// strips written for the test, and a look at the back surface.

#include "letterfield/DrawingArea.h"
#include "letterfield/LetterWindow.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Every box the code would show, as (title, text), instead of a modal dialog.
struct DialogLog {
    DialogLog();
    ~DialogLog();
    std::vector<std::pair<QString, QString>> shown;
};

QRgb at(const letterfield::BackSurface& surface, int x, int y);

// A strip of 26 cells of the given size, cell n filled with the colour cellColour(n).
QImage stripOf(int width, int height, QRgb (*cellColour)(int));

QRgb cellColour(int n);

struct FenetreFixture : ::testing::Test {
    QTemporaryDir folder;
    DialogLog dialogs;
    int restored = 0;

    std::unique_ptr<letterfield::LetterWindow> window(const QString& alphabet);
    QString writeStrip(const QImage& strip);
};
