/*
 * Checks the building blocks of the admin pages. These are the digit filter for amount fields, the
 * fitting of large figures to their width, and, inside one QML screen holding every piece, the
 * tables, icon buttons, empty states, page layout, switch, picker and form sheet. KitScreen loads
 * that screen once per test and offers lookup, clicks at an item's centre and a count of visible
 * row dividers. The screen's root records what controls ask for in plain properties (asked,
 * primaryPresses, amount), which tests read back. Two tests load their own scenes: a page with no
 * subtitle and a sheet drawing every icon file.
 */
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "DesignSystem/Foundations/KilapoTextStyle.h"
#include "Features/AdminShell/AdminInput.h"
#include "Features/AdminShell/FigureFit.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminShell;

// How a figure came to fit its width.
enum class Fit { ownSize, shrunk, floor };

// The root keeps three sample rows that keepRows trims from the front and counts the sheet's
// primary presses. It stores in asked what the switch or picker requested, so tests can tell a
// request apart from a change of shown state. The sheet's amount field passes each new text
// through AdminInput.digitsOnly.
const QByteArray kitQml = R"QML(
import QtQuick
import QtQuick.Controls
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell

Rectangle {
    id: root
    property alias sheet: sheet
    property alias rows: rows
    property int primaryPresses: 0
    property string asked
    property alias amount: amountField.text
    color: KilapoColor.surface

    function keepRows(n) {
        while (rows.count > n)
            rows.remove(0)
    }

    ListModel {
        id: rows
        ListElement { name: "Ayu Lestari"; email: "ayu@mail.test"; paid: "Rp 35.000" }
        ListElement { name: "Budi"; email: "budi@mail.test"; paid: "Rp 50.000" }
        ListElement { name: "Citra"; email: "citra@mail.test"; paid: "Rp 85.000" }
    }

    AdminPage {
        anchors.fill: parent
        title: "Page kit"
        subtitle: "Every piece the admin pages are built from."
        actions: [
            AdminIconButton { objectName: "plainIcon"; symbol: "pencil"; label: "Edit" },
            AdminIconButton { objectName: "cancelIcon"; symbol: "xmark"; label: "Cancel"; role: AdminIconButton.Cancel },
            AdminIconButton { objectName: "destructiveIcon"; symbol: "trash"; label: "Delete"; role: AdminIconButton.Destructive },
            FlatButton { text: "New"; symbolName: "plus"; iconPosition: KilapoButton.Leading; onClicked: sheet.open() }
        ]

        Row {
            width: parent.width
            spacing: 24
            AdminStatCard { width: 240; title: "Total sessions"; value: "1284"; symbol: "person.2" }
            AdminStatCard { objectName: "longStat"; width: 240; title: "Total revenue"; value: "Rp 123.456.789.000"; symbol: "banknote" }
            FlatCard {
                width: 300
                FlatSwitch {
                    objectName: "kitSwitch"
                    text: "Use Fingerprint"
                    isOn: true
                    onSwitched: wanted => root.asked = wanted ? "on" : "off"
                }
            }
            FlatSegmentedPicker {
                objectName: "kitPicker"
                segmentName: "kitSegment"
                titles: ["Today", "This week", "This month"]
                currentIndex: 1
                onActivated: index => root.asked = "segment " + index
            }
        }

        FlatCard {
            AdminTable {
                objectName: "kitTable"
                width: parent.width
                model: rows
                columns: [
                    AdminTableColumn { title: "Name"; cell: Component { AdminTableText { text: row.name; weight: "semibold" } } },
                    AdminTableColumn { title: "Email"; width: 190; cell: Component { AdminTableText { text: row.email; color: KilapoColor.muted } } },
                    AdminTableColumn { title: "Paid"; width: 120; alignment: Qt.AlignRight; cell: Component { AdminTableText { text: row.paid } } }
                ]
            }
        }

        FlatCard {
            AdminTable {
                objectName: "fixedTable"
                width: parent.width
                model: rows
                columns: [
                    AdminTableColumn { title: "Email"; width: 190; cell: Component { AdminTableText { text: row.email } } },
                    AdminTableColumn { title: "Paid"; width: 120; cell: Component { AdminTableText { text: row.paid } } }
                ]
            }
        }

        AdminEmptyState {
            objectName: "emptyWithAction"
            symbol: "tray"
            title: "No packages yet"
            message: "Add the first package customers can choose."
            FlatButton { text: "Add package"; variant: KilapoButton.Primary }
        }

        AdminEmptyState {
            objectName: "emptyWithout"
            symbol: "tray"
            title: "Nothing here"
            message: "No call to action."
        }
    }

    AdminFormSheet {
        id: sheet
        title: "New package"
        primaryTitle: "Save"
        onPrimary: root.primaryPresses++

        FlatTextField {
            id: amountField
            objectName: "amountField"
            width: parent.width
            title: "Base price"
            prompt: "35000"
            onTextChanged: text = AdminInput.digitsOnly(text)
        }
    }
}
)QML";

