#include "app/Appearance.h"

#include "writing/style/WritingAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>

namespace tivorel {

namespace {

struct Shades
{
    QColor window, text, base, alternateBase, button, highlight, highlightedText, link, disabledText, shadow;
};

QPalette paletteFrom(const Shades& s)
{
    QPalette palette;
    palette.setColor(QPalette::Window, s.window);
    palette.setColor(QPalette::WindowText, s.text);
    palette.setColor(QPalette::Base, s.base);
    palette.setColor(QPalette::AlternateBase, s.alternateBase);
    palette.setColor(QPalette::ToolTipBase, s.base);
    palette.setColor(QPalette::ToolTipText, s.text);
    palette.setColor(QPalette::PlaceholderText, s.disabledText);
    palette.setColor(QPalette::Text, s.text);
    palette.setColor(QPalette::Button, s.button);
    palette.setColor(QPalette::ButtonText, s.text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, s.highlight);
    palette.setColor(QPalette::HighlightedText, s.highlightedText);
    palette.setColor(QPalette::Link, s.link);
    palette.setColor(QPalette::Shadow, s.shadow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, s.disabledText);
    return palette;
}

// Watches the application for palette changes on behalf of one follower. This Qt has no
// colour-scheme signal; every light or dark switch arrives as a new application palette.
class DarkFollower final : public QObject
{
public:
    DarkFollower(QObject* context, std::function<void(bool)> follow)
        : QObject(context)
        , m_follow(std::move(follow))
        , m_dark(Appearance::isDark())
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every widget hears of a palette change too; the application's own notice is the one.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            const bool dark = Appearance::isDark();
            if (dark != m_dark) {
                m_dark = dark;
                m_follow(dark);
            }
        }
        return false;
    }

private:
    std::function<void(bool)> m_follow;
    bool m_dark;
};

}  // namespace

QPalette Appearance::lightPalette()
{
    return paletteFrom({.window = QColor(0xEC, 0xEC, 0xEC),
                        .text = QColor(0x1D, 0x1D, 0x1F),
                        .base = QColor(0xFF, 0xFF, 0xFF),
                        .alternateBase = QColor(0xF5, 0xF5, 0xF5),
                        .button = QColor(0xF4, 0xF4, 0xF4),
                        .highlight = QColor(0x2F, 0x7B, 0xF6),
                        .highlightedText = QColor(0xFF, 0xFF, 0xFF),
                        .link = QColor(0x1F, 0x6F, 0xEB),
                        .disabledText = QColor(0x9A, 0x9A, 0x9E),
                        .shadow = QColor(0x80, 0x80, 0x80)});
}

QPalette Appearance::darkPalette()
{
    return paletteFrom({.window = QColor(0x2B, 0x2B, 0x2D),
                        .text = QColor(0xEC, 0xEC, 0xEE),
                        .base = QColor(0x1E, 0x1E, 0x20),
                        .alternateBase = QColor(0x32, 0x32, 0x35),
                        .button = QColor(0x3A, 0x3A, 0x3D),
                        .highlight = QColor(0x3A, 0x82, 0xF7),
                        .highlightedText = QColor(0xFF, 0xFF, 0xFF),
                        .link = QColor(0x6C, 0xA8, 0xFF),
                        .disabledText = QColor(0x7A, 0x7A, 0x7E),
                        .shadow = QColor(0x00, 0x00, 0x00)});
}

void Appearance::apply(AppearanceChoice choice)
{
    if (!qApp)
        return;
    switch (choice) {
    case AppearanceChoice::system:
        // An empty palette resolves against the desktop theme's own again.
        QApplication::setPalette(QPalette());
        break;
    case AppearanceChoice::light:
        QApplication::setPalette(lightPalette());
        break;
    case AppearanceChoice::dark:
        QApplication::setPalette(darkPalette());
        break;
    }
}

bool Appearance::isDark()
{
    return WritingAppearance::isDark();
}

void Appearance::followDark(QObject* context, std::function<void(bool dark)> follow)
{
    if (!qApp || !context || !follow)
        return;
    follow(isDark());
    new DarkFollower(context, std::move(follow));
}

}  // namespace tivorel
