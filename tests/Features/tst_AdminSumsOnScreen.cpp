// KILAPO_TEST_NEEDS_WIDGETS: the shell opens on the dashboard, whose chart needs a
// QApplication.
#include "App/AppContainer.h"
#include "Features/AdminShell/AdminSection.h"
#include "support/AdminShellScene.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QFont>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace SessionRows;
using AdminShellScene::rowName;

namespace {
namespace Dashboard = ObjectNames::AdminDashboard;
namespace Sessions = ObjectNames::AdminSessions;
namespace Shell = ObjectNames::AdminShell;

// Where a sum is shown to staff.
enum class Place { revenueCard, recentRow, sessionsRow };

// The smallest size a sum is drawn at in each place: the card's figure shrinks to the staff
// pages' 16-pixel body text, the tables' cells to their 12-pixel small text.
int floorOf(Place place) {
    return place == Place::revenueCard ? 16 : 12;
}

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Where a text item paints its glyphs: its content box, placed by its alignment.
QRectF paintedRect(const QQuickItem *text) {
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int alignment = text->property("horizontalAlignment").toInt();
    qreal x = 0;
    if (alignment & Qt::AlignHCenter)
        x = (text->width() - width) / 2;
    else if (alignment & Qt::AlignRight)
        x = text->width() - width;
    return text->mapRectToScene(QRectF(x, 0, width, height));
}

// The size a text item's glyphs reach the screen at: its font's, times any scale above it.
qreal drawnPixelSize(const QQuickItem *text) {
    const QFont font = text->property("font").value<QFont>();
    const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    return size * text->mapRectToScene(QRectF(0, 0, 1, 1)).height();
}

// The visible text items under `figure`, in reading order: line by line, left to right.
QList<QQuickItem *> textsIn(QQuickItem *figure) {
    QList<QQuickItem *> texts;
    QList<QQuickItem *> pending{figure};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickText"))
            texts << item;
        pending << item->childItems();
    }
    std::sort(texts.begin(), texts.end(), [](const QQuickItem *a, const QQuickItem *b) {
        const QPointF pa = a->mapToScene({0, 0});
        const QPointF pb = b->mapToScene({0, 0});
        if (qAbs(pa.y() - pb.y()) > 1)
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    return texts;
}

// The nearest ancestor of `item` whose objectName starts with `prefix`.
QQuickItem *ancestorNamed(QQuickItem *item, const QString &prefix) {
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->objectName().startsWith(prefix))
            return up;
    }
    return nullptr;
}

bool encloses(const QRectF &outer, const QRectF &inner) {
    constexpr qreal rounding = 0.5;
    return inner.left() >= outer.left() - rounding && inner.right() <= outer.right() + rounding &&
           inner.top() >= outer.top() - rounding && inner.bottom() <= outer.bottom() + rounding;
}

QString describe(const QRectF &r) {
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

// The whole admin shell over a real container, with one session that paid `amount`.
struct ShellWithOneSum {
    TestDatabase db;
    AppContainer container{db.database(), AdminShellScene::environment()};
    QuickScene scene;
    QString sessionId;

    explicit ShellWithOneSum(qint64 amount) {
        const auto package = addPackage(db, QStringLiteral("Paket"));
        sessionId =
            addSession(container.sessions(), package, QDateTime(QDate::currentDate(), QTime(0, 5)),
                       QStringLiteral("Ayu"), QStringLiteral("ayu@mail.test"), amount);
    }
    bool open() {
        return scene.load(AdminShellScene::qml, {{"container", QVariant::fromValue(&container)}}) !=
               nullptr;
    }
    QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
};

} // namespace

class TestAdminSumsOnScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // Any sum a booth can take, up to the 64-bit end, is shown whole and readable in the
    // "Total revenue" card, a "Recent sessions" row and a row of the Sessions page, in the
    // shell at 1366 x 1024: every character drawn, none cut, elided or shrunk below the
    // place's floor, all inside the figure's box, and the box inside its card or column.
    void everySumShowsWholeInItsPlace_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("expected");
        const struct {
            const char *name;
            qint64 amount;
            const char *text;
        } sums[] = {
            {"35 million", 35'000'000, "Rp 35.000.000"},
            {"1.2 billion", 1'234'567'890, "Rp 1.234.567.890"},
            {"64-bit end", std::numeric_limits<qint64>::max(), "Rp 9.223.372.036.854.775.807"},
        };
        const struct {
            const char *name;
            Place place;
        } places[] = {
            {"revenue card", Place::revenueCard},
            {"recent row", Place::recentRow},
            {"sessions row", Place::sessionsRow},
        };
        for (const auto &place : places) {
            for (const auto &sum : sums) {
                QTest::addRow("%s, %s", place.name, sum.name)
                    << place.place << sum.amount << QString::fromUtf8(sum.text);
            }
        }
    }

    void everySumShowsWholeInItsPlace() {
        QFETCH(Place, place);
        QFETCH(qint64, amount);
        QFETCH(QString, expected);
        ShellWithOneSum s(amount);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));

        const QString amountName = QLatin1String(Sessions::sessionAmountPrefix) + s.sessionId;
        // The figure of this place, found anew each time: the dashboard makes its cards again
        // whenever one of their figures changes.
        const auto findFigure = [&]() -> QQuickItem * {
            switch (place) {
            case Place::revenueCard: {
                QQuickItem *card = s.find(QLatin1String(Dashboard::totalRevenueCard));
                return card ? findVisual(card, QLatin1String(Shell::statValue)) : nullptr;
            }
            case Place::recentRow:
                return s.find(QLatin1String(Dashboard::recentPaid));
            case Place::sessionsRow:
                return s.find(amountName);
            }
            return nullptr;
        };
        const auto shownText = [&] {
            QQuickItem *figure = findFigure();
            return figure ? figure->property("text").toString() : QString();
        };
        if (place == Place::sessionsRow)
            s.scene.click(rowName(AdminSection::Sessions));
        QTRY_COMPARE(shownText(), expected);
        s.scene.grab();
        QTest::qWait(250); // the chart's bars settle
        const QString shot = QStringLiteral("admin-sums-%1.png")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()))
                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        s.scene.grab(shot);

        QQuickItem *figure = findFigure();
        QVERIFY(figure);
        // The area the figure must keep to: its card's inside left of the symbol's tile, or
        // its column (the cell's host) within its row.
        QRectF area;
        if (place == Place::revenueCard) {
            QQuickItem *card = s.find(QLatin1String(Dashboard::totalRevenueCard));
            QQuickItem *symbol = findVisual(card, QLatin1String(Shell::statSymbol));
            QVERIFY(symbol);
            const QRectF inside = sceneRect(card).adjusted(24, 24, -24, -24);
            const qreal tileLeft = sceneRect(symbol->parentItem()).left();
            area = QRectF(inside.left(), inside.top(), tileLeft - inside.left(), inside.height());
        } else {
            const QRectF column = sceneRect(figure->parentItem());
            QQuickItem *row = ancestorNamed(figure, QStringLiteral("tableRow"));
            QVERIFY(row);
            const QRectF rowRect = sceneRect(row);
            area = QRectF(column.left(), rowRect.top(), column.width(), rowRect.height());
        }
        const QRectF box = sceneRect(figure);
        QVERIFY2(encloses(area, box),
                 qPrintable(QStringLiteral("box %1 leaves %2").arg(describe(box), describe(area))));
        const QList<QQuickItem *> texts = textsIn(figure);
        QVERIFY(!texts.isEmpty());
        QString shown;
        const QRectF window(QPointF(0, 0), s.scene.window()->size());
        for (QQuickItem *text : texts) {
            const QString part = text->property("text").toString();
            shown += part;
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(part));
            const QRectF painted = paintedRect(text);
            QVERIFY2(encloses(box, painted),
                     qPrintable(QStringLiteral("\"%1\" at %2 leaves the box %3")
                                    .arg(part, describe(painted), describe(box))));
            QVERIFY2(encloses(area, painted),
                     qPrintable(QStringLiteral("\"%1\" at %2 leaves %3")
                                    .arg(part, describe(painted), describe(area))));
            QVERIFY2(encloses(window, painted), qPrintable(part + QLatin1String(" out of sight")));
            QVERIFY2(
                drawnPixelSize(text) >= floorOf(place),
                qPrintable(
                    QStringLiteral("\"%1\" drawn at %2 px").arg(part).arg(drawnPixelSize(text))));
        }
        QCOMPARE(shown, expected);
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminSumsOnScreen)
#include "tst_AdminSumsOnScreen.moc"
