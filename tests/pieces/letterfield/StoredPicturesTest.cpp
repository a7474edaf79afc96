// The pictures compiled into letterfield, and the letter strip it reads from its own folder.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

TEST(StoredPictures, HaveTheirSizes)
{
    const QImage phrase(QStringLiteral(":/letterfield/phrase.bmp"));
    const QImage egal(QStringLiteral(":/letterfield/egal.bmp"));
    EXPECT_EQ(phrase.size(), QSize(800, 600));
    EXPECT_EQ(egal.size(), QSize(15, 9));
    EXPECT_EQ(phrase.depth(), 1);
    EXPECT_EQ(egal.depth(), 1);
    const QImage strip(QStringLiteral(ALPHABET_BMP));
    EXPECT_EQ(strip.width() % 26, 0);
    EXPECT_EQ(strip.pixel(0, 0) & RGB_MASK, qRgb(255, 255, 255) & RGB_MASK) << "letters on white";
}
