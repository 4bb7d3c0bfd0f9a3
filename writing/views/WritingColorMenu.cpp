#include "writing/views/WritingColorMenu.h"

#include "app/Localization.h"
#include "writing/style/WritingThemeColors.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tivorel {

QIcon WritingColorMenu::swatch(std::optional<QColor> text, std::optional<QColor> ground)
{
    const qreal ratio = qApp ? qobject_cast<QGuiApplication*>(qApp)->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(18, 18) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, 18, 18);
    QPainterPath box;
    box.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 4, 4);
    painter.fillPath(box, ground.value_or(Qt::transparent));
    painter.setPen(QPen(WritingThemeColors::separator().resolved(), 1));
    painter.drawPath(box);
    if (text) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(11);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(*text);
        painter.drawText(bounds, Qt::AlignCenter, QStringLiteral("A"));
    }
    painter.end();
    return QIcon(pixmap);
}

QMenu* WritingColorMenu::make(std::function<void(WritingSelectionToolbarAction)> onChoose, QWidget* parent)
{
    auto* menu = new QMenu(L(QStringLiteral("颜色")), parent);
    const auto label = [menu](const QString& title) {
        QAction* action = menu->addAction(title);
        action->setEnabled(false);
    };
    const auto choice = [menu, onChoose](const QIcon& icon, const QString& title, WritingSelectionToolbarAction reported) {
        QAction* action = menu->addAction(icon, title);
        QObject::connect(action, &QAction::triggered, menu, [onChoose, reported] { onChoose(reported); });
    };

    label(L(QStringLiteral("文字颜色")));
    choice(swatch(WritingThemeColors::label().resolved(), std::nullopt), L(QStringLiteral("默认")), WritingSelectionToolbarAction::textColor(std::nullopt));
    for (const WritingColor color : WritingColors::allCases())
        choice(swatch(WritingColors::textColor(color).resolved(), std::nullopt), WritingColors::title(color), WritingSelectionToolbarAction::textColor(color));
    menu->addSeparator();
    label(L(QStringLiteral("背景颜色")));
    choice(swatch(std::nullopt, QColor(Qt::transparent)), L(QStringLiteral("默认背景")), WritingSelectionToolbarAction::backgroundColor(std::nullopt));
    for (const WritingColor color : WritingColors::allCases())
        choice(swatch(std::nullopt, WritingColors::backgroundColor(color).resolved()), WritingColors::title(color),
               WritingSelectionToolbarAction::backgroundColor(color));
    return menu;
}

}  // namespace tivorel
