// Runs offscreen: no other window can take the pointer or the focus away. The camera frame's
// notches, cut by a shader, are checked on a display by tst_CameraFrameNotches.
#include "DesignSystem/Foundations/KilapoColor.h"
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "KilapoQmlModules.h"
#include "Shared/QRCode.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using C = KilapoColor;

namespace {

// Looks through visual children: items made by a Repeater have no QObject parent.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    // A null root ends the search at once, so when item() finds no owner, part() passes null down
    // here and gets null back instead of walking a missing tree.
    if (!root)
        return nullptr;
    // The search is depth-first and pre-order: a child is checked, then everything under it,
    // before the next sibling. When two items share a name, the first one reached in that order is
    // returned.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        // Recursion goes into this child's subtree before the loop moves on to the next sibling.
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The page buttons a pagination shows, by their page index, left to right.
QList<int> pageButtons(QQuickItem *pagination) {
    // Each entry pairs a button's x position, mapped into the pagination's coordinates, with its
    // page index. Sorting then puts the buttons in screen order instead of tree order.
    QList<QPair<qreal, int>> found;
    // The lambda is held in a std::function so that it can call itself through the reference
    // capture.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            const QString name = child->objectName();
            bool isNumber = false;
            // mid(4) drops the four letters of "page". For "page12" it yields 12 with isNumber
            // set. For a bare "page", mid(4) is empty and toInt fails, so isNumber stays false.
            const int index = name.mid(4).toInt(&isNumber);
            // Only visible buttons count, so the result is the window of pages on show. Opacity
            // does not affect isVisible(), so a pagination faded to 0 still lists its buttons.
            if (name.startsWith(QLatin1String("page")) && isNumber && child->isVisible())
                found << qMakePair(child->mapToItem(pagination, QPointF()).x(), index);
            // The walk also descends into an item that already matched, so nested page buttons
            // would be found too.
            walk(child);
        }
    };
    walk(pagination);
    // std::sort compares the QPair by x first and then by index, giving left-to-right order.
    std::sort(found.begin(), found.end());
    QList<int> pages;
    for (const auto &entry : found)
        pages << entry.second;
    return pages;
}

// Only red, green and blue are compared, and alpha is ignored. Example: (10,20,30) against
// (12,19,30) passes with tolerance 2 but fails with the default 1.
bool close(const QColor &a, const QColor &b, int tolerance = 1) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Renders the gallery pages of the customer and staff controls at 1366 x 1024, saves them
// under the build's screenshots folder, checks the pixels and sizes the controls are meant to
// draw, and drives them with the mouse and keyboard.
class TestControlGallery : public QObject {
    Q_OBJECT

private:
    // show() replaces the whole view, and the unique_ptr destroys the previous window when it
    // takes the new one.
    std::unique_ptr<QQuickView> m_view;
    // This is the last captured frame. pixel() reads from it, so pixel checks see the page as it
    // was at the last grab, not the live window.
    QImage m_shot;
    // This is the gallery page the current view was built with, which look() compares against.
    QString m_page;
    // It starts as true so that the first look() always builds a view. show() sets it and look()
    // clears it afterwards, so only a view opened by look() counts as reusable.
    bool m_touched = true;

    // Shows a page untouched by earlier tests, reusing the one on screen when it is.
    void look(const QString &page) {
        // Example: the data rows of flatButtonsShowTheirColours each call look("flat"). The first
        // row builds the view, and the later rows return here and read the same grab.
        if (m_view && m_page == page && !m_touched)
            return;
        // show() leaves m_touched true, so it must be cleared after this call, not before it.
        show(page);
        m_touched = false;
    }

    // Shows a fresh page for a test that will press, type or change things on it.
    void show(const QString &page) {
        // The page name and the touched flag are recorded before any QVERIFY below can return
        // early.
        m_page = page;
        m_touched = true;
        // Each show() gets a fresh view and engine, so state left by pressing or typing on an
        // earlier page never carries over.
        m_view = std::make_unique<QQuickView>();
        // The engine is prepared before setSource so that the Kilapo QML modules resolve when
        // Gallery.qml loads.
        prepareKilapoQmlEngine(*m_view->engine());
        // A real QR image is generated here and handed to the gallery as its qrSample property.
        // The payment tests check the black and white modules it draws.
        const auto qr = makeQRCode(QStringLiteral("https://drive.google.com/drive/folders/x"),
                                   QStringLiteral("M"));
        QVERIFY(qr.has_value());
        // Initial properties must be set before setSource, so the root object is created with page
        // and qrSample already in place.
        m_view->setInitialProperties(
            {{QStringLiteral("page"), page}, {QStringLiteral("qrSample"), QVariant(*qr)}});
        // The gallery is loaded from the source tree through KILAPO_SOURCE_DIR, not from a
        // resource.
        m_view->setSource(
            QUrl::fromLocalFile(QStringLiteral(KILAPO_SOURCE_DIR) + "/tests/gallery/Gallery.qml"));
        // The failure message carries only the first load error, or an empty text when the view
        // reports none.
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString()
                                                       : m_view->errors().first().toString()));
        // Many tests depend on this fixed size. For example, the dialog covers 1366 x 1024 and its
        // panel is centred at 683, 512.
        m_view->resize(1366, 1024);
        m_view->show();
        // Activation is awaited because type() sends key clicks to the window, and they reach an
        // input only when the window is active.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(m_view->isActive());
        // Grabbing straight away means m_shot already holds this page when a test reads its first
        // pixel.
        grab(page);
    }

    void grab(const QString &name) {
        // The 200 ms fixed wait lets animations reach their resting state before the frame is
        // captured.
        QTest::qWait(200); // let animations settle
        // Pixel reads later use scene coordinates into this image, so m_shot must come from the
        // same view that pixel() maps through.
        m_shot = m_view->grabWindow();
        QVERIFY(!m_shot.isNull());
        const QString dir = QStringLiteral(KILAPO_BINARY_DIR) + "/screenshots";
        // mkpath also creates missing parent folders and succeeds when the folder already exists.
        QDir().mkpath(dir);
        // Example: grab("flat-typed") writes controls-flat-typed.png. A later grab with the same
        // name overwrites the earlier file.
        m_shot.save(dir + "/controls-" + name + ".png");
    }

    // The search starts at the root item of the current view. When nothing matches, it returns
    // null and logs the name that was asked for.
    QQuickItem *item(const QString &name) const {
        QQuickItem *found = findItem(m_view->rootObject(), name);
        if (!found)
            qWarning("no item %s", qPrintable(name));
        return found;
    }

    // This looks up a name inside a named owner. Many controls reuse inner names such as "title",
    // "box" or "input", so the owner tells them apart.
    QQuickItem *part(const QString &owner, const QString &name) const {
        return findItem(item(owner), name);
    }

    // The colour at a point of an item, in the item's own coordinates.
    QColor pixel(QQuickItem *at, QPointF point) const {
        // A null item gives an invalid QColor, which compares unequal to every palette colour.
        if (!at)
            return {};
        // int() truncates, so y 0.5 reads an item's first pixel row and y 1.5 its second. Example:
        // an item at scene y 100 read at 1.5 gives scene y 101.5, which is row 101.
        const QPointF scene = at->mapToScene(point);
        return m_shot.pixelColor(int(scene.x()), int(scene.y()));
    }
    // This overload looks the item up by name in the whole view.
    QColor pixel(const QString &name, QPointF point) const { return pixel(item(name), point); }

    // The click is sent at a window position, so whatever item lies on top there receives it. The
    // dialog test relies on this.
    void click(QQuickItem *target, QPointF point) {
        QVERIFY(target);
        // The point is mapped from item coordinates to scene coordinates, then rounded to whole
        // pixels for QTest.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, target->mapToScene(point).toPoint());
    }
    void click(QQuickItem *target) {
        QVERIFY(target);
        // With no point given, the click lands at the centre of the target.
        click(target, {target->width() / 2, target->height() / 2});
    }

    void type(const QString &text) {
        // Each character is sent as a separate key click through toLatin1(), and the strings typed
        // here are plain ASCII.
        for (const QChar ch : text)
            QTest::keyClick(m_view.get(), ch.toLatin1());
    }

    // QML's Accessible attached object is a child QObject, so this scans the direct children by
    // class name. It returns an empty string when no child has that class.
    static QString accessibleName(QObject *object) {
        // The Accessible attached object carries the name QML gave.
        for (QObject *child : object->children()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child->property("name").toString();
        }
        return {};
    }
    // This works like accessibleName for any property. Without the attached object it returns an
    // invalid QVariant, which toBool() reads as false.
    static QVariant accessible(QObject *object, const char *property) {
        for (QObject *child : object->children()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child->property(property);
        }
        return {};
    }

