// A letter strip that cannot be read: reported, refused with the file named, never a crash.

#include "LetterWindowFixture.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace letterfield;

TEST_F(FenetreFixture, AMissingStripIsReportedAndTheWindowAnimatesWithEmptyCells)
{
    // Nothing has been written to the fresh temporary folder, so this path does not exist.
    const QString missing = folder.filePath(QStringLiteral("Alphabet.bmp"));
    auto fenetre = window(missing);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].second.contains(missing)) << dialogs.shown[0].second.toStdString();
    // Without a strip the cell size is 0, and the margin and the walk's start are 0 with it. The
    // frames below must run on these zeros.
    EXPECT_EQ(fenetre->CellWidth, 0);
    EXPECT_EQ(fenetre->BandMargin, 0);
    EXPECT_EQ(fenetre->UpperWalkX, 0);
    for (int frame = 0; frame < 60; ++frame)
        fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
}

// Each case is written to its own file and must give a null image and a message that holds the
// path. Cutting a single byte from the pixels is enough for a refusal, so a strip is not accepted
// in part.
TEST_F(FenetreFixture, EmptyTruncatedAndForeignFilesAreRefusedWithTheFileNamed)
{
    QFile original(QStringLiteral(ALPHABET_BMP));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "header only", good.left(30) },
        { "first 100 bytes", good.left(100) },
        { "pixels cut by a row", good.left(good.size() - 1560) },
        { "pixels cut by a byte", good.left(good.size() - 1) },
        { "text", QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n") },
        { "png", [] {
              // This is a complete picture 52 = 2 x 26 columns wide, so neither damage nor an
              // uneven width explains its refusal.
              QByteArray png;
              QBuffer buffer(&png);
              buffer.open(QIODevice::WriteOnly);
              QImage(52, 4, QImage::Format_RGB32).save(&buffer, "PNG");
              return png;
          }() },
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing writes out what is still buffered, so the loader finds the full content.
        file.close();
        QString error;
        EXPECT_TRUE(LoadLetterStrip(path, &error).isNull()) << c.name;
        EXPECT_TRUE(error.contains(path)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible de charger le fichier"))) << c.name;
    }
    // The unchanged strip must load, which shows that the refusals above come from the damage.
    QString error;
    EXPECT_FALSE(LoadLetterStrip(QStringLiteral(ALPHABET_BMP), &error).isNull());
}

// The seed is fixed, so a failing round can be repeated. The kinds of damage take turns, 250
// rounds each.
TEST_F(FenetreFixture, AThousandMutatedStripsNeverCrashTheLoader)
{
    QFile original(QStringLiteral(ALPHABET_BMP));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    QRandomGenerator random(20261215);
    const QString path = folder.filePath(QStringLiteral("mutated.bmp"));
    int loaded = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = good;
        switch (round % 4) {
        case 0: // flipped bytes in the headers
            for (int i = 0; i < 4; ++i)
                bytes[random.bounded(54)] = char(random.bounded(256));
            break;
        case 1: // a truncated file
            // The new length is below the old one, so at least one byte is lost.
            bytes.truncate(random.bounded(bytes.size()));
            break;
        case 2: // a header field set to an extreme value
        {
            // The offset runs from 2 to 50 in steps of 4, so the four bytes written end at 53 at
            // the latest, inside the 54 bytes of headers.
            const int field = 2 + 4 * random.bounded(13);
            const quint32 extreme[] = { 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 65535 };
            const quint32 value = extreme[random.bounded(6)];
            // The field is not aligned to four bytes, so it is written with memcpy and not through
            // a pointer to quint32.
            memcpy(bytes.data() + field, &value, 4);
            break;
        }
        default: // flipped bytes anywhere
            for (int i = 0; i < 16; ++i)
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        }
        QFile file(path);
        // The same path serves all rounds; a shorter file must not keep the tail of the previous
        // one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString error;
        const QImage strip = LoadLetterStrip(path, &error);
        // Damage may go unnoticed, for example in the pixels. Then the image must have the usual
        // format; otherwise there must be a message.
        if (!strip.isNull()) {
            ++loaded;
            EXPECT_EQ(strip.format(), QImage::Format_RGB32);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // If nothing loaded, the check of the format would not have run at all.
    EXPECT_GT(loaded, 0);
}
