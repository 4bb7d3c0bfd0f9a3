#include "writing/style/WritingColor.h"

#include "app/Localization.h"

namespace tivorel {

namespace {

struct PaletteEntry {
    WritingColor color;
    const char16_t* raw;
    const char16_t* title;
    QRgb textLight;
    QRgb textDark;
    QRgb backgroundLight;
    QRgb backgroundDark;
};

constexpr PaletteEntry kPalette[] = {
    {WritingColor::gray, u"gray", u"灰色", 0x787774, 0x9B9B9B, 0xF1F1EF, 0x2F2F2F},
    {WritingColor::brown, u"brown", u"棕色", 0x9F6B53, 0xBA856F, 0xF4EEEE, 0x4A3228},
    {WritingColor::orange, u"orange", u"橙色", 0xD9730D, 0xC77D48, 0xFBECDD, 0x5C3B23},
    {WritingColor::yellow, u"yellow", u"黄色", 0xCB912F, 0xCA9849, 0xFBF3DB, 0x564328},
    {WritingColor::green, u"green", u"绿色", 0x448361, 0x529E72, 0xEDF3EC, 0x243D30},
    {WritingColor::blue, u"blue", u"蓝色", 0x337EA9, 0x5E87C9, 0xE7F3F8, 0x143A4E},
    {WritingColor::purple, u"purple", u"紫色", 0x9065B0, 0x9D68D3, 0xF4F0F7, 0x3C2D49},
    {WritingColor::pink, u"pink", u"粉色", 0xC14C8A, 0xD15796, 0xFAF1F5, 0x4E2C3C},
    {WritingColor::red, u"red", u"红色", 0xD44C47, 0xDF5452, 0xFDEBEC, 0x522E2A},
};

const PaletteEntry& entry(WritingColor color)
{
    return kPalette[static_cast<int>(color)];
}

QColor opaque(QRgb rgb)
{
    return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QString hex(QRgb rgb)
{
    return u'#' + QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

const QList<WritingColor>& WritingColors::allCases()
{
    static const QList<WritingColor> all = [] {
        QList<WritingColor> list;
        for (const auto& e : kPalette)
            list.append(e.color);
        return list;
    }();
    return all;
}

QString WritingColors::rawValue(WritingColor color)
{
    return QString::fromUtf16(entry(color).raw);
}

std::optional<WritingColor> WritingColors::fromRawValue(const QString& raw)
{
    for (const auto& e : kPalette) {
        if (raw == QStringView(e.raw))
            return e.color;
    }
    return std::nullopt;
}

QString WritingColors::title(WritingColor color)
{
    return L(QString::fromUtf16(entry(color).title));
}

DynamicColor WritingColors::textColor(WritingColor color)
{
    return {opaque(entry(color).textLight), opaque(entry(color).textDark)};
}

DynamicColor WritingColors::backgroundColor(WritingColor color)
{
    return {opaque(entry(color).backgroundLight), opaque(entry(color).backgroundDark)};
}

QString WritingColors::storedTextValue(WritingColor color)
{
    return hex(entry(color).textLight);
}

QString WritingColors::storedBackgroundValue(WritingColor color)
{
    return hex(entry(color).backgroundLight);
}

QString WritingColors::normalized(const QString& value)
{
    QString result = value.trimmed().toLower();
    if (result.startsWith(u'#') && result.size() == 4) {
        QString wide = QStringLiteral("#");
        for (qsizetype i = 1; i < 4; ++i)
            wide += QString(2, result[i]);
        result = wide;
    }
    return result;
}

std::optional<QColor> WritingColors::literal(const QString& value)
{
    const QString normal = normalized(value);
    if (normal.size() != 7 || !normal.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const uint rgb = QStringView(normal).sliced(1).toUInt(&ok, 16);
    // toUInt accepts a sign or "0x"; only six plain hexadecimal digits are a colour.
    for (const QChar c : QStringView(normal).sliced(1))
        ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
    if (!ok)
        return std::nullopt;
    return opaque(rgb);
}

}  // namespace tivorel
