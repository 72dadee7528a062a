/*
 * Each function here talks to the session bus's Secret Service through libsecret's blocking calls.
 * It fetches the service, builds a service/account attribute table and releases every GLib object
 * it took before returning. available() goes through store() and then clears its probe item, so it
 * answers true only after a real write succeeded.
 */
#include "support/RawSecrets.h"

#include <libsecret/secret.h>

namespace {

// Keys and values are g_strdup copies that the table owns and frees with g_free, so callers only
// unref the table; the copy is needed because the UTF-8 QByteArray is a temporary.
GHashTable *attributes(const QString &service, const QString &account) {
    GHashTable *table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(table, g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return table;
}

} // namespace

namespace RawSecrets {

// A failed clear is ignored: once the probe was stored, the answer stays true.
bool available() {
    const QString service = QStringLiteral("id.sorvalind.kilapo.test-probe");
    if (!store(service, QStringLiteral("probe"), "{}"))
        return false;
    SecretService *secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
    if (!secrets)
        return false;
    GHashTable *table = attributes(service, QStringLiteral("probe"));
    secret_service_clear_sync(secrets, nullptr, table, nullptr, nullptr);
    g_hash_table_unref(table);
    g_object_unref(secrets);
    return true;
}

// SECRET_SEARCH_ALL returns every match rather than the first, so duplicates count; a search error
// also gives -1.
int itemCount(const QString &service, const QString &account) {
    SecretService *secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
    if (!secrets)
        return -1;
    GHashTable *table = attributes(service, account);
    GError *error = nullptr;
    GList *items = secret_service_search_sync(
        secrets, nullptr, table, SecretSearchFlags(SECRET_SEARCH_ALL), nullptr, &error);
    const int count = error ? -1 : int(g_list_length(items));
    if (error)
        g_error_free(error);
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(table);
    g_object_unref(secrets);
    return count;
}

bool store(const QString &service, const QString &account, const QByteArray &data) {
    // Only this function asks for an open session, since it sends a secret value.
    SecretService *secrets = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    if (!secrets)
        return false;
    GHashTable *table = attributes(service, account);
    // The bytes go in unchanged, labelled "raw", with content type text/plain.
    SecretValue *value = secret_value_new(data.constData(), data.size(), "text/plain");
    const bool stored = secret_service_store_sync(
        secrets, nullptr, table, SECRET_COLLECTION_DEFAULT, "raw", value, nullptr, nullptr);
    secret_value_unref(value);
    g_hash_table_unref(table);
    g_object_unref(secrets);
    return stored;
}

} // namespace RawSecrets
