#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// A request body Qt can send once. Qt 6.4 puts an HTTP/1.1 request on the wire again by itself,
// up to three times, when its connection closes before any byte of an answer: it rewinds the
// body first, and this one refuses, so the reply fails (ContentReSendError) instead of going
// out again, and whether to ask again is the caller's. The server may have acted on it all the
// same (an e-mail sent, a file's bytes taken). After an answer it may be read once more, which
// a redirect that keeps the body (307, 308) needs: Qt has the answer's head delivered before it
// asks to rewind for one.
//
// It reads its bytes from memory, or streams them from a device's current position on. Sent
// with its length told up front and Qt's buffering off (prepare()), so the only copy Qt could
// send again is this one.
//
// A body that must never go twice (a POST that creates something: a payment, a folder, an
// e-mail) is never rewound at all, and its request follows no redirect (post()).
class OnceBody final : public QIODevice {
public:
    explicit OnceBody(QByteArray bytes);
    // `length` bytes of `source` from its current position; takes the device along.
    OnceBody(std::unique_ptr<QIODevice> source, qint64 length);
    ~OnceBody() override;

    [[nodiscard]] qint64 length() const { return m_length; }
    // Sets the request up for this body: its length, no buffering by Qt.
    void prepare(QNetworkRequest &request) const;
    enum class Rewind {
        never,       // a redirect that keeps the body ends the reply with its answer
        afterAnswer, // once the answer's head is in
    };
    // Goes with the reply.
    void follow(QNetworkReply *reply, Rewind rewind = Rewind::afterAnswer);

    // POSTs the bytes as a body that is never rewound: a request that creates something. It
    // follows no redirect: a 3xx is the answer, at once. Qt 6.4 was seen to send the original
    // request twice while following a 307 or 308 over HTTP/1.1, and over HTTP/2 to follow one
    // with the headers alone and wait for a body that never goes; a 301, 302 or 303 would turn
    // it into a GET whose answer would pass for the creation's. Over HTTP/1.1 a 307 or 308 still
    // ends the reply with ContentReSendError beside its status (Qt asks to rewind the body
    // before it looks at the policy); over HTTP/2 it ends without an error.
    [[nodiscard]] static QNetworkReply *post(QNetworkAccessManager &network,
                                             QNetworkRequest request, QByteArray bytes);

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override;
    bool reset() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    std::unique_ptr<QIODevice> m_source;
    qint64 m_start = 0; // the source's position at the first byte
    qint64 m_length = 0;
    qint64 m_read = 0;
    bool m_mayRewind = false;
};
