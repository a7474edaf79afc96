#include "catalogue/Catalogue.h"
#include "icons/WindowIcon.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The gallery's name and every piece's, as their desktop entries and icons are named.
QStringList desktopNames()
{
    QStringList names { catalogue::GalleryDesktopName() };
    for (const catalogue::Piece& piece : catalogue::Pieces())
        names << catalogue::DesktopName(piece);
    return names;
}

}

// With no icon theme to look in, as in the build folder, every window still gets the icon that is
// installed under its name, at every size it is installed in.
TEST(WindowIcon, IsTheInstalledPictureAtEverySize)
{
    QIcon::setThemeSearchPaths({});
    const QDir installed(QStringLiteral(PIECES_ICONS));
    const QStringList sizes = installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(sizes.isEmpty());
    for (const QString& name : desktopNames()) {
        const QIcon icon = icons::WindowIcon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.availableSizes().size(), sizes.size()) << name.toStdString();
        for (const QString& size : sizes) {
            const QImage expected(installed.filePath(size + QLatin1Char('/') + name + QStringLiteral(".png")));
            ASSERT_FALSE(expected.isNull()) << name.toStdString() << " at " << size.toStdString();
            const QImage shown = icon.pixmap(expected.size()).toImage().convertToFormat(expected.format());
            EXPECT_EQ(shown, expected) << name.toStdString() << " at " << size.toStdString();
        }
    }
}

TEST(WindowIcon, IsNullForANameWithNoIcon)
{
    QIcon::setThemeSearchPaths({});
    EXPECT_TRUE(icons::WindowIcon(QStringLiteral("pieces-audiovisuelles-nosuchpiece")).isNull());
}
