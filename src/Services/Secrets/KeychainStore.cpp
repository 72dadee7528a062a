/*
 * Implements the secret store over libsecret's blocking Secret Service calls, each run as a job on
 * a private one-thread pool, so calls never overlap and run in the order they were started, away
 * from the caller's thread. A read, write or remove turns its key into an account name, connects
 * to the service, builds the service/account attribute table and makes one blocking call, while
 * the coroutine wrappers only await the job's future. Reads parse the stored bytes as one JSON
 * object and wipe their copy of the text. Writes refuse any object holding a non-finite number
 * before a job is queued. GLib objects are held by unique_ptr deleters so each return path frees
 * them.
 */
#include "Services/Secrets/KeychainStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <libsecret/secret.h>

#include <cmath>

namespace {

// Owners of the GLib objects the calls below receive.
struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SecretValueUnref {
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
struct GHashTableUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, GHashTableUnref>;

// Takes ownership of the GError and frees it on return. A call that failed without setting an
// error passes null here and gives status 0.
KeychainStore::Failure failureFrom(GError *raw) {
    ErrorPtr error(raw);
    return KeychainStore::Failure{error ? error->code : 0};
}

// The two attributes that name an item. The table copies the texts it holds.
AttributesPtr attributesFor(const QString &service, const QString &account) {
    // The table frees keys and values with g_free when it goes, so each insert hands over its own
    // g_strdup copy and the temporary UTF-8 arrays may die at the end of each statement.
    AttributesPtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return table;
}

// The Secret Service proxy of this process, with an encrypted transfer session. libsecret
// keeps it once made; a failure is not kept, so the next call asks the bus again.
tl::expected<ServicePtr, KeychainStore::Failure> connectService() {
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service)
        return tl::unexpected(failureFrom(error));
    // A proxy returned together with a set error still counts as connected; the error is only
    // freed.
    if (error)
        g_error_free(error);
    return ServicePtr(service);
}

// Declared ahead because isFinite and allFinite call each other to descend into nested objects and
// arrays.
bool isFinite(const QJsonValue &value);

bool allFinite(const QJsonObject &object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!isFinite(it.value()))
            return false;
    }
    return true;
}

// Only numbers can fail the check; strings, booleans and null pass. E.g. {"a":[1, inf]} fails
// through the array branch, then through allFinite.
bool isFinite(const QJsonValue &value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isObject())
        return allFinite(value.toObject());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(),
                           [](const QJsonValue &item) { return isFinite(item); });
    }
    return true;
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service)), m_pool(std::make_unique<QThreadPool>()) {
    // With a single thread, jobs run strictly in submission order and never two at once.
    m_pool->setMaxThreadCount(1);
    // The thread that made the Secret Service proxy keeps it: never let it expire.
    m_pool->setExpiryTimeout(-1);
}

KeychainStore::~KeychainStore() = default;

void KeychainStore::waitForDone() {
    m_pool->waitForDone();
}

// These strings are the "account" attribute of stored items, so reads find only items stored under
// the same text.
QString KeychainStore::account(Key key) {
    switch (key) {
    case Key::adminPassword:
        return QStringLiteral("admin_password");
    case Key::googleDrive:
        return QStringLiteral("google_drive");
    case Key::backendCredentials:
        return QStringLiteral("backend_credentials");
    }
    // Reached only for a value outside the enum, giving an empty account name.
    return {};
}

// The jobs are built in plain functions: GCC 12 mishandles lambda captures made inside a
// coroutine body.
QFuture<KeychainStore::ReadResult<QJsonObject>> KeychainStore::startRead(Key key) {
    // The account name is worked out now, on the caller's thread, and captured by value; `this` is
    // captured as a pointer, so the store must outlive the job, which waitForDone and the pool's
    // teardown in the destructor wait for.
    return QtConcurrent::run(m_pool.get(),
                             [this, account = account(key)] { return readBlocking(account); });
}

