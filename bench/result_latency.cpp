// result_latency [RUNS] [--clips]
//
// The time from a tap on "Sempurna" on the review screen to the customer's photos on the
// result screen, through the booth's real container, screens and services: the review saves,
// the customer stack pushes the result, its jobs start (the render competes for the same
// cores), and the preview decodes, scales and filters the photos. Ends at the first frame
// drawn after the photos reached the screen and the push came to rest. Prints one line per run
// and the median, in milliseconds:
//   run 1: 412 ms
//   median: 405 ms
//
// Run it as the booth would on a small machine, e.g. two cores under Xvfb:
//   xvfb-run -a -s "-screen 0 1366x1024x24" dbus-run-session -- \
//     env QT_QPA_PLATFORM=xcb taskset -c 0,1 ./result_latency 7
// Photos are 1920 × 1440 JPEGs (a 4:3 camera) in four slots. Without clips the result opens on
// the still frame, and the run ends when it shows the photos. With --clips each slot also has a
// 2 s live clip: the result opens on the live panel (its loader until the videos exist), the
// render also makes the videos, and the run ends when the photos are ready for "Foto".

#include "App/AppContainer.h"
#include "App/CustomerScreenFactory.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Result/ResultViewModel.h"
#include "Features/Review/ReviewViewModel.h"
#include "Platform/VirtualClock.h"
#include "Repositories/FrameRepository.h"
#include "Services/Camera/FakeCamera.h"
#include "support/MediaSession.h"
#include "support/QuickScene.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

constexpr int slotCount = 4;
const QSize photoSize(1920, 1440);
const QSize clipSize(640, 480);

const QByteArray flowQml = R"QML(
import QtQuick
import Kilapo.Features.SessionFlow
CustomerFlowView {}
)QML";

