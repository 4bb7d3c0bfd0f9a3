#pragma once

#include <QSet>
#include <QString>
#include <QUuid>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

namespace tivorel {

// Serves one card's files under the card's own host: the page and its own folder of parts,
// each file whole, HTML with the content policy written in. Other cards' files beside it,
// another card's host, "..", and links out of the folder find nothing.
class CardSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    CardSchemeHandler(const QUuid& cardID, const QString& pagePath, const QSet<QString>& allowedHosts,
                      QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QUuid m_cardID;
    QString m_pagePath;
    QSet<QString> m_allowedHosts;
};

// Refuses every request of the card's page that is not one of its own card's addresses, a
// data or blob address, or an allowed host over https or wss. Web requests it refuses are
// reported with their host and kind.
class HTMLCardRequestFilter final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    HTMLCardRequestFilter(const QUuid& cardID, const QSet<QString>& allowedHosts,
                          std::function<void(const QString&, const QString&)> onBlocked, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QUuid m_cardID;
    QStringList m_allowedHosts;
    std::function<void(const QString&, const QString&)> m_onBlocked;
};

}  // namespace tivorel
