#include "ai/CardEmbedder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

namespace tivorel {

namespace {

constexpr int kTimeoutMs = 60'000;
constexpr qsizetype kMessageBytes = 200;

std::optional<QList<QList<float>>> vectorsIn(const QJsonDocument& document, qsizetype textCount)
{
    const QJsonValue vectors = document.object().value(QLatin1String("vectors"));
    if (!vectors.isArray() || vectors.toArray().size() != textCount)
        return std::nullopt;
    QList<QList<float>> result;
    for (const QJsonValue& inner : vectors.toArray()) {
        if (!inner.isArray())
            return std::nullopt;
        QList<float> vector;
        for (const QJsonValue& number : inner.toArray()) {
            if (!number.isDouble())
                return std::nullopt;
            vector.append(float(number.toDouble()));
        }
        result.append(CardEmbedder::unitLength(vector));
    }
    return result;
}

}  // namespace

CardEmbedder::CardEmbedder()
{
    m_network.setTransferTimeout(kTimeoutMs);
}

QList<float> CardEmbedder::unitLength(QList<float> vector)
{
    float sum = 0;
    for (float component : std::as_const(vector))
        sum += component * component;
    const float length = std::sqrt(sum);
    if (length > 0)
        for (float& component : vector)
            component /= length;
    return vector;
}

CardEmbedder::Result CardEmbedder::fromReply(int status, const QByteArray& body, qsizetype textCount)
{
    if (status >= 200 && status <= 299) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return {{}, Failure{Failure::Kind::json, status, error.errorString()}};
        if (auto vectors = vectorsIn(document, textCount))
            return {*vectors, std::nullopt};
    }
    // Invalid UTF-8 becomes replacement characters, as QString::fromUtf8 does.
    return {{}, Failure{Failure::Kind::http, status, QString::fromUtf8(body.left(kMessageBytes))}};
}

void CardEmbedder::embed(const QStringList& texts, const QUrl& url, const QString& secret, Done done)
{
    // The texts and the secret must not travel in the clear, wherever the address was set.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        done({{}, Failure{Failure::Kind::refused, 0, QStringLiteral("The embeddings address is not https.")}});
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("texts"), QJsonArray::fromStringList(texts)}})
                                .toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_network.post(request, body);
    const qsizetype count = texts.size();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, count, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
            done({{}, Failure{Failure::Kind::transport, 0, reply->errorString()}});
            return;
        }
        done(fromReply(status.toInt(), reply->readAll(), count));
    });
}

}  // namespace tivorel
