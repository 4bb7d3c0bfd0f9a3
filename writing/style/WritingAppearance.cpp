#include "writing/style/WritingAppearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace tivorel {

QColor DynamicColor::resolved() const
{
    return resolved(WritingAppearance::isDark());
}

bool WritingAppearance::isDark()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

}  // namespace tivorel
