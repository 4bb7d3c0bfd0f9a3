#pragma once

#include "window/topstrip/SearchChoices.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tivorel {

// What the search box asks for; whoever builds it connects each to the store.
struct SearchActions
{
    std::function<void(const QString& text)> setQuery;
    // What the store's search text reaches now; `focused` says whether the field has focus.
    std::function<SearchResults(bool focused)> results;
    std::function<void(const std::optional<QUuid>& board)> openBoard;
    std::function<void(const QUuid& card, const std::optional<QUuid>& board)> revealCard;
    std::function<void()> askAI;
};

// The search field of the top strip. While it has the focus a dropdown under it lists what
// the text reaches: filter commands, canvases by name, cards on this canvas and on others,
// and the AI search. The arrow keys move a highlight through those rows, Return runs the
// highlighted one and Escape first empties the field, then leaves it.
class SearchBox final : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBox(SearchActions actions, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QFrame* dropdown() const { return m_dropdown; }
    // The store's text changed (a canvas switch empties it, say): the field follows.
    void showQuery(const QString& text);
    void focusField();
    void refresh();

    QList<SearchChoice> choices() const { return m_choices; }
    // The highlighted choice's id, empty with nothing to highlight.
    QString highlightedID() const;
    void run(const SearchChoice& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void rebuildDropdown();
    void placeDropdown();
    void leave();
    void clear();

    SearchActions m_actions;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    QPointer<QFrame> m_dropdown;
    QVBoxLayout* m_rows = nullptr;
    SearchResults m_results;
    QList<SearchChoice> m_choices;
    int m_highlighted = 0;
};

}  // namespace tivorel
