#pragma once

#include <QLineEdit>

#include <functional>

namespace tivorel {

// The one-line field in a card's header where a person types the card's new name. Return
// reports the name, Escape reports a cancel, and leaving the field in any other way (a click
// elsewhere, moving the focus) reports the name once. The owner ends the editing from its
// handlers; a report that comes after that is not made again.
//
// At rest the card draws its name itself, on one clipped line that fades out over its last
// `fadeWidth` points when it is too long for the row (`showsOverflowFade`).
class CardTitleField final : public QLineEdit
{
public:
    static constexpr double fadeWidth = 26;

    explicit CardTitleField(QWidget* parent = nullptr);

    std::function<void(const QString&)> onCommit;
    std::function<void()> onCancel;

    // Starts editing with the text all selected, on a soft ground rounded like other inline
    // fields.
    void beginEditing(const QString& text);
    // Stops editing and gives up the focus; the field shows the text without a ground.
    void endEditing();
    bool isEditing() const { return m_editing; }

    // Whether a resting name as wide as `textWidth` fades out in a row `rowWidth` wide: only
    // when it overflows by more than a point (rounding of the width must not fade a name that
    // fits) and the row is wider than the fade itself.
    static bool showsOverflowFade(double rowWidth, double textWidth, bool editing);
    // Where the fade starts, as a fraction of the row's width.
    static double fadeStart(double rowWidth);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_editing = false;
};

}  // namespace tivorel
