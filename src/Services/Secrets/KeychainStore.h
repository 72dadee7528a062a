#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QThreadPool>

#include <tl/expected.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <variant>

// A value the secret store can hold: it turns itself into one JSON object and back.
// `fromJson` answers none when the object does not describe a valid value.
template <typename T>
concept KeychainValue = requires(const T &value, const QJsonObject &json) {
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
    { value.toJson() } -> std::same_as<QJsonObject>;
};

// The booth's secrets, kept by the desktop's Secret Service (freedesktop.org, through
// libsecret): one item per key, identified by the attributes "service" (this store's
// service name) and "account" (the key's account name), holding one compact JSON object
// as UTF-8 text.
//
// Items are plain attribute pairs, with no schema attribute of their own, so an operator
// can store one with `secret-tool store service <service> account <account>`.
//
// When no Secret Service answers, every read and write is a `Failure`: the store never
// falls back to a file of its own or libsecret's.
//
// One store is shared (std::shared_ptr) by every service that keeps a secret. Its calls run
// one at a time, in the order they were made, on a thread of its own (the Secret Service is
// another process and may take its time); the awaiting coroutine resumes on its own thread.
// Destroying the store waits for the calls already made.
class KeychainStore {
public:
    enum class Key { adminPassword, googleDrive, backendCredentials };

    // The Secret Service refused or could not be reached. `status` is the code of the
    // GError that libsecret (or D-Bus below it) reported.
    struct Failure {
        int status = 0;
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    // The stored data is not the JSON of the requested value.
    struct DecodeError {
        friend bool operator==(const DecodeError &, const DecodeError &) = default;
    };
    // The value cannot be written as JSON (a number that is not finite).
    struct EncodeError {
        friend bool operator==(const EncodeError &, const EncodeError &) = default;
    };
    using ReadError = std::variant<Failure, DecodeError>;
    using WriteError = std::variant<Failure, EncodeError>;

    template <typename T> using ReadResult = tl::expected<std::optional<T>, ReadError>;
    using WriteResult = tl::expected<void, WriteError>;

    explicit KeychainStore(QString service);
    ~KeychainStore();
    KeychainStore(const KeychainStore &) = delete;
    KeychainStore &operator=(const KeychainStore &) = delete;

    [[nodiscard]] const QString &service() const { return m_service; }
    // The account name under which a key's item is stored.
    [[nodiscard]] static QString account(Key key);

    // The stored value, or none when the key has no item.
    template <KeychainValue T> QCoro::Task<ReadResult<T>> read(Key key) {
        auto json = co_await readJson(key);
        if (!json)
            co_return tl::unexpected(json.error());
        if (!json->has_value())
            co_return std::optional<T>{};
        std::optional<T> value = T::fromJson(**json);
        if (!value)
            co_return tl::unexpected(ReadError{DecodeError{}});
        co_return value;
    }

    // Adds the key's item, or replaces the data of the one that exists. A value that cannot
    // be encoded leaves the store untouched.
    template <KeychainValue T> QCoro::Task<WriteResult> write(const T &value, Key key) {
        return writeJson(value.toJson(), key);
    }

    // Deletes the key's item. A missing item, or a store that cannot be reached, is no error.
    QCoro::Task<void> remove(Key key);

    QCoro::Task<ReadResult<QJsonObject>> readJson(Key key);
    QCoro::Task<WriteResult> writeJson(const QJsonObject &value, Key key);

    // Blocks until every read, write and delete started so far has ended. The booth calls it
    // as it shuts down: a task still waiting for its answer keeps the store alive, and a
    // Secret Service call still running while the process unloads its libraries crashes it.
    void waitForDone();

private:
    QFuture<ReadResult<QJsonObject>> startRead(Key key);
    QFuture<WriteResult> startWrite(const QByteArray &data, Key key);
    QFuture<void> startRemove(Key key);
    ReadResult<QJsonObject> readBlocking(const QString &account) const;
    WriteResult writeBlocking(const QString &account, const QByteArray &data) const;
    void removeBlocking(const QString &account) const;

    QString m_service;
    std::unique_ptr<QThreadPool> m_pool;
};