QFuture<KeychainStore::WriteResult> KeychainStore::startWrite(const QByteArray &data, Key key) {
    // The bytes are captured by value into the job, so the caller's buffer may go before the write
    // runs.
    return QtConcurrent::run(m_pool.get(), [this, account = account(key), data] {
        return writeBlocking(account, data);
    });
}

QFuture<void> KeychainStore::startRemove(Key key) {
    return QtConcurrent::run(m_pool.get(),
                             [this, account = account(key)] { removeBlocking(account); });
}

QCoro::Task<KeychainStore::ReadResult<QJsonObject>> KeychainStore::readJson(Key key) {
    co_return co_await startRead(key);
}

QCoro::Task<KeychainStore::WriteResult> KeychainStore::writeJson(const QJsonObject &value,
                                                                 Key key) {
    // Checked before queueing, so a value that cannot be encoded never reaches the service and the
    // stored item stays as it was.
    if (!allFinite(value))
        co_return tl::unexpected(WriteError{EncodeError{}});
    co_return co_await startWrite(QJsonDocument(value).toJson(QJsonDocument::Compact), key);
}

QCoro::Task<void> KeychainStore::remove(Key key) {
    co_await startRemove(key);
}

KeychainStore::ReadResult<QJsonObject> KeychainStore::readBlocking(const QString &account) const {
    auto service = connectService();
    if (!service)
        return tl::unexpected(ReadError{service.error()});
    AttributesPtr attributes = attributesFor(m_service, account);
    GError *error = nullptr;
    ValuePtr value(
        secret_service_lookup_sync(service->get(), nullptr, attributes.get(), nullptr, &error));
    // The error is checked before the value, so a failed lookup is a Failure and never mistaken
    // for a missing item.
    if (error)
        return tl::unexpected(ReadError{failureFrom(error)});
    // No error and no value means no item has these attributes: a success holding none.
    if (!value)
        return std::optional<QJsonObject>{};

    gsize length = 0;
    const gchar *bytes = secret_value_get(value.get(), &length);
    // Copies exactly the length libsecret reports rather than reading up to a terminator.
    QByteArray text(bytes, static_cast<qsizetype>(length));
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Overwrites the copied secret as soon as parsing is done, before either return below.
    text.fill('\0');
    // Well-formed JSON that is an array or a scalar is a DecodeError as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return tl::unexpected(ReadError{DecodeError{}});
    return document.object();
}

KeychainStore::WriteResult KeychainStore::writeBlocking(const QString &account,
                                                        const QByteArray &data) const {
    auto service = connectService();
    if (!service)
        return tl::unexpected(WriteError{service.error()});
    AttributesPtr attributes = attributesFor(m_service, account);
    ValuePtr value(secret_value_new(data.constData(), data.size(), "text/plain"));
    // For a store named S, the key adminPassword is labelled "S admin_password".
    const QByteArray label = (m_service + QLatin1Char(' ') + account).toUtf8();
    GError *error = nullptr;
    // The Secret Service replaces the item whose attributes are these, or adds one to the
    // default collection.
    const gboolean stored = secret_service_store_sync(service->get(), nullptr, attributes.get(),
                                                      SECRET_COLLECTION_DEFAULT, label.constData(),
                                                      value.get(), nullptr, &error);
    // A false return or a set error both count as failure; when only the return was false,
    // failureFrom gets null and the status is 0.
    if (!stored || error)
        return tl::unexpected(WriteError{failureFrom(error)});
    return {};
}

// Every failure is dropped here: an unreachable service just returns and a clearing error is
// freed, which is why remove never reports one.
void KeychainStore::removeBlocking(const QString &account) const {
    auto service = connectService();
    if (!service)
        return;
    AttributesPtr attributes = attributesFor(m_service, account);
    GError *error = nullptr;
    secret_service_clear_sync(service->get(), nullptr, attributes.get(), nullptr, &error);
    if (error)
        g_error_free(error);
}
