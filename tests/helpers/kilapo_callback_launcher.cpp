// Stands in for a second launch of `kilapo <URL>` by the desktop's URL handler: hands the
// callback URL in its arguments to the running booth through the same layer main() uses.
// The scheme and the booth's socket come from KILAPO_CALLBACK_SCHEME and
// KILAPO_CALLBACK_SERVER. Exits 0 when handed over, 1 when no booth took it, 3 when the
// arguments carry no callback URL (an ordinary launch).
#include "Platform/CallbackHandOver.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QString scheme = qEnvironmentVariable("KILAPO_CALLBACK_SCHEME");
    const QString server = qEnvironmentVariable("KILAPO_CALLBACK_SERVER");
    const std::optional<int> code =
        CallbackHandOver::runSecondLaunch(app.arguments(), scheme, server);
    return code.value_or(3);
}
