// The comparison behind a card's "changed outside" tag: who changed how many lines and when,
// the lines taken out (struck through) and put in (highlighted), and Undo or OK. Both end the
// review, close the popover and take the tag away at once.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasModel.h"
#include "platform/Timestamp.h"
#include "store/outsideedits/OutsideEditMarks.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tivorel {

namespace {

QLabel* changedLine(const QString& text, bool removed, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(12.5);
    font.setStrikeOut(removed);
    label->setFont(font);
    QPalette palette = label->palette();
    const QColor ink = palette.color(QPalette::WindowText);
    if (removed) {
        palette.setColor(QPalette::WindowText, QColor(ink.red(), ink.green(), ink.blue(), 110));
    } else {
        QColor wash = palette.color(QPalette::Highlight);
        wash.setAlphaF(0.12);
        palette.setColor(QPalette::Window, wash);
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 1, 4, 1);
    }
    label->setPalette(palette);
    return label;
}

}  // namespace

void NativeCanvasDocument::showOutsideEdit(const QUuid& id, const QRectF& anchor)
{
    if (!m_model)
        return;
    const auto comparison = m_model->outsideEditComparison(id);
    if (!comparison)
        return;  // no earlier words or an unreadable file: the tag alone says it changed
    if (m_outsideEditPopover)
        m_outsideEditPopover->close();

    auto* popover = new QFrame(popoverHost(), Qt::Popup);
    popover->setObjectName(QStringLiteral("outsideEditPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setFixedWidth(320);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    const OutsideEditMarks::ChangedLines lines = OutsideEditMarks::changed(comparison->before, comparison->now);
    auto* header = new QLabel(OutsideEditMarks::header(lines, comparison->who,
                                                       OutsideEditMarks::ago(toDateTime(comparison->at),
                                                                             QDateTime::currentDateTime())),
                              popover);
    header->setObjectName(QStringLiteral("outsideEditHeader"));
    QFont headerFont = header->font();
    headerFont.setPointSizeF(11);
    header->setFont(headerFont);
    header->setWordWrap(true);
    column->addWidget(header);

    auto* scroll = new QScrollArea(popover);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(220);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* changes = new QWidget(scroll);
    auto* changeColumn = new QVBoxLayout(changes);
    changeColumn->setContentsMargins(0, 0, 0, 0);
    changeColumn->setSpacing(4);
    for (const QString& line : lines.removed)
        changeColumn->addWidget(changedLine(line, true, changes));
    for (const QString& line : lines.added)
        changeColumn->addWidget(changedLine(line, false, changes));
    changeColumn->addStretch();
    scroll->setWidget(changes);
    column->addWidget(scroll);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* undo = new QPushButton(LContext(QStringLiteral("撤回"), QStringLiteral("edit")), popover);
    undo->setObjectName(QStringLiteral("outsideEditUndo"));
    auto* ok = new QPushButton(L(QStringLiteral("好")), popover);
    ok->setObjectName(QStringLiteral("outsideEditOK"));
    ok->setDefault(true);
    row->addWidget(undo);
    row->addWidget(ok);
    column->addLayout(row);

    QPointer<NativeCanvasDocument> self(this);
    QPointer<QFrame> guard(popover);
    auto finish = [self, guard, id](bool restore) {
        if (guard)
            guard->close();
        if (!self || !self->m_model)
            return;
        if (restore)
            self->m_model->restoreExternalChange(id);
        else
            self->m_model->keepExternalChange(id);
        if (NativeCardView* view = self->cardViews().value(id))
            view->setOutsideEdit(std::nullopt);
    };
    QObject::connect(undo, &QPushButton::clicked, popover, [finish] { finish(true); });
    QObject::connect(ok, &QPushButton::clicked, popover, [finish] { finish(false); });

    m_outsideEditPopover = popover;
    if (m_scroll)
        popover->move(m_scroll->viewport()->mapToGlobal(m_scroll->mapFromScene(anchor).boundingRect().bottomLeft()));
    popover->show();
}

}  // namespace tivorel
