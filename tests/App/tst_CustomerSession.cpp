// KILAPO_TEST_NEEDS_DISPLAY: the customer screens draw their hills through a shader.
// KILAPO_TEST_RUN_SERIAL: brings up the on-screen keyboard, which serves the active window.
#include "support/BoothRig.h"
#include "support/BoothWindow.h"
#include "support/MediaProbe.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The booth turns the on-screen keyboard on before its application object exists.
void useOnScreenKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
}
Q_CONSTRUCTOR_FUNCTION(useOnScreenKeyboard)

namespace Names = ObjectNames;

const QString customerName = QStringLiteral("Ayu Lestari");
const QString customerEmail = QStringLiteral("ayu@example.com");
// Drive's web page of a folder, before the folder's id.
const QString driveFolderPage = QStringLiteral("https://drive.google.com/drive/folders/");

// The package screen lists packages by duration: the short one comes first.
BoothDataFolder::Package quickPackage() {
    BoothDataFolder::Package package;
    package.label = QStringLiteral("Kilat");
    package.durationSeconds = 20;
    package.basePrice = 20000;
    package.extraPhotoPrice = 10000;
    return package;
}
BoothDataFolder::Package fullPackage() {
    return BoothDataFolder::Package{};
}
constexpr int quickCard = 0;
constexpr int fullCard = 1;

// The share of the image's pixels close to the colour.
double shareOfColour(const QImage &image, QColor colour) {
    if (image.isNull())
        return 0;
    qint64 matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (closeColour(image.pixelColor(x, y), colour, 24))
                ++matching;
        }
    }
    return double(matching) / (double(image.width()) * double(image.height()));
}

QString name(const char *objectName) {
    return QLatin1String(objectName);
}

} // namespace

