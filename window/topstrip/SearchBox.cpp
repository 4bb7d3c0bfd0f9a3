#include "window/topstrip/SearchBox.h"

#include "app/Localization.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivorel {

namespace {

constexpr int kGlassSize = 28;
constexpr int kFieldWidth = 200;

QLabel* captionLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setContentsMargins(10, 0, 10, 0);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* sectionHeader(const QString& title, std::optional<qsizetype> count, QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setFixedHeight(24);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(captionLine(title, header));
    layout->addStretch(1);
    if (count)
        layout->addWidget(captionLine(L(QStringLiteral("%d 张"), static_cast<int>(*count)), header));
    return header;
}

}  // namespace

SearchBox::SearchBox(SearchActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("searchBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    m_glass = new QToolButton(this);
    m_glass->setObjectName(QStringLiteral("searchGlass"));
    m_glass->setText(QStringLiteral("⌕"));
    m_glass->setAutoRaise(true);
    m_glass->setFocusPolicy(Qt::NoFocus);
    m_glass->setFixedSize(kGlassSize, kGlassSize);
    m_glass->setToolTip(L(QStringLiteral("搜索")));
    connect(m_glass, &QToolButton::clicked, this, [this] {
        m_hoverTimer->stop();
        setExpanded(true);
        m_field->setFocus(Qt::MouseFocusReason);
    });
    layout->addWidget(m_glass);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(L(QStringLiteral("搜索")));
    m_field->setFrame(false);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &SearchBox::edited);
    layout->addWidget(m_field, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setToolTip(L(QStringLiteral("清除搜索")));
    m_clear->hide();
    connect(m_clear, &QToolButton::clicked, this, &SearchBox::clear);
    layout->addWidget(m_clear);
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setSingleShot(true);
    connect(m_hoverTimer, &QTimer::timeout, this, [this] {
        if (m_hoverOpens) {
            if (underMouse())
                setExpanded(true);
        } else if (!underMouse() && !m_field->hasFocus() && isBlank()) {
            setExpanded(false);
        }
    });
    updateForm();
}

bool SearchBox::isBlank() const
{
    return m_field->text().trimmed().isEmpty();
}

bool SearchBox::showsField() const
{
    return m_expanded || m_field->hasFocus() || !isBlank() || m_roomy;
}

void SearchBox::setRoomy(bool roomy)
{
    if (m_roomy == roomy)
        return;
    m_roomy = roomy;
    updateForm();
}

void SearchBox::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    updateForm();
}

void SearchBox::updateForm()
{
    const bool full = showsField();
    m_field->setVisible(full);
    m_clear->setVisible(full && !isBlank());
    // Folded, the whole box is the magnifier button.
    layout()->setContentsMargins(full ? 6 : 0, 0, full ? 6 : 0, 0);
    setFixedWidth(full ? kFieldWidth : kGlassSize);
}

void SearchBox::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hoverTimer->stop();
    if (showsField())
        return;
    m_hoverOpens = true;
    m_hoverTimer->start(150);
}

void SearchBox::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hoverTimer->stop();
    if (m_field->hasFocus() || !isBlank())
        return;
    m_hoverOpens = false;
    m_hoverTimer->start(300);
}

void SearchBox::showQuery(const QString& text)
{
    if (m_field->text() != text) {
        m_field->setText(text);
        m_highlighted = 0;
    }
    refresh();
}

void SearchBox::focusField()
{
    setExpanded(true);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    refresh();
}

void SearchBox::edited(const QString& text)
{
    m_highlighted = 0;
    if (m_actions.setQuery)
        m_actions.setQuery(text);
    refresh();
}

void SearchBox::refresh()
{
    updateForm();
    const bool focused = m_field->hasFocus();
    m_results = m_actions.results ? m_actions.results(focused) : SearchResults{};
    m_choices = searchChoices(m_results);
    rebuildDropdown();
}

QString SearchBox::highlightedID() const
{
    const int shown = shownSearchHighlight(m_highlighted, static_cast<int>(m_choices.size()));
    return shown < 0 ? QString() : m_choices[shown].id;
}

