#pragma once

#include <QFileInfo>
#include <QUrl>

// Offers one of the booth's files to whatever the desktop has for it ("Bagikan"). There is
// no share sheet on this platform: the file goes to the desktop's default application, and on
// a locked-down kiosk that may show nothing at all.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Answers whether the file went to an application. Only an existing local file is ever
    // handed over.
    virtual bool share(const QUrl &file) = 0;

    [[nodiscard]] static bool isShareable(const QUrl &file) {
        return file.isValid() && file.isLocalFile() && QFileInfo(file.toLocalFile()).isFile();
    }
};
