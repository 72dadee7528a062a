/*
 * Builds and installs a desktop entry that makes the booth the handler of a URL scheme. entryText
 * validates the scheme and executable and fills the template's placeholders from a Qt resource.
 * install writes the entry atomically into the applications folder, then runs
 * update-desktop-database and xdg-mime in that order, each awaited. It stops at the first step
 * that fails with its Error.
 */
#include "Platform/UrlSchemeRegistration.h"

#include "BuildConfig.h"

#include <QCoro/QCoroProcess>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace UrlSchemeRegistration {

namespace {

// Quoted as an Exec argument under freedesktop.org desktop entry rules: inside double quotes
// `"`, `` ` ``, `$` and `\` take a backslash, and as the value of a key every backslash is
// doubled again; a literal `%` is written `%%`.
QString quotedExecutable(const QString &path) {
    // For example, /opt/a$b becomes "/opt/a\\$b", a backslash becomes four, and /x%y becomes
    // "/x%%y".
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QLatin1String("\\\\");
        else if (c == QLatin1Char('\\'))
            quoted += QLatin1String("\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isUrlScheme(const QString &scheme) {
    // Checks the whole string: "kilapo" passes, while "1app" and "a b" fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}

bool isFitExecutable(const QString &path) {
    // Relative paths are refused, since the entry is started from no known directory.
    if (!QDir::isAbsolutePath(path))
        return false;
    // Control characters such as a newline are refused, since they could split the Exec line.
    return std::none_of(path.begin(), path.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString templateText() {
    QFile file(QStringLiteral(":/platform/kilapo-url-handler.desktop.in"));
    // An unreadable resource yields empty text, which entryText reports as writeFailed.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool writeEntry(const QString &path, const QString &text) {
    // QSaveFile writes a temporary file and replaces the entry only on commit, so a failed write
    // leaves any earlier entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

struct Command {
    QString program;
    QStringList arguments;
};

Command updateDatabaseCommand(const QString &folder) {
    return {QStringLiteral("update-desktop-database"), {folder}};
}

Command defaultHandlerCommand(const QString &scheme) {
    return {QStringLiteral("xdg-mime"),
            {QStringLiteral("default"), desktopFileName(),
             QStringLiteral("x-scheme-handler/") + scheme.toLower()}};
}

QString applicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

// Texts and lists are built outside the coroutines below: GCC 12 miscompiles some of them
// inside coroutine bodies.
QCoro::Task<bool> run(Command command) {
    QProcess process;
    // Errors reach the booth's own stderr; standard output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(command.program, command.arguments);
    if (!started)
        co_return false;
    // Waits at most 30 seconds. A timeout, a crash or a non-zero exit code all count as failure.
    const bool finished = co_await qCoro(process).waitForFinished(30000);
    co_return finished &&process.exitStatus() == QProcess::NormalExit &&process.exitCode() == 0;
}

} // namespace

QString desktopFileName() {
    return QLatin1String(BuildConfig::bundleIdentifier) + QLatin1String(".oauth-callback.desktop");
}

tl::expected<QString, Error> entryText(const QString &scheme, const QString &executable) {
    if (!isUrlScheme(scheme))
        return tl::unexpected(Error::invalidScheme);
    if (!isFitExecutable(executable))
        return tl::unexpected(Error::invalidExecutable);
    QString text = templateText();
    if (text.isEmpty())
        return tl::unexpected(Error::writeFailed);
    text.replace(QLatin1String("@EXEC@"), quotedExecutable(executable));
    text.replace(QLatin1String("@SCHEME@"), scheme.toLower());
    return text;
}

QCoro::Task<tl::expected<void, Error>> install(QString scheme, QString executable) {
    const auto text = entryText(scheme, executable);
    if (!text)
        co_return tl::unexpected(text.error());
    const QString folder = applicationsFolder();
    // mkpath also succeeds when the folder already exists, so repeated installs go on to overwrite
    // the entry.
    if (!QDir().mkpath(folder) || !writeEntry(folder + QLatin1Char('/') + desktopFileName(), *text))
        co_return tl::unexpected(Error::writeFailed);
    if (!co_await run(updateDatabaseCommand(folder)))
        co_return tl::unexpected(Error::toolFailed);
    if (!co_await run(defaultHandlerCommand(scheme)))
        co_return tl::unexpected(Error::toolFailed);
    co_return tl::expected<void, Error>{};
}

} // namespace UrlSchemeRegistration