// One kit screen per test. open() must succeed before any other helper is used, since they all
// dereference root or items found in the scene.
struct KitScreen {
    QuickScene scene;
    QQuickItem *root = nullptr;

    bool open() {
        root = scene.load(kitQml);
        return root != nullptr;
    }
    // Both overloads go through scene.findInWindow, and the char-pointer overload takes the
    // object-name constants directly.
    QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    QObject *sheet() const { return root->property("sheet").value<QObject *>(); }
    bool sheetOpen() const { return sheet()->property("opened").toBool(); }
    void clickItem(QQuickItem *item) {
        // A frame first: positioners place their items when the window is polished.
        scene.grab();
        // Clicks at the item's centre, mapped to scene coordinates.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Counts visible dividers named by the divider prefix plus an index from 0 to 9, which is
    // enough for the three sample rows. A divider that is not found counts as not shown.
    int shownDividers(QQuickItem *table) const {
        int shown = 0;
        for (int i = 0; i < 10; ++i) {
            QQuickItem *divider =
                findVisual(table, QLatin1String(Names::rowDividerPrefix) + QString::number(i));
            if (divider && divider->isVisible())
                ++shown;
        }
        return shown;
    }
};
} // namespace

class TestAdminKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void digitsOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Only ASCII 0 to 9 survive and every other character is dropped. For example, "-12 abc
        // +3,4" keeps 1, 2, 3 and 4 in order and gives "1234".
        QTest::newRow("pasted amount") << QStringLiteral("Rp 25.000") << QStringLiteral("25000");
        QTest::newRow("plain digits") << QStringLiteral("35000") << QStringLiteral("35000");
        QTest::newRow("letters, spaces and signs")
            << QStringLiteral("-12 abc +3,4") << QStringLiteral("1234");
        // Digits from other scripts are digits to Unicode but are still removed, leaving only the
        // trailing ASCII digit.
        QTest::newRow("full-width digits") << QStringLiteral("１２３4") << QStringLiteral("4");
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٣٥5") << QStringLiteral("5");
        QTest::newRow("Devanagari digits") << QStringLiteral("१२7") << QStringLiteral("7");
        // A digit outside the BMP takes a surrogate pair, and both halves go, leaving only "9".
        QTest::newRow("mathematical digits outside the BMP")
            << QStringLiteral("\U0001D7CE9") << QStringLiteral("9");
        QTest::newRow("superscripts") << QStringLiteral("²³8") << QStringLiteral("8");
        // Input with no digit, or empty input, gives an empty string.
        QTest::newRow("no digit at all") << QStringLiteral("Rp ,-") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void digitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The C++ free function and the AdminInput object used from QML must give the same result.
        QCOMPARE(::digitsOnly(typed), kept);
        QCOMPARE(AdminInput::digitsOnly(typed), kept);
    }

    // A figure is drawn at the largest whole size, no larger than its style's (28 px here)
    // and no smaller than its floor, at which it fits its width on one line; where none does,
    // at the floor, where it breaks after its group separators. Every digit counts as wide as
    // the widest, so equal-length sums take equal widths.

    void aFigureShrinksToTheLargestSizeThatFits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<Fit>("fit");
        QTest::newRow("fits at its own size")
            << QStringLiteral("Rp 35.000") << 400.0 << Fit::ownSize;
        QTest::newRow("shrinks a little")
            << QStringLiteral("Rp 35.000.000") << 190.0 << Fit::shrunk;
        // A nineteen-digit figure in 136 px is too wide even at 16 px.
        QTest::newRow("too wide even at the floor")
            << QStringLiteral("Rp 9.223.372.036.854.775.807") << 136.0 << Fit::floor;
    }

    void aFigureShrinksToTheLargestSizeThatFits() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(Fit, fit);
        // Measurements only mean something with the design fonts loaded.
        QVERIFY(KilapoFonts::load());
        const QFont font = KilapoTextStyle{KilapoFontFamily::flat, KilapoTypeScale::headingSmall,
                                           KilapoFontWeight::bold}
                               .font();
        // Width of the text on one line at the given pixel size of the same font.
        const auto widthAt = [&](int px) {
            return FigureFit::lineWidth(text, FigureFit::resized(font, px));
        };
        // Asks for the largest size between the style's 28 px and a 16 px floor.
        const int size = FigureFit::fittingPixelSize(text, font, width, 16);
        switch (fit) {
        case Fit::ownSize:
            QCOMPARE(size, 28);
            QVERIFY(widthAt(28) <= width);
            break;
        case Fit::shrunk:
            // Shrunk means strictly between floor and style size, fitting at that size but not one
            // pixel larger, which makes it the largest size that fits.
            QVERIFY2(size > 16 && size < 28, qPrintable(QString::number(size)));
            QVERIFY(widthAt(size) <= width);
            QVERIFY(widthAt(size + 1) > width);
            break;
        case Fit::floor:
            // At the floor the result is 16 even though the text still overflows there. The break
            // points checked below are what then keep it inside its width.
            QCOMPARE(size, 16);
            QVERIFY(widthAt(16) > width);
            break;
        }
        // Builds two copies of the text with every digit made an 8 and a 1, and all three must
        // measure the same at the style size. For example, "Rp 35.000" must match both "Rp 88.888"
        // and "Rp 11.111".
        QString eights = text;
        for (QChar &c : eights)
            c = c.isDigit() ? QLatin1Char('8') : c;
        QString ones = text;
        for (QChar &c : ones)
            c = c.isDigit() ? QLatin1Char('1') : c;
        QCOMPARE(FigureFit::lineWidth(eights, font), FigureFit::lineWidth(text, font));
        QCOMPARE(FigureFit::lineWidth(ones, font), FigureFit::lineWidth(text, font));
        // Lines end only after a group separator; the pieces make the text again.
        const QStringList pieces = FigureFit::pieces(text);
        QCOMPARE(pieces.join(QString()), text);
        // The last piece ends the text and is exempt. Every piece before it ends with the group
        // separator ".".
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            QVERIFY2(pieces[i].endsWith(QLatin1Char('.')), qPrintable(pieces[i]));
    }

    void anAmountFieldKeepsOnlyDigitsOnEdit() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        // Opens the sheet and waits for it, then writes "Rp 25.000" through the root's amount
        // alias. The field's text handler rewrites it to "25000" before the property is read back,
        // with no wait needed.
        QMetaObject::invokeMethod(k.sheet(), "open");
        QTRY_VERIFY(k.sheetOpen());
        k.root->setProperty("amount", QStringLiteral("Rp 25.000"));
        QCOMPARE(k.root->property("amount").toString(), QStringLiteral("25000"));
    }

    void tableDividers_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("dividers");
        // Dividers sit only between rows, so n rows show n − 1, and zero or one row shows none.
        QTest::newRow("no rows") << 0 << 0;
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("three rows") << 3 << 2;
    }

    void tableDividers() {
        QFETCH(int, rows);
        QFETCH(int, dividers);
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        // The QML function receives its argument as a QVariant through invokeMethod.
        QMetaObject::invokeMethod(k.root, "keepRows", Q_ARG(QVariant, rows));
        QQuickItem *table = k.find("kitTable");
        QVERIFY(table);
        // The table's row count follows the trimmed model, and polling covers any delay.
        QTRY_COMPARE(table->property("rowCount").toInt(), rows);
        // The header and its divider stay visible whatever the row count, zero included.
        QVERIFY(findVisual(table, QLatin1String(Names::tableHeader))->isVisible());
        QVERIFY(findVisual(table, QLatin1String(Names::headerDivider))->isVisible());
        QCOMPARE(k.shownDividers(table), dividers);
        // Every row is at least 60 pt tall.
        for (int i = 0; i < rows; ++i) {
            QQuickItem *row =
                findVisual(table, QLatin1String(Names::tableRowPrefix) + QString::number(i));
            QVERIFY(row);
            // Heights settle after layout, so each row's minimum is polled.
            QTRY_VERIFY(row->height() >= 60);
        }
    }

    void columnsShareTheWidthAndAlignTheirCells() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QQuickItem *table = k.find("kitTable");
        // Flexible: everything the fixed columns, two 24 pt gaps and the padding leave.
        const qreal flexible = table->width() - 16 - 190 - 120 - 48;
        // For a table 700 wide, that is 700 − 16 − 190 − 120 − 48 = 326.
        QCOMPARE(table->property("flexibleWidth").toReal(), flexible);
        // Column headers are numbered from 0, so 2 is the Paid column, the one aligned right.
        QQuickItem *paidHeader = findVisual(table, QLatin1String(Names::columnHeaderPrefix) + '2');
        QVERIFY(paidHeader);
        // Right-aligned: the header's right edge is the column's.
        const qreal right = paidHeader->mapToItem(table, QPointF(paidHeader->width(), 0)).x();
        // The column's right edge sits 8 in from the table's edge, which is half of the 16 padding
        // taken off above.
        QCOMPARE(right, table->width() - 8);

        // Only fixed columns: as wide as they are, centred.
        QQuickItem *fixed = k.find("fixedTable");
        // With no flexible column the row is the two fixed widths plus one 24 gap, 334, and rowX
        // centres it. In a table 700 wide that gives (700 − 334) / 2 = 183.
        QCOMPARE(fixed->property("rowWidth").toReal(), 190.0 + 24 + 120);
        QCOMPARE(fixed->property("rowX").toReal(), (fixed->width() - (190.0 + 24 + 120)) / 2);
    }

    void iconButtonColours_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("colour");
        // The cancel role keeps the plain ink colour, and only the destructive role turns the
        // symbol negative.
        QTest::newRow("no role") << QStringLiteral("plainIcon") << KilapoColor::ink();
        QTest::newRow("cancel role") << QStringLiteral("cancelIcon") << KilapoColor::ink();
        QTest::newRow("destructive role")
            << QStringLiteral("destructiveIcon") << KilapoColor::negative();
    }

    void iconButtonColours() {
        QFETCH(QString, button);
        QFETCH(QColor, colour);
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QQuickItem *item = k.find(button);
        QVERIFY(item);
        QCOMPARE(
            findVisual(item, QLatin1String(Names::iconSymbol))->property("color").value<QColor>(),
            colour);
        // Every icon button is a 44 by 44 square whatever its role.
        QCOMPARE(item->width(), 44.0);
        QCOMPARE(item->height(), 44.0);
    }

    void emptyStateShowsItsActionOnlyWhenGiven() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        // The action area shows only for the empty state that was given a child button.
        QVERIFY(findVisual(k.find("emptyWithAction"), QLatin1String(Names::emptyStateAction))
                    ->isVisible());
        QVERIFY(!findVisual(k.find("emptyWithout"), QLatin1String(Names::emptyStateAction))
                     ->isVisible());
        // Grabs the whole kit screen as an image once the checks have passed.
        k.scene.grab(QStringLiteral("admin-kit.png"));
    }

    void thePageKeepsToElevenHundredPointsFromTheLeft() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QQuickItem *title = k.find(Names::adminPageTitle);
        QVERIFY(title);
        // The title starts 32 in from the window's left edge.
        QCOMPARE(title->mapToScene(QPointF(0, 0)).x(), 32.0);
        QQuickItem *table = k.find("kitTable");
        // The padded column is 1100 pt wide at most, its content 64 pt narrower.
        QCOMPARE(table->parentItem()->parentItem()->width(), 1100.0 - 64);
        // Header controls end at the content's trailing edge.
        QQuickItem *actions = k.find(Names::adminPageActions);
        QCOMPARE(actions->mapToScene(QPointF(actions->width(), 0)).x(), 1100.0 - 32);
    }

    // A page without a subtitle shows its title alone.
    void aPageWithoutSubtitleShowsNoSubtitleLine() {
        QuickScene scene;
        QQuickItem *page = scene.load(R"QML(
import QtQuick
import Kilapo.Features.AdminShell
AdminPage { title: "Plain" }
)QML");
        QVERIFY2(page, qPrintable(scene.errorString()));
        QVERIFY(scene.isShown(QLatin1String(Names::adminPageTitle)));
        QCOMPARE(scene.find(QLatin1String(Names::adminPageTitle))->property("text").toString(),
                 QStringLiteral("Plain"));
        QVERIFY(!scene.isShown(QLatin1String(Names::adminPageSubtitle)));
        // Setting the subtitle later shows its line at once, with no wait.
        page->setProperty("subtitle", QStringLiteral("Now with a line."));
        QVERIFY(scene.isShown(QLatin1String(Names::adminPageSubtitle)));
    }

    // The switch and the picker only ask; the page decides what they show.
    void switchAndPickerAskWithoutMoving_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("unchanged");
        // Clicking the switch, which is on, asks for off, but isOn stays true until the page
        // changes it.
        QTest::newRow("switch") << QStringLiteral("kitSwitch") << QStringLiteral("off")
                                << QStringLiteral("isOn") << QVariant(true);
        // Clicking the third segment asks for index 2 while currentIndex stays at 1.
        QTest::newRow("another segment")
            << QStringLiteral("kitSegment2") << QStringLiteral("segment 2")
            << QStringLiteral("currentIndex") << QVariant(1);
        // Clicking the segment already chosen asks nothing and leaves asked empty.
        QTest::newRow("the chosen segment") << QStringLiteral("kitSegment1") << QString()
                                            << QStringLiteral("currentIndex") << QVariant(1);
    }

    void switchAndPickerAskWithoutMoving() {
        QFETCH(QString, control);
        QFETCH(QString, asked);
        QFETCH(QString, property);
        QFETCH(QVariant, unchanged);
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        k.clickItem(k.find(control));
        QCOMPARE(k.root->property("asked").toString(), asked);
        // isOn belongs to the switch itself, and currentIndex belongs to the picker that holds the
        // segments.
        QQuickItem *owner =
            property == QLatin1String("isOn") ? k.find(control) : k.find("kitPicker");
        QCOMPARE(owner->property(qPrintable(property)), unchanged);
    }

    void sheetPrimaryRunsOnlyWhenEnabledAndNotSaving() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QObject *sheet = k.sheet();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(k.sheetOpen());
        // No subtitle was set, so its line is hidden.
        QVERIFY(!k.find(Names::sheetSubtitle)->isVisible());

        // While disabled, neither a click on the primary button nor Return counts a press.
        sheet->setProperty("isPrimaryEnabled", false);
        k.clickItem(k.find(Names::sheetPrimaryButton));
        QTest::keyClick(k.scene.window(), Qt::Key_Return);
        QCOMPARE(k.root->property("primaryPresses").toInt(), 0);

        sheet->setProperty("isPrimaryEnabled", true);
        // Once enabled, a click and Return each count one press.
        k.clickItem(k.find(Names::sheetPrimaryButton));
        QCOMPARE(k.root->property("primaryPresses").toInt(), 1);
        QTest::keyClick(k.scene.window(), Qt::Key_Return);
        QCOMPARE(k.root->property("primaryPresses").toInt(), 2);
        QVERIFY(k.sheetOpen()); // the page closes it, never the sheet itself

        // Saving puts the button into its loading look and refuses both a click and Return, so the
        // count stays at 2.
        sheet->setProperty("isSaving", true);
        QTRY_VERIFY(k.find(Names::sheetPrimaryButton)->property("loading").toBool());
        k.clickItem(k.find(Names::sheetPrimaryButton));
        QTest::keyClick(k.scene.window(), Qt::Key_Return);
        QCOMPARE(k.root->property("primaryPresses").toInt(), 2);
    }

    void savingRefusesEscapeAndOutsideTapsButNotCancel_data() {
        QTest::addColumn<QString>("closer");
        // Both explicit closers must still work while the sheet is saving.
        QTest::newRow("cancel") << QString::fromLatin1(Names::sheetCancelButton);
        QTest::newRow("close button") << QString::fromLatin1(Names::sheetCloseButton);
    }

    void savingRefusesEscapeAndOutsideTapsButNotCancel() {
        QFETCH(QString, closer);
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QObject *sheet = k.sheet();
        // Saving is set before the sheet opens.
        sheet->setProperty("isSaving", true);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(k.sheetOpen());
        // Escape and a click far down the window, where the test expects no sheet, are both
        // refused while saving. The short wait gives a close time to happen before the sheet is
        // checked.
        QTest::keyClick(k.scene.window(), Qt::Key_Escape);
        QTest::mouseClick(k.scene.window(), Qt::LeftButton, {}, QPoint(20, 1000));
        QTest::qWait(50);
        QVERIFY(k.sheetOpen());
        k.clickItem(k.find(closer));
        // The row's closer then hides the sheet even though it is saving.
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    void escapeClosesWhenNotSaving() {
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QObject *sheet = k.sheet();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(k.sheetOpen());
        QTest::keyClick(k.scene.window(), Qt::Key_Escape);
        // Without saving, Escape alone hides the sheet.
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    void errorLine_data() {
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<bool>("shown");
        // An absent (null) message hides the error line, while any string, even an empty one,
        // shows it.
        QTest::newRow("absent") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("empty text") << QVariant(QString()) << true;
        QTest::newRow("a sentence")
            << QVariant(QStringLiteral("Couldn't save the package. Try again.")) << true;
    }

    void errorLine() {
        QFETCH(QVariant, message);
        QFETCH(bool, shown);
        KitScreen k;
        QVERIFY2(k.open(), qPrintable(k.scene.errorString()));
        QObject *sheet = k.sheet();
        // A subtitle is set so the test can check that it shows alongside the error line.
        sheet->setProperty("subtitle", QStringLiteral("Customers choose it before paying."));
        sheet->setProperty("errorMessage", message);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(k.sheetOpen());
        QVERIFY(k.find(Names::sheetSubtitle)->isVisible());
        QCOMPARE(k.find(Names::sheetError)->isVisible(), shown);
        // Only the row with a sentence is grabbed as an image.
        if (message.toString().startsWith(QLatin1String("Couldn't")))
            k.scene.grab(QStringLiteral("admin-kit-sheet.png"));
    }

    // Every symbol drawn for the admin pages loads and draws something.
    void everySymbolDraws() {
        // Icon names come from the SVG files in the source tree, each file name minus its
        // four-character ".svg" suffix.
        const QStringList files = QDir(QStringLiteral(KILAPO_SOURCE_DIR "/resources/icons"))
                                      .entryList({QStringLiteral("*.svg")}, QDir::Files);
        QStringList names;
        for (const QString &file : files)
            names << file.chopped(4);
        // Requiring more than 40 names guards against an empty or wrong directory, which would let
        // the checks below pass on nothing.
        QVERIFY(names.size() > 40);
        QuickScene scene;
        // Loads a screen that lays out one labelled SymbolIcon per name on a surfaceRaised
        // background, with the names passed as an initial property.
        QQuickItem *sheet = scene.load(R"QML(
import QtQuick
import Kilapo.DesignSystem
Rectangle {
    property var names: []
    color: KilapoColor.surfaceRaised
    Flow {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12
        Repeater {
            model: names
            delegate: Column {
                required property string modelData
                width: 150
                spacing: 4
                SymbolIcon {
                    objectName: "symbol_" + modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 36
                    name: modelData
                    color: KilapoColor.primaryAction
                }
                KilapoText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
)QML",
                                       {{"names", names}});
        QVERIFY2(sheet, qPrintable(scene.errorString()));
        const QImage shot = scene.grab(QStringLiteral("admin-symbols.png"));
        for (const QString &name : names) {
            QQuickItem *icon = findVisual(sheet, QStringLiteral("symbol_") + name);
            // Each icon must be found and report valid, and a failure names the file.
            QVERIFY2(icon && icon->property("valid").toBool(), qPrintable(name));
            // Some pixel of the icon's square is in the drawing colour.
            const QRect area =
                icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toRect();
            // Scans the icon's scene rectangle row by row and stops at the first pixel that
            // differs from the background colour.
            bool drawn = false;
            for (int y = area.top(); y <= area.bottom() && !drawn; ++y) {
                for (int x = area.left(); x <= area.right() && !drawn; ++x)
                    drawn = shot.pixelColor(x, y) != KilapoColor::surfaceRaised();
            }
            QVERIFY2(drawn, qPrintable(name));
        }
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminKit)
#include "tst_AdminKit.moc"
