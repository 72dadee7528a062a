/*
 * Checks makeQRCode by reading its images back with the external zbarimg tool, which must be on
 * the path. decodeWithZbar saves an enlarged copy in a temporary directory and returns what
 * zbarimg prints, or a marker string on failure. Other tests pin the layout (square, pure black
 * and white, a four-module quiet zone), the determinism, and the growth with length and level.
 * makeQRCode returns an empty optional for empty text, unknown levels and texts beyond a level's
 * capacity in UTF-8 bytes. The last suite uses QrEncoderSpy to show that over-long texts are
 * refused before the encoder runs.
 */
#include "Shared/QRCode.h"
#include "support/QrEncoderSpy.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace {

// Decodes a QR image with zbar, as a phone's camera would read it from the screen.
QString decodeWithZbar(const QImage &code, const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("code.png"));
    // Nearest-neighbour scaling turns each module into an 8 × 8 block, keeping the edges sharp for
    // the reader.
    const QImage enlarged =
        code.scaled(code.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Both failure strings begin with "<" and match none of the test texts, so the comparison
    // fails and shows the cause.
    if (!enlarged.save(path))
        return QStringLiteral("<not saved>");
    QProcess zbar;
    // --raw prints only the decoded data, without a symbology prefix, and -q keeps the scan
    // statistics quiet.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    // Gives zbarimg ten seconds. A timeout, or a nonzero exit such as when no code is found,
    // yields a failure marker.
    if (!zbar.waitForFinished(10000) || zbar.exitCode() != 0)
        return QStringLiteral("<zbarimg failed: %1>").arg(zbar.exitCode());
    return QString::fromUtf8(zbar.readAllStandardOutput());
}

// True only if every pixel is exactly black or exactly white, with no grey.
bool onlyBlackAndWhite(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

} // namespace

