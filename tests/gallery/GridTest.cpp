/*
 * Opens the real gallery window and checks its layout and its description label through the
 * widgets themselves. The first test waits until the window is framed and laid out, then compares
 * the cells' rectangles, and the parts the delegate computes in them, with the viewport and with
 * each other. The second moves the choice with key presses and reads the label after each. Both
 * need the display that main prepares before the application object exists.
 */
#include "catalogue/Catalogue.h"
#include "gallery/GalleryWindow.h"
#include "gallery/PieceDelegate.h"
#include "desktop/Display.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

// Runs on a 1366x768 desktop with a window manager: the smallest screen the gallery is made for.
TEST(GalleryGrid, ShowsEveryPieceWholeWithTitlesInLine)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The layout checks below hold for this size only, so another desktop stops the test here
    // instead of giving misleading failures.
    ASSERT_EQ(available.size(), QSize(1366, 768));

    gallery::GalleryWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window manager frames the window, then the list lays its items out.
    auto* list = window.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), static_cast<int>(catalogue::Pieces().size()));
    // The frame differs from the geometry only once the window manager has added its borders. The
    // last item stands for the whole list: its rectangle is valid when the layout has reached it.
    const auto laidOut = [&] {
        return window.frameGeometry() != window.geometry() && list->visualItemRect(list->item(list->count() - 1)).isValid();
    };
    ASSERT_TRUE(QTest::qWaitFor(laidOut, 10000));

    EXPECT_TRUE(available.contains(window.frameGeometry())) << "the window's frame is not within the screen";
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    auto* delegate = qobject_cast<gallery::PieceDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QFontMetrics metrics(list->font());
    // Each row's baselines of titles, by the row's top.
    QMap<int, QList<int>> baselines;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const std::string name = item->data(gallery::PieceDelegate::NameRole).toString().toStdString();
        const QRect cell = list->visualItemRect(item);
        EXPECT_TRUE(list->viewport()->rect().contains(cell)) << name << " is not wholly shown";
        const gallery::PieceDelegate::Parts parts = delegate->PartsOf(cell);
        EXPECT_TRUE(cell.contains(parts.picture) && cell.contains(parts.title) && cell.contains(parts.line)) << name;
        // What the piece does fits beneath its title.
        const QString line = item->data(gallery::PieceDelegate::LineRole).toString();
        // The text is wrapped to the width of its part with the list's font; only the height it
        // then needs is compared.
        EXPECT_LE(metrics.boundingRect(parts.line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, line).height(), parts.line.height()) << name;
        // Cells with the same top form one row, so the map ends with one entry for each row.
        baselines[cell.top()] << parts.baseline;
    }
    ASSERT_EQ(baselines.size(), 2) << "the pieces are not in two rows";
    for (const QList<int>& row : baselines) {
        EXPECT_EQ(row.size(), 4);
        for (const int baseline : row)
            EXPECT_EQ(baseline, row.first()) << "the titles of a row do not stand on one line";
    }
}

// Beneath the grid, what one sees and hears in the chosen piece, which the arrows change; each
// piece's item carries it for screen readers too.
TEST(GalleryGrid, DescribesTheChosenPiece)
{
    gallery::GalleryWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListWidget*>();
    auto* description = window.findChild<QLabel*>(QStringLiteral("description"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(description, nullptr);
    const std::vector<catalogue::Piece>& pieces = catalogue::Pieces();
    // Before any key, the first piece is already the chosen one.
    EXPECT_EQ(description->text(), pieces[0].description);
    // The list must have the focus for its keys to move the choice.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(description->text(), pieces[1].description);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(description->text(), pieces.back().description);
    EXPECT_TRUE(description->isVisible());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->data(Qt::AccessibleDescriptionRole).toString(), pieces[static_cast<size_t>(i)].description);
}

int main(int argc, char* argv[])
{
    // Has to come before QApplication, which connects to the display when constructed.
    if (!desktop::prepareDisplay("gallery_grid_test"))
        return 1;
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
