#include "canvas/cardview/faces/CardSymbolImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <cmath>

namespace tivorel::CardSymbolImages {

namespace {

constexpr double defaultSize = 13;
constexpr double quietSize = 12.5;

const QHash<QString, QString>& symbolTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> rows;
        QFile file(QStringLiteral(":/symbols/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        bool header = true;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> cells = line.trimmed().split('\t');
            if (header || cells.size() < 2) {
                header = false;
                continue;
            }
            rows.insert(QString::fromUtf8(cells[0]), QString::fromUtf8(cells[1]));
        }
        return rows;
    }();
    return table;
}

QHash<QString, QImage>& made()
{
    static QHash<QString, QImage> images;
    return images;
}

std::optional<QImage> renderSymbol(const QString& symbol, double size, const QString& key)
{
    if (const auto it = made().constFind(key); it != made().constEnd())
        return *it;
    const std::optional<QString> icon = iconFor(symbol);
    if (!icon)
        return std::nullopt;
    QFile file(QStringLiteral(":/symbols/%1.svg").arg(*icon));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The set draws in the text colour; a template is drawn in black and tinted later.
    QByteArray svg = file.readAll();
    svg.replace("currentColor", "#000000");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return std::nullopt;
    const double scale = pixelsToThePoint();
    const int pixels = int(std::lround(size * scale));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    image.setDevicePixelRatio(scale);
    image.setText(QStringLiteral("symbol"), symbol);
    made().insert(key, image);
    return image;
}

}  // namespace

std::optional<QString> iconFor(const QString& symbol)
{
    const auto it = symbolTable().constFind(symbol);
    return it == symbolTable().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

double pixelsToThePoint()
{
    double ratio = 0;
    if (qGuiApp)
        for (const QScreen* screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
    return std::max(2.0, ratio);
}

std::optional<QImage> named(const QString& symbol)
{
    return renderSymbol(symbol, defaultSize, symbol);
}

std::optional<QImage> quiet(const QString& symbol)
{
    return renderSymbol(symbol, quietSize, QStringLiteral("quiet:") + symbol);
}

std::optional<QImage> tool(const QString& symbol, double size)
{
    // The size always with a fraction, so 11 and 11.5 never share an entry.
    const QString written = QString::number(size, 'f', std::abs(size - std::round(size)) < 1e-9 ? 1 : 2);
    return renderSymbol(symbol, size, QStringLiteral("tool") + written + u':' + symbol);
}

QImage tinted(const QImage& templateImage, const QColor& colour)
{
    QImage image = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

}  // namespace tivorel::CardSymbolImages
