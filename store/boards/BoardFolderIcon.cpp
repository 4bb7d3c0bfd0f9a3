#include "store/boards/BoardFolderIcon.h"

#include "platform/FolderIcon.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace tivorel::BoardFolderIcon {

namespace {

constexpr int kSide = 512;

QColor tintColor(BoardTint tint)
{
    switch (tint) {
    case BoardTint::ink: return QColor(0x1d, 0x1d, 0x1f);
    case BoardTint::red: return QColor(0xff, 0x3b, 0x30);
    case BoardTint::orange: return QColor(0xff, 0x95, 0x00);
    case BoardTint::yellow: return QColor(0xff, 0xcc, 0x00);
    case BoardTint::green: return QColor(0x34, 0xc7, 0x59);
    case BoardTint::blue: return QColor(0x00, 0x7a, 0xff);
    case BoardTint::purple: return QColor(0xaf, 0x52, 0xde);
    case BoardTint::pink: return QColor(0xff, 0x2d, 0x55);
    }
    return QColor(0x1d, 0x1d, 0x1f);
}

// A plain folder for themes without a folder picture: a tab and a body in a quiet blue.
void drawPlainFolder(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6c, 0x9f, 0xd4));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(40, 88, 190, 80), 24, 24);
    p.drawPath(tab);
    p.setBrush(QColor(0x8a, 0xb8, 0xe6));
    p.drawRoundedRect(QRectF(40, 128, 432, 320), 32, 32);
}

// The symbol in white, centred on the disc.
void drawSymbol(QPainter& p, const QString& name, const QRectF& disc)
{
    const QIcon symbol = QIcon::fromTheme(name);
    if (symbol.isNull())
        return;
    const int side = qRound(disc.width() * 0.52);
    QImage white = symbol.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (white.isNull())
        return;
    {
        QPainter layer(&white);
        layer.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layer.fillRect(white.rect(), Qt::white);
    }
    const QSizeF size(white.width() / white.devicePixelRatio(), white.height() / white.devicePixelRatio());
    p.drawImage(QRectF(disc.center() - QPointF(size.width() / 2, size.height() / 2), size), white);
}

}  // namespace

QImage drawn(const BoardIcon& icon)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const QIcon folder = QIcon::fromTheme(QStringLiteral("folder")); !folder.isNull())
        folder.paint(&p, QRect(0, 0, kSide, kSide));
    else
        drawPlainFolder(p);

    if (icon.kind == BoardIcon::Kind::emoji) {
        QFont font;
        font.setPixelSize(qRound(kSide * 0.34));
        p.setFont(font);
        const QFontMetricsF metrics(font);
        // Centred across, its foot a little below the middle of the folder's front.
        const double baseline = kSide * 0.7 - metrics.descent();
        const double x = (kSide - metrics.horizontalAdvance(icon.text)) * 0.5;
        p.setPen(Qt::black);
        p.drawText(QPointF(x, baseline), icon.text);
    } else {
        const QRectF disc(kSide * 0.28, kSide * (1 - 0.2 - 0.44), kSide * 0.44, kSide * 0.44);
        p.setPen(Qt::NoPen);
        p.setBrush(tintColor(icon.tint));
        p.drawEllipse(disc);
        drawSymbol(p, icon.text, disc);
    }
    p.end();
    return image;
}

QString imagePath(const QString& dataFolder, const QString& folder)
{
    const QByteArray key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    return QDir(dataFolder).filePath(QStringLiteral("FolderIcons/") + name + QStringLiteral(".png"));
}

void apply(const QString& dataFolder, const QString& folder, const std::optional<BoardIcon>& icon)
{
    const QString path = imagePath(dataFolder, folder);
    if (!icon) {
        FolderIcon::clear(folder);
        QFile::remove(path);
        return;
    }
    // The file managers read the picture whenever they show the folder, so it is written
    // whole before the folder points at it.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !drawn(*icon).save(&file, "PNG") || !file.commit())
        return;
    FolderIcon::set(folder, path);
}

}  // namespace tivorel::BoardFolderIcon