// A camera-like picture: a gradient with grain, so the JPEG is as costly to decode as a photo.
QImage photo(int slot) {
    QImage image(photoSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, photoSize.width(), photoSize.height());
    gradient.setColorAt(0, QColor::fromHsv(slot * 80 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((slot * 80 + 140) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(quint32(slot + 1));
    for (int i = 0; i < 40000; ++i) {
        painter.setPen(QColor::fromRgb(random.generate() | 0xff000000u));
        painter.drawPoint(random.bounded(photoSize.width()), random.bounded(photoSize.height()));
    }
    return image;
}

QString addFrame(const TestDatabase &db) {
    const QString category = Sql::newId();
    db.exec(QStringLiteral("INSERT INTO categories (id, name) VALUES ('%1', '%1')").arg(category));
    FrameDetail detail;
    detail.record = {Sql::newId(),
                     QStringLiteral("Ceria"),
                     category,
                     1200,
                     1800,
                     std::nullopt,
                     QDateTime::currentDateTimeUtc(),
                     QDateTime::currentDateTimeUtc()};
    const double height = 0.9 / slotCount;
    for (int i = 0; i < slotCount; ++i)
        detail.slots.push_back(
            {QUuid::createUuid(), {0.1, 0.05 + i * height, 0.8, height * 0.9, 0}, {}});
    FrameRepository frames(db.pool());
    if (!await(frames.saveWithSlots(detail)))
        qFatal("cannot save the frame");
    return detail.record.id;
}

void must(const DbResult<void> &result) {
    if (!result)
        qFatal("a session write failed: %s", qPrintable(result.error().message));
}

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == name && item->isVisible())
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// One customer at the review with their photos, then one tap on "Sempurna"; answers the
// milliseconds to the photos on the result screen.
qint64 measureOnce(bool withClips) {
    TestDatabase db;
    const SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Paket"));
    const QString frame = addFrame(db);
    AppEnvironment environment;
    environment.backendBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    environment.keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.bench"));
    environment.clock = std::make_shared<VirtualClock>();
    environment.camera = std::make_unique<FakeCamera>();
    AppContainer container(db.database(), std::move(environment));
    SessionFlowStore &store = *container.sessionFlow();

    CustomerScreenFactory factory(&container);
    QuickScene scene;
    QQuickItem *view = scene.load(
        flowQml,
        {{QStringLiteral("screens"), QVariant::fromValue(static_cast<QObject *>(&factory))}});
    if (!view)
        qFatal("%s", qPrintable(scene.errorString()));

    store.beginSession();
    store.submitUserInfo(QStringLiteral("Ayu"), QStringLiteral("ayu@example.com"));
    store.updateState([&](SessionState &state) { state.sessionConfig = package; });
    store.advance(SessionStep::duration);
    must(await(store.completePayment(QStringLiteral("TX-1"), package.basePrice, false)));
    must(await(store.selectFrame(frame, QStringLiteral("Ceria"))));
    const QString session = store.state()->id;
    for (int slot = 0; slot < slotCount; ++slot) {
        const QString path = container.files().rawPhotoPath(session, slot);
        QDir().mkpath(QFileInfo(path).path());
        if (!photo(slot).save(path, "JPEG", 92))
            qFatal("cannot write a photo");
        std::optional<QString> clip;
        if (withClips) {
            const QColor colour = QColor::fromHsv(slot * 80 % 360, 200, 220);
            clip = writeClip(container.files().liveClipPath(session, slot), clipSize, 48, 24,
                             [colour](int) { return solid(clipSize, colour); });
        }
        await(store.setPhoto(path, clip, slot));
    }
    store.advance(SessionStep::capture);

    // The review at rest with its previews, as the customer sees it before the tap.
    QQuickItem *finish = nullptr;
    ReviewViewModel *review = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                finish = findItem(view, QStringLiteral("finishButton"));
                QQuickItem *reviewView = findItem(view, QStringLiteral("reviewView"));
                review = reviewView ? qobject_cast<ReviewViewModel *>(
                                          reviewView->property("model").value<QObject *>())
                                    : nullptr;
                return finish && review && review->hasFrame() &&
                       review->photoImages().size() == slotCount;
            },
            30000))
        qFatal("the review did not show its photos: finish %d review %d frame %d photos %d",
               finish != nullptr, review != nullptr, review && review->hasFrame(),
               review ? int(review->photoImages().size()) : -1);
    QTest::qWait(1000);

    std::atomic<int> framesDrawn{0};
    QObject::connect(
        scene.window(), &QQuickWindow::frameSwapped, scene.window(),
        [&framesDrawn] { ++framesDrawn; }, Qt::DirectConnection);
    const QPoint tap = finish->mapToScene({finish->width() / 2, finish->height() / 2}).toPoint();
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, tap);

    // The photos are on the result screen, and the push has come to rest.
    int drawnWhenShown = -1;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (drawnWhenShown < 0) {
                QQuickItem *still = findItem(view, QStringLiteral("stillFrame"));
                QQuickItem *resultView = findItem(view, QStringLiteral("resultView"));
                auto *result = resultView ? qobject_cast<ResultViewModel *>(
                                                resultView->property("model").value<QObject *>())
                                          : nullptr;
                QQuickItem *stack = findItem(view, QStringLiteral("customerStack"));
                const bool resting = stack && !stack->property("busy").toBool();
                const bool onScreen = withClips || still;
                if (onScreen && result && result->photos().size() == slotCount && resting)
                    drawnWhenShown = framesDrawn;
                return false;
            }
            return framesDrawn > drawnWhenShown;
        },
        30000);
    const qint64 ms = elapsed.elapsed();
    if (!shown) {
        QQuickItem *resultView = findItem(view, QStringLiteral("resultView"));
        auto *result =
            resultView
                ? qobject_cast<ResultViewModel *>(resultView->property("model").value<QObject *>())
                : nullptr;
        qFatal("the result did not show the photos: step %d, result %d, photos %d, still %d, "
               "panel %d",
               store.path().isEmpty() ? -1 : ordinal(store.path().last()), result != nullptr,
               result ? int(result->photos().size()) : -1,
               findItem(view, QStringLiteral("stillFrame")) != nullptr,
               result ? int(result->panel()) : -1);
    }
    // Let the render's jobs end before the services go.
    QTest::qWait(200);
    auto *resultView = findItem(view, QStringLiteral("resultView"));
    auto *result =
        qobject_cast<ResultViewModel *>(resultView->property("model").value<QObject *>());
    const std::weak_ptr<const ResultSession> jobs = result->jobSession();
    store.reset();
    if (!QTest::qWaitFor([&] { return jobs.expired(); }, 120000))
        qFatal("the result's jobs did not end");
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QGuiApplication app(argc, argv);
    if (!KilapoFonts::load())
        qFatal("cannot load the fonts");
    const QStringList arguments = app.arguments();
    const bool withClips = arguments.contains(QStringLiteral("--clips"));
    const int runs = arguments.size() > 1 && arguments.at(1) != QLatin1String("--clips")
                         ? std::max(1, arguments.at(1).toInt())
                         : 5;
    std::vector<qint64> times;
    for (int run = 1; run <= runs; ++run) {
        times.push_back(measureOnce(withClips));
        std::printf("run %d: %lld ms\n", run, static_cast<long long>(times.back()));
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %lld ms\n", static_cast<long long>(times[times.size() / 2]));
    return 0;
}
