#include "canvas/cardview/LinkAddressView.h"

#include "app/Localization.h"
#include "canvas/cardview/LinkAddressButton.h"
#include "canvas/cardview/faces/CardSymbolImages.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

constexpr int kAddressButtonStep = 32;
constexpr int kProgressHeight = 2;
constexpr int kMagnifierSide = 13;

QIcon toolIcon(const QString& symbol, double size)
{
    if (const std::optional<QImage> glyph = CardSymbolImages::tool(symbol, size)) {
        QImage tinted = CardSymbolImages::tinted(*glyph, CardTheme::secondaryInk());
        tinted.setDevicePixelRatio(CardSymbolImages::pixelsToThePoint());
        return QIcon(QPixmap::fromImage(tinted));
    }
    return {};
}

QToolButton* makeToolButton(QWidget* parent, const QString& symbol, const QString& tip, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(toolIcon(symbol, 13));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tip);
    return button;
}

}  // namespace

LinkAddressView::LinkAddressView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("linkAddressView"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_back = makeToolButton(this, QStringLiteral("chevron.left"), L("后退"), "addressBack");
    m_forward = makeToolButton(this, QStringLiteral("chevron.right"), L("前进"), "addressForward");
    m_addressButton = new LinkAddressButton(this);
    m_well = new QWidget(this);
    m_well->setObjectName(QStringLiteral("addressWell"));
    m_well->setAttribute(Qt::WA_StyledBackground);
    m_magnifier = new QLabel(m_well);
    if (const std::optional<QImage> glyph = CardSymbolImages::tool(QStringLiteral("magnifyingglass"), 11)) {
        QImage tinted = CardSymbolImages::tinted(*glyph, CardTheme::tertiaryInk());
        tinted.setDevicePixelRatio(CardSymbolImages::pixelsToThePoint());
        m_magnifier->setPixmap(QPixmap::fromImage(tinted));
    }
    m_magnifier->setScaledContents(true);
    m_editor = new QLineEdit(m_well);
    m_editor->setObjectName(QStringLiteral("addressField"));
    m_editor->setFrame(false);
    m_editor->setPlaceholderText(L("输入网址或搜索"));
    QFont font = m_editor->font();
    font.setPixelSize(12);
    m_editor->setFont(font);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->installEventFilter(this);
    QObject::connect(m_editor, &QLineEdit::returnPressed, this, [this] { submit(); });
    m_reload = makeToolButton(this, QStringLiteral("arrow.clockwise"), L("刷新"), "addressReload");
    m_harvest = makeToolButton(this, QStringLiteral("photo.on.rectangle.angled"), L("挑图片放到画布"), "addressHarvest");
    m_history = makeToolButton(this, QStringLiteral("clock.arrow.circlepath"), L("浏览记录"), "addressHistory");
    m_more = makeToolButton(this, QStringLiteral("ellipsis"), L("更多"), "addressMore");
    m_more->hide();
    m_progressLine = new QWidget(this);
    m_progressLine->setObjectName(QStringLiteral("addressLoadingLine"));
    m_progressLine->setAttribute(Qt::WA_StyledBackground);
    m_progressLine->hide();

    // Each button holds the bar weakly: a callback may take the bar away.
    const QPointer<LinkAddressView> self(this);
    QObject::connect(m_back, &QToolButton::clicked, this, [self] {
        if (self && self->onGoBack)
            self->onGoBack();
    });
    QObject::connect(m_forward, &QToolButton::clicked, this, [self] {
        if (self && self->onGoForward)
            self->onGoForward();
    });
    QObject::connect(m_reload, &QToolButton::clicked, this, [self] {
        if (self && self->onReloadOrStop)
            self->onReloadOrStop();
    });
    QObject::connect(m_harvest, &QToolButton::clicked, this, [self] {
        if (self)
            self->harvestOrKeepPDF(self->m_harvest);
    });
    m_addressButton->onSingleClick = [self] {
        if (self && self->onOpen)
            self->onOpen();
    };
    m_addressButton->onDoubleClick = [self] {
        if (self)
            self->beginEditingInPlace();
    };
    QObject::connect(m_history, &QToolButton::clicked, this, [self] {
        if (self && self->onShowHistory)
            self->onShowHistory(self->m_history);
    });
    QObject::connect(m_more, &QToolButton::clicked, this, [self] {
        if (!self)
            return;
        QMenu* menu = self->makeMoreMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(self->m_more->mapToGlobal(QPoint(0, self->m_more->height() + 2)));
    });
    applyColours();
    configure({}, 0, false, false, false, false);
}

void LinkAddressView::configure(const QString& address, int historyCount, bool browserStyle, bool canGoBack,
                                bool canGoForward, bool canHarvest)
{
    m_address = address;
    m_canHarvest = canHarvest;
    m_usesBrowserStyle = browserStyle;
    m_addressButton->setText(address);
    m_addressButton->setToolTip(L("单击打开；双击编辑\n%@", address));
    m_history->setToolTip(historyCount < 1 ? L("浏览记录") : L("浏览记录（%d）", historyCount));
    if (!m_isEditingAddress)
        m_editor->setText(address);
    m_addressButton->setVisible(!browserStyle && !m_isEditingAddress);
    m_well->setVisible(browserStyle || m_isEditingAddress);
    m_back->setEnabled(canGoBack);
    m_forward->setEnabled(canGoForward);
    applyColours();
    layoutBar();
}