private Q_SLOTS:
    // The fonts are loaded once before any page is built, so text widths, line counts and
    // truncation are measured with the design fonts.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }

    // Each row names a pagination in the gallery and gives three expectations: the page indices it
    // should show from left to right, the index drawn as current (-1 for none), and whether each
    // arrow is visible.
    void paginationShowsItsWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // At page 0 the window is 0…4 and the previous arrow is hidden, because there is nothing
        // before page 0.
        QTest::newRow("first") << "first" << QList<int>{0, 1, 2, 3, 4} << 0 << false << true;
        // Current page 4 sits in the middle of a five-page window.
        QTest::newRow("middle") << "middle" << QList<int>{2, 3, 4, 5, 6} << 4 << true << true;
        QTest::newRow("last") << "last" << QList<int>{5, 6, 7, 8, 9} << 9 << true << false;
        // With an even count the window is 3…6, so current page 5 cannot be centred exactly.
        QTest::newRow("even") << "even" << QList<int>{3, 4, 5, 6} << 5 << true << true;
        QTest::newRow("few") << "few" << QList<int>{0, 1, 2} << 1 << true << true;
        // This row shows no page buttons at all, only the two arrows, and no page is highlighted.
        QTest::newRow("arrows only") << "arrowsOnly" << QList<int>{} << -1 << true << true;
        // A current page past the last one shows the last five pages, none highlighted, and no
        // next arrow.
        QTest::newRow("beyond") << "beyond" << QList<int>{5, 6, 7, 8, 9} << -1 << true << false;
        QTest::newRow("negative") << "negative" << QList<int>{0, 1, 2, 3, 4} << -1 << false << true;
    }

    // Every row shares one untouched "paging" page, because look() reuses the view between rows.
    void paginationShowsItsWindow() {
        QFETCH(QString, name);
        QFETCH(QList<int>, pages);
        QFETCH(int, current);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // Nothing here is pressed, so look() is enough and no fresh view is needed.
        look(QStringLiteral("paging"));
        QQuickItem *pagination = item(name);
        QVERIFY(pagination);
        QCOMPARE(pagination->height(), 36.0);
        // pageButtons returns indices in screen order, so a window drawn out of order fails even
        // when it has the right members.
        QCOMPARE(pageButtons(pagination), pages);
        QCOMPARE(findItem(pagination, QStringLiteral("previousPage"))->isVisible(), previous);
        QCOMPARE(findItem(pagination, QStringLiteral("nextPage"))->isVisible(), next);
        for (int page : pages) {
            QQuickItem *button = findItem(pagination, QStringLiteral("page%1").arg(page));
            QCOMPARE(button->width(), 36.0);
            // The sample is 3 pt into the button, inside its fill and clear of the outline.
            const QColor fill = pixel(button, {3, 3});
            QCOMPARE(fill, page == current ? C::primaryAction() : C::infoBackground());
            // Only the current page reports itself as selected to accessibility.
            QCOMPARE(accessible(button, "selected").toBool(), page == current);
            // The spoken name counts from 1. Example: index 0 is announced with number 1.
            QCOMPARE(accessibleName(button), QStringLiteral("Halaman %1").arg(page + 1));
        }
    }

    // A pagination with one page, or with none, keeps its 36 pt height but is transparent and
    // disabled.
    void paginationWithOnePageKeepsItsPlaceOnly() {
        look(QStringLiteral("paging"));
        // The same checks run on both the one-page and the no-page pagination.
        for (const QString name : {QStringLiteral("single"), QStringLiteral("none")}) {
            QQuickItem *pagination = item(name);
            QCOMPARE(pagination->height(), 36.0);
            QCOMPARE(pagination->opacity(), 0.0);
            QVERIFY(!pagination->isEnabled());
            // At opacity 0 the sample at the centre of the 36 pt height shows whatever lies behind
            // it.
            QCOMPARE(pixel(pagination, {18, 18}), C::surface()); // the gallery's band shows
        }
        // Opacity does not change isVisible(), so the one-page pagination still lists its single
        // button at index 0.
        QCOMPARE(pageButtons(item(QStringLiteral("single"))), QList<int>{0});
    }

    void paginationButtonsSetThePage() {
        // show() is used because this test clicks, and a reused page could carry a changed current
        // page into later tests.
        show(QStringLiteral("paging"));
        QQuickItem *pagination = item(QStringLiteral("interactive"));
        // The QML signal is spied through its SIGNAL() text, so the argument type has to be
        // written as int.
        QSignalSpy selected(pagination, SIGNAL(pageSelected(int)));
        click(findItem(pagination, QStringLiteral("nextPage")));
        // Next leads to 3 and previous then back to 2, so the pagination starts on page 2.
        QTRY_COMPARE(pagination->property("page").toInt(), 3);
        click(findItem(pagination, QStringLiteral("previousPage")));
        QTRY_COMPARE(pagination->property("page").toInt(), 2);
        click(findItem(pagination, QStringLiteral("page4")));
        QTRY_COMPARE(pagination->property("page").toInt(), 4);
        // The highlighted page sets the same page again.
        click(findItem(pagination, QStringLiteral("page4")));
        // A tap on the page that is already current still emits pageSelected, so four taps give
        // four emissions.
        QTRY_COMPARE(selected.count(), 4);
        QCOMPARE(pagination->property("page").toInt(), 4);
        // A touch 2 pt right of a page button's frame still reaches it.
        QQuickItem *page5 = findItem(pagination, QStringLiteral("page5"));
        // With a 36 pt button, x 38 is 2 pt beyond its right edge and 18 is its vertical middle.
        // The tap is expected to land on page 5.
        click(page5, {36 + 2, 18});
        QTRY_COMPARE(pagination->property("page").toInt(), 5);
        QList<int> pages;
        for (const QList<QVariant> &args : selected)
            pages << args.first().toInt();
        // The extra parentheses keep the comma in the braced list from splitting the macro's
        // arguments.
        QCOMPARE(pages, (QList<int>{3, 2, 4, 4, 5}));
        // The window followed: 5 sits in the middle of 3…7.
        QTRY_COMPARE(pageButtons(pagination), (QList<int>{3, 4, 5, 6, 7}));
        // m_shot still holds the frame from show(), so a new grab is needed before the highlight
        // of page 5 can be checked.
        grab(QStringLiteral("paging-after"));
        QCOMPARE(pixel(findItem(pagination, QStringLiteral("page5")), {3, 3}), C::primaryAction());
    }

    // Each row names a flat button and gives its expected fill and the colour of its top edge. The
    // test samples the fill 4 pt down and the edge in the first pixel row.
    void flatButtonsShowTheirColours_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        // A ghost button draws nothing of its own, so both of its samples are the page colour
        // behind it.
        const QColor page = C::surface();
        QTest::newRow("primary") << "primaryFlatNormal" << C::primaryAction() << C::primaryAction();
        QTest::newRow("primary pressed") << "primaryFlatPressed" << C::pressed() << C::pressed();
        QTest::newRow("primary disabled")
            << "primaryFlatDisabled" << C::disabledFill() << C::disabledFill();
        // The secondary button's top row differs from its fill because it has a subtle border. The
        // disabled row shows the border gone.
        QTest::newRow("secondary has a subtle border")
            << "secondaryFlatNormal" << C::surfaceRaised() << C::subtle();
        QTest::newRow("secondary pressed")
            << "secondaryFlatPressed" << C::infoBackground() << C::subtle();
        QTest::newRow("secondary disabled loses its border")
            << "secondaryFlatDisabled" << C::disabledFill() << C::disabledFill();
        QTest::newRow("ghost is clear") << "ghostFlatNormal" << page << page;
        QTest::newRow("ghost pressed")
            << "ghostFlatPressed" << C::infoBackground() << C::infoBackground();
        QTest::newRow("ghost disabled is clear") << "ghostFlatDisabled" << page << page;
        // The danger colours are given as literal values here, not through KilapoColor.
        QTest::newRow("danger") << "dangerFlatNormal" << QColor(0xAF0046) << QColor(0xAF0046);
        QTest::newRow("danger pressed")
            << "dangerFlatPressed" << QColor(0x880036) << QColor(0x880036);
        // A loading button keeps the same colours as its resting state.
        QTest::newRow("loading keeps the resting colours")
            << "secondaryFlatLoading" << C::surfaceRaised() << C::subtle();
    }

    void flatButtonsShowTheirColours() {
        QFETCH(QString, button);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        look(QStringLiteral("flat"));
        QQuickItem *b = item(button);
        // Every flat button is 48 pt tall, whatever its label.
        QCOMPARE(b->height(), 48.0);
        // The fill is sampled 4 pt below the top at the horizontal centre, clear of the border
        // row.
        QCOMPARE(pixel(b, {b->width() / 2, 4}), fill);
        // The first pixel row can be blended at the edge, so a tolerance of 2 is allowed. On
        // failure, the colour actually read is printed.
        QVERIFY2(close(pixel(b, {b->width() / 2, 0.5}), edge, 2),
                 qPrintable(pixel(b, {b->width() / 2, 0.5}).name()));
    }

    void flatButtonWidthFollowsItsLabel() {
        look(QStringLiteral("flat"));
        QQuickItem *button = item(QStringLiteral("primaryFlatHoverTarget"));
        QQuickItem *title = findItem(button, QStringLiteral("title"));
        // The button width is the label width plus 48 pt in total.
        QCOMPARE(button->width(), title->width() + 48);
        // This button is stretched to a 640 pt row.
        QCOMPARE(item(QStringLiteral("flatFullWidth"))->width(), 640.0);
        QQuickItem *cut = part(QStringLiteral("flatTruncated"), QStringLiteral("title"));
        // A label that does not fit is cut on a single line, so the button stays 48 pt tall.
        QVERIFY(cut->property("truncated").toBool());
        QCOMPARE(cut->property("lineCount").toInt(), 1);
        QCOMPARE(item(QStringLiteral("flatTruncated"))->height(), 48.0);
    }

    void hoverLooksLikeAPress() {
        // show() is used because moving the pointer leaves the page hovered.
        show(QStringLiteral("flat"));
        QQuickItem *danger = item(QStringLiteral("dangerFlatHoverTarget"));
        // y 24 is the vertical middle of the 48 pt button.
        QTest::mouseMove(m_view.get(), danger->mapToScene({danger->width() / 2, 24}).toPoint());
        QTRY_VERIFY(danger->property("hovered").toBool());
        // Hovering alone sets active, the same flag a press sets.
        QTRY_VERIFY(danger->property("active").toBool());
        // The frame is captured again after the move, so the hovered colour is in m_shot.
        grab(QStringLiteral("flat-hovered"));
        // A hovered danger button shows the same colour as the pressed danger row of
        // flatButtonsShowTheirColours.
        QCOMPARE(pixel(danger, {danger->width() / 2, 4}), QColor(0x880036));
    }

    void loadingFlatButtonIgnoresPointerAndTaps() {
        show(QStringLiteral("flat"));
        QQuickItem *loading = item(QStringLiteral("primaryFlatLoading"));
        QSignalSpy clicks(loading, SIGNAL(clicked()));
        // The pointer is moved first so that hover is tested as well as the tap.
        QTest::mouseMove(m_view.get(), loading->mapToScene({loading->width() / 2, 24}).toPoint());
        click(loading);
        // The wait is fixed because there is nothing to poll: the click count must stay at zero.
        QTest::qWait(150);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!loading->property("active").toBool());
        grab(QStringLiteral("flat-loading-hovered"));
        // The grab after the hover and tap must still show the resting primary fill.
        QCOMPARE(pixel(loading, {loading->width() / 2, 4}), C::primaryAction());
        // The spinner comes 8 pt before the label.
        QQuickItem *spinner = findItem(loading, QStringLiteral("spinner"));
        QQuickItem *label = findItem(loading, QStringLiteral("label"));
        QVERIFY(spinner->isVisible());
        // The spinner's right edge plus 8 pt must land exactly on the label's left edge.
        QCOMPARE(spinner->mapToItem(loading, {spinner->width() + 8, 0}).x(),
                 label->mapToItem(loading, {0, 0}).x());
        // The resting primary button also has a spinner item, but it is hidden.
        QVERIFY(!findItem(item(QStringLiteral("primaryFlatNormal")), QStringLiteral("spinner"))
                     ->isVisible());
    }

    // Outer is read in the box's first pixel row and inner in its second. A 1 pt border shows fill
    // in the second row, while a 2 pt border shows border colour in both.
    void flatFieldBorderFollowsValidationAndFocus_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("outer");
        QTest::addColumn<QColor>("inner");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("unfocused: 1 pt subtle")
            << "fieldPlain" << C::subtle() << C::surfaceRaised() << C::surfaceRaised();
        // Focus draws a 2 pt brand border, so both sampled rows are brand.
        QTest::newRow("focused: 2 pt brand")
            << "fieldFocused" << C::brand() << C::brand() << C::surfaceRaised();
        QTest::newRow("error: 1 pt negative")
            << "fieldError" << C::negative() << C::surfaceRaised() << C::surfaceRaised();
        QTest::newRow("success: 1 pt positive")
            << "fieldSuccess" << C::positive() << C::surfaceRaised() << C::surfaceRaised();
        // A disabled field keeps the subtle border but its fill becomes the surface colour.
        QTest::newRow("disabled: surface fill")
            << "fieldDisabled" << C::subtle() << C::surface() << C::surface();
    }

    void flatFieldBorderFollowsValidationAndFocus() {
        QFETCH(QString, field);
        QFETCH(QColor, outer);
        QFETCH(QColor, inner);
        QFETCH(QColor, fill);
        look(QStringLiteral("flat"));
        // The box is looked up inside the named field, because every field names its box the same.
        QQuickItem *box = part(field, QStringLiteral("box"));
        QCOMPARE(box->height(), 48.0);
        // One column, 30 pt in from the right edge, is used for all three samples.
        const qreal x = box->width() - 30;
        QVERIFY2(close(pixel(box, {x, 0.5}), outer, 2), qPrintable(pixel(box, {x, 0.5}).name()));
        QVERIFY2(close(pixel(box, {x, 1.5}), inner, 2), qPrintable(pixel(box, {x, 1.5}).name()));
        // y 24 is the middle of the 48 pt box and is compared exactly, without tolerance.
        QCOMPARE(pixel(box, {x, 24}), fill);
    }

    void flatFieldHelperAndTyping() {
        // show() is used because this test focuses the field and types into it.
        show(QStringLiteral("flat"));
        // Without a helper the field is the title and the box only.
        QQuickItem *plain = item(QStringLiteral("fieldPlain"));
        QQuickItem *title = findItem(plain, QStringLiteral("title"));
        QVERIFY(!findItem(plain, QStringLiteral("helper"))->isVisible());
        // With the helper hidden, the field's height is the title, an 8 pt gap and the 48 pt box.
        QCOMPARE(plain->height(), title->height() + 8 + 48);
        // In the error state the helper text turns the negative colour.
        QCOMPARE(findItem(item(QStringLiteral("fieldError")), QStringLiteral("helper"))
                     ->property("color")
                     .value<QColor>(),
                 C::negative());
        // Typed text reaches the field's own text; focus turns the border brand and 2 pt.
        QQuickItem *input = findItem(plain, QStringLiteral("input"));
        click(input);
        // The test waits for active focus before typing, so that the key clicks go to this input.
        QTRY_VERIFY(input->hasActiveFocus());
        type(QStringLiteral("Basic"));
        // The typed text must reach the field's own text property, not only the inner input.
        QTRY_COMPARE(plain->property("text").toString(), QStringLiteral("Basic"));
        grab(QStringLiteral("flat-typed"));
        QQuickItem *box = findItem(plain, QStringLiteral("box"));
        // The second pixel row is brand only when the border is 2 pt wide, which shows the focused
        // state.
        QCOMPARE(pixel(box, {box->width() - 30, 1.5}), C::brand());
    }

    void flatFieldRevealsItsSecret() {
        // show() is used because this test toggles the echo mode and moves focus.
        show(QStringLiteral("flat"));
        QQuickItem *field = item(QStringLiteral("fieldSecret"));
        QQuickItem *input = findItem(field, QStringLiteral("input"));
        QQuickItem *reveal = findItem(field, QStringLiteral("revealButton"));
        QQuickItem *icon = findItem(field, QStringLiteral("revealIcon"));
        // The echo mode is read as an integer, so the enum values are written out here.
        const int password = 2; // TextInput.Password
        const int normal = 0;   // TextInput.Normal
        QCOMPARE(input->property("echoMode").toInt(), password);
        QCOMPARE(icon->property("name").toString(), QStringLiteral("eye"));
        // valid checks that the named icon actually resolved to a drawable picture.
        QVERIFY(icon->property("valid").toBool());
        // The accessible name of the eye describes what the next tap will do.
        QCOMPARE(accessibleName(reveal), QStringLiteral("Show password"));
        QCOMPARE(reveal->width(), 32.0);
        // Focus stays in the input while the eye is tapped, so the keyboard stays up.
        click(input);
        QTRY_VERIFY(input->hasActiveFocus());
        // The eye is tapped while the input has focus. The input must still have focus afterwards.
        click(reveal);
        QTRY_COMPARE(input->property("echoMode").toInt(), normal);
        QVERIFY(input->hasActiveFocus());
        QCOMPARE(icon->property("name").toString(), QStringLiteral("eye.slash"));
        QVERIFY(icon->property("valid").toBool());
        QCOMPARE(accessibleName(reveal), QStringLiteral("Hide password"));
        // The text preset by the gallery is now shown in plain characters.
        QCOMPARE(input->property("text").toString(), QStringLiteral("kilapo-2024"));
        QCOMPARE(input->property("displayText").toString(), QStringLiteral("kilapo-2024"));
        grab(QStringLiteral("flat-revealed"));
        click(reveal);
        // A second tap brings back the hidden echo mode and its accessible name.
        QTRY_COMPARE(input->property("echoMode").toInt(), password);
        QCOMPARE(accessibleName(reveal), QStringLiteral("Show password"));
        // Toggling the echo mode never changes the field's text.
        QCOMPARE(field->property("text").toString(), QStringLiteral("kilapo-2024"));
        // A field that is not secure has no eye; its input takes the whole row.
        QQuickItem *plain = item(QStringLiteral("fieldPlain"));
        QVERIFY(!findItem(plain, QStringLiteral("revealButton"))->isVisible());
        // Without the eye, the input is still 32 pt narrower than the box, the width of the eye
        // button.
        QCOMPARE(findItem(plain, QStringLiteral("input"))->width(),
                 findItem(plain, QStringLiteral("box"))->width() - 32);
    }

    void badgesAndCards() {
        // Nothing here is pressed, so the untouched flat page can be reused.
        look(QStringLiteral("flat"));
        QQuickItem *info = item(QStringLiteral("badgeInfo"));
        QQuickItem *neutral = item(QStringLiteral("badgeNeutral"));
        // The sample 2 pt below the top is the badge background, which is the same for info and
        // neutral badges.
        QCOMPARE(pixel(info, {info->width() / 2, 2}), C::infoBackground());
        QCOMPARE(pixel(neutral, {neutral->width() / 2, 2}), C::infoBackground());
        // The dot is sampled at 4,4, inside the dot itself, so only the tone colour is read.
        const auto dot = [this](const QString &badge) {
            QQuickItem *d = part(badge, QStringLiteral("dot"));
            return pixel(d, {4, 4});
        };
        QCOMPARE(dot(QStringLiteral("badgeInfo")), C::primaryAction());
        QCOMPARE(dot(QStringLiteral("badgeNeutral")), C::muted());
        QCOMPARE(dot(QStringLiteral("badgeError")), C::negative());
        // The badge height is 16 pt plus 8 pt.
        QCOMPARE(info->height(), 16.0 + 8);
        QQuickItem *cut = part(QStringLiteral("badgeCut"), QStringLiteral("title"));
        // A long badge title is cut on one line instead of wrapping.
        QVERIFY(cut->property("truncated").toBool());
        QCOMPARE(cut->property("lineCount").toInt(), 1);
        // Cards take the full width; padding 0 puts the content against the edge.
        QQuickItem *tight = item(QStringLiteral("cardTight"));
        QQuickItem *content = item(QStringLiteral("cardTightContent"));
        QCOMPARE(tight->width(), 640.0);
        // With padding 0, the content's top-left corner coincides with the card's.
        QCOMPARE(content->mapToItem(tight, {0, 0}), QPointF(0, 0));
        // The tight card is exactly as tall as its content, so nothing is added below.
        QCOMPARE(tight->height(), content->height());
        QQuickItem *padded = item(QStringLiteral("cardPadded"));
        // The padded card adds 48 pt in total to its content's height.
        QCOMPARE(padded->height(), findItem(padded, QStringLiteral("content"))->height() + 48);
        // The sample 8 pt below the top falls inside the padding and shows the raised card
        // surface.
        QCOMPARE(pixel(padded, {padded->width() / 2, 8}), C::surfaceRaised());
    }

    // Each row gives a pixel field's fill, outline and ring colours and its text colour. The ring
    // is sampled 2 pt above the box, where a missing ring shows the page.
    void pixelFieldsShowTheirStates_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<QColor>("ring");
        QTest::addColumn<QColor>("text");
        // Here the page under the fields is the raised surface, so a field without a ring shows
        // that colour above its box.
        const QColor page = C::surfaceRaised();
        QTest::newRow("empty") << "pixelEmpty" << C::surfaceRaised() << C::subtle() << page
                               << C::ink();
        // Only the focused field draws a ring, in the info background colour, and its outline is
        // brand.
        QTest::newRow("focused") << "pixelFocused" << C::surfaceRaised() << C::brand()
                                 << C::infoBackground() << C::ink();
        QTest::newRow("error") << "pixelError" << C::surfaceRaised() << C::negative() << page
                               << C::ink();
        QTest::newRow("success") << "pixelSuccess" << C::surfaceRaised() << C::positive() << page
                                 << C::ink();
        QTest::newRow("read-only")
            << "pixelReadOnly" << C::infoBackground() << C::subtle() << page << C::ink();
        // A disabled field shares the read-only fill but draws its text muted.
        QTest::newRow("disabled") << "pixelDisabled" << C::infoBackground() << C::subtle() << page
                                  << C::muted();
    }

    void pixelFieldsShowTheirStates() {
        QFETCH(QString, field);
        QFETCH(QColor, fill);
        QFETCH(QColor, outline);
        QFETCH(QColor, ring);
        QFETCH(QColor, text);
        look(QStringLiteral("inputs"));
        QQuickItem *box = part(field, QStringLiteral("box"));
        // Pixel field boxes are 64 pt tall, not the flat fields' 48.
        QCOMPARE(box->height(), 64.0);
        const qreal x = box->width() - 40;
        // y 32 is the middle of the 64 pt box.
        QCOMPARE(pixel(box, {x, 32}), fill);
        // The pixel title's line is a little over 20 pt, so the panel may sit between pixels.
        QVERIFY2(close(pixel(box, {x, 1.5}), outline, 8), qPrintable(pixel(box, {x, 1.5}).name()));
        // y -2 lies above the box, where the focus ring is drawn.
        QCOMPARE(pixel(box, {x, -2}), ring);
        // The text colour is read from the input's property, not from pixels, so antialiased
        // glyphs do not matter.
        QCOMPARE(part(field, QStringLiteral("input"))->property("color").value<QColor>(), text);
    }

    void pixelFieldHelperAndReadOnly() {
        // show() is used because this test clicks and types into fields.
        show(QStringLiteral("inputs"));
        QQuickItem *empty = item(QStringLiteral("pixelEmpty"));
        // The field's height is the title, an 8 pt gap and the 64 pt box.
        QCOMPARE(empty->height(), findItem(empty, QStringLiteral("title"))->height() + 8 + 64);
        QCOMPARE(part(QStringLiteral("pixelSuccess"), QStringLiteral("helper"))
                     ->property("color")
                     .value<QColor>(),
                 C::positive());
        // A read-only field takes no focus.
        QQuickItem *readOnly = part(QStringLiteral("pixelReadOnly"), QStringLiteral("input"));
        click(readOnly);
        // After the tap there is nothing to poll for, so a short fixed wait comes before checking
        // that focus never arrived.
        QTest::qWait(50);
        QVERIFY(!readOnly->hasActiveFocus());
        // The key click finds no focused input, so the read-only field keeps its preset text.
        type(QStringLiteral("x"));
        QCOMPARE(item(QStringLiteral("pixelReadOnly"))->property("text").toString(),
                 QStringLiteral("3f0c2b1e"));
        // An enabled one takes focus and text.
        QQuickItem *input = part(QStringLiteral("pixelEmpty"), QStringLiteral("input"));
        click(input);
        QTRY_VERIFY(input->hasActiveFocus());
        type(QStringLiteral("Sari"));
        QTRY_COMPARE(empty->property("text").toString(), QStringLiteral("Sari"));
        // Once the field has text, its prompt is hidden.
        QVERIFY(!part(QStringLiteral("pixelEmpty"), QStringLiteral("prompt"))->isVisible());
    }

    void segmentedControlChooses() {
        // show() is used because taps change the selection.
        show(QStringLiteral("inputs"));
        QQuickItem *control = item(QStringLiteral("segments"));
        // The control is 48 pt plus 8 pt tall.
        QCOMPARE(control->height(), 48.0 + 8);
        QQuickItem *photo = findItem(control, QStringLiteral("segment0"));
        QQuickItem *video = findItem(control, QStringLiteral("segment1"));
        QQuickItem *live = findItem(control, QStringLiteral("segment2"));
        QCOMPARE(photo->width(), video->width());
        // All three segments share the width: (600 − 8 − 8) / 3 = 584 / 3 ≈ 194.67. QCOMPARE on
        // doubles allows for that fraction.
        QCOMPARE(photo->width(), (600.0 - 8 - 2 * 4) / 3);
        // The photo segment starts selected and filled, while live is drawn unfilled.
        QCOMPARE(pixel(photo, {4, 4}), C::primaryAction());
        QCOMPARE(pixel(live, {4, 4}), C::infoBackground());
        // The video segment is disabled, and its title is muted.
        QVERIFY(!video->isEnabled());
        QCOMPARE(findItem(video, QStringLiteral("title"))->property("color").value<QColor>(),
                 C::muted());
        QSignalSpy activated(control, SIGNAL(activated(QVariant)));
        click(live);
        QTRY_COMPARE(control->property("selection").toString(), QStringLiteral("live"));
        // Tapping the segment that is already selected still emits activated, so the count reaches
        // 2.
        click(live);
        QTRY_COMPARE(activated.count(), 2);
        click(video);
        // The tap on the disabled segment must change nothing, so the test waits a fixed time and
        // checks the count.
        QTest::qWait(50);
        QCOMPARE(control->property("selection").toString(), QStringLiteral("live"));
        QCOMPARE(activated.count(), 2);
        QCOMPARE(accessible(live, "selected").toBool(), true);
        QCOMPARE(accessible(photo, "selected").toBool(), false);
        // No match: every segment unfilled. Chosen and off: filled, not tappable, cut short.
        QQuickItem *noMatch = item(QStringLiteral("segmentsNoMatch"));
        // With a selection that matches no segment, every segment is drawn unfilled.
        for (const QString name : {QStringLiteral("segment0"), QStringLiteral("segment1")})
            QCOMPARE(pixel(findItem(noMatch, name), {4, 4}), C::infoBackground());
        QQuickItem *chosenOff =
            findItem(item(QStringLiteral("segmentsChosenOff")), QStringLiteral("segment1"));
        // A disabled segment that is also selected is still filled, takes no taps, and its title
        // is cut.
        QCOMPARE(pixel(chosenOff, {4, 4}), C::primaryAction());
        QVERIFY(!chosenOff->isEnabled());
        QVERIFY(findItem(chosenOff, QStringLiteral("title"))->property("truncated").toBool());
    }

    // Each row gives whether the minus and plus buttons are enabled and the number shown. The row
    // names give the value and the allowed range.
    void stepperBounds_data() {
        QTest::addColumn<QString>("stepper");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<QString>("number");
        QTest::newRow("1 in 1…5") << "stepperLow" << false << true << "1";
        QTest::newRow("5 in 1…5") << "stepperHigh" << true << false << "5";
        // With a 0…0 range both buttons are off.
        QTest::newRow("0 in 0…0") << "stepperZero" << false << false << "0";
        // 7 lies outside 0…5, yet it is shown as it is. Only minus is enabled, because stepping
        // down moves toward the range.
        QTest::newRow("7 in 0…5") << "stepperOutside" << true << false << "7";
        // The disabled stepper turns both buttons off, even though 3 is inside its range.
        QTest::newRow("disabled") << "stepperDisabled" << false << false << "3";
    }

    void stepperBounds() {
        QFETCH(QString, stepper);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        QFETCH(QString, number);
        look(QStringLiteral("inputs"));
        QQuickItem *s = item(stepper);
        // Every stepper is 240 x 56 pt, whatever its state.
        QCOMPARE(s->width(), 240.0);
        QCOMPARE(s->height(), 56.0);
        // Each button is read in two places: its fill at 6,28 and its top border at 28,1. Enabled
        // buttons are raised with an ink border, and disabled ones use the info background with a
        // subtle border.
        const auto looksActive = [this](QQuickItem *button, bool active) {
            QCOMPARE(pixel(button, {6, 28}), active ? C::surfaceRaised() : C::infoBackground());
            QCOMPARE(pixel(button, {28, 1}), active ? C::ink() : C::subtle());
        };
        QQuickItem *decrease = findItem(s, QStringLiteral("decreaseButton"));
        QQuickItem *increase = findItem(s, QStringLiteral("increaseButton"));
        QCOMPARE(decrease->isEnabled(), minus);
        QCOMPARE(increase->isEnabled(), plus);
        looksActive(decrease, minus);
        looksActive(increase, plus);
        // The value is checked both through the stepper's numberText and through the text item
        // that draws it.
        QCOMPARE(s->property("numberText").toString(), number);
        QCOMPARE(findItem(s, QStringLiteral("currentNumber"))->property("text").toString(), number);
        // The accessible names are given explicitly, not taken from glyphs.
        QCOMPARE(accessibleName(decrease), QStringLiteral("Kurangi"));
        QCOMPARE(accessibleName(increase), QStringLiteral("Tambah"));
    }

    void stepperSteps() {
        // show() is used because the values change.
        show(QStringLiteral("inputs"));
        QQuickItem *outside = item(QStringLiteral("stepperOutside"));
        QSignalSpy modified(outside, SIGNAL(valueModified(double)));
        // From 7 in 0…5 the plus button is disabled, so only the minus tap takes effect. The value
        // becomes 6 and valueModified fires once.
        click(findItem(outside, QStringLiteral("increaseButton")));
        click(findItem(outside, QStringLiteral("decreaseButton")));
        QTRY_COMPARE(outside->property("value").toDouble(), 6.0);
        QCOMPARE(modified.count(), 1);
        QQuickItem *stepper = item(QStringLiteral("stepperInteractive"));
        // Three taps on plus leave the interactive stepper at 5.
        for (int i = 0; i < 3; ++i)
            click(findItem(stepper, QStringLiteral("increaseButton")));
        QTRY_COMPARE(stepper->property("value").toDouble(), 5.0);
        // Accessibility describes the stepper by its current number.
        QCOMPARE(accessible(stepper, "description").toString(), QStringLiteral("5"));
        QCOMPARE(findItem(stepper, QStringLiteral("currentNumber"))->property("text").toString(),
                 QStringLiteral("5"));
        // The disabled stepper draws its number muted and ignores taps.
        QQuickItem *disabled = item(QStringLiteral("stepperDisabled"));
        click(findItem(disabled, QStringLiteral("increaseButton")));
        // Nothing changes after the tap, so the test waits a fixed time before checking the value.
        QTest::qWait(50);
        QCOMPARE(disabled->property("value").toDouble(), 3.0);
        QCOMPARE(
            findItem(disabled, QStringLiteral("currentNumber"))->property("color").value<QColor>(),
            C::muted());
    }

    void switchesShowAndFlip() {
        // show() is used because this test flips switches.
        show(QStringLiteral("toggles"));
        // check samples the track's fill at 3,14 and its top border at 28,0.5. It also reads the
        // knob's x and the knob's colour at 8,8.
        const auto check = [this](const QString &name, QColor track, QColor border, qreal knobX,
                                  QColor knob) {
            QQuickItem *t = part(name, QStringLiteral("track"));
            QQuickItem *k = part(name, QStringLiteral("knob"));
            QCOMPARE(t->width(), 56.0);
            QCOMPARE(t->height(), 28.0);
            QCOMPARE(pixel(t, {3, 14}), track);
            QCOMPARE(pixel(t, {28, 0.5}), border);
            QCOMPARE(k->x(), knobX);
            QCOMPARE(pixel(k, {8, 8}), knob);
        };
        // The knob sits at x 6 when off and at x 34 when on, 28 pt apart on the 56 pt track.
        check(QStringLiteral("switchOff"), C::surfaceRaised(), C::ink(), 6, C::muted());
        check(QStringLiteral("switchOn"), C::primaryAction(), C::ink(), 34, C::onPrimary());
        check(QStringLiteral("switchOffDisabled"), C::infoBackground(), C::subtle(), 6, C::muted());
        // A disabled switch keeps its knob position and knob colour, but its track goes flat and
        // the border turns subtle.
        check(QStringLiteral("switchOnDisabled"), C::infoBackground(), C::subtle(), 34,
              C::onPrimary());
        // A disabled switch that is on still reports itself as selected.
        QCOMPARE(accessible(item(QStringLiteral("switchOnDisabled")), "selected").toBool(), true);
        QCOMPARE(accessible(item(QStringLiteral("switchOff")), "selected").toBool(), false);
        // The label hugs the indicator from either side.
        QQuickItem *leading = item(QStringLiteral("switchLeading"));
        QQuickItem *label = findItem(leading, QStringLiteral("label"));
        QQuickItem *frame = findItem(leading, QStringLiteral("indicatorFrame"));
        // With a leading label, the label lies to the left of the indicator and is right-aligned.
        // A trailing label is left-aligned.
        QVERIFY(label->mapToItem(leading, {0, 0}).x() < frame->mapToItem(leading, {0, 0}).x());
        QCOMPARE(label->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
        QQuickItem *trailingLabel = part(QStringLiteral("switchOff"), QStringLiteral("label"));
        QCOMPARE(trailingLabel->property("horizontalAlignment").toInt(), int(Qt::AlignLeft));
        // A tap on the row's padding, far from the indicator, flips it; the knob slides.
        QQuickItem *off = item(QStringLiteral("switchOff"));
        // The tap lands 3 pt from the row's top-right corner, far from the indicator.
        click(off, {off->width() - 3, 3});
        QTRY_VERIFY(off->property("checked").toBool());
        // The knob position is polled with QTRY because it moves there over time.
        QTRY_COMPARE(part(QStringLiteral("switchOff"), QStringLiteral("knob"))->x(), 34.0);
        // A disabled switch does not flip.
        QQuickItem *disabled = item(QStringLiteral("switchOnDisabled"));
        click(disabled);
        // A fixed wait comes before checking that the disabled switch is still on.
        QTest::qWait(50);
        QVERIFY(disabled->property("checked").toBool());
    }

    void chipsLightOnlyWhenOnAndEnabled() {
        // show() is used because a chip is flipped at the end.
        show(QStringLiteral("toggles"));
        // fill samples each chip at 6,24 from the last frame held in m_shot.
        const auto fill = [this](const QString &chip) { return pixel(chip, {6, 24}); };
        QCOMPARE(fill(QStringLiteral("chipOn")), C::primaryAction());
        QVERIFY(part(QStringLiteral("chipOn"), QStringLiteral("check"))->isVisible());
        // A chip that is on but disabled shows neither the primary fill nor the check, and it
        // reports not selected.
        QCOMPARE(fill(QStringLiteral("chipOnDisabled")), C::infoBackground());
        QVERIFY(!part(QStringLiteral("chipOnDisabled"), QStringLiteral("check"))->isVisible());
        QCOMPARE(accessible(item(QStringLiteral("chipOnDisabled")), "selected").toBool(), false);
        QCOMPARE(part(QStringLiteral("chipOnDisabled"), QStringLiteral("title"))
                     ->property("color")
                     .value<QColor>(),
                 C::muted());
        QCOMPARE(fill(QStringLiteral("chipOff")), C::surfaceRaised());
        // The off chip's border is read in its second pixel row, at y 1.
        QCOMPARE(pixel(QStringLiteral("chipOff"), {30, 1}), C::subtle());
        // y -2 lies above the chip, where the focus ring is drawn in brand.
        QCOMPARE(pixel(QStringLiteral("chipFocused"), {20, -2}), C::brand());
        // A chip with a short title is still 160 pt wide.
        QCOMPARE(item(QStringLiteral("chipMinWidth"))->width(), 160.0);
        QVERIFY(item(QStringLiteral("chipOn"))->height() == 48.0);
        QVERIFY(part(QStringLiteral("chipCut"), QStringLiteral("title"))
                    ->property("truncated")
                    .toBool());
        // A tap flips a chip at once.
        QQuickItem *off = item(QStringLiteral("chipOff"));
        click(off);
        QTRY_VERIFY(off->property("checked").toBool());
        // The frame is taken directly, with no 200 ms wait and no saved file. A fill that faded in
        // slowly would not yet show here.
        m_shot = m_view->grabWindow();
        QCOMPARE(fill(QStringLiteral("chipOff")), C::primaryAction());
    }

    void starsLightAndChoose() {
        // show() is used because the rating changes.
        show(QStringLiteral("toggles"));
        QQuickItem *stars = item(QStringLiteral("starsThree"));
        // starsThree has a rating of 3, so stars 1 to 3 are lit and only star 3 is grown.
        for (int star = 1; star <= 5; ++star) {
            QQuickItem *button = findItem(stars, QStringLiteral("star%1").arg(star));
            QQuickItem *sparkle = findItem(button, QStringLiteral("sparkle"));
            QCOMPARE(button->width(), 85.0);
            QCOMPARE(button->height(), 100.0);
            // 42.5,50 is the centre of the 85 x 100 frame. A lit star shows the accent colour
            // there.
            QCOMPARE(pixel(button, {42.5, 50}), star <= 3 ? C::accent() : C::surface());
            // The four tips reach the frame's edges, the corners stay clear.
            QCOMPARE(pixel(button, {2, 2}), C::surfaceRaised());
            // Only the star matching the rating is scaled to 1.08.
            QCOMPARE(sparkle->scale(), star == 3 ? 1.08 : 1.0);
            QCOMPARE(accessible(button, "selected").toBool(), star == 3);
            QCOMPARE(accessibleName(button), QStringLiteral("%1 bintang").arg(star));
        }
        // The description gives the rating out of five.
        QCOMPARE(accessible(stars, "description").toString(), QStringLiteral("3 dari 5"));
        QSignalSpy chosen(stars, SIGNAL(ratingSelected(int)));
        click(findItem(stars, QStringLiteral("star2")));
        QTRY_COMPARE(stars->property("rating").toInt(), 2);
        // A tap on the star already chosen still emits ratingSelected, so the count reaches 2 and
        // the rating stays at 2.
        click(findItem(stars, QStringLiteral("star2")));
        QTRY_COMPARE(chosen.count(), 2);
        QCOMPARE(stars->property("rating").toInt(), 2);
        // The grown sparkle follows the new rating to star 2. QTRY waits while the scale changes.
        QTRY_COMPARE(
            findItem(findItem(stars, QStringLiteral("star2")), QStringLiteral("sparkle"))->scale(),
            1.08);
        // Disabled: drawn at 0.6, taps change nothing.
        QQuickItem *disabled = item(QStringLiteral("starsDisabled"));
        QCOMPARE(disabled->opacity(), 0.6);
        click(findItem(disabled, QStringLiteral("star1")));
        QTest::qWait(50);
        // The disabled row keeps its preset rating of 4 after the tap.
        QCOMPARE(disabled->property("rating").toInt(), 4);
        // Above the maximum: all lit, none grown.
        QQuickItem *beyond = item(QStringLiteral("starsBeyond"));
        // With a rating above five every sparkle is accent-coloured, and none matches the rating,
        // so none is scaled.
        for (int star = 1; star <= 5; ++star) {
            QQuickItem *sparkle = findItem(findItem(beyond, QStringLiteral("star%1").arg(star)),
                                           QStringLiteral("sparkle"));
            QCOMPARE(sparkle->property("color").value<QColor>(), C::accent());
            QCOMPARE(sparkle->scale(), 1.0);
        }
    }

    // faceY is the face's offset inside the button. belowFace is sampled at 50,102 in the face's
    // own coordinates, so the sample moves down with the face.
    void shutterStates_data() {
        QTest::addColumn<QString>("shutter");
        QTest::addColumn<qreal>("faceY");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("belowFace");
        QTest::addColumn<QString>("icon");
        const QColor page = C::surfaceRaised();
        // At rest the face is raised, and the shadow shows below it.
        QTest::newRow("idle stands on its shadow")
            << "shutterIdle" << 0.0 << C::primaryAction() << C::pixelShadow() << "camera";
        // When pressed, the face drops by 4 pt onto its shadow, so the page shows below it.
        QTest::newRow("pressed sinks onto it")
            << "shutterPressed" << 4.0 << C::pressed() << page << "camera";
        QTest::newRow("capturing has no shadow")
            << "shutterCapturing" << 0.0 << C::primaryAction() << page << "refresh";
        // While capturing, a press neither moves the face nor darkens it.
        QTest::newRow("capturing shows no press")
            << "shutterCapturingPressed" << 0.0 << C::primaryAction() << page << "refresh";
        QTest::newRow("disabled never sinks")
            << "shutterDisabled" << 0.0 << C::infoBackground() << page << "camera";
        QTest::newRow("disabled and capturing")
            << "shutterDisabledCapturing" << 0.0 << C::infoBackground() << page << "refresh";
    }

    // Every row reads the untouched camera page through look().
    void shutterStates() {
        QFETCH(QString, shutter);
        QFETCH(qreal, faceY);
        QFETCH(QColor, fill);
        QFETCH(QColor, belowFace);
        QFETCH(QString, icon);
        look(QStringLiteral("camera"));
        QQuickItem *button = item(shutter);
        QQuickItem *face = findItem(button, QStringLiteral("face"));
        QCOMPARE(button->width(), 100.0);
        QCOMPARE(face->y(), faceY);
        // 8,50 lies on the face's left side, inside the fill and clear of the icon.
        QCOMPARE(pixel(face, {8, 50}), fill);
        QCOMPARE(pixel(face, {50, 102}), belowFace);
        // Capturing swaps the camera icon for the refresh icon, whether the button is enabled or
        // not.
        QCOMPARE(findItem(button, QStringLiteral("icon"))->property("name").toString(), icon);
    }

    void countdownAndCameraFrame() {
        look(QStringLiteral("camera"));
        // All three countdown variants are 288 x 200, whatever their number or caption.
        for (const QString name : {QStringLiteral("countdown"), QStringLiteral("countdownWide"),
                                   QStringLiteral("countdownBare")}) {
            QCOMPARE(item(name)->width(), 288.0);
            QCOMPARE(item(name)->height(), 200.0);
        }
        // The sample at 20,20 shows the countdown's primary fill.
        QCOMPARE(pixel(QStringLiteral("countdown"), {20, 20}), C::primaryAction());
        QCOMPARE(part(QStringLiteral("countdownWide"), QStringLiteral("number"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("10"));
        // An empty caption leaves the number where a captioned one is.
        const auto numberY = [this](const QString &name) {
            return part(name, QStringLiteral("number"))->mapToItem(item(name), {0, 0}).y();
        };
        // The bare countdown keeps its number at the same height as the captioned one.
        QCOMPARE(numberY(QStringLiteral("countdownBare")), numberY(QStringLiteral("countdown")));
        // The frame: 600 x 400, a 2-pt ink outline, content cut at the edge.
        QQuickItem *frame = item(QStringLiteral("cameraFrame"));
        QCOMPARE(frame->width(), 600.0);
        QCOMPARE(frame->height(), 400.0);
        // Both of the first two pixel rows are ink, which makes the outline 2 pt.
        QCOMPARE(pixel(frame, {300, 0.5}), C::ink());
        QCOMPARE(pixel(frame, {300, 1.5}), C::ink());
        // The sample at 20,20 is frame content and may show either of two colours, so both are
        // accepted.
        QVERIFY(pixel(frame, {20, 20}) == C::accent() ||
                pixel(frame, {20, 20}) == C::primary().shade3);
        // Samples 3 pt below and 3 pt to the left of the frame show the raised surface, because
        // content is cut at the frame's edge.
        QCOMPARE(pixel(frame, {300, 403}), C::surfaceRaised());
        QCOMPARE(pixel(frame, {-3, 200}), C::surfaceRaised());
        QQuickItem *message = item(QStringLiteral("cameraMessage"));
        // The message's title, body and icon colours are read from properties, not from pixels.
        QCOMPARE(findItem(message, QStringLiteral("title"))->property("color").value<QColor>(),
                 C::ink());
        QCOMPARE(findItem(message, QStringLiteral("message"))->property("color").value<QColor>(),
                 C::muted());
        QCOMPARE(findItem(message, QStringLiteral("icon"))->property("color").value<QColor>(),
                 C::negative());
    }

    void sessionCards() {
        look(QStringLiteral("cards"));
        QQuickItem *card = item(QStringLiteral("sessionCard"));
        QCOMPARE(card->width(), 400.0);
        QCOMPARE(card->height(), 252.0);
        // The sample near the bottom shows the resting card's raised fill, and the first row shows
        // its ink border.
        QCOMPARE(pixel(card, {200, 240}), C::surfaceRaised());
        QCOMPARE(pixel(card, {200, 1}), C::ink());
        QQuickItem *eyebrow = findItem(card, QStringLiteral("eyebrow"));
        // The eyebrow sits at 24,24, the card's padding.
        QCOMPARE(eyebrow->mapToItem(card, {0, 0}), QPointF(24, 24));
        QQuickItem *selected = item(QStringLiteral("sessionCardSelected"));
        // The selected card's colours are given as literal values here.
        QCOMPARE(pixel(selected, {200, 240}), QColor(0x2373F4));
        QCOMPARE(pixel(selected, {200, 1}), QColor(0x1952AD));
        QCOMPARE(findItem(selected, QStringLiteral("duration"))->property("color").value<QColor>(),
                 QColor(0xE8E239));
        QCOMPARE(findItem(selected, QStringLiteral("title"))->property("color").value<QColor>(),
                 QColor(0xFFFFFF));
        QCOMPARE(accessible(selected, "selected").toBool(), true);
        // Shown at 0.75 the card takes 300 x 189 and draws the whole card scaled.
        QQuickItem *scaled = item(QStringLiteral("sessionCardScaled"));
        QCOMPARE(scaled->width(), 300.0);
        QCOMPARE(scaled->height(), 189.0);
        QQuickItem *inner = item(QStringLiteral("sessionCardLong"));
        QCOMPARE(inner->width(), 400.0);
        // The inner card keeps its 400 pt width, yet its corners land on the outer item's corners
        // in scene coordinates. This shows the whole card is drawn at 0.75.
        QCOMPARE(inner->mapToScene({0, 0}), scaled->mapToScene({0, 0}));
        QCOMPARE(inner->mapToScene({400, 252}), scaled->mapToScene({300, 189}));
        // A long title shrinks to no less than 0.6 of 28 pt, then is cut; lines stay put.
        QQuickItem *title = findItem(inner, QStringLiteral("title"));
        QVERIFY(title->property("truncated").toBool());
        // fontInfo reports the size actually used. 0.6 × 28 = 16.8, so the smallest whole pixel
        // size allowed is 17.
        const int size =
            title->property("fontInfo").toMap().value(QStringLiteral("pixelSize")).toInt();
        QVERIFY2(size >= 17 && size < 28, qPrintable(QString::number(size)));
        // A shrunken title does not move the duration line below it.
        QCOMPARE(findItem(inner, QStringLiteral("duration"))->y(),
                 findItem(card, QStringLiteral("duration"))->y());
    }

    void layoutCardsAndInstanceScale() {
        look(QStringLiteral("cards"));
        QQuickItem *plain = item(QStringLiteral("layoutPlain"));
        // The plain layout card is 280 x 320.
        QCOMPARE(plain->width(), 280.0);
        QCOMPARE(plain->height(), 320.0);
        QVERIFY(findItem(plain, QStringLiteral("soleCaption"))->isVisible());
        // The plain card shows its sole caption and no tick box.
        QVERIFY(!findItem(plain, QStringLiteral("tickBox"))->isVisible());
        QQuickItem *action = item(QStringLiteral("layoutAction"));
        QVERIFY(findItem(action, QStringLiteral("caption"))->isVisible());
        QVERIFY(findItem(action, QStringLiteral("tickBox"))->isVisible());
        // The action card shows an empty tick box, while the selected one shows the tick.
        QVERIFY(!findItem(action, QStringLiteral("tick"))->isVisible());
        QQuickItem *box = findItem(action, QStringLiteral("tickBox"));
        // Point 24,0 of the tick box maps to x 264, 16 pt in from the card's right edge.
        QCOMPARE(box->mapToItem(action, {24, 0}).x(), 280.0 - 16);
        QQuickItem *selected = item(QStringLiteral("layoutActionSelected"));
        QQuickItem *tick = findItem(selected, QStringLiteral("tick"));
        QVERIFY(tick->isVisible());
        QCOMPARE(pixel(findItem(selected, QStringLiteral("tickBox")), {3, 3}), C::onPrimary());
        // The selected card's fill is read at 8,160, beside the preview area.
        QCOMPARE(pixel(selected, {8, 160}), QColor(0x2373F4));
        // The preview is cut to its area: what lies beyond shows the panel.
        QQuickItem *area = findItem(plain, QStringLiteral("previewArea"));
        // The preview area starts 16 pt in from the top-left corner.
        QCOMPARE(area->mapToItem(plain, {0, 0}), QPointF(16, 16));
        QCOMPARE(pixel(plain, {8, 100}), C::surfaceRaised());
        // The top-right corner of the preview shows its content, while 3 pt beyond its edge the
        // panel shows. That shows the content is clipped.
        QCOMPARE(pixel(area, {area->width() - 2, 2}), C::primary().shade3);
        QCOMPARE(pixel(area, {area->width() + 3, 100}), C::surfaceRaised());
        // Half scale occupies half the size; scale 1 still forces the design size.
        QCOMPARE(item(QStringLiteral("layoutHalf"))->width(), 140.0);
        QCOMPARE(item(QStringLiteral("layoutHalf"))->height(), 160.0);
        QQuickItem *one = item(QStringLiteral("scaleOne"));
        QCOMPARE(one->width(), 200.0);
        QCOMPARE(one->height(), 120.0);
        // At scale 1 the item stays 200 x 120 and its content sits 40,30 in.
        QCOMPARE(item(QStringLiteral("scaleOneContent"))->mapToItem(one, {0, 0}), QPointF(40, 30));
    }

    void qrPaymentCards() {
        // show() is used so that m_shot holds a fresh frame of the payment page for the pixel scan
        // below.
        show(QStringLiteral("payment"));
        QQuickItem *withCode = item(QStringLiteral("qrPayment"));
        QQuickItem *pending = item(QStringLiteral("qrPending"));
        QCOMPARE(withCode->width(), 400.0);
        QCOMPARE(withCode->height(), 608.0);
        for (QQuickItem *card : {withCode, pending}) {
            QQuickItem *area = findItem(card, QStringLiteral("codeArea"));
            // The code area is 296 pt square both with the code and while it is pending.
            QCOMPARE(area->width(), 296.0);
            QCOMPARE(area->height(), 296.0);
        }
        QVERIFY(findItem(withCode, QStringLiteral("code"))->isVisible());
        QVERIFY(!findItem(withCode, QStringLiteral("codeSpinner"))->isVisible());
        QVERIFY(!findItem(pending, QStringLiteral("code"))->isVisible());
        QVERIFY(findItem(pending, QStringLiteral("codeSpinner"))->isVisible());
        QCOMPARE(accessibleName(findItem(withCode, QStringLiteral("code"))),
                 QStringLiteral("Kode QRIS"));
        // The instructions stay where they will be once the code shows.
        const auto y = [](QQuickItem *card, const QString &name) {
            return findItem(card, name)->mapToItem(card, {0, 0}).y();
        };
        // While pending, the instructions are already at the height they will have once the code
        // shows.
        QCOMPARE(y(pending, QStringLiteral("instructions")),
                 y(withCode, QStringLiteral("instructions")));
        // Hard-edged modules: even drawn at 0.75, only black and white inside the code.
        QQuickItem *code = findItem(withCode, QStringLiteral("code"));
        // The scene rectangle of the code is shrunk by one pixel on each side, so the edge pixels
        // are left out of the scan.
        const QRectF rect = code->mapRectToScene(QRectF(0, 0, 296, 296)).adjusted(1, 1, -1, -1);
        int dark = 0;
        // Every pixel inside is read from the frame grabbed by show(), and each must be pure black
        // or pure white.
        for (int py = int(rect.top()); py < int(rect.bottom()); ++py) {
            for (int px = int(rect.left()); px < int(rect.right()); ++px) {
                const QColor c = m_shot.pixelColor(px, py);
                QVERIFY2(c == QColor(Qt::black) || c == QColor(Qt::white),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(px).arg(py)));
                dark += c == QColor(Qt::black) ? 1 : 0;
            }
        }
        // Counting dark pixels means an area that is all white fails, even though it would pass
        // the colour check.
        QVERIFY(dark > 1000);
        // The bar: half, none, all.
        const auto bar = [](QQuickItem *card) {
            return findItem(card, QStringLiteral("bar"))->width();
        };
        // The bar's width tracks progress across the 400 pt card: 200 is half, 0 is none and 400
        // is all.
        QCOMPARE(bar(withCode), 200.0);
        QCOMPARE(bar(pending), 0.0);
        QCOMPARE(bar(item(QStringLiteral("qrPaid"))), 400.0);
        // The pending card still shows its 8 pt track with an empty bar.
        QCOMPARE(findItem(pending, QStringLiteral("track"))->height(), 8.0);
        // The status line by tone.
        const auto status = [](QQuickItem *card) {
            return findItem(card, QStringLiteral("status"))->property("color").value<QColor>();
        };
        // Waiting and pending use the primary colour, paid uses positive and failed uses negative.
        QCOMPARE(status(withCode), C::primaryAction());
        QCOMPARE(status(pending), C::primaryAction());
        QCOMPARE(status(item(QStringLiteral("qrPaid"))), C::positive());
        QCOMPARE(status(item(QStringLiteral("qrFailed"))), C::negative());
        // Equal-width digits: 08:88 and 11:11 take the same room.
        QCOMPARE(findItem(pending, QStringLiteral("remaining"))->width(),
                 findItem(item(QStringLiteral("qrPaid")), QStringLiteral("remaining"))->width());
        // Long texts stop after two lines.
        QQuickItem *instructions =
            findItem(item(QStringLiteral("qrFailed")), QStringLiteral("instructions"));
        // The long instructions are cut after two lines.
        QCOMPARE(instructions->property("lineCount").toInt(), 2);
        QVERIFY(instructions->property("truncated").toBool());
    }

    void qrCodeIsStretchedToItsArea() {
        // show() is used because this test replaces the pending card's image.
        show(QStringLiteral("payment"));
        // A 2 x 1 picture, black then white, fills the whole square: no aspect kept.
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixelColor(0, 0, Qt::black);
        picture.setPixelColor(1, 0, Qt::white);
        QQuickItem *pending = item(QStringLiteral("qrPending"));
        // Setting qrImage from C++ turns the pending card into one that shows a code.
        pending->setProperty("qrImage", QVariant(picture));
        QQuickItem *code = findItem(pending, QStringLiteral("code"));
        QTRY_VERIFY(code->isVisible());
        grab(QStringLiteral("payment-stretched"));
        // The boundary between black and white falls at the middle of the 296 pt square. x 144 and
        // below read black at full height, and x 152 and above read white.
        QCOMPARE(pixel(code, {4, 4}), QColor(Qt::black));
        QCOMPARE(pixel(code, {144, 292}), QColor(Qt::black));
        QCOMPARE(pixel(code, {152, 4}), QColor(Qt::white));
        QCOMPARE(pixel(code, {292, 292}), QColor(Qt::white));
        // Taking the picture away brings the spinner back.
        pending->setProperty("qrImage", QVariant());
        QTRY_VERIFY(findItem(pending, QStringLiteral("codeSpinner"))->isVisible());
    }

    void orderSummaries() {
        // Only positions and colours are read, so the untouched payment page is reused.
        look(QStringLiteral("payment"));
        QQuickItem *empty = item(QStringLiteral("summaryEmpty"));
        QCOMPARE(empty->width(), 400.0);
        const auto y = [](QQuickItem *summary, const QString &name) {
            return findItem(summary, name)->mapToItem(summary, {0, 0}).y();
        };
        // With no rows, the two rules are 2 pt plus 16 pt apart.
        QCOMPARE(y(empty, QStringLiteral("bottomRule")) - y(empty, QStringLiteral("topRule")),
                 2.0 + 16);
        QQuickItem *full = item(QStringLiteral("summary"));
        // Rows follow each other at their own height plus 16 pt.
        QCOMPARE(y(full, QStringLiteral("row1")) - y(full, QStringLiteral("row0")),
                 findItem(full, QStringLiteral("row0"))->height() + 16);
        // The summary ends 24 pt below the bottom of the total line.
        QCOMPARE(full->height(),
                 findItem(full, QStringLiteral("total"))->mapToItem(full, {0, 0}).y() +
                     findItem(full, QStringLiteral("total"))->height() + 24);
        // A long label is cut and the value keeps the trailing edge.
        QQuickItem *longSummary = item(QStringLiteral("summaryLong"));
        QQuickItem *row = findItem(longSummary, QStringLiteral("row0"));
        QVERIFY(findItem(row, QStringLiteral("label"))->property("truncated").toBool());
        QQuickItem *value = findItem(row, QStringLiteral("value"));
        // The value's right edge sits 24 pt in from the 400 pt summary's right edge, and the value
        // itself is not cut.
        QCOMPARE(value->mapToItem(longSummary, {value->width(), 0}).x(), 400.0 - 24);
        QVERIFY(!value->property("truncated").toBool());
        // The total is drawn in the primary action colour.
        QCOMPARE(findItem(full, QStringLiteral("total"))->property("color").value<QColor>(),
                 C::primaryAction());
    }

    void dialogCards() {
        look(QStringLiteral("dialogs"));
        // top gives a part's y in its card, and bottom adds that part's height. bottom reuses top
        // through a reference capture.
        const auto top = [](QQuickItem *card, const QString &name) {
            return findItem(card, name)->mapToItem(card, {0, 0}).y();
        };
        const auto bottom = [&top](QQuickItem *card, const QString &name) {
            return top(card, name) + findItem(card, name)->height();
        };
        // Without a message: title, 24, content, 24, actions.
        QQuickItem *bare = item(QStringLiteral("dialogCardBare"));
        // The title starts 32 pt below the card's top edge.
        QCOMPARE(top(bare, QStringLiteral("title")), 32.0);
        QCOMPARE(top(bare, QStringLiteral("content")), bottom(bare, QStringLiteral("title")) + 24);
        QCOMPARE(top(bare, QStringLiteral("actions")),
                 bottom(bare, QStringLiteral("content")) + 24);
        // The card ends 32 pt below the bottom of its actions.
        QCOMPARE(bare->height(), bottom(bare, QStringLiteral("actions")) + 32);
        // Empty content leaves no gap between message and actions.
        QQuickItem *empty = item(QStringLiteral("dialogCardEmpty"));
        // With empty content the actions follow the message 24 pt below it, the same gap as with
        // no content item.
        QCOMPARE(top(empty, QStringLiteral("actions")),
                 bottom(empty, QStringLiteral("message")) + 24);
        // A long message wraps centred and the card grows taller, not wider.
        QQuickItem *longCard = item(QStringLiteral("dialogCardLong"));
        QQuickItem *message = findItem(longCard, QStringLiteral("message"));
        // The card stays 440 pt wide while the message wraps onto more than two centred lines.
        QCOMPARE(longCard->width(), 440.0);
        QVERIFY(message->property("lineCount").toInt() > 2);
        QCOMPARE(message->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QCOMPARE(findItem(item(QStringLiteral("dialogCard")), QStringLiteral("title"))
                     ->property("color")
                     .value<QColor>(),
                 C::primaryAction());
        // The first pixel row of the dialog card is its ink border.
        QCOMPARE(pixel(item(QStringLiteral("dialogCard")), {200, 1}), C::ink());
    }

    void dialogDimsAndSwallowsTouches() {
        // show() is used because this test clicks, and the dialog would swallow taps on a reused
        // page.
        show(QStringLiteral("dialogs"));
        QQuickItem *dialog = item(QStringLiteral("dialog"));
        // The dialog covers the whole 1366 x 1024 window.
        QCOMPARE(dialog->width(), 1366.0);
        QCOMPARE(dialog->height(), 1024.0);
        // Ink at 40 % over the white page.
        const QColor ink = C::ink();
        // Each channel is blended as 0.4 × ink + 0.6 × 255. Example: an ink channel of 0 gives
        // 153.
        const QColor dimmed(qRound(0.4 * ink.red() + 0.6 * 255),
                            qRound(0.4 * ink.green() + 0.6 * 255),
                            qRound(0.4 * ink.blue() + 0.6 * 255));
        // The corner pixel at 1360,1018 lies far from the panel, so it shows only the dimmed page.
        QVERIFY2(close(m_shot.pixelColor(1360, 1018), dimmed, 2),
                 qPrintable(m_shot.pixelColor(1360, 1018).name()));
        // The panel: 520 wide, centred, raised, actions at its trailing side 32 pt in.
        QQuickItem *panel = findItem(dialog, QStringLiteral("panel"));
        QCOMPARE(panel->width(), 520.0);
        // The panel's centre maps to 683,512, which is half of 1366 and half of 1024.
        QCOMPARE(panel->mapToScene({260, panel->height() / 2}), QPointF(683, 512));
        // 2 pt below the panel, its pixel shadow shows.
        QCOMPARE(pixel(panel, {260, panel->height() + 2}), C::pixelShadow());
        QQuickItem *confirm = item(QStringLiteral("dialogConfirm"));
        // The confirm button's right edge is 488, 32 pt in from the panel's right edge.
        QCOMPARE(confirm->mapToItem(panel, {confirm->width(), 0}).x(), 520.0 - 32);
        QCOMPARE(findItem(dialog, QStringLiteral("title"))->mapToItem(panel, {0, 0}),
                 QPointF(32, 32));
        // A tap on the dimmed area reaches nothing beneath it.
        QQuickItem *underneath = item(QStringLiteral("underneathButton"));
        QSignalSpy clicks(underneath, SIGNAL(clicked()));
        // The tap is aimed at the centre of the button under the dimmed area. The dialog is
        // expected to take it.
        click(underneath);
        // The pointer is also moved onto the button to check that hover does not get through
        // either.
        QTest::mouseMove(m_view.get(), underneath->mapToScene({20, 20}).toPoint());
        QTest::qWait(100);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!underneath->property("hovered").toBool());
        // The gallery keeps its own count of taps that reach the button underneath, and that count
        // must stay at zero too.
        QCOMPARE(underneath->parentItem()->property("underneathClicks").toInt(), 0);
        // The panel's own buttons still work.
        QSignalSpy confirmed(confirm, SIGNAL(clicked()));
        // The same click path still reaches a button inside the panel.
        click(confirm);
        QTRY_COMPARE(confirmed.count(), 1);
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestControlGallery)
#include "tst_ControlGallery.moc"
