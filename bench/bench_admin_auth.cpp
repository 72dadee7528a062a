// The admin password check: one PBKDF2-HMAC-SHA256 derivation of 600000 rounds, alone and
// inside a whole AdminAuthService::verify (secret store read included). The second needs a
// Secret Service on the session bus with an unlocked default collection, e.g. a fresh one:
//   HOME=$(mktemp -d) dbus-run-session -- sh -c 'echo x | gnome-keyring-daemon --unlock \
//     --components=secrets >/dev/null; build/bench/bench/bench_admin_auth'
#include "Platform/FakeBiometry.h"
#include "Services/Secrets/AdminAuthService.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

const QString password = QStringLiteral("Kilapo-Admin-2024!");
const QByteArray salt("0123456789abcdef");

void deriveKey(benchmark::State &state) {
    const QByteArray utf8 = password.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(AdminAuthService::deriveKey(utf8, salt, 600000));
}
BENCHMARK(deriveKey)->Unit(benchmark::kMillisecond);

void verify(benchmark::State &state) {
    auto keychain = std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.bench-") +
                                                    QUuid::createUuid().toString(QUuid::Id128));
    const QByteArray key = AdminAuthService::deriveKey(password.toUtf8(), salt, 600000).value();
    const QJsonObject record{{QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
                             {QStringLiteral("iterations"), 600000},
                             {QStringLiteral("hash"), QString::fromLatin1(key.toBase64())}};
    if (!QCoro::waitFor(keychain->writeJson(record, KeychainStore::Key::adminPassword))) {
        state.SkipWithError("no Secret Service on the session bus");
        return;
    }
    // verify never touches the settings.
    AdminAuthService auth(keychain, SettingsRepository(nullptr), std::make_shared<FakeBiometry>());
    for (auto _ : state) {
        const auto result = QCoro::waitFor(auth.verify(password));
        if (result.kind != AdminAuthService::VerifyResult::Kind::success) {
            state.SkipWithError("verify did not succeed");
            break;
        }
    }
    QCoro::waitFor(keychain->remove(KeychainStore::Key::adminPassword));
}
BENCHMARK(verify)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
