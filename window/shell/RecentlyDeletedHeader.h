#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace tivorel {

// What the window shows over the Recently Deleted canvas: a bar with the canvas's name and
// count, or the number selected, and the ways back (restore all or the selected cards) and
// out (empty, move to the system trash); under it a short guide until the person puts it away.
class RecentlyDeletedHeader final : public QWidget
{
    Q_OBJECT
public:
    explicit RecentlyDeletedHeader(QWidget* parent = nullptr);

    struct Shown
    {
        QString name;
        int total = 0;
        int selected = 0;
        bool noteShown = true;
        bool operator==(const Shown&) const = default;
    };
    void present(const Shown& shown);
    const Shown& shown() const { return m_shown; }

    std::function<void()> onRestoreAll;
    std::function<void()> onEmpty;
    std::function<void()> onRestoreSelected;
    std::function<void()> onMoveToTrash;
    std::function<void()> onDeselect;
    std::function<void()> onDismissNote;

    // The guide's paragraph with **bold** words: the words in bold, the markers gone. Text
    // that is not closed keeps its markers, shown as written.
    static QString boldMarkup(const QString& text);

signals:
    void heightChanged(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retext();

    Shown m_shown;
    QLabel* m_name = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_restoreAll = nullptr;
    QPushButton* m_empty = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_moveToTrash = nullptr;
    QPushButton* m_deselect = nullptr;
    QWidget* m_note = nullptr;
    QLabel* m_noteEmpty = nullptr;
    QToolButton* m_close = nullptr;
};

// The line in the canvas's bottom-leading corner for 5 s after cards went to Recently
// Deleted, with a way to open it.
class MovedToBinLine final : public QWidget
{
    Q_OBJECT
public:
    explicit MovedToBinLine(QWidget* parent = nullptr);

    std::function<void()> onOpen;
    // The notice with this token has been on screen for its time.
    std::function<void(const QUuid& token)> onExpired;

    // None hides the line; a new token starts a fresh 5 s.
    void present(int count, const QUuid& token);
    void clear();
    QString text() const;

    static constexpr int showsMs = 5000;

private:
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
    QUuid m_token;
};

}  // namespace tivorel
