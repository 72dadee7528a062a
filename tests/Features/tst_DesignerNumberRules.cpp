/*
 * Checks the frame designer's number rules and its overlay file reading. DesignerNumberFormat
 * parses typed text and formats values under a given locale, DesignerBindings converts between
 * stored fractions, shown percents and whole pixels, and OverlayFile::read returns a file's bytes
 * or a ReadError. Most slots are table-driven. The last two run reads on a pool thread against a
 * named pipe, and the unblock helper frees any read stuck opening it, so that a failure ends the
 * test instead of hanging it.
 */
#include "Features/FrameDesigner/DesignerBindings.h"
#include "Features/FrameDesigner/DesignerNumberFormat.h"
#include "Features/FrameDesigner/OverlayFile.h"

#include <QFile>
#include <QFuture>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Wrapped in a function so the slots, whose fetched QString is also called locale, reach it as
// ::locale.
QLocale locale(const QString &name) {
    return QLocale(name);
}

// A stand-in for "nothing read" in the tables.
constexpr double refused = std::numeric_limits<double>::quiet_NaN();

// A read stuck opening the pipe: a writer comes and goes, so it ends and the test can too.
template <typename Future> void unblock(const QString &fifo, Future &reading) {
    // Opening a pipe for writing with O_NONBLOCK succeeds only while a reader has it open, so each
    // attempt either fails for want of a reader or pairs briefly with the stuck one, whose open
    // can then return; the writer is closed again at once. The loop repeats every 10 ms, turning
    // the event loop, until the future reports it finished.
    const QByteArray name = QFile::encodeName(fifo);
    while (!reading.isFinished()) {
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        QTest::qWait(10);
    }
}

} // namespace

class TestDesignerNumberRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTypedNumbers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Text is read only by the locale's own decimal separator: a group separator or the other
        // locale's decimal mark is refused, as are infinities, NaN, overflow, trailing text and
        // the empty string. 1000000 and -1000000 are taken, while 1000000.5 is refused.
        QTest::newRow("en whole") << "en_US"
                                  << "1200" << 1200.0;
        QTest::newRow("en decimal") << "en_US"
                                    << "1199.5" << 1199.5;
        QTest::newRow("en negative") << "en_US"
                                     << "-0.5" << -0.5;
        QTest::newRow("en spaces around") << "en_US"
                                          << "  12.34 " << 12.34;
        QTest::newRow("en group separator") << "en_US"
                                            << "1,200" << refused;
        QTest::newRow("en comma decimal") << "en_US"
                                          << "1199,5" << refused;
        QTest::newRow("de decimal comma") << "de_DE"
                                          << "1199,5" << 1199.5;
        QTest::newRow("de group separator") << "de_DE"
                                            << "1.200" << refused;
        QTest::newRow("de point decimal") << "de_DE"
                                          << "12.5" << refused;
        QTest::newRow("en inf") << "en_US"
                                << "inf" << refused;
        QTest::newRow("en -inf") << "en_US"
                                 << "-inf" << refused;
        QTest::newRow("en nan") << "en_US"
                                << "nan" << refused;
        QTest::newRow("de inf") << "de_DE"
                                << "inf" << refused;
        QTest::newRow("de nan") << "de_DE"
                                << "nan" << refused;
        QTest::newRow("en 1e400") << "en_US"
                                  << "1e400" << refused;
        QTest::newRow("de 1e400") << "de_DE"
                                  << "1e400" << refused;
        QTest::newRow("en 2e6") << "en_US"
                                << "2e6" << refused;
        QTest::newRow("en -2e6") << "en_US"
                                 << "-2e6" << refused;
        QTest::newRow("en a million") << "en_US"
                                      << "1000000" << 1e6;
        QTest::newRow("en minus a million") << "en_US"
                                            << "-1000000" << -1e6;
        QTest::newRow("en past a million") << "en_US"
                                           << "1000000.5" << refused;
        QTest::newRow("en abc") << "en_US"
                                << "abc" << refused;
        QTest::newRow("de abc") << "de_DE"
                                << "abc" << refused;
        QTest::newRow("en empty") << "en_US"
                                  << "" << refused;
        QTest::newRow("en number then text") << "en_US"
                                             << "12px" << refused;
    }

    void readsTypedNumbers() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        const std::optional<double> read = DesignerNumberFormat::parse(text, ::locale(locale));
        // NaN marks a row that must be refused, and it is tested with isnan because NaN compares
        // unequal to itself; on failure the value wrongly read is printed.
        if (std::isnan(expected)) {
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        } else {
            QVERIFY(read);
            QCOMPARE(*read, expected);
        }
    }

    void showsNumbers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        // Values are written without grouping and rounded half away from zero to at most the given
        // digits, with trailing zeros dropped: 12.25 at one digit becomes 12.3 in en_US and 12,3
        // in de_DE, 10.5 at two digits stays 10.5, -0.04 at one digit rounds to 0 and shows no
        // sign, and infinity gives an empty text.
        QTest::newRow("whole, no digits") << "en_US" << 1200.0 << 0 << "1200";
        QTest::newRow("no grouping") << "en_US" << 1234567.0 << 0 << "1234567";
        QTest::newRow("de no grouping") << "de_DE" << 1234567.0 << 0 << "1234567";
        QTest::newRow("whole with a digit") << "en_US" << 12.0 << 1 << "12";
        QTest::newRow("half rounds up") << "en_US" << 12.25 << 1 << "12.3";
        QTest::newRow("de half rounds up") << "de_DE" << 12.25 << 1 << "12,3";
        QTest::newRow("negative half away from zero") << "en_US" << -12.25 << 1 << "-12.3";
        QTest::newRow("pixel half") << "en_US" << 1199.5 << 0 << "1200";
        QTest::newRow("tiny negative is zero") << "en_US" << -0.04 << 1 << "0";
        QTest::newRow("trailing zero dropped") << "en_US" << 10.5 << 2 << "10.5";
        QTest::newRow("minus a thousand") << "en_US" << -1000.0 << 1 << "-1000";
        QTest::newRow("not finite") << "en_US" << qInf() << 1 << "";
    }

    void showsNumbers() {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(DesignerNumberFormat::format(value, digits, ::locale(locale)), expected);
    }

    void percentsAndPixels_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("expected");
        // shown multiplies a fraction by 100 and keeps one decimal, so 0.12345 gives 12.345 and
        // then 12.3. stored divides by 100 and raises the result to the minimum: 3 gives 0.03,
        // raised to 0.05, and -2000 gives -20, raised to -10. pixels rounds to a whole number half
        // away from zero, 1199.5 to 1200 and -0.5 to -1.
        QTest::newRow("shown 0.12345") << "shown" << 0.12345 << 0.0 << 12.3;
        QTest::newRow("shown 0.3") << "shown" << 0.3 << 0.0 << 30.0;
        QTest::newRow("shown -10") << "shown" << -10.0 << 0.0 << -1000.0;
        QTest::newRow("shown half away from zero") << "shown" << -0.00125 << 0.0 << -0.1;
        QTest::newRow("stored 12.34") << "stored" << 12.34 << -10.0 << 0.1234;
        QTest::newRow("stored width 3 raised") << "stored" << 3.0 << 0.05 << 0.05;
        QTest::newRow("stored x -2000 raised") << "stored" << -2000.0 << -10.0 << -10.0;
        QTest::newRow("stored x 120 kept") << "stored" << 120.0 << -10.0 << 1.2;
        QTest::newRow("pixels 1199.5") << "pixels" << 1199.5 << 0.0 << 1200.0;
        QTest::newRow("pixels 200.49") << "pixels" << 200.49 << 0.0 << 200.0;
        QTest::newRow("pixels -0.5") << "pixels" << -0.5 << 0.0 << -1.0;
        QTest::newRow("pixels a million") << "pixels" << 1e6 << 0.0 << 1e6;
    }

    void percentsAndPixels() {
        QFETCH(QString, rule);
        QFETCH(double, input);
        QFETCH(double, minimum);
        QFETCH(double, expected);
        double result = 0;
        if (rule == "shown")
            result = DesignerBindings::shownPercent(input);
        else if (rule == "stored")
            result = DesignerBindings::storedFraction(input, minimum);
        else
            result = double(DesignerBindings::storedPixels(input).value());
        // A tolerance of 1e-12 is used rather than exact equality, since scaling by 100 need not
        // land exactly on the table's decimal; the failure message prints 17 significant digits.
        QVERIFY2(qAbs(result - expected) < 1e-12, qPrintable(QString::number(result, 'g', 17)));
    }

    void pixelsRefuseWhatNoIntegerHolds() {
        // Infinity, NaN and 1e300 each give nullopt rather than a pixel count.
        QCOMPARE(DesignerBindings::storedPixels(qInf()), std::nullopt);
        QCOMPARE(DesignerBindings::storedPixels(qQNaN()), std::nullopt);
        QCOMPARE(DesignerBindings::storedPixels(1e300), std::nullopt);
    }

    void percentText_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("expected");
        // A fraction shows as a whole percent, rounded half away from zero: 0.125 is 12.5 and
        // shows 13%, -0.125 shows -13%, -0.001 shows 0% without a sign, and NaN shows a dash
        // before the sign.
        QTest::newRow("0.3") << 0.3 << "30%";
        QTest::newRow("0.125 half up") << 0.125 << "13%";
        QTest::newRow("0.05") << 0.05 << "5%";
        QTest::newRow("negative half away") << -0.125 << "-13%";
        QTest::newRow("tiny negative") << -0.001 << "0%";
        QTest::newRow("not finite") << qQNaN() << "\u2013%";
    }

    void percentText() {
        QFETCH(double, fraction);
        QFETCH(QString, expected);
        QCOMPARE(DesignerBindings::percentText(fraction), expected);
    }

    void aHugePercentStillMakesAText() {
        // 1e300 is 1e302 percent. The text must still start with 1, end with % and run past 300
        // characters, so it is written out in full rather than refused or put in exponent form.
        const QString text = DesignerBindings::percentText(1e300);
        QVERIFY(text.startsWith(QLatin1Char('1')));
        QVERIFY(text.endsWith(QLatin1Char('%')));
        QVERIFY(text.size() > 300);
    }

    void readsOverlayFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("expected");
        // The file written holds 64 bytes, so a limit of 64 still reads it and 63 refuses it as
        // tooLarge; a missing path and a folder are both unreadable.
        QTest::newRow("small file") << "file" << qint64(100) << "bytes";
        QTest::newRow("exactly the limit") << "file" << qint64(64) << "bytes";
        QTest::newRow("one byte over") << "file" << qint64(63) << "tooLarge";
        QTest::newRow("missing") << "missing" << qint64(100) << "unreadable";
        QTest::newRow("folder") << "folder" << qint64(100) << "unreadable";
    }

    void readsOverlayFiles() {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray content(64, 'x');
        QString path = dir.filePath("overlay.png");
        if (kind == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        if (kind == "folder")
            path = dir.path();
        const auto read = OverlayFile::read(path, limit);
        if (expected == "bytes") {
            QVERIFY(read);
            QCOMPARE(*read, content);
        } else {
            QVERIFY(!read);
            QCOMPARE(read.error(), expected == "tooLarge" ? OverlayFile::ReadError::tooLarge
                                                          : OverlayFile::ReadError::unreadable);
        }
    }

    void aPipeIsNotRead() {
        // A device would never end, and a pipe without a writer would never open.
        QVERIFY(!OverlayFile::read(QStringLiteral("/dev/zero")));
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe.png");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFuture<tl::expected<QByteArray, OverlayFile::ReadError>> reading =
            QtConcurrent::run([fifo] { return OverlayFile::read(fifo, 1024); });
        const bool ended = QTest::qWaitFor([&] { return reading.isFinished(); }, 2000);
        if (!ended)
            unblock(fifo, reading);
        QVERIFY(ended);
        QCOMPARE(reading.result().error(), OverlayFile::ReadError::unreadable);
    }

    // The picked name swapped for a pipe, back and forth, while it is read: no read waits
    // for a writer, whichever the name held when it was looked at.
    void aNameSwappedForAPipeNeverBlocks() {
        QTemporaryDir dir;
        const QString real = dir.filePath("real.png");
        {
            QFile file(real);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(64, 'x'));
        }
        const QString fifo = dir.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString picked = dir.filePath("picked.png");
        std::atomic<bool> stop = false;
        // The swapper keeps building a symlink at next, pointing to the real file and the pipe in
        // turn, and renames it over picked. rename replaces the name in one step, so picked always
        // exists and each read meets one target or the other.
        std::thread swapper([&] {
            const QByteArray next = QFile::encodeName(dir.filePath("next"));
            const QByteArray targets[] = {QFile::encodeName(real), QFile::encodeName(fifo)};
            const QByteArray name = QFile::encodeName(picked);
            for (std::size_t i = 0; !stop; ++i) {
                ::unlink(next.constData());
                // The old next is unlinked first because symlink will not replace an existing
                // name.
                if (::symlink(targets[i % 2].constData(), next.constData()) == 0)
                    ::rename(next.constData(), name.constData());
            }
        });
        int blocked = 0;
        int refusals = 0;
        // Up to 3000 reads, stopping at the first that does not finish within a second; reads that
        // come back refused are counted.
        for (int i = 0; i < 3000 && blocked == 0; ++i) {
            QFuture<tl::expected<QByteArray, OverlayFile::ReadError>> reading =
                QtConcurrent::run([picked] { return OverlayFile::read(picked, 1024); });
            if (!QTest::qWaitFor([&] { return reading.isFinished(); }, 1000)) {
                ++blocked;
                unblock(fifo, reading);
            } else if (!reading.result()) {
                ++refusals;
            }
        }
        // The swapper is stopped and joined before the checks, since it captures dir and the other
        // locals by reference.
        stop = true;
        swapper.join();
        QCOMPARE(blocked, 0);
        // The swaps did reach the reads.
        QVERIFY(refusals > 0);
    }
};

QTEST_GUILESS_MAIN(TestDesignerNumberRules)
#include "tst_DesignerNumberRules.moc"
