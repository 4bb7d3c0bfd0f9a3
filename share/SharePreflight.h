#pragma once

#include "store/json/JsonEnum.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

// What a share would take off the machine, and what in it the person may not want to share.
struct SharePreflight
{
    struct Finding
    {
        enum class Kind { localPath, possibleSecret, externalFile, largeFile, fileNotSent };
        enum class Severity { note = 0, warning = 1 };

        QUuid id = QUuid::createUuid();
        Kind kind = Kind::localPath;
        Severity severity = Severity::warning;
        std::optional<QUuid> cardID;
        QString cardTitle;
        QString detail;

        // The id and the title take no part, so two previews of an unchanged canvas are equal.
        bool operator==(const Finding& other) const
        {
            return kind == other.kind && severity == other.severity && cardID == other.cardID
                && detail == other.detail;
        }
    };

    qint64 cardCount = 0;
    qint64 groupCount = 0;
    qint64 assetCount = 0;
    qint64 assetBytes = 0;
    QList<Finding> findings;

    bool operator==(const SharePreflight&) const = default;

    QList<Finding> warnings() const;
    // Warnings before notes, then by kind name; findings that tie keep the order they were raised.
    static void sortFindings(QList<Finding>& findings);
};

inline constexpr RawValueTable<SharePreflight::Finding::Kind, 5> kShareFindingKindValues{{{
    {SharePreflight::Finding::Kind::localPath, "localPath"},
    {SharePreflight::Finding::Kind::possibleSecret, "possibleSecret"},
    {SharePreflight::Finding::Kind::externalFile, "externalFile"},
    {SharePreflight::Finding::Kind::largeFile, "largeFile"},
    {SharePreflight::Finding::Kind::fileNotSent, "fileNotSent"},
}}};

// Paths of the person's own disk and strings that look like secret keys, found in shared text.
namespace SharePrivacyScan {
// Each distinct match once, in the order first found, pattern by pattern.
QStringList matches(const QStringList& patterns, const QString& text);
const QStringList& localPathPatterns();
const QStringList& secretPatterns();
QStringList secrets(const QString& text);
// Local paths, then secrets, each as a warning about the card, their details shortened.
QList<SharePreflight::Finding> findings(const QString& text, const QUuid& cardID, const QString& cardTitle);
}  // namespace SharePrivacyScan

}  // namespace tivorel
