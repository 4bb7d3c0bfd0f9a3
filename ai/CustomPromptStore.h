#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class QSettings;

namespace tivorel {

// A question the person saved under a short label to ask a canvas again.
struct CustomPrompt
{
    QUuid id;
    QString label;
    QString prompt;
    bool operator==(const CustomPrompt&) const = default;
};

// The saved questions, at most eight, in the order they were added, kept in the settings as
// one JSON array. Main thread only.
class CustomPromptStore final
{
public:
    static constexpr qsizetype limit = 8;

    // Reads the saved list. A record that cannot be read is left out on its own; the stored
    // text is then copied aside (under "customPromptsUnreadable") before the next write, so
    // what could not be read is never overwritten.
    explicit CustomPromptStore(QSettings& settings);

    const QList<CustomPrompt>& prompts() const { return m_prompts; }
    // Adds a trimmed label and prompt; false when either is blank or the list is full.
    bool add(const QString& label, const QString& prompt);
    void remove(const QUuid& id);

private:
    void save();

    QSettings& m_settings;
    QList<CustomPrompt> m_prompts;
    bool m_keepStoredAside = false;
};

}  // namespace tivorel
