#pragma once

#include <QPlainTextEdit>

namespace tivorel {

class NativeCardView;

// The note's text editor while the card is edited in place. Return, Space, Backspace, Tab
// and paste go to the card's typing rules first; what they do not take is ordinary typing.
class NativeCardViewTextEdit final : public QPlainTextEdit
{
public:
    explicit NativeCardViewTextEdit(NativeCardView* card);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool offerToCard(QKeyEvent* event);
    NativeCardView* m_card;
};

}  // namespace tivorel
