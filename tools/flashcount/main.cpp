// Counts a recording's flashes by WCAG 2.3.1's three-flashes rule: flashcount <recording>.
// Prints the seconds with flashes and how many, then the figures the catalogue keeps.
#include "FlashCounter.h"
#include "FlashSeconds.h"
#include "RecordingPictures.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
// A count of flashes as a person reads it: whole, or with a half.
QString flashes(double count)
{
    // The 'g' format drops trailing zeros, so 3.0 reads "3" and 2.5 reads "2,5", with the French
    // decimal comma.
    return QString::number(count, 'g', 4).replace(QLatin1Char('.'), QLatin1Char(','));
}

void print(const QString& text)
{
    // The temporary byte array lives until printf returns, so its pointer holds good for the call.
    std::printf("%s\n", text.toLocal8Bit().constData());
}
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // A leading dash is taken for a mistyped option; a file so named can be given as ./-name.
    // Wrong usage ends with 2, a recording that fails to read with 1.
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage : flashcount <enregistrement>\n");
        return 2;
    }
    flashcount::RecordingPictures recording(arguments[1]);
    // Checked before the counter is built, because the width and height mean something only once
    // the probe has succeeded.
    if (!recording.Error().isEmpty()) {
        std::fprintf(stderr, "flashcount : %s.\n", recording.Error().toLocal8Bit().constData());
        return 1;
    }
    flashcount::FlashCounter counter(recording.Width(), recording.Height());
    QByteArray picture;
    // The same buffer is refilled for each picture, so the pointer passed on is good only until
    // the next call to Next.
    while (recording.Next(picture))
        counter.AddPicture(reinterpret_cast<const std::uint8_t*>(picture.constData()));
    // Next returns false both at the end and on an error, and Error() tells them apart. On an
    // error nothing is printed as a result, since the counts would cover only part of the
    // recording.
    if (!recording.Error().isEmpty()) {
        std::fprintf(stderr, "flashcount : %s.\n", recording.Error().toLocal8Bit().constData());
        return 1;
    }

    // The counts must use the rate the decoder resamples to, because picture numbers become
    // seconds by dividing by it: picture 75 falls in second 2.
    constexpr int Rate = flashcount::RecordingPictures::Rate;
    const auto seconds = flashcount::FlashSeconds(counter.GeneralTransitions(), counter.RedTransitions(), counter.Pictures(), Rate);
    const flashcount::FlashSummary summary = flashcount::Summarise(seconds, counter.Pictures(), Rate);
    print(QStringLiteral("« %1 » : %2x%3, %4 images à %5 par seconde ; éclairs sur au moins %6 pixels d'un champ de %7x%8.")
              .arg(arguments[1])
              .arg(recording.Width())
              .arg(recording.Height())
              .arg(counter.Pictures())
              .arg(Rate)
              .arg(flashcount::FlashCounter::FlashArea)
              .arg(flashcount::FlashCounter::FieldWidth)
              .arg(flashcount::FlashCounter::FieldHeight));
    print(QStringLiteral("seconde\téclairs\trouges"));
    // Seconds with less than one whole flash are not in the list, so the numbers in the first
    // column can jump.
    for (const flashcount::FlashSecond& second : seconds) {
        // The warning brings its own tab, so a second within the rule has three columns and one
        // beyond it has four.
        print(QStringLiteral("%1\t%2\t%3%4")
                  .arg(second.second)
                  .arg(flashes(second.general), flashes(second.red), second.beyond ? QStringLiteral("\tau-delà de trois") : QString()));
    }
    // Here the highest count goes through flashes() and 3.5 shows as "3,5"; the catalogue line
    // below formats the number directly and keeps the point, "3.5".
    print(QStringLiteral("bilan : %1 s, %2 séquence(s), %3 s au-delà de trois éclairs (%4 par les rouges), au plus %5 éclairs en une seconde")
              .arg(summary.seconds)
              .arg(summary.sequences)
              .arg(summary.beyond)
              .arg(summary.redBeyond)
              .arg(flashes(summary.most)));
    // The same, as the catalogue's "flashes" column holds it.
    print(QStringLiteral("catalogue : seconds=%1 sequences=%2 beyond=%3 red=%4 most=%5")
              .arg(summary.seconds)
              .arg(summary.sequences)
              .arg(summary.beyond)
              .arg(summary.redBeyond)
              .arg(summary.most));
    return 0;
}