bool LinkAddressView::showsNavigation() const
{
    return m_usesBrowserStyle && width() >= roomForNavigation;
}

bool LinkAddressView::wantsHarvest() const
{
    return m_usesBrowserStyle && m_canHarvest && bool(onHarvestImages);
}

bool LinkAddressView::usesMoreMenu() const
{
    const bool compact = m_usesBrowserStyle && width() < roomForNavigation;
    const int x0 = showsNavigation() ? 3 * kAddressButtonStep : 0;
    const int trailing = wantsHarvest() ? 2 : 1;
    return compact || width() - x0 - kAddressButtonStep * trailing < minimumAddressWidth;
}

void LinkAddressView::layoutBar()
{
    const int W = width();
    const int H = height();
    const int y = int(std::lround((H - buttonHeight) / 2.0));
    const bool navigation = showsNavigation();
    m_back->setVisible(navigation);
    m_forward->setVisible(navigation);
    m_reload->setVisible(navigation);
    int x0 = 0;
    if (navigation) {
        m_back->setGeometry(0, y, buttonWidth, buttonHeight);
        m_forward->setGeometry(kAddressButtonStep, y, buttonWidth, buttonHeight);
        m_reload->setGeometry(2 * kAddressButtonStep, y, buttonWidth, buttonHeight);
        x0 = 3 * kAddressButtonStep;
    }
    const bool more = usesMoreMenu();
    const bool harvest = !more && wantsHarvest();
    m_more->setVisible(more);
    m_history->setVisible(!more);
    m_harvest->setVisible(harvest);
    (more ? m_more : m_history)->setGeometry(W - buttonWidth, y, buttonWidth, buttonHeight);
    if (harvest)
        m_harvest->setGeometry(W - 2 * kAddressButtonStep + (kAddressButtonStep - buttonWidth), y, buttonWidth,
                               buttonHeight);
    const int end = W - kAddressButtonStep * (harvest ? 2 : 1);
    const int addressWidth = std::max(20, end - x0);
    const QRect address(x0, y, addressWidth, buttonHeight);
    m_addressButton->setGeometry(address);
    // In plain style the field sits a little inside where the address was.
    m_well->setGeometry(m_usesBrowserStyle ? address : address.adjusted(2, 0, -2, 0));

    const int wellHeight = m_well->height();
    m_magnifier->setVisible(m_usesBrowserStyle);
    m_magnifier->setGeometry(6, int(std::lround((wellHeight - kMagnifierSide) / 2.0)), kMagnifierSide, kMagnifierSide);
    const int editorHeight = int(std::ceil(QFontMetricsF(m_editor->font()).height())) + 2;
    const int editorX = m_usesBrowserStyle ? 25 : 6;
    m_editor->setGeometry(editorX, int(std::lround((wellHeight - editorHeight) / 2.0)),
                          std::max(20, m_well->width() - editorX - 6), editorHeight);
    placeProgressLine();
}

void LinkAddressView::placeProgressLine()
{
    // A resting card's bar has no page to follow.
    const bool shown = m_isLoading && m_usesBrowserStyle;
    m_progressLine->setVisible(shown);
    if (!shown)
        return;
    const double W = width();
    // At least a sliver shows at once, and the line never runs past the bar.
    double w = m_progress <= 0.02 ? 0.02 * W : (m_progress > 1 ? W : m_progress * W);
    w = std::max(0.0, w);
    m_progressLine->setGeometry(0, std::max(0, height() - kProgressHeight), int(std::lround(w)), kProgressHeight);
    m_progressLine->raise();
}

void LinkAddressView::setLoadingProgress(double progress, bool isLoading)
{
    m_progress = progress;
    m_isLoading = isLoading;
    m_reload->setIcon(toolIcon(isLoading ? QStringLiteral("xmark") : QStringLiteral("arrow.clockwise"), 13));
    m_reload->setToolTip(isLoading ? L("停止") : L("刷新"));
    placeProgressLine();
}

