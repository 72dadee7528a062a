// KILAPO_TEST_NEEDS_WIDGETS: the chart (Qt Charts) draws only under a QApplication.
#include "Features/AdminDashboard/AdminDashboardViewModel.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace SessionRows;
using Period = AdminDashboardViewModel::Period;

namespace {
namespace Names = ObjectNames::AdminDashboard;

// A minimal QML document that only instantiates the view; the model is passed in as an initial
// property by DashboardScreen::open().
const QByteArray dashboardQml = R"QML(
import QtQuick
import Kilapo.Features.AdminDashboard
AdminDashboardView {}
)QML";

// Local date of the run with the given time. Hours of 0 and minutes up to 25 keep every session on
// the current date.
QDateTime today(int hour, int minute = 0) {
    return QDateTime(QDate::currentDate(), QTime(hour, minute));
}

// Members initialize in declaration order: the repository needs db's pool and the model needs the
// repository.
struct DashboardScreen {
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    AdminDashboardViewModel model{sessions};
    QuickScene scene;

    // Returns false when the QML fails to load, and callers then print scene.errorString().
    bool open() {
        return scene.load(dashboardQml, {{"model", QVariant::fromValue(&model)}}) != nullptr;
    }
    QString text(const char *name) const {
        return scene.find(QLatin1String(name))->property("text").toString();
    }
    // Returns an empty string when no item has that name, so a comparison fails instead of
    // dereferencing null.
    QString cardValue(const char *card) const {
        QQuickItem *item = scene.find(QLatin1String(card));
        return item ? item->property("value").toString() : QString();
    }
    // Adds six sessions paying 35000 + i*5000, that is 35000 to 60000, totalling 210000 + 5000*15
    // = 285000 ("Rp 285.000"). Even indexes (0, 2, 4) are completed a minute after starting with 3
    // + i%3 photos (3, 5, 4), and session 1 gets a frame.
    void addSessions() {
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QStringList names{"Ayu", "Budi", "Citra", "Dewi", "Eka", "Fajar"};
        // Early in the day, so each lands today wherever the test runs.
        for (int i = 0; i < names.size(); ++i) {
            const QString id =
                addSession(sessions, package, today(0, i * 5), names[i],
                           names[i].toLower() + QStringLiteral("@mail.test"), 35000 + i * 5000);
            if (i % 2 == 0)
                await(sessions.complete(id, 3 + i % 3, today(0, i * 5 + 1)));
            if (i == 1)
                await(sessions.setFrame(id, Sql::newId(), QStringLiteral("Retro Pop")));
        }
    }
};
} // namespace

