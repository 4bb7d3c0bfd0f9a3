#include "canvas/decorations/ConnectionNoteEditor.h"

#include "app/Localization.h"
#include "store/core/GraphemeText.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivorel {

ConnectionNoteEditor::ConnectionNoteEditor(const QString& note, QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("connectionNoteEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(260);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* title = new QLabel(L(QStringLiteral("连线说明")), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    m_field = new QLineEdit(note, this);
    m_field->setObjectName(QStringLiteral("connectionNoteField"));
    m_field->setPlaceholderText(L(QStringLiteral("这两张卡片之间，是什么关系？")));
    m_field->setFrame(false);
    column->addWidget(m_field);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = GraphemeText::prefix(text, maxLength);
        if (kept != text)
            m_field->setText(kept);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &QWidget::close);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* done = new QPushButton(L(QStringLiteral("完成")), this);
    done->setObjectName(QStringLiteral("connectionNoteDone"));
    connect(done, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(done);
    column->addLayout(row);
    m_field->setFocus();
}

QString ConnectionNoteEditor::text() const
{
    return m_field->text();
}

void ConnectionNoteEditor::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_reported)
        return;
    m_reported = true;
    emit closed(text());
}

}  // namespace tivorel
