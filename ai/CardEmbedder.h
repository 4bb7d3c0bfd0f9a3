#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tivorel {

// Turns card texts into unit-length vectors with the hosted AI service, a batch per request.
// Texts and the device's secret go only over https; the secret never appears in a failure.
class CardEmbedder final
{
public:
    struct Failure
    {
        enum class Kind { refused, transport, json, http };
        Kind kind = Kind::transport;
        int status = 0;   // the HTTP status, for `http`
        QString message;  // for `http`, the first 200 bytes of the reply
        bool operator==(const Failure&) const = default;
    };
    struct Result
    {
        QList<QList<float>> vectors;  // one per text, in their order
        std::optional<Failure> failure;
    };
    using Done = std::function<void(const Result&)>;

    // Requests go through a manager of its own that keeps no cookies or cache on disk.
    CardEmbedder();

    // `done` runs on the main thread, once.
    void embed(const QStringList& texts, const QUrl& url, const QString& secret, Done done);

    // What a reply means: the vectors when it is a success with one vector per text.
    static Result fromReply(int status, const QByteArray& body, qsizetype textCount);
    // The vector scaled to length 1; a zero vector stays as it is.
    static QList<float> unitLength(QList<float> vector);

private:
    QNetworkAccessManager m_network;
};

}  // namespace tivorel