// Round trips depend on zbarimg; the layout and length tests use makeQRCode and fitsQRCode alone.
class TestQRCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stops the whole run up front when zbarimg cannot be found, instead of failing each round
    // trip.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg (Debian zbar-tools) is needed to read the codes back");
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "Kilapo";
        QTest::newRow("drive link")
            << "https://drive.google.com/drive/folders/1aBcD_eFgHiJkLmNoPqRsTuVwXyZ0123456789"
               "?usp=sharing&resourcekey=0-AbCdEfGhIjKlMnOpQrStUv";
        QTest::newRow("qris payload")
            << "00020101021226670016COM.NOBUBANK.WWW01189360050300000898240214"
               "5204581253033605405250005802ID5920Kilapo Photo Booth6007Jakarta6304A1B2";
        // Non-ASCII characters take two or more bytes each, so this row checks that multibyte text
        // survives.
        QTest::newRow("utf-8") << QStringLiteral("Terima kasih, Budi — sampai jumpa ☺");
        // The text goes in as bytes: the largest code at level M holds 2,331 of them.
        QTest::newRow("2,331 bytes, the most level M holds") << QString(2331, QLatin1Char('q'));
    }

    void roundTrip() {
        QFETCH(QString, text);
        // Uses level M throughout. The result must be square, contain only pure modules and decode
        // to the same text.
        const std::optional<QImage> code = makeQRCode(text, QStringLiteral("M"));
        QVERIFY(code.has_value());
        QCOMPARE(code->width(), code->height());
        QVERIFY(onlyBlackAndWhite(*code));
        QTemporaryDir dir;
        QCOMPARE(decodeWithZbar(*code, dir), text);
    }

    void quietZoneOfFourWhiteModules() {
        const QImage code = makeQRCode(QStringLiteral("Kilapo"), QStringLiteral("M")).value();
        // Version 1 has 21 modules; four white ones on every side.
        QCOMPARE(code.width(), 21 + 8);
        // One module is one pixel, so the 29-pixel width is 21 modules plus 4 on each side. The
        // loop checks the top, left, bottom and right bands.
        for (int i = 0; i < code.width(); ++i)
            for (int band = 0; band < 4; ++band) {
                QCOMPARE(code.pixel(i, band), qRgb(255, 255, 255));
                QCOMPARE(code.pixel(band, i), qRgb(255, 255, 255));
                QCOMPARE(code.pixel(i, code.height() - 1 - band), qRgb(255, 255, 255));
                QCOMPARE(code.pixel(code.width() - 1 - band, i), qRgb(255, 255, 255));
            }
        // The finder pattern's dark corner module starts right inside the quiet zone.
        QCOMPARE(code.pixel(4, 4), qRgb(0, 0, 0));
    }

    void samePixelsForTheSameText() {
        const QString text = QStringLiteral("https://drive.google.com/drive/folders/abc");
        // Two runs on the same text must give identical pixels, and one extra character must
        // change them.
        const QImage first = makeQRCode(text, QStringLiteral("M")).value();
        const QImage second = makeQRCode(text, QStringLiteral("M")).value();
        QCOMPARE(first, second);
        QVERIFY(first != makeQRCode(text + QLatin1Char('d'), QStringLiteral("M")).value());
    }

    void growsWithTheText() {
        // A single character is compared with 300; the longer text needs a larger version and so
        // more modules per side.
        const int shortSide = makeQRCode(QStringLiteral("a"), QStringLiteral("M"))->width();
        const int longSide =
            makeQRCode(QString(300, QLatin1Char('x')), QStringLiteral("M"))->width();
        QVERIFY2(longSide > shortSide,
                 qPrintable(QStringLiteral("%1 vs %2").arg(longSide).arg(shortSide)));
    }

    void levelsDiffer() {
        // For the same 60 bytes, level H spends more modules on error correction, so its code must
        // be wider than level L's.
        const QString text = QString(60, QLatin1Char('k'));
        QVERIFY(makeQRCode(text, QStringLiteral("H"))->width() >
                makeQRCode(text, QStringLiteral("L"))->width());
    }

    void noCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        // Empty text, a level given in lower case or not among L, M, Q and H, and text over the
        // byte capacity each give no image.
        QTest::newRow("empty text") << ""
                                    << "M";
        QTest::newRow("unknown level") << "Kilapo"
                                       << "X";
        QTest::newRow("lower-case level") << "Kilapo"
                                          << "m";
        QTest::newRow("too long for any version") << QString(8000, QLatin1Char('x')) << "M";
        // This is one byte over level M's 2,331.
        QTest::newRow("2,332 bytes at level M") << QString(2332, QLatin1Char('q')) << "M";
        // Each U+20AC is three UTF-8 bytes, so 778 × 3 = 2,334 bytes, even though the QString
        // holds only 778 units.
        QTest::newRow("778 three-byte letters at level M") << QString(778, QChar(0x20AC)) << "M";
    }

    void noCode() {
        QFETCH(QString, text);
        QFETCH(QString, level);
        QVERIFY(!makeQRCode(text, level).has_value());
    }

    // What the largest code holds at each level, in UTF-8 bytes: a text that fits is drawn, a
    // longer one is refused by its length alone, without running the encoder, however long.
    void aTextIsMeasuredBeforeTheEncoderRuns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("fits");
        // The capacity, in bytes, of the largest code at each level. Each level gets a row at the
        // limit and a row one byte past it.
        const std::pair<const char *, int> levels[] = {
            {"L", 2953}, {"M", 2331}, {"Q", 1663}, {"H", 1273}};
        for (const auto &[level, capacity] : levels) {
            QTest::addRow("%d bytes at %s", capacity, level)
                << QString(capacity, QLatin1Char('q')) << level << true;
            QTest::addRow("%d bytes at %s", capacity + 1, level)
                << QString(capacity + 1, QLatin1Char('q')) << level << false;
        }
        // 777 × 3 = 2,331 fits exactly; 778 × 3 = 2,334 does not.
        QTest::newRow("777 three-byte letters, 2,331 bytes at M")
            << QString(777, QChar(0x20AC)) << "M" << true;
        QTest::newRow("778 three-byte letters, 2,334 bytes at M")
            << QString(778, QChar(0x20AC)) << "M" << false;
        // U+1F4F7 takes four UTF-8 bytes but two UTF-16 units. So 583 of them are 1,166 QChars but
        // 2,332 bytes, and are refused: the measure is UTF-8 bytes, not QString length.
        QTest::newRow("582 four-byte letters, 2,328 bytes at M")
            << QString::fromUcs4(std::u32string(582, U'\U0001F4F7').data(), 582) << "M" << true;
        QTest::newRow("583 four-byte letters, 2,332 bytes at M")
            << QString::fromUcs4(std::u32string(583, U'\U0001F4F7').data(), 583) << "M" << false;
        // 4 × 1024 × 1024 = 4,194,304 bytes, which must be refused with the encoder never run.
        QTest::newRow("4 MB at M") << QString(4 * 1024 * 1024, QLatin1Char('7')) << "M" << false;
    }

    void aTextIsMeasuredBeforeTheEncoderRuns() {
        QFETCH(QString, text);
        QFETCH(QString, level);
        QFETCH(bool, fits);
        // fitsQRCode and makeQRCode must agree on every row.
        QCOMPARE(fitsQRCode(text, level), fits);
        // Clears the spy's counters so that runs() counts only the call below.
        QrEncoderSpy::reset();
        const std::optional<QImage> code = makeQRCode(text, level);
        QCOMPARE(code.has_value(), fits);
        QCOMPARE(QrEncoderSpy::runs(), fits ? 1 : 0);
        // A fitting text reaches the encoder once, as UTF-8: the largest input equals the byte
        // count, not the character count.
        if (fits)
            QCOMPARE(QrEncoderSpy::largestInput(), text.toUtf8().size());
    }
};

QTEST_GUILESS_MAIN(TestQRCode)
#include "tst_QRCode.moc"
