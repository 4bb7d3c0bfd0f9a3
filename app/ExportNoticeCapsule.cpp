#include "app/ExportNoticeCapsule.h"

#include "app/Localization.h"
#include "writing/export/ExportNotice.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tivorel {

namespace {

QPushButton* linkButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: palette(link); padding: 0; }"));
    return button;
}

}  // namespace

ExportNoticeCapsule::ExportNoticeCapsule(ExportNotice& notice, QWidget* host)
    : QFrame(host)
    , m_notice(&notice)
{
    setObjectName(QStringLiteral("exportNoticeCapsule"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#exportNoticeCapsule { background: palette(base); border: 1px solid rgba(0,0,0,20);"
                                 " border-radius: 16px; }"));
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    m_mark = new QLabel(this);
    m_mark->setFixedSize(6, 6);
    m_mark->setStyleSheet(QStringLiteral("background: #F28C28; border-radius: 3px;"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("exportNoticeMessage"));
    m_dot = new QLabel(QStringLiteral("·"), this);
    m_reveal = linkButton(QStringLiteral("exportNoticeReveal"), this);
    m_retry = linkButton(QStringLiteral("exportNoticeRetry"), this);
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("exportNoticeClose"));
    m_close->setFlat(true);
    m_close->setFixedSize(18, 18);
    for (QWidget* part : {static_cast<QWidget*>(m_mark), static_cast<QWidget*>(m_message), static_cast<QWidget*>(m_dot),
                          static_cast<QWidget*>(m_reveal), static_cast<QWidget*>(m_retry), static_cast<QWidget*>(m_close)})
        row->addWidget(part, 0, Qt::AlignVCenter);

    connect(m_reveal, &QPushButton::clicked, this, [this] {
        // The folder that holds the file: the desktop's file viewer cannot be told to select it.
        if (m_notice)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_notice->file().toLocalFile()).absolutePath()));
    });
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_notice)
            m_notice->retry();
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_notice)
            m_notice->hide();
    });
    connect(&notice, &ExportNotice::changed, this, &ExportNoticeCapsule::refresh);
    host->installEventFilter(this);
    refresh();
}

bool ExportNoticeCapsule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void ExportNoticeCapsule::refresh()
{
    const ExportNotice::State state = m_notice ? m_notice->state() : ExportNotice::State::hidden;
    if (state == ExportNotice::State::hidden) {
        hide();
        return;
    }
    const bool done = state == ExportNotice::State::done;
    const bool failed = state == ExportNotice::State::failed;
    switch (state) {
    case ExportNotice::State::working: m_message->setText(L(QStringLiteral("正在导出…"))); break;
    case ExportNotice::State::done:
        m_message->setText(L(QStringLiteral("已导出「%@」"), QFileInfo(m_notice->file().toLocalFile()).fileName()));
        break;
    case ExportNotice::State::failed: m_message->setText(L(QStringLiteral("没能导出：%@"), m_notice->reason())); break;
    case ExportNotice::State::hidden: break;
    }
    m_mark->setVisible(failed);
    m_dot->setVisible(done);
    m_reveal->setVisible(done);
    m_reveal->setText(L(QStringLiteral("在 Finder 中显示")));
    m_retry->setVisible(failed);
    m_retry->setText(L(QStringLiteral("重试")));
    m_retry->setEnabled(m_notice->canRetry());
    m_close->setVisible(failed);
    adjustSize();
    place();
    show();
    raise();
}

void ExportNoticeCapsule::place()
{
    if (!parentWidget())
        return;
    const QSize size = sizeHint();
    resize(size.width(), 32);
    move((parentWidget()->width() - width()) / 2, 12);
}

}  // namespace tivorel
