#include "app/QuickCapture.h"

#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/core/VelmStore.h"
#include "window/shell/TivorelMark.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tivorel {

namespace {

constexpr QSize kPanelSize{540, 96};
constexpr int kCapsuleHeight = 34;

// PNG bytes of a picture on the clipboard when it holds a picture and neither text nor files.
QByteArray clipboardPicturePNG()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || mime->hasUrls() || mime->hasText() || !mime->hasImage())
        return {};
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    return png;
}

}  // namespace

QuickCapturePanel::QuickCapturePanel(VelmStore& store)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_store(&store)
{
    setObjectName(QStringLiteral("quickCapturePanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kPanelSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 12);
    layout->setSpacing(6);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("quickCaptureText"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = m_text->font();
    font.setPointSizeF(16 * 0.75);
    m_text->setFont(font);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->installEventFilter(this);
    layout->addWidget(m_text, 1);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("quickCaptureHint"));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    // The inbox's sign beside the line that names where the capture goes.
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(6);
    hintRow->addWidget(new TivorelInboxMark(this));
    hintRow->addWidget(m_hint, 1);
    layout->addLayout(hintRow);
    connect(m_text, &QPlainTextEdit::textChanged, this, &QuickCapturePanel::refreshHint);

    m_confirmation = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_confirmation->setObjectName(QStringLiteral("quickCaptureConfirmation"));
    m_confirmation->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_confirmation->setMargin(0);
    m_confirmation->setContentsMargins(18, 0, 18, 0);
    m_confirmation->setFixedHeight(kCapsuleHeight);
}

QuickCapturePanel::~QuickCapturePanel()
{
    delete m_confirmation;  // a window of its own, not a child
}

QRect QuickCapturePanel::areaUnderPointer() const
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void QuickCapturePanel::toggle()
{
    if (isVisible())
        cancel();
    else
        showPanel();
}

void QuickCapturePanel::showPanel()
{
    m_finishing = false;
    m_text->setPlainText(m_draft);
    refreshHint();
    // Centred across the screen under the pointer, its top 30 % of the screen's height down.
    const QRect area = areaUnderPointer();
    move(int(std::lround(area.center().x() + 0.5 - width() / 2.0)),
         int(std::lround(area.top() + 0.3 * area.height())));
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

void QuickCapturePanel::cancel()
{
    if (m_finishing)
        return;
    const QString text = m_text->toPlainText();
    m_draft = text.trimmed().isEmpty() ? QString() : text;
    m_finishing = true;
    hide();
}

void QuickCapturePanel::commit()
{
    const QString trimmed = m_text->toPlainText().trimmed();
    if (trimmed.isEmpty())
        return;
    if (!m_store) {
        m_finishing = true;
        hide();
        return;
    }
    const bool ok = m_store->capture()
                        .captureToInbox({VelmStore_Capture::InboxCapture::Kind::text, trimmed, {}}, std::nullopt)
                        .has_value();
    if (ok)
        m_draft.clear();
    captured(ok);
}

void QuickCapturePanel::captured(bool ok)
{
    m_finishing = true;
    hide();
    const QString name = m_store ? m_store->defaultBoardName() : QString();
    m_confirmation->setText(ok ? QStringLiteral("✓ ") + L("已放入 %@", name)
                               : QStringLiteral("⚠︎ ") + L("没能放进去"));
    m_confirmation->adjustSize();
    const QRect area = areaUnderPointer();
    m_confirmation->move(int(std::lround(area.center().x() + 0.5 - m_confirmation->width() / 2.0)),
                         int(std::lround(area.top() + 0.3 * area.height())));
    m_confirmation->show();
    // A newer confirmation restarts the wait.
    QTimer* fade = m_confirmation->findChild<QTimer*>(QStringLiteral("fade"));
    if (!fade) {
        fade = new QTimer(m_confirmation);
        fade->setObjectName(QStringLiteral("fade"));
        fade->setSingleShot(true);
        connect(fade, &QTimer::timeout, m_confirmation, &QWidget::hide);
    }
    fade->start(900);
}

void QuickCapturePanel::refreshHint()
{
    const QString name = m_store ? m_store->defaultBoardName() : QString();
    m_hint->setText(m_text->toPlainText().trimmed().isEmpty() ? L("Enter 放进 %@    Ctrl+V 粘贴    Esc 取消", name)
                                                               : L("Enter 放进 %@    Shift+Enter 换行    Esc 取消", name));
}

bool QuickCapturePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Text an input method is composing arrives as input-method events, never as these keys.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                m_text->insertPlainText(QStringLiteral("\n"));
            else
                commit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            const QByteArray png = clipboardPicturePNG();
            if (!png.isEmpty()) {
                const bool ok = m_store
                                && m_store->capture()
                                       .captureToInbox({VelmStore_Capture::InboxCapture::Kind::image, {}, png}, std::nullopt)
                                       .has_value();
                captured(ok);
                return true;
            }
            // Text comes in as plain text.
            m_text->insertPlainText(QGuiApplication::clipboard()->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickCapturePanel::changeEvent(QEvent* event)
{
    // Clicking anywhere else closes the panel, keeping the text.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        cancel();
    QWidget::changeEvent(event);
}

void QuickCapturePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace tivorel
