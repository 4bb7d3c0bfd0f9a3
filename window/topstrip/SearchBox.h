#pragma once

#include "window/topstrip/SearchChoices.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QEnterEvent;
class QLineEdit;
class QTimer;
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
//
// In a strip without room for it, the field folds into a magnifier button. It opens when the
// pointer rests on it, on a click, when asked for the focus or while it holds text, and folds
// again once the pointer has gone, the field has lost the focus and the text is blank.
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
    // Whether the strip has room for the whole field, which then never folds.
    void setRoomy(bool roomy);
    bool showsField() const;
    QToolButton* glassButton() const { return m_glass; }

    QList<SearchChoice> choices() const { return m_choices; }
    // The highlighted choice's id, empty with nothing to highlight.
    QString highlightedID() const;
    void run(const SearchChoice& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void edited(const QString& text);
    void rebuildDropdown();
    void placeDropdown();
    void leave();
    void clear();
    void setExpanded(bool expanded);
    void updateForm();
    bool isBlank() const;

    SearchActions m_actions;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_glass = nullptr;
    bool m_roomy = true;
    bool m_expanded = false;
    // The pending open after the pointer rests, or fold after it left; one at a time.
    QTimer* m_hoverTimer = nullptr;
    bool m_hoverOpens = false;
    QPointer<QFrame> m_dropdown;
    QVBoxLayout* m_rows = nullptr;
    SearchResults m_results;
    QList<SearchChoice> m_choices;
    int m_highlighted = 0;
};

}  // namespace tivorel
