#pragma once

#include <QFrame>
#include <QString>

class QLineEdit;

namespace tivorel {

// The small popup that edits a connection's note. It saves however it closes (Done, Enter
// or a click elsewhere): `closed` carries the text then. At most 500 characters as a person
// counts them.
class ConnectionNoteEditor final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int maxLength = 500;

    explicit ConnectionNoteEditor(const QString& note, QWidget* parent = nullptr);
    QString text() const;

signals:
    void closed(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    bool m_reported = false;
};

}  // namespace tivorel
