#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The folders of the designer's file chooser, worked out from local paths and made into URLs
// with QUrl::fromLocalFile, never by joining text: a folder's name may hold "#", "?" or "%",
// which in a URL's text start a fragment, a query or an escape.
class PickerFolders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // What the folder list (Qt.labs.folderlistmodel) is given to list `folder`. Qt 6.4's
    // folder list reads the local path of the URL it is given as a URL once more, so "#" and
    // "?" in a name cut the path short and "%41" turns into "A": the path goes in
    // percent-encoded, and that second reading decodes it back to the folder itself.
    Q_INVOKABLE static QUrl listingUrl(const QUrl &folder);
    // The folder that holds `folder`; an empty URL for the file system's root or a URL that
    // is no local folder.
    Q_INVOKABLE static QUrl parentOf(const QUrl &folder);
    // Whether `folder` is `home` or lies inside it.
    Q_INVOKABLE static bool isWithin(const QUrl &folder, const QUrl &home);
    // Whether `entry` lies directly in `folder`.
    Q_INVOKABLE static bool holds(const QUrl &folder, const QUrl &entry);
    // The local path of `folder`, as the folder line shows it.
    Q_INVOKABLE static QString pathOf(const QUrl &folder);
};