// Customers walk through the booth's real window by touch, on the real container over a
// seeded data folder, the keyring and local servers standing in for the backend and Drive.
// The walks run in order in one booth: each must leave it at standby for the next.
class TestCustomerSession : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BoothRig> m_rig;
    std::unique_ptr<BoothWindow> m_window;
    std::unique_ptr<QmlWarningGuard> m_guard;
    QString m_walk;
    int m_shots = 0;

    SessionFlowStore &store() const { return *m_rig->container->sessionFlow(); }
    BoothWindow &window() const { return *m_window; }

    // Saves the window as the walk's next step.
    QImage shot(const QString &step) {
        return window().shot(QStringLiteral("customer-session-%1-%2-%3.png")
                                 .arg(m_walk)
                                 .arg(++m_shots, 2, 10, QLatin1Char('0'))
                                 .arg(step));
    }

    // Moves the booth's clock on in small steps until `done` holds.
    bool advanceUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds step = 250ms) const {
        QElapsedTimer real;
        real.start();
        while (!done()) {
            if (real.elapsed() > BoothWindow::busyMachine)
                return false;
            m_rig->clock->advance(step);
            QTest::qWait(15);
        }
        return true;
    }

    [[nodiscard]] QQuickItem *screen(const char *objectName) const {
        return window().shown(name(objectName));
    }
    // The headline of the screen on top.
    [[nodiscard]] QString headline(const char *screenName) const {
        QQuickItem *item = window().shown(name(Names::DesignSystem::headline), screen(screenName));
        return item ? item->property("text").toString() : QString();
    }
    [[nodiscard]] bool standbyShown() const {
        return window().waitShown(name(Names::SessionFlow::standbyView)) &&
               store().path().isEmpty() && !store().state();
    }

    // No Drive folder for a session that made no files.
    [[nodiscard]] bool noDriveFolderFor(const QString &customer) const {
        for (const FakeDriveServer::Item &item : m_rig->drive.items()) {
            if (item.name.startsWith(customer))
                return false;
        }
        return true;
    }

    // Standby to the payment screen: a tap, name and e-mail typed, the package chosen.
    void walkToPayment(int packageCard) {
        QVERIFY(standbyShown());
        shot(QStringLiteral("standby"));
        QVERIFY(window().tap(name(Names::SessionFlow::standbyView)));

        QVERIFY(window().waitShown(name(Names::UserInfo::userInfoView)));
        QCOMPARE(headline(Names::UserInfo::userInfoView), QStringLiteral("Kenalan dulu yuk!"));
        QQuickItem *details = screen(Names::UserInfo::userInfoView);
        QVERIFY(window().tap(name(Names::UserInfo::nameField), details));
        QVERIFY(window().type(customerName));
        QVERIFY(window().tap(name(Names::UserInfo::emailField), details));
        QVERIFY(window().type(customerEmail));
        shot(QStringLiteral("details"));
        QVERIFY(window().tap(name(Names::UserInfo::continueButton), details));

        QVERIFY(window().waitShown(name(Names::Duration::durationView)));
        QVERIFY(store().state());
        QCOMPARE(store().state()->name, customerName);
        QCOMPARE(store().state()->email, customerEmail);
        QQuickItem *packages = screen(Names::Duration::durationView);
        QVERIFY(window().tap(Names::numbered(Names::Duration::packageCardPrefix, packageCard),
                             packages));
        shot(QStringLiteral("package"));
        QVERIFY(window().tap(name(Names::Duration::continueButton), packages));
        QVERIFY(window().waitShown(name(Names::Payment::paymentView)));
    }

    // Waits until `holder` is on screen and the window shows a QR code, then reads the codes
    // off the screen (none when time ran out).
    QStringList readQrCodesOnceShown(const char *holder, const QString &shotName) {
        QStringList codes;
        QTest::qWaitFor(
            [&] {
                if (!window().shown(name(holder)))
                    return false;
                codes = readQrCodes(window().window()->grabWindow());
                return !codes.isEmpty();
            },
            BoothWindow::busyMachine);
        shot(shotName);
        return codes;
    }

    // Waits for the payment's QR code and reads it off the screen.
    void readPaymentQr() {
        const QStringList codes =
            readQrCodesOnceShown(Names::Payment::qrPayment, QStringLiteral("payment-qr"));
        QVERIFY2(!codes.isEmpty(), "no QR code on the payment screen");
        QCOMPARE(codes, QStringList{BoothBackend::qrisText});
    }

    // Takes the photo of every slot, then "Cakepp".
    void captureEverySlot(int slots) {
        QVERIFY(window().waitShown(name(Names::Capture::captureView)));
        QQuickItem *capture = screen(Names::Capture::captureView);
        for (int slot = 0; slot < slots; ++slot) {
            // The shutter keeps its look through a shot, but takes the next one only after.
            QVERIFY(advanceUntil([&] {
                QQuickItem *shutter = window().shown(name(Names::Capture::shutterButton), capture);
                return shutter && shutter->isEnabled() &&
                       !shutter->property("isCapturing").toBool();
            }));
            QVERIFY(window().tap(name(Names::Capture::shutterButton), capture));
            QVERIFY(advanceUntil([&] { return store().state()->photos.size() > slot; }));
            shot(QStringLiteral("capture-slot-%1").arg(slot + 1));
        }
        QVERIFY(advanceUntil([&] {
            QQuickItem *button = window().shown(name(Names::Capture::continueButton), capture);
            return button && button->isEnabled() &&
                   window().shown(name(Names::Capture::retakeChips), capture);
        }));
        shot(QStringLiteral("capture-done"));
        QVERIFY(window().tap(name(Names::Capture::continueButton), capture));
    }

    // Whether the filter's card comes to rest in the middle of the carousel.
    bool carouselSettlesOn(const QString &filterId) const {
        QQuickItem *carousel = window().shown(name(Names::Review::filterCarousel));
        return carousel &&
               QTest::qWaitFor(
                   [&] {
                       QQuickItem *card = window().shown(
                           QLatin1String(Names::Review::filterCardPrefix) + filterId, carousel);
                       if (!card)
                           return false;
                       const qreal middle =
                           carousel->mapRectToScene(carousel->boundingRect()).center().x();
                       const qreal cardMiddle =
                           card->mapRectToScene(card->boundingRect()).center().x();
                       return qAbs(middle - cardMiddle) < 1;
                   },
                   BoothWindow::busyMachine);
    }

    // Swipes the filter carousel card by card, tapping each next one, up to `filterId`.
    void chooseFilter(const QStringList &ids, const QString &filterId) {
        QQuickItem *review = screen(Names::Review::reviewView);
        for (const QString &id : ids) {
            QVERIFY(window().tap(QLatin1String(Names::Review::filterCardPrefix) + id, review));
            QTRY_COMPARE_WITH_TIMEOUT(store().state()->filterId.value_or(QString()), id,
                                      BoothWindow::busyMachine);
            if (id == filterId)
                return;
        }
        QFAIL("the filter is not in the carousel");
    }

    // Waits for the Drive link's QR code on the result screen and reads it off the screen.
    void readResultLink(QString &link) {
        const QStringList codes =
            readQrCodesOnceShown(Names::Result::qrImage, QStringLiteral("result-link"));
        QVERIFY2(!codes.isEmpty(), "no QR code on the result screen");
        QCOMPARE(codes.size(), 1);
        link = codes.first();
        QVERIFY2(link.startsWith(driveFolderPage), qPrintable(link));
    }

    // The looping live photo once the videos are made, then the still frame.
    void showBothModes() {
        QQuickItem *result = screen(Names::Result::resultView);
        QVERIFY(window().waitShown(name(Names::Result::liveVideo), result));
        // The video plays: the frame's overlay colour fills part of the live panel.
        QQuickItem *live = window().shown(name(Names::Result::livePanel), result);
        QVERIFY(live);
        const QRect panel = BoothWindow::visibleRect(live).toAlignedRect();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return shareOfColour(window().window()->grabWindow().copy(panel),
                                     BoothDataFolder::overlayColour) > 0.05;
            },
            BoothWindow::busyMachine));
        shot(QStringLiteral("result-live"));
        QQuickItem *modes = window().shown(name(Names::Result::modeSwitch), result);
        QVERIFY(modes);
        QVERIFY(window().tap(name(Names::Result::photoSegment), modes));
        QVERIFY(window().waitShown(name(Names::Result::stillFrame), result));
        QVERIFY(!window().shown(name(Names::Result::liveVideo), result));
        shot(QStringLiteral("result-photo"));
    }

    // Width, height and format as ImageMagick's `identify` reads the file.
    static QString identify(const QString &path) {
        QProcess process;
        process.start(QStringLiteral("identify"),
                      {QStringLiteral("-format"), QStringLiteral("%w %h %m"), path});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    void checkRenderedFiles(const QDir &folder) {
        const QSize size = BoothDataFolder::frameSize;
        QCOMPARE(identify(folder.filePath(QStringLiteral("frame-composite.jpg"))),
                 QStringLiteral("%1 %2 JPEG").arg(size.width()).arg(size.height()));
        for (int n = 1; n <= 2; ++n) {
            const QString photo = identify(folder.filePath(QStringLiteral("photo-%1.jpg").arg(n)));
            QVERIFY2(photo.endsWith(QLatin1String(" JPEG")), qPrintable(photo));
        }
        // The slideshow shows each of the two photos a second, three times over; the live
        // photo lasts as long as one clip.
        const QList<std::pair<QString, double>> videos{{QStringLiteral("slideshow.mp4"), 6.0},
                                                       {QStringLiteral("live-photo.mp4"), 3.0}};
        for (const auto &[file, seconds] : videos) {
            const MediaProbe video = probeMedia(folder.filePath(file));
            QVERIFY2(video.ok, qPrintable(file + QLatin1Char(' ') + video.error));
            QCOMPARE(video.codec, QStringLiteral("h264"));
            QVERIFY2(qAbs(video.duration - seconds) < 0.2,
                     qPrintable(file + QLatin1Char(' ') + QString::number(video.duration)));
        }
    }

    // Every file of the session went into one folder under "Kilapo", shared by link, byte for
    // byte, and the link on screen is that folder's page.
    void checkDrive(const QString &sessionId, const QString &link) {
        const QString notUploaded =
            QStringLiteral("SELECT COUNT(*) FROM session_files WHERE session_id = '%1' AND "
                           "upload_status <> 'uploaded'")
                .arg(sessionId);
        QVERIFY(advanceUntil([&] { return m_rig->count(notUploaded) == 0; }));
        const QStringList expectedFiles{
            QStringLiteral("frame-composite.jpg"), QStringLiteral("photo-1.jpg"),
            QStringLiteral("photo-2.jpg"),         QStringLiteral("slideshow.mp4"),
            QStringLiteral("live-photo-1.mp4"),    QStringLiteral("live-photo-2.mp4"),
            QStringLiteral("live-photo.mp4")};
        QCOMPARE(m_rig->count(QStringLiteral("SELECT COUNT(*) FROM session_files WHERE "
                                             "session_id = '%1'")
                                  .arg(sessionId)),
                 qint64(expectedFiles.size()));

        const QList<FakeDriveServer::Item> roots =
            m_rig->drive.itemsNamed(QStringLiteral("Kilapo"));
        QCOMPARE(roots.size(), 1);
        QVERIFY(roots.first().isFolder());
        QCOMPARE(roots.first().parents, QStringList{QStringLiteral("root")});

        QDateTime created =
            QDateTime::fromString(m_rig->sessionColumn(sessionId, QStringLiteral("created_at")),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        created.setTimeZone(QTimeZone::utc());
        const QString folderName =
            customerName + QStringLiteral(" - ") +
            QLocale::c().toString(created.toLocalTime(), QStringLiteral("HH:mm dd-MM-yyyy"));
        const QList<FakeDriveServer::Item> folders = m_rig->drive.itemsNamed(folderName);
        QCOMPARE(folders.size(), 1);
        const FakeDriveServer::Item &folder = folders.first();
        QVERIFY(folder.isFolder());
        QCOMPARE(folder.parents, QStringList{roots.first().id});
        QVERIFY(folder.permissions.contains(
            FakeDriveServer::Permission{QStringLiteral("reader"), QStringLiteral("anyone")}));
        QCOMPARE(link, driveFolderPage + folder.id);
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("drive_folder_id")), folder.id);

        const QList<FakeDriveServer::Item> uploaded = m_rig->drive.childrenOf(folder.id);
        QCOMPARE(uploaded.size(), expectedFiles.size());
        const QDir local(m_rig->data.root() + QStringLiteral("/sessions/") + sessionId);
        for (const QString &file : expectedFiles) {
            QFile original(local.filePath(file));
            QVERIFY2(original.open(QIODevice::ReadOnly), qPrintable(file));
            const auto match = std::find_if(uploaded.begin(), uploaded.end(),
                                            [&](const auto &item) { return item.name == file; });
            QVERIFY2(match != uploaded.end(), qPrintable(file));
            QVERIFY2(match->content == original.readAll(), qPrintable(file));
        }
    }

    // One e-mail: to the customer, the package and what was paid when the link was ready,
    // with the booth's key and the link on screen.
    void checkEmail(const QString &link) {
        const auto emails = m_rig->backend.requests(BoothBackend::emailPath);
        QCOMPARE(emails.size(), 1);
        const auto &email = emails.first();
        QCOMPARE(email.header("Authorization"),
                 QByteArray("Bearer ") + BoothRig::credentials.accessKey.toUtf8());
        const QJsonObject body = email.json();
        QCOMPARE(body.value(QStringLiteral("deviceId")).toString(), BoothRig::credentials.deviceId);
        QCOMPARE(body.value(QStringLiteral("to")).toArray(), QJsonArray{customerEmail});
        QCOMPARE(body.value(QStringLiteral("customerName")).toString(), customerName);
        QCOMPARE(body.value(QStringLiteral("packageName")).toString(),
                 QStringLiteral("Paket Ceria"));
        QCOMPARE(body.value(QStringLiteral("amount")).toInteger(), 35000);
        QCOMPARE(body.value(QStringLiteral("photoUrl")).toString(), link);
    }

