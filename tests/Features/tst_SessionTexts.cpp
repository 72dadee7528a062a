/*
 * Data-driven tests for SessionTexts, the static helpers that turn a SessionRecord or
 * SessionFileRecord into the labels, tones, amounts, paging text, Drive links and info lines shown
 * for admin sessions. Each test pairs a _data table with a slot that fetches one row. Where a
 * record is needed, the slot starts from the session() sample and sets only the fields that row
 * varies, then compares one or more helper results.
 */
#include "Features/AdminSessions/SessionTexts.h"
#include "Shared/Formatting.h"

#include <QTest>

using OptionalText = std::optional<QString>;
// addColumn and QFETCH need these types registered with the meta-type system, so optional text and
// both status enums can sit in test rows.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(SessionUploadState)
Q_DECLARE_METATYPE(SessionFileRecord::UploadStatus)

namespace {

// A named, priced sample record. createdAt is fixed in UTC so that the formatted time line stays
// the same between runs.
SessionRecord session() {
    SessionRecord record;
    record.id = QStringLiteral("s1");
    record.name = QStringLiteral("Ayu");
    record.email = QStringLiteral("ayu@example.com");
    record.createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    record.sessionConfigLabel = QStringLiteral("Paket 5");
    record.frameName = QStringLiteral("Pink");
    record.basePaid = 35000;
    return record;
}

} // namespace