QMenu* LinkAddressView::makeMoreMenu()
{
    auto* menu = new QMenu(this);
    const QPointer<LinkAddressView> self(this);
    if (m_usesBrowserStyle && width() < roomForNavigation) {
        QAction* back = menu->addAction(toolIcon(QStringLiteral("chevron.left"), 13), L("后退"), menu, [self] {
            if (self && self->onGoBack)
                self->onGoBack();
        });
        back->setEnabled(m_back->isEnabled());
        QAction* forward = menu->addAction(toolIcon(QStringLiteral("chevron.right"), 13), L("前进"), menu, [self] {
            if (self && self->onGoForward)
                self->onGoForward();
        });
        forward->setEnabled(m_forward->isEnabled());
        menu->addAction(toolIcon(m_isLoading ? QStringLiteral("xmark") : QStringLiteral("arrow.clockwise"), 13),
                        m_isLoading ? L("停止") : L("刷新"), menu, [self] {
                            if (self && self->onReloadOrStop)
                                self->onReloadOrStop();
                        });
        menu->addSeparator();
    }
    if (wantsHarvest()) {
        if (m_pageIsPDF) {
            menu->addAction(toolIcon(QStringLiteral("doc.badge.plus"), 13), L("把这份 PDF 放到画布"), menu, [self] {
                if (self && self->onSavePDF)
                    self->onSavePDF();
            });
        } else {
            menu->addAction(toolIcon(QStringLiteral("photo.on.rectangle.angled"), 13), L("收图"), menu, [self] {
                if (self && self->onHarvestImages)
                    self->onHarvestImages(self->m_more);
            });
        }
    }
    menu->addAction(toolIcon(QStringLiteral("clock.arrow.circlepath"), 13), L("历史"), menu, [self] {
        if (self && self->onShowHistory)
            self->onShowHistory(self->m_more);
    });
    if (const std::optional<QString> title = siteKeepTitle ? siteKeepTitle() : std::nullopt) {
        menu->addSeparator();
        menu->addAction(toolIcon(QStringLiteral("eye.slash"), 13), *title, menu, [self] {
            if (self && self->onToggleSiteKeep)
                self->onToggleSiteKeep();
        });
    }
    return menu;
}

void LinkAddressView::setPageIsPDF(bool isPDF)
{
    if (isPDF == m_pageIsPDF)
        return;
    m_pageIsPDF = isPDF;
    m_harvest->setIcon(toolIcon(isPDF ? QStringLiteral("doc.badge.plus") : QStringLiteral("photo.on.rectangle.angled"), 13));
    m_harvest->setToolTip(isPDF ? L("把这份 PDF 放到画布") : L("挑图片放到画布"));
}

void LinkAddressView::harvestOrKeepPDF(QWidget* beside)
{
    if (m_pageIsPDF) {
        if (onSavePDF)
            onSavePDF();
    } else if (onHarvestImages) {
        onHarvestImages(beside);
    }
}

void LinkAddressView::beginEditingAddress()
{
    if (!m_usesBrowserStyle) {
        beginEditingInPlace();
        return;
    }
    m_isEditingAddress = true;
    m_editor->setFocus(Qt::ShortcutFocusReason);
    m_editor->selectAll();
}

void LinkAddressView::beginEditingInPlace()
{
    // The address gives way to the field, whatever the style.
    if (m_isEditingAddress && m_editor->hasFocus())
        return;
    m_isEditingAddress = true;
    m_editor->setText(m_address);
    m_addressButton->hide();
    m_well->show();
    m_editor->setFocus(Qt::ShortcutFocusReason);
    m_editor->selectAll();
}

void LinkAddressView::submit()
{
    const std::optional<QString> used = onSubmit ? onSubmit(m_editor->text()) : std::nullopt;
    if (!used) {
        // The typed text stays for correction.
        QApplication::beep();
        return;
    }
    m_address = *used;
    m_addressButton->setText(m_address);
    endEditing();
    m_editor->clearFocus();
}

void LinkAddressView::endEditing()
{
    m_isEditingAddress = false;
    m_well->setVisible(m_usesBrowserStyle);
    m_addressButton->setVisible(!m_usesBrowserStyle);
    // What was typed and not gone to is dropped.
    m_editor->setText(m_address);
    m_editor->setCursorPosition(0);
}

bool LinkAddressView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            m_isEditingAddress = true;
            // Selected on the next turn: a click that gave the focus would place the caret.
            const QPointer<QLineEdit> editor(m_editor);
            QTimer::singleShot(0, m_editor, [editor] {
                if (editor && editor->hasFocus())
                    editor->selectAll();
            });
            break;
        }
        case QEvent::FocusOut: endEditing(); break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                endEditing();
                m_editor->clearFocus();
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LinkAddressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBar();
}

void LinkAddressView::applyColours()
{
    // The field stands out a little more when it appears over a resting card's address.
    QColor ground = CardTheme::cardSurface();
    ground.setAlphaF(m_usesBrowserStyle ? 0.82f : 0.94f);
    QColor border = m_usesBrowserStyle ? CardTheme::separator() : CardTheme::accent();
    border.setAlphaF(m_usesBrowserStyle ? border.alphaF() : 0.34f);
    m_well->setStyleSheet(QStringLiteral("#addressWell { background: %1; border: 1px solid %2; border-radius: %3px; }")
                              .arg(ground.name(QColor::HexArgb), border.name(QColor::HexArgb))
                              .arg(m_usesBrowserStyle ? 8 : 5));
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                .arg(CardTheme::ink().name()));
    m_progressLine->setStyleSheet(
        QStringLiteral("#addressLoadingLine { background: %1; border-radius: 1px; }").arg(CardTheme::accent().name()));
}

}  // namespace tivorel
