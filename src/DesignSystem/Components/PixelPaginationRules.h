#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The page switcher's rules: which page buttons show, which arrows show, and when the row is
// there at all.
class PixelPaginationRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Up to visiblePages consecutive page indices around page, kept within 0…pageCount − 1. The
    // current page sits in the middle where it can (just right of it for an even count). A
    // negative visiblePages counts as 0.
    [[nodiscard]] static QList<int> window(int page, int pageCount, int visiblePages);
    // The same window as a list QML can index.
    Q_INVOKABLE static QVariantList pages(int page, int pageCount, int visiblePages);
    Q_INVOKABLE static bool showsPrevious(int page);
    Q_INVOKABLE static bool showsNext(int page, int pageCount);
    // With one page or none the row keeps its height but is invisible and takes no touches.
    Q_INVOKABLE static bool isShown(int pageCount);
    // "Halaman 3" for the index 2.
    Q_INVOKABLE static QString pageLabel(int index);
};
