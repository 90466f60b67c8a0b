// What scrambling a sample record costs: a text of N characters scrambled and unscrambled with
// the event pump, against the same walk letting events run before every single character.
#include "app/Scrambling.h"
#include "support/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace flintvale;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // A non-numeric argument gives 0 from atoi, so the loop below never runs and the text stays
    // empty; with no argument, 1,000,000 characters are used.
    const int characters = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString path = QStringLiteral("/usr/lib/flintvale/Samples/Échantillon %1.pdf|");
    QString text;
    // Each pass appends the path with %1 set to the current length, so the first piece ends
    // "Échantillon 0.pdf|" and the text always holds a non-ASCII character.
    while (text.size() < characters)
        text += path.arg(text.size());
    // The last append usually overshoots, so the text is cut back to exactly the requested count.
    text.truncate(characters);

    QElapsedTimer timer;
    timer.start();
    const QString scrambled = ScrambleText(text, SampleRecordKey);
    const double scramble = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The round trip's comparison with the original is inside this timing.
    const bool same = UnscrambleText(scrambled, SampleRecordKey) == text;
    const double unscramble = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    // In the local 8-bit encoding "É" can take more than one byte, so the loop below may run more
    // times than there are characters.
    const QByteArray bytes = text.toLocal8Bit();
    timer.restart();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        QCoreApplication::processEvents();
    const double everyCharacter = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("characters: %d (%lld bytes), round trip %s\n", characters,
                static_cast<long long>(bytes.size()), same ? "exact" : "BROKEN");
    std::printf("scramble:    %8.1f ms\n", scramble);
    std::printf("unscramble:  %8.1f ms\n", unscramble);
    std::printf("events before every byte alone: %8.1f ms\n", everyCharacter);
    // A round trip that does not reproduce the text exits with status 1.
    return same ? 0 : 1;
}