class TestAdminDashboardView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new guard is created before each test and handed to QmlWarningGuard::finish after it.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void emptyDatabase() {
        DashboardScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        QCOMPARE(s.cardValue(Names::totalSessionsCard), QStringLiteral("0"));
        QCOMPARE(s.cardValue(Names::sessionsTodayCard), QStringLiteral("0"));
        QCOMPARE(s.cardValue(Names::totalRevenueCard), QStringLiteral("Rp 0"));
        // With no ratings, the average card shows an en dash rather than a number.
        QCOMPARE(s.cardValue(Names::averageRatingCard), QStringLiteral("–"));
        QCOMPARE(s.text(Names::periodTotals), QStringLiteral("0 sessions · Rp 0"));
        QTRY_COMPARE(s.text(Names::recentEmptyTitle), QStringLiteral("No sessions yet"));
        QVERIFY(s.scene.isShown(QLatin1String(Names::recentEmpty)));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::recentTable)));
        QVERIFY(!s.scene.isShown(QLatin1String(Names::dashboardError)));
        QObject *axis = s.scene.find(QLatin1String(Names::sessionsChart))
                            ->property("sessionsAxis")
                            .value<QObject *>();
        QVERIFY(axis);
        // Even with zero sessions, the chart's count axis is expected to end at 4.
        QCOMPARE(axis->property("max").toReal(), 4.0);
        QTest::qWait(300); // the bars' animation
        s.scene.grab(QStringLiteral("admin-dashboard-empty.png"));
    }

    void eachPeriod_data() {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("name");
        QTest::newRow("today") << Period::Today << QStringLiteral("today");
        QTest::newRow("week") << Period::Week << QStringLiteral("week");
        QTest::newRow("month") << Period::Month << QStringLiteral("month");
    }

    // Every session is dated today, so the totals and the five-row recent table are the same
    // whichever period is chosen.
    void eachPeriod() {
        QFETCH(Period, period);
        QFETCH(QString, name);
        DashboardScreen s;
        s.addSessions();
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        // Week is the period the model starts with, so only the other periods need a click. The
        // segment's name ends in the enum's integer value.
        if (period != Period::Week) {
            s.scene.click(QLatin1String(Names::periodSegmentPrefix) + QString::number(int(period)));
            QTRY_COMPARE(s.model.period(), ReportPeriod(int(period)));
        }
        QTRY_COMPARE(s.text(Names::periodTotals), QStringLiteral("6 sessions · Rp 285.000"));
        QCOMPARE(s.cardValue(Names::totalSessionsCard), QStringLiteral("6"));
        QVERIFY(s.scene.isShown(QLatin1String(Names::recentTable)));
        QCOMPARE(s.scene.find(QLatin1String(Names::recentTable))->property("rowCount").toInt(), 5);
        QTest::qWait(300);
        s.scene.grab(QStringLiteral("admin-dashboard-%1.png").arg(name));
    }

    void aFailedReadShowsTheErrorLine() {
        DashboardScreen s;
        s.addSessions();
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        // Renames the table after a successful load, so the refresh fails while the cards keep
        // their earlier "6".
        s.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO sessions_away"));
        s.scene.click(QLatin1String(Names::refreshButton));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::dashboardError)));
        QCOMPARE(s.scene.find(QLatin1String(Names::dashboardError))->property("text").toString(),
                 QStringLiteral("Couldn't read the sessions database."));
        QCOMPARE(s.cardValue(Names::totalSessionsCard), QStringLiteral("6"));
        QTest::qWait(300);
        s.scene.grab(QStringLiteral("admin-dashboard-error.png"));

        // Putting the table back and refreshing hides the error line again.
        s.db.exec(QStringLiteral("ALTER TABLE sessions_away RENAME TO sessions"));
        s.scene.click(QLatin1String(Names::refreshButton));
        QTRY_VERIFY(!s.scene.isShown(QLatin1String(Names::dashboardError)));
    }

    void viewAllAsksForTheSessionsPage() {
        DashboardScreen s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // Watches the page's own signal, so the button must forward the click to the page.
        QSignalSpy asks(s.scene.find(QLatin1String(Names::adminDashboard)),
                        SIGNAL(viewAllSessions()));
        s.scene.click(QLatin1String(Names::viewAllButton));
        QCOMPARE(asks.count(), 1);
    }

    // The figures are set in equal-width digits (the staff face's own are proportional): a
    // figure keeps its width as its digits change, and the table's amounts line up.
    void figuresKeepTheirWidth_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        // Each pair has the same number of characters, with 1s in one and wide digits in the
        // other. Equal widths therefore mean every digit takes the same advance.
        QTest::newRow("stat card") << QString::fromLatin1(Names::totalRevenueCard) << "value"
                                   << "Rp 111.111"
                                   << "Rp 808.000";
        QTest::newRow("totals line") << QString::fromLatin1(Names::periodTotals) << "text"
                                     << "11 sessions \u00B7 Rp 111.111"
                                     << "80 sessions \u00B7 Rp 800.000";
        QTest::newRow("paid cell") << QString::fromLatin1(Names::recentPaid) << "text"
                                   << "Rp 11.111"
                                   << "Rp 80.500";
        QTest::newRow("photos cell") << QString::fromLatin1(Names::recentPhotos) << "text"
                                     << "1"
                                     << "8";
    }

    void figuresKeepTheirWidth() {
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        DashboardScreen s;
        s.addSessions();
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::recentTable)));
        QQuickItem *holder = s.scene.find(name);
        QVERIFY(holder);
        // A card shows its value in the item inside it.
        QQuickItem *figure = property == QLatin1String("value")
                                 ? findVisual(holder, QStringLiteral("statValue"))
                                 : holder;
        QVERIFY(figure);
        holder->setProperty(qPrintable(property), narrow);
        // Renders the scene so that the implicitWidth read next reflects the text just set.
        s.scene.grab();
        const qreal narrowWidth = figure->implicitWidth();
        QVERIFY(narrowWidth > 0);
        holder->setProperty(qPrintable(property), wide);
        s.scene.grab();
        QCOMPARE(figure->property("text").toString(), wide);
        QCOMPARE(figure->implicitWidth(), narrowWidth);
    }

    void paidAmountsLineUp() {
        DashboardScreen s;
        s.addSessions();
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::recentTable)));
        s.scene.grab(QStringLiteral("admin-dashboard-figures.png"));
        QList<QQuickItem *> cells;
        // A breadth-first walk over the whole item tree, collecting every item named as a paid
        // cell.
        QList<QQuickItem *> pending{s.scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String(Names::recentPaid))
                cells << item;
            pending << item->childItems();
        }
        // Five rows of "Rp 40.000" to "Rp 60.000": as wide as each other, left edges level.
        QCOMPARE(cells.size(), 5);
        for (QQuickItem *cell : cells) {
            QCOMPARE(cell->implicitWidth(), cells.first()->implicitWidth());
            QCOMPARE(cell->mapToScene({0, 0}).x(), cells.first()->mapToScene({0, 0}).x());
        }
    }

    // In the admin shell the page is 1066 pt wide. Every row shows its time whole; a long name
    // and a long e-mail end in an ellipsis inside their columns, and no cell reaches into the
    // next one.
    void recentRowsKeepEachTextInItsColumn() {
        DashboardScreen s;
        const auto package = addPackage(s.db, QStringLiteral("Paket"));
        const QString longName = QStringLiteral("Maria Magdalena Kusumawardhani Setiabudi");
        const QString longEmail =
            QStringLiteral("maria.magdalena.kusumawardhani@perusahaan-contoh.co.id");
        for (int i = 0; i < 5; ++i) {
            const QString id = addSession(
                s.sessions, package, today(0, i * 5), i % 2 ? longName : QStringLiteral("Ayu"),
                i % 2 ? longEmail : QStringLiteral("ayu@mail.test"), i == 0 ? 12345678 : 35000);
            await(
                s.sessions.setFrame(id, Sql::newId(), QStringLiteral("Retro Pop Summer Edition")));
        }
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QQuickItem *page = s.scene.find(QLatin1String(Names::adminDashboard));
        page->setWidth(1066);
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::recentTable)));
        QTRY_COMPARE(s.scene.find(QLatin1String(Names::recentTable))->property("rowCount").toInt(),
                     5);
        s.scene.grab(QStringLiteral("admin-dashboard-recent-long-texts.png"));

        // Columns in their left-to-right order, which the overlap check walks pairwise.
        const QStringList order{Names::recentName, Names::recentEmail,  Names::recentFrame,
                                Names::recentPaid, Names::recentPhotos, Names::recentRating,
                                Names::recentTime};
        // Cells are grouped by name in walk order. The check treats the i-th cell of each column
        // as one row, relying on the walk meeting rows in the same order for every column.
        QHash<QString, QList<QQuickItem *>> cells;
        QList<QQuickItem *> pending{s.scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (order.contains(item->objectName()))
                cells[item->objectName()] << item;
            pending << item->childItems();
        }
        for (const QString &name : order)
            QCOMPARE(cells.value(name).size(), 5);
        // A truncated time would mean its column is too narrow for the whole value.
        for (QQuickItem *time : cells.value(Names::recentTime)) {
            QVERIFY2(!time->property("truncated").toBool(),
                     qPrintable(time->property("text").toString()));
            // Within its row: the row's divider stays below it.
            QVERIFY(time->height() <= 60);
        }
        int elided = 0;
        for (const char *name : {Names::recentName, Names::recentEmail}) {
            for (QQuickItem *cell : cells.value(QLatin1String(name)))
                elided += cell->property("truncated").toBool() ? 1 : 0;
        }
        QCOMPARE(elided, 4);
        // Left to right in each row, each cell ends before the next begins.
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column + 1 < order.size(); ++column) {
                QQuickItem *left = cells.value(order[column]).at(row);
                QQuickItem *right = cells.value(order[column + 1]).at(row);
                const double leftEnd = left->mapToScene({left->width(), 0}).x();
                const double rightStart = right->mapToScene({0, 0}).x();
                QVERIFY2(leftEnd <= rightStart,
                         qPrintable(QStringLiteral("%1 reaches into %2 in row %3")
                                        .arg(order[column], order[column + 1])
                                        .arg(row)));
            }
        }
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

// A full QTEST_MAIN, unlike the categories test, so the chart gets the application object it
// needs.
QTEST_MAIN(TestAdminDashboardView)
#include "tst_AdminDashboardView.moc"
