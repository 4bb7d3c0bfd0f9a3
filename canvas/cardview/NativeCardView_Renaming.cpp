// Renaming a card where its name is: a field opens over the header's name, Return or leaving
// it renames the card, Escape keeps the old name.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/CardTitleField.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include <QGraphicsProxyWidget>
#include <QPalette>

#include <cmath>
#include <utility>

namespace tivorel {

namespace {
// The field's ground reaches this far past the resting name on each side.
constexpr double kFieldMarginX = 4;
constexpr double kFieldMarginY = 2;
}  // namespace

CardTitleField* NativeCardView::titleField() const
{
    return m_titleField;
}

void NativeCardView::beginRenaming()
{
    if (!m_isRenaming) {
        m_isRenaming = true;
        updateHeaderSlot();
        updateHoverChrome();
        invalidateFace();
    }
    if (!m_titleField) {
        auto* field = new CardTitleField;
        m_titleProxy = new QGraphicsProxyWidget(this);
        m_titleProxy->setWidget(field);
        m_titleField = field;
        // The field is a child of the card: it goes with the card, so the card outlives it.
        field->onCommit = [this](const QString& typed) { commitRename(typed); };
        field->onCancel = [this] { cancelRenaming(); };
    }
    // Taken each time: the appearance may have changed since the last renaming.
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::Text, CardTheme::ink());
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, CardTheme::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_titleField->setPalette(palette);
    placeTitleField();
    m_titleProxy->setFocus(Qt::OtherFocusReason);
    m_titleField->beginEditing(CardHeaderTitleSupport::baseTitle(m_card));
}

void NativeCardView::placeTitleField()
{
    if (!m_titleProxy)
        return;
    const CardLayout layout = currentLayout();
    const CardHeaderRow row = placeHeaderRow(m_size.width(), layout.headerHeight, usesPhotoChrome(), 14);
    const QRectF placed = row.typeLabel.adjusted(-kFieldMarginX, -kFieldMarginY, kFieldMarginX, kFieldMarginY);
    // As tall as the name's row, not as a free-standing field: it must not cover the words below.
    m_titleField->setFixedHeight(int(std::ceil(placed.height())));
    m_titleProxy->setGeometry(placed);
}

void NativeCardView::commitRename(const QString& typed)
{
    endRenaming();
    const QString name = typed.trimmed();
    if (!name.isEmpty() && name != CardHeaderTitleSupport::baseTitle(m_card) && callbacks.onRenameCard)
        callbacks.onRenameCard(m_card.id, name);
}

void NativeCardView::cancelRenaming()
{
    endRenaming();
}

void NativeCardView::endRenaming()
{
    if (m_titleField) {
        m_titleField->endEditing();
        // Later: this runs from the field's own key or focus handling.
        QGraphicsProxyWidget* proxy = std::exchange(m_titleProxy, nullptr);
        m_titleField = nullptr;
        proxy->hide();
        proxy->deleteLater();
    }
    if (std::exchange(m_isRenaming, false)) {
        updateCardHeaderTitle();
        updateHoverChrome();
        invalidateFace();
    }
}

}  // namespace tivorel
