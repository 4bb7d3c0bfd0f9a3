#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/logic/CardSelectionEdits.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"

#include <QTextCursor>

namespace tivorel {

void NativeCardView::applySelectionAction(const WritingSelectionToolbarAction& action)
{
    if (!m_inPlaceEditor)
        return;
    using Kind = WritingSelectionToolbarAction::Kind;
    QTextCursor cursor = m_inPlaceEditor->textCursor();
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (action.kind == Kind::ask || action.kind == Kind::research) {
        const auto& report = action.kind == Kind::ask ? callbacks.onAskAboutText : callbacks.onResearchText;
        if (report)
            report(selected);
        return;
    }
    const CardSelectionEdits::Edit before{m_inPlaceEditor->toPlainText(), cursor.selectionStart(),
                                          cursor.selectionEnd() - cursor.selectionStart()};
    CardSelectionEdits::Edit after;
    switch (action.kind) {
    case Kind::bold: after = CardSelectionEdits::toggleEmphasis(before, QStringLiteral("**")); break;
    case Kind::italic: after = CardSelectionEdits::toggleEmphasis(before, QStringLiteral("*")); break;
    case Kind::strikethrough: after = CardSelectionEdits::toggleEmphasis(before, QStringLiteral("~~")); break;
    case Kind::code: after = CardSelectionEdits::toggleEmphasis(before, QStringLiteral("`")); break;
    case Kind::highlight: after = CardSelectionEdits::toggleEmphasis(before, QStringLiteral("==")); break;
    case Kind::link: after = CardSelectionEdits::wrapAsLink(before); break;
    default: return;  // colours and rewriting belong to the full editor
    }
    // Only the changed stretch is replaced, through the editor, so it is one undoable step.
    qsizetype prefix = 0;
    while (prefix < before.text.size() && prefix < after.text.size() && before.text[prefix] == after.text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.text.size() - prefix && suffix < after.text.size() - prefix &&
           before.text[before.text.size() - 1 - suffix] == after.text[after.text.size() - 1 - suffix])
        ++suffix;
    QTextCursor edit(m_inPlaceEditor->document());
    edit.setPosition(int(prefix));
    edit.setPosition(int(before.text.size() - suffix), QTextCursor::KeepAnchor);
    edit.insertText(after.text.mid(prefix, after.text.size() - prefix - suffix));
    QTextCursor selection(m_inPlaceEditor->document());
    selection.setPosition(after.selectionStart);
    selection.setPosition(after.selectionStart + after.selectionLength, QTextCursor::KeepAnchor);
    m_inPlaceEditor->setTextCursor(selection);
}

}  // namespace tivorel