void SearchBox::rebuildDropdown()
{
    const bool hasRows = !m_choices.isEmpty();
    if (!m_field->hasFocus() || !hasRows) {
        if (m_dropdown)
            m_dropdown->hide();
        return;
    }
    if (!m_dropdown) {
        // It hangs over whatever lies below the strip, so it belongs to the window.
        m_dropdown = new QFrame(window());
        m_dropdown->setObjectName(QStringLiteral("searchDropdown"));
        m_dropdown->setFrameShape(QFrame::StyledPanel);
        m_dropdown->setAutoFillBackground(true);
        m_rows = new QVBoxLayout(m_dropdown);
        m_rows->setContentsMargins(6, 6, 6, 6);
        m_rows->setSpacing(2);
    }
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const QString highlighted = highlightedID();
    const auto addChoice = [this, &highlighted](const SearchChoice& choice, const QString& text) {
        auto* row = new QPushButton(text, m_dropdown);
        row->setObjectName(QStringLiteral("searchRow:") + choice.id);
        row->setFlat(true);
        row->setFocusPolicy(Qt::NoFocus);
        row->setFixedHeight(31);
        row->setProperty("highlighted", choice.id == highlighted);
        const QColor fill = palette().color(QPalette::Highlight);
        row->setStyleSheet(choice.id == highlighted
                               ? QStringLiteral("text-align: left; padding: 0 10px; border-radius: 8px; background: rgba(%1, %2, %3, 60);")
                                     .arg(fill.red()).arg(fill.green()).arg(fill.blue())
                               : QStringLiteral("text-align: left; padding: 0 10px;"));
        connect(row, &QPushButton::clicked, this, [this, choice] { run(choice); });
        m_rows->addWidget(row);
        row->show();
    };
    qsizetype index = 0;
    const auto next = [this, &index] { return m_choices[index++]; };
    for (qsizetype i = 0; i < m_results.suggestions.size(); ++i) {
        const SearchChoice c = next();
        addChoice(c, c.suggestion.command + QStringLiteral("   ") + c.suggestion.help);
    }
    if (!m_results.canvases.isEmpty()) {
        m_rows->addWidget(sectionHeader(L(QStringLiteral("画布")), std::nullopt, m_dropdown));
        m_rows->itemAt(m_rows->count() - 1)->widget()->show();
        for (qsizetype i = 0; i < std::min<qsizetype>(m_results.canvases.size(), kSearchRowsPerSection); ++i) {
            const SearchChoice c = next();
            addChoice(c, QStringLiteral("▭  ") + c.board.name);
        }
    }
    const auto cardSection = [&](const QList<SearchCardRow>& cards, qsizetype count, const QString& title,
                                 const QString& more, bool elsewhere) {
        if (cards.isEmpty())
            return;
        m_rows->addWidget(sectionHeader(title, count, m_dropdown));
        m_rows->itemAt(m_rows->count() - 1)->widget()->show();
        for (qsizetype i = 0; i < std::min<qsizetype>(cards.size(), kSearchRowsPerSection); ++i) {
            const SearchChoice c = next();
            addChoice(c, c.card.kindMark + QStringLiteral("  ") + c.card.title
                             + (elsewhere ? QString(QStringLiteral("   · ") + c.card.boardName) : QString()));
        }
        if (count > kSearchRowsPerSection) {
            QLabel* line = captionLine(L(more, static_cast<int>(count - kSearchRowsPerSection)), m_dropdown);
            line->setFixedHeight(22);
            m_rows->addWidget(line);
            line->show();
        }
    };
    cardSection(m_results.here, m_results.hereCount, L(QStringLiteral("这块画布")), QStringLiteral("还有 %d 张在这块画布上"), false);
    cardSection(m_results.other, m_results.otherCount, L(QStringLiteral("其他画布")), QStringLiteral("还有 %d 张，换一块画布看"), true);
    if (m_results.showsAIPrompt) {
        const SearchChoice c = next();
        addChoice(c, QStringLiteral("✦  ") + L(QStringLiteral("用 AI 在全部画布里找“%@”"), m_field->text().trimmed()));
    }
    placeDropdown();
    m_dropdown->show();
    m_dropdown->raise();
}

void SearchBox::placeDropdown()
{
    if (!m_dropdown)
        return;
    m_dropdown->setFixedWidth(340);
    m_rows->activate();
    m_dropdown->setFixedHeight(m_rows->sizeHint().height());
    m_dropdown->move(mapTo(window(), QPoint(0, height() + 2)));
}

void SearchBox::run(const SearchChoice& choice)
{
    switch (choice.kind) {
    case SearchChoice::Kind::suggestion: {
        const QString text = choice.suggestion.command + QLatin1Char(' ');
        m_field->setText(text);
        edited(text);
        m_field->setFocus();
        return;
    }
    case SearchChoice::Kind::board:
        if (m_actions.openBoard)
            m_actions.openBoard(choice.board.id);
        clear();
        m_field->clearFocus();
        break;
    case SearchChoice::Kind::card:
        if (m_actions.revealCard)
            m_actions.revealCard(choice.card.id, choice.card.boardID);
        m_field->clearFocus();
        break;
    case SearchChoice::Kind::askAI:
        if (m_actions.askAI)
            m_actions.askAI();
        return;
    }
    refresh();
}

void SearchBox::clear()
{
    m_field->clear();
    edited(QString());
}

void SearchBox::leave()
{
    if (!m_field->text().trimmed().isEmpty()) {
        clear();
        return;
    }
    m_field->clearFocus();
    m_expanded = false;
    refresh();
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = static_cast<int>(m_choices.size());
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // The arrows belong to the list while the field has the focus, moved or not.
            m_highlighted = steppedSearchHighlight(m_highlighted, key->key() == Qt::Key_Down ? 1 : -1, count);
            rebuildDropdown();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int shown = shownSearchHighlight(m_highlighted, count);
            if (shown >= 0)
                run(m_choices[shown]);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            leave();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Left with blank text while the pointer is elsewhere: the box folds at once.
        if (!underMouse() && isBlank())
            m_expanded = false;
        QMetaObject::invokeMethod(this, &SearchBox::refresh, Qt::QueuedConnection);
        break;
    case QEvent::FocusIn:
        QMetaObject::invokeMethod(this, &SearchBox::refresh, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tivorel
