#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tivorel {

// The look of a callout line: an emoji, or one of five alert types. No style at all (an empty
// optional where it is held) is the default light-bulb callout.
class CalloutStyle final
{
public:
    enum class Alert { note, tip, important, warning, caution };

    static QString rawValue(Alert alert);
    static std::optional<Alert> alertFromRawValue(const QString& raw);
    static QString title(Alert alert);
    static const QList<Alert>& allAlerts();

    static CalloutStyle emoji(const QString& emoji);
    static CalloutStyle alert(Alert alert);

    bool isEmoji() const { return m_isEmoji; }
    bool isAlert() const { return !m_isEmoji; }
    // The emoji of an emoji style; empty for an alert.
    const QString& emojiText() const { return m_emoji; }
    // The alert of an alert style; `note` for an emoji style.
    Alert alertType() const { return m_alert; }

    bool operator==(const CalloutStyle& other) const;

    // The header that may follow "> " on a Markdown line, and the text after it.
    static std::optional<struct CalloutHeader> read(QStringView afterQuote);

    // The light bulb that stands for "no style".
    static const QString& lightBulb();

    QJsonValue toJson() const;
    static std::optional<CalloutStyle> fromJson(const QJsonValue& value, QString* error = nullptr);
    static QJsonValue alertToJson(Alert alert);
    static std::optional<Alert> alertFromJson(const QJsonValue& value, QString* error = nullptr);

private:
    bool m_isEmoji = false;
    QString m_emoji;
    Alert m_alert = Alert::note;
};

// A callout header as read: `style` is empty for the light bulb.
struct CalloutHeader {
    std::optional<CalloutStyle> style;
    QString text;
};

size_t qHash(const CalloutStyle& style, size_t seed = 0);

}  // namespace tivorel
