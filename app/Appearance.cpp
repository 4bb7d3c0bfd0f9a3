#include "app/Appearance.h"

#include <QApplication>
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

}  // namespace tivorel