private Q_SLOTS:
    void initTestCase() {
        for (const char *tool : {"zbarimg", "ffprobe"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
        m_rig = std::make_unique<BoothRig>(
            std::vector<BoothDataFolder::Package>{quickPackage(), fullPackage()});
        m_guard = std::make_unique<QmlWarningGuard>();
        m_window = std::make_unique<BoothWindow>(m_rig->container.get(), &m_rig->scenePhase);
        QVERIFY(m_window->open());
        QVERIFY(standbyShown());
        QmlWarningGuard::finish(m_guard);
    }

    void init() {
        m_guard = std::make_unique<QmlWarningGuard>();
        m_shots = 0;
        m_rig->backend.clearRequests();
        m_rig->backend.setPaymentStatus(QStringLiteral("pending"));
    }

    void cleanup() {
        // A walk that failed half way must not leave its session to the next one.
        if (!store().path().isEmpty())
            store().reset();
        QmlWarningGuard::finish(m_guard);
    }

    void cleanupTestCase() {
        m_window.reset();
        m_rig.reset();
    }

    // A customer pays for a short package, then lets the time run out before choosing a
    // frame: the booth offers only a fresh start.
    void timeUpBeforeAFrameReturnsToStandby() {
        m_walk = QStringLiteral("time-up");
        walkToPayment(quickCard);
        if (QTest::currentTestFailed())
            return;
        readPaymentQr();
        if (QTest::currentTestFailed())
            return;
        const QString sessionId = store().state()->id;

        m_rig->backend.setPaymentStatus(QStringLiteral("paid"));
        QVERIFY(advanceUntil(
            [&] { return window().shown(name(Names::FrameSelection::frameSelectionView)); }));
        shot(QStringLiteral("frame"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("base_paid")),
                 QStringLiteral("20000"));

        QVERIFY(advanceUntil([&] {
            return window().shown(name(Names::FrameSelection::frameTimeUpState)) != nullptr;
        }));
        QVERIFY(store().isTimeUp());
        QQuickItem *timeUp = screen(Names::FrameSelection::frameTimeUpState);
        QQuickItem *restart = window().shown(name(Names::SessionFlow::restartButton), timeUp);
        QVERIFY(restart);
        QVERIFY(window().texts(restart).contains(QStringLiteral("Mulai dari awal")));
        shot(QStringLiteral("time-up"));
        QVERIFY(window().tap(name(Names::SessionFlow::restartButton), timeUp));

        QVERIFY(standbyShown());
        shot(QStringLiteral("standby-again"));
        // Paid, without frame or rating; nothing was made for it and no e-mail went out.
        QCOMPARE(m_rig->count(QStringLiteral("SELECT COUNT(*) FROM sessions")), 1);
        QCOMPARE(m_rig->count(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE id = '%1' AND "
                                             "frame_id IS NULL AND rating IS NULL AND "
                                             "payment_skipped = 0")
                                  .arg(sessionId)),
                 1);
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("session_config_label")),
                 QStringLiteral("Kilat"));
        QVERIFY(!QFileInfo::exists(m_rig->data.root() + QStringLiteral("/sessions/") + sessionId));
        QVERIFY(noDriveFolderFor(customerName));
        QVERIFY(m_rig->backend.requests(BoothBackend::emailPath).isEmpty());
    }

    // The backend reports the payment as failed: the failure panel's restart goes back to
    // standby and nothing of the session is stored.
    void failedPaymentReturnsToStandby() {
        m_walk = QStringLiteral("payment-failed");
        const qint64 rowsBefore = m_rig->count(QStringLiteral("SELECT COUNT(*) FROM sessions"));
        walkToPayment(fullCard);
        if (QTest::currentTestFailed())
            return;
        readPaymentQr();
        if (QTest::currentTestFailed())
            return;
        const QString sessionId = store().state()->id;

        m_rig->backend.setPaymentStatus(QStringLiteral("failed"));
        QQuickItem *payment = screen(Names::Payment::paymentView);
        QVERIFY(advanceUntil([&] {
            return window().shown(name(Names::SessionFlow::customerFailureView), payment) !=
                   nullptr;
        }));
        QCOMPARE(headline(Names::Payment::paymentView), QStringLiteral("Pembayaran gagal"));
        QVERIFY(window().texts(payment).contains(
            QStringLiteral("Pembayaranmu tidak berhasil. Coba lagi atau mulai dari awal.")));
        shot(QStringLiteral("payment-failed"));
        QVERIFY(window().tap(name(Names::SessionFlow::restartButton), payment));

        QVERIFY(standbyShown());
        shot(QStringLiteral("standby-again"));
        QCOMPARE(m_rig->count(QStringLiteral("SELECT COUNT(*) FROM sessions")), rowsBefore);
        QCOMPARE(
            m_rig->count(
                QStringLiteral("SELECT COUNT(*) FROM sessions WHERE id = '%1'").arg(sessionId)),
            0);
        QVERIFY(!QFileInfo::exists(m_rig->data.root() + QStringLiteral("/sessions/") + sessionId));
        QVERIFY(noDriveFolderFor(customerName));
        QVERIFY(m_rig->backend.requests(BoothBackend::emailPath).isEmpty());
    }

    // The whole session by touch: details, package, a payment that is pending and then
    // paid, the frame, both slots, the review with a filter and without mirroring, the result
    // with its link in both faces, one paid extra print, then none, four stars. The customer
    // gets the files, the shared Drive folder and one e-mail; the row holds what happened.
    void fullSessionByTouch() {
        m_walk = QStringLiteral("full");
        walkToPayment(fullCard);
        if (QTest::currentTestFailed())
            return;
        readPaymentQr();
        if (QTest::currentTestFailed())
            return;
        const QString sessionId = store().state()->id;

        // The booth asked with its own identity, for the package's price.
        const auto pays = m_rig->backend.requests(BoothBackend::payPath);
        QCOMPARE(pays.size(), 1);
        QCOMPARE(pays.first().header("Authorization"),
                 QByteArray("Bearer ") + BoothRig::credentials.accessKey.toUtf8());
        QCOMPARE(pays.first()
                     .json()
                     .value(QStringLiteral("metadata"))
                     .toObject()
                     .value(QStringLiteral("deviceId"))
                     .toString(),
                 BoothRig::credentials.deviceId);
        QCOMPARE(pays.first().json().value(QStringLiteral("amount")).toInteger(), 35000);

        // Still pending at the first status check: the QR code stays.
        QVERIFY(advanceUntil(
            [&] { return !m_rig->backend.requests(BoothBackend::checkPath).isEmpty(); }));
        QVERIFY(window().shown(name(Names::Payment::qrPayment)));
        QVERIFY(!window().shown(name(Names::FrameSelection::frameSelectionView)));
        m_rig->backend.setPaymentStatus(QStringLiteral("paid"));
        QVERIFY(advanceUntil([&] {
            return window().shown(name(Names::FrameSelection::frameSelectionView)) != nullptr;
        }));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("base_paid")),
                 QStringLiteral("35000"));

        QQuickItem *frames = screen(Names::FrameSelection::frameSelectionView);
        QVERIFY(window().tap(Names::numbered(Names::FrameSelection::frameItemPrefix, 0), frames));
        shot(QStringLiteral("frame"));
        QVERIFY(window().tap(name(Names::FrameSelection::continueButton), frames));

        captureEverySlot(2);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(window().waitShown(name(Names::Review::reviewView)));
        shot(QStringLiteral("review"));
        chooseFilter({QStringLiteral("grayscale"), QStringLiteral("sepia"),
                      QStringLiteral("invert"), QStringLiteral("saturate"), QStringLiteral("warm"),
                      QStringLiteral("cool"), QStringLiteral("vintage")},
                     QStringLiteral("vintage"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(store().state()->mirrored);
        QQuickItem *review = screen(Names::Review::reviewView);
        QVERIFY(window().tap(name(Names::Review::mirrorSwitch), review));
        QTRY_VERIFY(!store().state()->mirrored);
        QVERIFY(carouselSettlesOn(QStringLiteral("vintage")));
        // The switch's knob slides over a moment.
        QTest::qWait(300);
        shot(QStringLiteral("review-vintage"));
        QVERIFY(window().tap(name(Names::Review::finishButton), review));

        QVERIFY(window().waitShown(name(Names::Result::resultView)));
        QString link;
        readResultLink(link);
        if (QTest::currentTestFailed())
            return;
        showBothModes();
        if (QTest::currentTestFailed())
            return;
        // The e-mail goes out once the link is ready, with what was paid until then.
        QVERIFY(QTest::qWaitFor(
            [&] { return !m_rig->backend.requests(BoothBackend::emailPath).isEmpty(); },
            BoothWindow::busyMachine));

        // "Cetak foto": one extra print, paid.
        QQuickItem *result = screen(Names::Result::resultView);
        QVERIFY(window().tap(name(Names::Result::printButton), result));
        QVERIFY(window().waitShown(name(Names::ExtraPrint::extraPrintView)));
        shot(QStringLiteral("extra-print-ask"));
        QVERIFY(window().tap(name(Names::ExtraPrint::acceptExtraPrintButton)));
        QVERIFY(window().waitShown(name(Names::ExtraPrint::countDialog)));
        QQuickItem *stepper = window().shown(name(Names::ExtraPrint::extraPrintStepper));
        QVERIFY(stepper);
        QVERIFY(window().tap(name(Names::DesignSystem::increaseButton), stepper));
        QTRY_COMPARE(stepper->property("value").toInt(), 1);
        shot(QStringLiteral("extra-print-count"));
        QVERIFY(window().tap(name(Names::ExtraPrint::submitCountButton)));
        QVERIFY(window().waitShown(name(Names::Payment::paymentView)));
        readPaymentQr();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_rig->backend.requests(BoothBackend::payPath).size(), 2);
        QCOMPARE(m_rig->backend.requests(BoothBackend::payPath)
                     .last()
                     .json()
                     .value(QStringLiteral("amount"))
                     .toInteger(),
                 15000);
        QVERIFY(advanceUntil([&] { return window().shown(name(Names::Result::resultView)); }));
        shot(QStringLiteral("result-again"));

        // "Cetak foto" again, declined this time.
        QVERIFY(window().tap(name(Names::Result::printButton), screen(Names::Result::resultView)));
        QVERIFY(window().waitShown(name(Names::ExtraPrint::extraPrintView)));
        QVERIFY(window().tap(name(Names::ExtraPrint::declineExtraPrintButton)));

        // Four stars, "Kirim", and after the thanks the booth waits for the next customer.
        QVERIFY(window().waitShown(name(Names::Rating::ratingView)));
        QQuickItem *rating = screen(Names::Rating::ratingView);
        QVERIFY(window().tap(Names::numbered(Names::Rating::starPrefix, 4), rating));
        shot(QStringLiteral("rating"));
        QVERIFY(window().tap(name(Names::Rating::submitRatingButton), rating));
        QVERIFY(QTest::qWaitFor(
            [&] { return window().texts(rating).contains(QStringLiteral("Terima kasih!")); },
            BoothWindow::busyMachine));
        shot(QStringLiteral("rating-thanks"));
        QVERIFY(
            advanceUntil([&] { return window().shown(name(Names::SessionFlow::standbyView)); }));
        QVERIFY(standbyShown());
        shot(QStringLiteral("standby-again"));

        // The row holds what the customer chose.
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("frame_id")),
                 m_rig->data.frameId());
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("frame_name")),
                 BoothDataFolder::frameName);
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("filter_id")),
                 QStringLiteral("vintage"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("mirrored")), QStringLiteral("0"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("session_config_label")),
                 QStringLiteral("Paket Ceria"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("base_paid")),
                 QStringLiteral("35000"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("extra_print_count")),
                 QStringLiteral("1"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("extra_print_paid")),
                 QStringLiteral("15000"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("payment_skipped")),
                 QStringLiteral("0"));
        QCOMPARE(m_rig->sessionColumn(sessionId, QStringLiteral("rating")), QStringLiteral("4"));
        QVERIFY(!m_rig->sessionColumn(sessionId, QStringLiteral("completed_at")).isEmpty());

        // The camera's stills and clips, one of each per slot.
        const QDir folder(m_rig->data.root() + QStringLiteral("/sessions/") + sessionId);
        for (int n = 1; n <= 2; ++n) {
            const QString photo = folder.filePath(QStringLiteral("raw-photo-%1.jpg").arg(n));
            QVERIFY2(!QImage(photo).isNull(), qPrintable(photo));
            const MediaProbe clip =
                probeMedia(folder.filePath(QStringLiteral("live-photo-%1.mp4").arg(n)));
            QVERIFY2(clip.ok, qPrintable(clip.error));
            QCOMPARE(clip.codec, QStringLiteral("h264"));
        }

        checkRenderedFiles(folder);
        checkDrive(sessionId, link);
        checkEmail(link);
    }
};

QTEST_MAIN(TestCustomerSession)
#include "tst_CustomerSession.moc"
