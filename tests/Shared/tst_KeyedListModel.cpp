/*
 * Tests KeyedListModel through a small ItemModel whose rows are keyed by id. replaceAll must
 * compare the old and new rows by key and send only the inserts, removes, single-row moves and
 * data changes needed, or a reset when the new rows repeat a key. countChanged must fire only when
 * the row count changes. Single-row updates, inserts and removals by key must report success and
 * failure. QAbstractItemModelTester checks every signal against Qt's model rules, while SignalLog
 * writes the signals as text so each case can be compared with an expected list. Rows are written
 * compactly, parsed by itemsFrom and printed back by textOf.
 */
#include "Shared/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Item {
    QString id;
    QString label;
    friend bool operator==(const Item &, const Item &) = default;
};

// A minimal concrete model that supplies the key and the data for two roles on top of
// KeyedListModel.
class ItemModel : public KeyedListModel<Item> {
public:
    enum Role { IdRole = Qt::UserRole, LabelRole };

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override {
        return {{IdRole, "itemId"}, {LabelRole, "label"}};
    }

protected:
    [[nodiscard]] QString keyOf(const Item &item) const override { return item.id; }
    // Roles other than the two listed return an invalid QVariant, which
    // outOfRangeIndexesHaveNoData relies on.
    [[nodiscard]] QVariant roleData(const Item &item, int role) const override {
        switch (role) {
        case IdRole:
            return item.id;
        case LabelRole:
            return item.label;
        default:
            return {};
        }
    }
};

// "a b:x c" is rows a, b and c, b labelled "x" and the others after their key.
std::vector<Item> itemsFrom(const QString &text) {
    std::vector<Item> items;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char(':'));
        // A word with no colon uses its key as the label, and anything after a second colon is
        // dropped.
        items.push_back({parts.first(), parts.size() > 1 ? parts.at(1) : parts.first()});
    }
    return items;
}

// Does the reverse of itemsFrom: a row whose label equals its id prints as just the id. This lets
// a model's rows be compared with the same text that built them.
QString textOf(const std::vector<Item> &items) {
    QStringList words;
    for (const Item &item : items)
        words << (item.label == item.id ? item.id : item.id + QLatin1Char(':') + item.label);
    return words.join(QLatin1Char(' '));
}

// Every structural and data signal the model sends, in order.
class SignalLog {
public:
    // Every connection uses m_context as its context object, so the connections are dropped when
    // the log is destroyed. Without that, the lambdas could run after the this pointer they
    // capture is gone.
    explicit SignalLog(QAbstractItemModel &model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             m_lines << QStringLiteral("insert %1..%2").arg(first).arg(last);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             m_lines << QStringLiteral("remove %1..%2").arg(first).arg(last);
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsMoved, &m_context,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                // Moves are expected one row at a time. QVERIFY here only returns from the lambda,
                // but a failed check is still recorded against the running test.
                QVERIFY(first == last);
                m_lines << QStringLiteral("move %1->%2").arg(first).arg(to);
            });
        // The changed roles are ignored, and only the row range is logged.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             m_lines
                                 << QStringLiteral("change %1..%2").arg(from.row()).arg(to.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                         [this] { m_lines << QStringLiteral("reset"); });
        // No case expects a layout change, so any unexpected one shows up as an extra line and
        // fails the comparison.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context,
                         [this] { m_lines << QStringLiteral("layout"); });
    }

    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    // Exists only to own the connections' lifetime.
    QObject m_context;
    QStringList m_lines;
};

} // namespace

class TestKeyedListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the rows before and after a replaceAll, and the exact signals expected in
    // order between them.
    void replaceAllReportsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same rows send nothing") << "a b c"
                                                << "a b c" << QStringList();
        QTest::newRow("one changed row") << "a b c"
                                         << "a b:x c" << QStringList{"change 1..1"};
        // Adjacent changed rows are merged into one range.
        QTest::newRow("neighbours change together") << "a b c d"
                                                    << "a b:x c:x d" << QStringList{"change 1..2"};
        QTest::newRow("rows apart change apart")
            << "a b c"
            << "a:x b c:x" << QStringList{"change 0..0", "change 2..2"};
        QTest::newRow("appended rows") << "a b"
                                       << "a b c d" << QStringList{"insert 2..3"};
        QTest::newRow("prepended row") << "a b"
                                       << "c a b" << QStringList{"insert 0..0"};
        QTest::newRow("inserted between") << "a d"
                                          << "a b c d" << QStringList{"insert 1..2"};
        QTest::newRow("a removed run") << "a b c d e"
                                       << "a e" << QStringList{"remove 1..3"};
        // Runs are removed from the bottom up so the row numbers still to be removed stay valid.
        // Removing a, c and e from a b c d e gives rows 4, then 2, then 0.
        QTest::newRow("runs removed from the end first")
            << "a b c d e"
            << "b d" << QStringList{"remove 4..4", "remove 2..2", "remove 0..0"};
        QTest::newRow("from empty") << ""
                                    << "a b" << QStringList{"insert 0..1"};
        QTest::newRow("to empty") << "a b"
                                  << "" << QStringList{"remove 0..1"};
        QTest::newRow("swapped") << "a b"
                                 << "b a" << QStringList{"move 1->0"};
        QTest::newRow("moved and changed") << "a b c"
                                           << "c:x a b" << QStringList{"move 2->0", "change 0..0"};
        // Trace: removing c (row 2) and then a (row 0) leaves b d, and moving d from 1 to 0 gives
        // d b. Inserting e at 2 gives d b e, and then d's new label is a change at 0. Removals
        // come before moves, moves before inserts, and changes come last.
        QTest::newRow("removed, moved, inserted and changed")
            << "a b c d"
            << "d:x b e"
            << QStringList{"remove 2..2", "remove 0..0", "move 1->0", "insert 2..2", "change 0..0"};
        QTest::newRow("all replaced") << "a b"
                                      << "c d" << QStringList{"remove 0..1", "insert 0..1"};
        // Each move takes the last row. The first gives d a b c, the second d c a b and the third
        // d c b a.
        QTest::newRow("reversed") << "a b c d"
                                  << "d c b a"
                                  << QStringList{"move 3->0", "move 3->1", "move 3->2"};
        // Key a appears twice, so no diff is possible and the model is reset.
        QTest::newRow("duplicate keys reset the model") << "a b"
                                                        << "a a:x" << QStringList{"reset"};
    }

    // The first replaceAll fills the model before the log is attached, so only the second call's
    // signals are compared. The rows and the role data are then both checked against the new
    // items.
    void replaceAllReportsOnlyWhatChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        ItemModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replaceAll(itemsFrom(before));
        QCOMPARE(textOf(model.rows()), before);

        SignalLog log(model);
        model.replaceAll(itemsFrom(after));
        QCOMPARE(log.lines(), expected);
        QCOMPARE(textOf(model.rows()), after);
        const std::vector<Item> wanted = itemsFrom(after);
        for (int row = 0; row < model.rowCount(); ++row) {
            const Item &expected = wanted.at(static_cast<std::size_t>(row));
            QCOMPARE(model.data(model.index(row), ItemModel::IdRole).toString(), expected.id);
            QCOMPARE(model.data(model.index(row), ItemModel::LabelRole).toString(), expected.label);
        }
    }

    // countChanged fires on the first fill and again when three rows shrink to one. It does not
    // fire for a replace that changes values only.
    void countFollowsTheRows() {
        ItemModel model;
        QSignalSpy counts(&model, &KeyedListModelBase::countChanged);
        model.replaceAll(itemsFrom(QStringLiteral("a b c")));
        QCOMPARE(model.property("count").toInt(), 3);
        QCOMPARE(counts.count(), 1);
        model.replaceAll(itemsFrom(QStringLiteral("a:x b c"))); // values only: same count
        QCOMPARE(counts.count(), 1);
        model.replaceAll(itemsFrom(QStringLiteral("c")));
        QCOMPARE(model.property("count").toInt(), 1);
        QCOMPARE(counts.count(), 2);
    }

    // Trace: a b c becomes a b:x c (change 1). Updating c with the same value sends nothing, and
    // updating the absent z returns false. Inserting d at 1 gives a d b:x c. The duplicate a is
    // refused. Index 99 is past the end, so e lands at row 4. Removing a shifts the rest to d b:x
    // c e, and removing a again returns false.
    void singleRowChanges() {
        ItemModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replaceAll(itemsFrom(QStringLiteral("a b c")));
        SignalLog log(model);

        QVERIFY(model.updateRow({QStringLiteral("b"), QStringLiteral("x")}));
        QVERIFY(model.updateRow({QStringLiteral("c"), QStringLiteral("c")})); // unchanged
        QVERIFY(!model.updateRow({QStringLiteral("z"), QStringLiteral("z")}));
        QVERIFY(model.insertRow(1, {QStringLiteral("d"), QStringLiteral("d")}));
        QVERIFY(!model.insertRow(0, {QStringLiteral("a"), QStringLiteral("again")}));
        QVERIFY(model.insertRow(99, {QStringLiteral("e"), QStringLiteral("e")}));
        QVERIFY(model.removeRow(QStringLiteral("a")));
        QVERIFY(!model.removeRow(QStringLiteral("a")));

        QCOMPARE(log.lines(),
                 (QStringList{"change 1..1", "insert 1..1", "insert 4..4", "remove 0..0"}));
        QCOMPARE(textOf(model.rows()), QStringLiteral("d b:x c e"));
        // indexOf gives the current row after the removal, or no value for an absent key.
        QCOMPARE(model.indexOf(QStringLiteral("c")), std::optional<int>(2));
        QCOMPARE(model.indexOf(QStringLiteral("a")), std::optional<int>());
    }

    // A row past the end, an invalid index and an unknown role each give an invalid QVariant
    // instead of failing.
    void outOfRangeIndexesHaveNoData() {
        ItemModel model;
        model.replaceAll(itemsFrom(QStringLiteral("a")));
        QVERIFY(!model.data(model.index(1), ItemModel::IdRole).isValid());
        QVERIFY(!model.data(QModelIndex(), ItemModel::IdRole).isValid());
        QVERIFY(!model.data(model.index(0), Qt::UserRole + 50).isValid());
        QCOMPARE(model.roleNames().value(ItemModel::LabelRole), QByteArray("label"));
    }
};

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_KeyedListModel.moc"