// The Sessions page's and detail sheet's words, tones and derived values.
class TestSessionTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When payment was skipped and nothing else was paid, the cell reads Skipped. Otherwise it
    // shows base plus extra prints in rupiah with dot thousands separators: 25000 + 30000 gives Rp
    // 55.000. A skipped session with 15000 in prints shows just Rp 15.000, and a free package
    // still shows Rp 0.
    void amountCell_data() {
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<qint64>("extra");
        QTest::addColumn<QString>("text");
        QTest::newRow("skipped, nothing paid") << true << qint64(0) << qint64(0) << "Skipped";
        QTest::newRow("skipped, extra prints paid")
            << true << qint64(0) << qint64(15000) << "Rp 15.000";
        QTest::newRow("paid") << false << qint64(25000) << qint64(0) << "Rp 25.000";
        QTest::newRow("paid with prints") << false << qint64(25000) << qint64(30000) << "Rp 55.000";
        QTest::newRow("free package") << false << qint64(0) << qint64(0) << "Rp 0";
    }

    void amountCell() {
        QFETCH(bool, skipped);
        QFETCH(qint64, base);
        QFETCH(qint64, extra);
        QFETCH(QString, text);
        SessionRecord record = session();
        record.paymentSkipped = skipped;
        record.basePaid = base;
        record.extraPrintPaid = extra;
        QCOMPARE(SessionTexts::amountText(record), text);
        // amountIsSkipped must be true exactly when the text is the Skipped word, so the two
        // helpers never disagree.
        QCOMPARE(SessionTexts::amountIsSkipped(record), text == "Skipped");
    }

    // Each session upload state maps to one label and one tone. pending reads Waiting, and none
    // reads No files rather than its enum name.
    void sessionBadges_data() {
        QTest::addColumn<SessionUploadState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<KilapoTone>("tone");
        QTest::newRow("failed") << SessionUploadState::failed << "Failed" << KilapoTone::Error;
        QTest::newRow("uploading")
            << SessionUploadState::uploading << "Uploading" << KilapoTone::Info;
        QTest::newRow("pending") << SessionUploadState::pending << "Waiting" << KilapoTone::Warning;
        QTest::newRow("uploaded") << SessionUploadState::uploaded << "Uploaded"
                                  << KilapoTone::Success;
        QTest::newRow("none") << SessionUploadState::none << "No files" << KilapoTone::Neutral;
    }

    void sessionBadges() {
        QFETCH(SessionUploadState, state);
        QFETCH(QString, label);
        QFETCH(KilapoTone, tone);
        QCOMPARE(SessionTexts::uploadStateLabel(state), label);
        QCOMPARE(SessionTexts::uploadStateTone(state), tone);
        // For a concrete state the filter menu reuses the badge label. Only the absent filter has
        // its own wording, checked in filterLabels.
        QCOMPARE(SessionTexts::uploadFilterLabel(state), label);
    }

    // Files have no none state, so this table has four rows against the session table's five, with
    // the same words and tones.
    void fileBadges_data() {
        QTest::addColumn<SessionFileRecord::UploadStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<KilapoTone>("tone");
        using Status = SessionFileRecord::UploadStatus;
        QTest::newRow("pending") << Status::pending << "Waiting" << KilapoTone::Warning;
        QTest::newRow("uploading") << Status::uploading << "Uploading" << KilapoTone::Info;
        QTest::newRow("uploaded") << Status::uploaded << "Uploaded" << KilapoTone::Success;
        QTest::newRow("failed") << Status::failed << "Failed" << KilapoTone::Error;
    }

    void fileBadges() {
        QFETCH(SessionFileRecord::UploadStatus, status);
        QFETCH(QString, label);
        QFETCH(KilapoTone, tone);
        QCOMPARE(SessionTexts::fileStatusLabel(status), label);
        QCOMPARE(SessionTexts::fileStatusTone(status), tone);
    }

    void filterLabels() {
        // An empty optional period means no period filter, shown as All time.
        QCOMPARE(SessionTexts::periodLabel(std::nullopt), "All time");
        QCOMPARE(SessionTexts::periodLabel(ReportPeriod::today), "Today");
        QCOMPARE(SessionTexts::periodLabel(ReportPeriod::week), "This week");
        QCOMPARE(SessionTexts::periodLabel(ReportPeriod::month), "This month");
        QCOMPARE(SessionTexts::uploadFilterLabel(std::nullopt), "Any status");
    }

    // pageCount is total divided by pageSize rounded up, but never below 1, so 0 sessions still
    // gives one page. rangeText runs from page*pageSize+1 to page*pageSize+shown with an en dash
    // between. For example, page 2 with size 10 and 5 shown gives 21–25 of 25, and page 1234 gives
    // 12341–12345. A zero total reads 0 sessions. Unlike amounts, these numbers are not grouped.
    void paging_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<QString>("range");
        QTest::newRow("no sessions")
            << qint64(0) << qint64(0) << qint64(10) << qint64(0) << qint64(1) << "0 sessions";
        QTest::newRow("exactly one page") << qint64(10) << qint64(0) << qint64(10) << qint64(10)
                                          << qint64(1) << "1\u201310 of 10";
        QTest::newRow("one more") << qint64(11) << qint64(1) << qint64(10) << qint64(1) << qint64(2)
                                  << "11\u201311 of 11";
        QTest::newRow("first of 25") << qint64(25) << qint64(0) << qint64(10) << qint64(10)
                                     << qint64(3) << "1\u201310 of 25";
        QTest::newRow("last of 25") << qint64(25) << qint64(2) << qint64(10) << qint64(5)
                                    << qint64(3) << "21\u201325 of 25";
        QTest::newRow("100 by 50") << qint64(100) << qint64(1) << qint64(50) << qint64(50)
                                   << qint64(2) << "51\u2013100 of 100";
        QTest::newRow("thousands ungrouped")
            << qint64(12345) << qint64(1234) << qint64(10) << qint64(5) << qint64(1235)
            << "12341\u201312345 of 12345";
    }

    void paging() {
        QFETCH(qint64, total);
        QFETCH(qint64, page);
        QFETCH(qint64, pageSize);
        QFETCH(qint64, shown);
        QFETCH(qint64, pages);
        QFETCH(QString, range);
        QCOMPARE(SessionTexts::pageCount(total, pageSize), pages);
        QCOMPARE(SessionTexts::rangeText(total, page, pageSize, shown), range);
    }

    // Only spaces and tabs count as blank. A lone line break still counts as search text, and
    // spaces around a word do not stop a search.
    void searchText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("line break") << "\n" << true;
        QTest::newRow("word") << "  ayu " << true;
    }

    void searchText() {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        QCOMPARE(SessionTexts::searchesText(text), searches);
    }

    // Each row lists the expected values for the seven fixed labels in order. An en dash stands
    // for a missing package or frame name, no extra prints or no rating. Extra prints read count,
    // middle dot, amount. Total adds base and prints: 35000 + 30000 gives Rp 65.000.
    void infoLines_data() {
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<qint64>("prints");
        QTest::addColumn<qint64>("printsPaid");
        QTest::addColumn<qint64>("rating");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QStringList>("values");
        // The time line is compared with formatLongDateTime's output for the sample's createdAt
        // rather than with a literal.
        const QString time = formatLongDateTime(session().createdAt);
        QTest::newRow("skipped without prints")
            << true << qint64(0) << qint64(0) << qint64(0) << qint64(0) << true
            << QStringList{time, "Paket 5", "Pink", "Skipped by admin", "\u2013", "Rp 0", "\u2013"};
        QTest::newRow("two prints, rated 4")
            << false << qint64(35000) << qint64(2) << qint64(30000) << qint64(4) << true
            << QStringList{time,        "Paket 5", "Pink", "Rp 35.000", "2 \u00B7 Rp 30.000",
                           "Rp 65.000", "4/5"};
        QTest::newRow("skipped with a print, no names")
            << true << qint64(0) << qint64(1) << qint64(15000) << qint64(5) << false
            << QStringList{
                   time,        "\u2013", "\u2013", "Skipped by admin", "1 \u00B7 Rp 15.000",
                   "Rp 15.000", "5/5"};
    }

    void infoLines() {
        QFETCH(bool, skipped);
        QFETCH(qint64, base);
        QFETCH(qint64, prints);
        QFETCH(qint64, printsPaid);
        QFETCH(qint64, rating);
        QFETCH(bool, named);
        QFETCH(QStringList, values);
        SessionRecord record = session();
        record.paymentSkipped = skipped;
        record.basePaid = base;
        record.extraPrintCount = prints;
        record.extraPrintPaid = printsPaid;
        // A zero rating in the table means the record keeps its rating unset.
        if (rating > 0)
            record.rating = rating;
        // Unnamed rows clear the optional package and frame names to reach the dash fallback.
        if (!named) {
            record.sessionConfigLabel.reset();
            record.frameName.reset();
        }
        const auto lines = SessionTexts::infoLines(record);
        QStringList labels;
        QStringList texts;
        for (const auto &line : lines) {
            labels.append(line.label);
            texts.append(line.value);
        }
        QCOMPARE(labels, (QStringList{"Time", "Package", "Frame", "Base payment", "Extra prints",
                                      "Total", "Rating"}));
        QCOMPARE(texts, values);
    }

    // The id is percent-encoded as a single path segment. Slash, question mark, hash, space and
    // percent are all escaped, so an id cannot add segments, a query or a fragment. An empty id, a
    // missing id, or the dot segments . and .. give no link, while dots inside a longer id are
    // kept.
    void driveFolderLink_data() {
        QTest::addColumn<OptionalText>("folderId");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain id") << OptionalText("1AbC_-x9")
                                  << "https://drive.google.com/drive/folders/1AbC_-x9";
        QTest::newRow("slash, query and fragment")
            << OptionalText("a/b?c#d") << "https://drive.google.com/drive/folders/a%2Fb%3Fc%23d";
        QTest::newRow("space and percent")
            << OptionalText("a b%") << "https://drive.google.com/drive/folders/a%20b%25";
        // A dot segment would lead the browser to another Drive page.
        QTest::newRow("parent segment") << OptionalText("..") << QString();
        QTest::newRow("current segment") << OptionalText(".") << QString();
        QTest::newRow("dots inside an id")
            << OptionalText("a..b") << "https://drive.google.com/drive/folders/a..b";
        QTest::newRow("empty id") << OptionalText("") << QString();
        QTest::newRow("no id") << OptionalText() << QString();
    }

    void driveFolderLink() {
        QFETCH(OptionalText, folderId);
        QFETCH(QString, url);
        const auto link = SessionTexts::driveFolderUrl(folderId);
        // An empty expected url stands for no link, so presence is checked against it before any
        // text.
        QCOMPARE(link.has_value(), !url.isEmpty());
        if (link) {
            // FullyEncoded is compared so the escapes themselves are checked. Scheme and host are
            // also checked on their own, apart from the full text.
            QCOMPARE(link->toString(QUrl::FullyEncoded), url);
            QCOMPARE(link->scheme(), "https");
            QCOMPARE(link->host(), "drive.google.com");
        }
    }

    // With no failed files the main button reads Done. Otherwise it offers a retry that names the
    // failed count.
    void primaryTitle_data() {
        QTest::addColumn<qint64>("failed");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << qint64(0) << "Done";
        QTest::newRow("one") << qint64(1) << "Retry 1 failed";
        QTest::newRow("two") << qint64(2) << "Retry 2 failed";
    }

    void primaryTitle() {
        QFETCH(qint64, failed);
        QFETCH(QString, title);
        QCOMPARE(SessionTexts::primaryTitle(failed), title);
    }

    // Only a lower-case .mp4 ending gives the film symbol. The match is case-sensitive and looks
    // at the final extension only, so .MP4 and .mp4.jpg both show as photos.
    void fileSymbol_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("mp4") << "live-photo.mp4"
                             << "film";
        QTest::newRow("MP4 in capitals") << "live-photo.MP4"
                                         << "photo";
        QTest::newRow("jpg") << "photo-1.jpg"
                             << "photo";
        QTest::newRow("mp4 inside") << "clip.mp4.jpg"
                                    << "photo";
    }

    void fileSymbol() {
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(SessionTexts::fileSymbol(name), symbol);
    }

    // The line shows the last error with its attempt count in brackets, as in "timeout (attempt
    // 1)". It appears only when the file is not uploaded and has an error recorded. A failed file
    // without an error, or an uploaded file, gives an empty line.
    void fileErrorLine_data() {
        QTest::addColumn<SessionFileRecord::UploadStatus>("status");
        QTest::addColumn<OptionalText>("lastError");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<QString>("line");
        using Status = SessionFileRecord::UploadStatus;
        QTest::newRow("failed with an error") << Status::failed << OptionalText("Drive said no")
                                              << qint64(3) << "Drive said no (attempt 3)";
        QTest::newRow("failed without an error")
            << Status::failed << OptionalText() << qint64(3) << QString();
        QTest::newRow("uploaded after an error")
            << Status::uploaded << OptionalText("timeout") << qint64(2) << QString();
        QTest::newRow("pending after an error")
            << Status::pending << OptionalText("timeout") << qint64(1) << "timeout (attempt 1)";
    }

    void fileErrorLine() {
        QFETCH(SessionFileRecord::UploadStatus, status);
        QFETCH(OptionalText, lastError);
        QFETCH(qint64, attempts);
        QFETCH(QString, line);
        SessionFileRecord file;
        file.uploadStatus = status;
        file.lastError = lastError;
        file.uploadAttempts = attempts;
        QCOMPARE(SessionTexts::fileErrorLine(file), line);
    }
};

QTEST_GUILESS_MAIN(TestSessionTexts)
#include "tst_SessionTexts.moc"
