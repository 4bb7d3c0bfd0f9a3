#include "window/shell/RecentlyDeletedHeader.h"

#include "app/Localization.h"
#include "window/shell/FloatingSurface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace tivorel {

namespace {

QLabel* label(QWidget* parent, const QString& objectName, double pointSize, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    QFont font = l->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

QPushButton* button(QWidget* parent, const QString& objectName, const std::function<void()>& press)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    QObject::connect(b, &QPushButton::clicked, parent, press);
    return b;
}

void tone(QLabel* l, double alpha)
{
    QPalette p = l->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(alpha);
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

}  // namespace

RecentlyDeletedHeader::RecentlyDeletedHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recentlyDeletedHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);

    auto* bar = new FloatingPanel(9, this);
    bar->setObjectName(QStringLiteral("recentlyDeletedBar"));
    bar->setFixedHeight(36);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    m_name = label(bar, QStringLiteral("recentlyDeletedName"), 10, true);
    m_count = label(bar, QStringLiteral("recentlyDeletedCount"), 9, false);
    tone(m_count, 0.5);
    row->addWidget(m_name);
    row->addWidget(m_count);
    row->addStretch(1);
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    m_restoreAll = button(bar, QStringLiteral("recentlyDeletedRestoreAll"), [this, call] { call(onRestoreAll); });
    m_empty = button(bar, QStringLiteral("recentlyDeletedEmpty"), [this, call] { call(onEmpty); });
    m_restore = button(bar, QStringLiteral("recentlyDeletedRestore"), [this, call] { call(onRestoreSelected); });
    m_moveToTrash = button(bar, QStringLiteral("recentlyDeletedMoveToTrash"), [this, call] { call(onMoveToTrash); });
    QPalette red = m_moveToTrash->palette();
    red.setColor(QPalette::ButtonText, QColor(0xd0, 0x30, 0x30));
    m_moveToTrash->setPalette(red);
    m_deselect = button(bar, QStringLiteral("recentlyDeletedDeselect"), [this, call] { call(onDeselect); });
    for (QPushButton* b : {m_restoreAll, m_empty, m_restore, m_moveToTrash, m_deselect})
        row->addWidget(b);
    column->addWidget(bar);

    m_note = new FloatingPanel(12, this);
    m_note->setObjectName(QStringLiteral("recentlyDeletedNote"));
    auto* noteColumn = new QVBoxLayout(m_note);
    noteColumn->setContentsMargins(14, 11, 34, 11);
    noteColumn->setSpacing(6);
    auto* heading = label(m_note, QStringLiteral("recentlyDeletedNoteHeading"), 9.5, true);
    heading->setText(L(QStringLiteral("删掉的卡片先来这里")));
    auto* first = label(m_note, QStringLiteral("recentlyDeletedNoteFirst"), 9, false);
    first->setTextFormat(Qt::RichText);
    first->setWordWrap(true);
    first->setText(boldMarkup(L(QStringLiteral(
        "它们的文件也跟着搬进了这块画布的文件夹，不在原来的地方了。右键任意一张可以**还原**——卡片回到原来的画布，文件回到原来的文件夹。"))));
    auto* second = label(m_note, QStringLiteral("recentlyDeletedNoteSecond"), 9, false);
    second->setWordWrap(true);
    second->setText(L(QStringLiteral("在这里再删一次，或者清空，文件才会移到 Finder 的废纸篓。那一步之后就要去废纸篓里找了。")));
    m_noteEmpty = label(m_note, QStringLiteral("recentlyDeletedNoteEmpty"), 9, false);
    tone(m_noteEmpty, 0.5);
    m_noteEmpty->setText(L(QStringLiteral("现在这里是空的。")));
    for (QLabel* l : {heading, first, second})
        tone(l, 0.75);
    for (QLabel* l : {heading, first, second, m_noteEmpty}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        noteColumn->addWidget(l);
    }
    m_close = new QToolButton(m_note);
    m_close->setObjectName(QStringLiteral("recentlyDeletedNoteClose"));
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(L(QStringLiteral("收起这段说明。之后可以在画布上点右键，选「这里是怎么回事」再看。")));
    m_close->setGeometry(0, 0, 20, 20);
    connect(m_close, &QToolButton::clicked, this, [this, call] { call(onDismissNote); });
    column->addWidget(m_note);
    retext();
}

QString RecentlyDeletedHeader::boldMarkup(const QString& text)
{
    // Escape first, so nothing else in the text is read as markup.
    QString escaped = text.toHtmlEscaped();
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    escaped.replace(bold, QStringLiteral("<b>\\1</b>"));
    return escaped;
}

void RecentlyDeletedHeader::present(const Shown& shown)
{
    m_shown = shown;
    retext();
}

void RecentlyDeletedHeader::retext()
{
    const bool some = m_shown.selected > 0;
    m_name->setText(some ? L(QStringLiteral("已选 %d 张"), m_shown.selected)
                         : m_shown.name);
    m_count->setText(L(QStringLiteral("%d 张"), m_shown.total));
    m_count->setVisible(!some);
    m_restoreAll->setText(L(QStringLiteral("全部还原")));
    m_empty->setText(L(QStringLiteral("清空…")));
    m_restore->setText(L(QStringLiteral("还原")));
    m_moveToTrash->setText(L(QStringLiteral("移到废纸篓…")));
    m_deselect->setText(L(QStringLiteral("取消选择")));
    m_restoreAll->setVisible(!some);
    m_empty->setVisible(!some);
    m_restoreAll->setEnabled(m_shown.total > 0);
    m_empty->setEnabled(m_shown.total > 0);
    m_restore->setVisible(some);
    m_moveToTrash->setVisible(some);
    m_deselect->setVisible(some);
    m_note->setVisible(m_shown.noteShown);
    m_noteEmpty->setVisible(m_shown.total == 0);
    updateGeometry();
}

void RecentlyDeletedHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The close button keeps to the note's top-trailing corner.
    layout()->activate();
    m_close->move(m_note->width() - 12 - m_close->width(), 6);
    m_close->raise();
    emit heightChanged(height());
}

MovedToBinLine::MovedToBinLine(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("movedToBinLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_text = label(this, QStringLiteral("movedToBinText"), 8.5, false);
    tone(m_text, 0.7);
    auto* dot = label(this, QString(), 8.5, false);
    dot->setText(QStringLiteral("·"));
    tone(dot, 0.45);
    auto* open = new QPushButton(L(QStringLiteral("打开")), this);
    open->setObjectName(QStringLiteral("movedToBinOpen"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    QPalette accent = open->palette();
    accent.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
    open->setPalette(accent);
    connect(open, &QPushButton::clicked, this, [this] {
        if (onOpen)
            onOpen();
    });
    row->addWidget(m_text);
    row->addWidget(dot);
    row->addWidget(open);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(showsMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (onExpired)
            onExpired(m_token);
    });
    hide();
}

void MovedToBinLine::present(int count, const QUuid& token)
{
    m_text->setText(count == 1 ? L(QStringLiteral("已移到「最近删除」"))
                               : L(QStringLiteral("%d 张移到了「最近删除」"), count));
    if (token != m_token || isHidden() || !m_timer->isActive()) {
        m_token = token;
        m_timer->start();
    }
    QWidget::show();
    updateGeometry();
}

void MovedToBinLine::clear()
{
    m_timer->stop();
    m_token = QUuid();
    hide();
}

QString MovedToBinLine::text() const
{
    return m_text->text();
}

}  // namespace tivorel
