#include "ai/CustomPromptStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <optional>

namespace tivorel {

namespace {

const QString kKey = QStringLiteral("customPrompts");
const QString kAsideKey = QStringLiteral("customPromptsUnreadable");

std::optional<CustomPrompt> decoded(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue label = object.value(QLatin1String("label"));
    const QJsonValue prompt = object.value(QLatin1String("prompt"));
    if (!id.isString() || !label.isString() || !prompt.isString())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    if (uuid.isNull())
        return std::nullopt;
    return CustomPrompt{uuid, label.toString(), prompt.toString()};
}

}  // namespace

CustomPromptStore::CustomPromptStore(QSettings& settings)
    : m_settings(settings)
{
    const QVariant stored = m_settings.value(kKey);
    if (!stored.isValid())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        m_keepStoredAside = true;
        return;
    }
    const QJsonArray array = document.array();
    for (const QJsonValue& value : array) {
        if (const auto prompt = decoded(value))
            m_prompts.append(*prompt);
        else
            m_keepStoredAside = true;
    }
}

bool CustomPromptStore::add(const QString& label, const QString& prompt)
{
    const QString trimmedLabel = label.trimmed();
    const QString trimmedPrompt = prompt.trimmed();
    if (trimmedLabel.isEmpty() || trimmedPrompt.isEmpty() || m_prompts.size() >= limit)
        return false;
    m_prompts.append({QUuid::createUuid(), trimmedLabel, trimmedPrompt});
    save();
    return true;
}

void CustomPromptStore::remove(const QUuid& id)
{
    m_prompts.removeIf([&id](const CustomPrompt& prompt) { return prompt.id == id; });
    save();
}

void CustomPromptStore::save()
{
    if (m_keepStoredAside) {
        m_settings.setValue(kAsideKey, m_settings.value(kKey));
        m_keepStoredAside = false;
    }
    QJsonArray array;
    for (const CustomPrompt& prompt : std::as_const(m_prompts))
        array.append(QJsonObject{{QStringLiteral("id"), prompt.id.toString(QUuid::WithoutBraces).toUpper()},
                                 {QStringLiteral("label"), prompt.label},
                                 {QStringLiteral("prompt"), prompt.prompt}});
    m_settings.setValue(kKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

}  // namespace tivorel
