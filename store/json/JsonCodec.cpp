#include "store/json/JsonCodec.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace tivorel::json {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString expected(const char* what, const QJsonValue& value)
{
    return QStringLiteral("expected %1, found %2").arg(QLatin1String(what), typeName(value));
}

QJsonValue Codec<double>::write(double value, JsonError& error)
{
    if (!std::isfinite(value)) {
        // Only the first failure is kept, so its path stays the one reported.
        if (!error.isSet())
            error.fail(QStringLiteral("a number that is not finite cannot be written"));
        return QJsonValue(QJsonValue::Null);
    }
    return value;
}

bool Codec<qint64>::read(const QJsonValue& value, qint64& out, JsonError& error)
{
    if (!value.isDouble()) {
        error.fail(expected("a whole number", value));
        return false;
    }
    // toInteger() gives its fallback for a fraction or an out-of-range value; two different
    // fallbacks tell that apart from a stored 0 or 1 without losing precision above 2^53.
    const qint64 first = value.toInteger(0);
    const qint64 second = value.toInteger(1);
    if (first != second) {
        error.fail(QStringLiteral("expected a whole number, found %1").arg(value.toDouble()));
        return false;
    }
    out = first;
    return true;
}

bool Codec<int>::read(const QJsonValue& value, int& out, JsonError& error)
{
    qint64 wide = 0;
    if (!Codec<qint64>::read(value, wide, error))
        return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        error.fail(QStringLiteral("number %1 is out of range").arg(wide));
        return false;
    }
    out = int(wide);
    return true;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    // Exactly the 36-character hyphenated form; braces or other spellings are not identifiers.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

bool Codec<QUuid>::read(const QJsonValue& value, QUuid& out, JsonError& error)
{
    if (!value.isString()) {
        error.fail(expected("an identifier", value));
        return false;
    }
    const QString text = value.toString();
    const auto id = uuidFromText(text);
    if (!id) {
        error.fail(QStringLiteral("\"%1\" is not an identifier").arg(text));
        return false;
    }
    out = *id;
    return true;
}

bool Codec<QByteArray>::read(const QJsonValue& value, QByteArray& out, JsonError& error)
{
    if (!value.isString()) {
        error.fail(expected("Base64 text", value));
        return false;
    }
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        error.fail(QStringLiteral("not valid Base64 text"));
        return false;
    }
    out = std::move(*decoded);
    return true;
}

namespace {

bool readPair(const QJsonValue& value, double& first, double& second, JsonError& error)
{
    if (!value.isArray()) {
        error.fail(expected("a pair of numbers", value));
        return false;
    }
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2) {
        error.fail(QStringLiteral("expected a pair of numbers, found %1 values").arg(pair.size()));
        return false;
    }
    if (!Codec<double>::read(pair.at(0), first, error)) {
        error.prependIndex(0);
        return false;
    }
    if (!Codec<double>::read(pair.at(1), second, error)) {
        error.prependIndex(1);
        return false;
    }
    return true;
}

}  // namespace

bool Codec<QRectF>::read(const QJsonValue& value, QRectF& out, JsonError& error)
{
    if (!value.isArray()) {
        error.fail(expected("a rectangle", value));
        return false;
    }
    const QJsonArray parts = value.toArray();
    if (parts.size() != 2) {
        error.fail(QStringLiteral("expected [[x, y], [width, height]]"));
        return false;
    }
    double x = 0, y = 0, width = 0, height = 0;
    if (!readPair(parts.at(0), x, y, error)) {
        error.prependIndex(0);
        return false;
    }
    if (!readPair(parts.at(1), width, height, error)) {
        error.prependIndex(1);
        return false;
    }
    out = QRectF(x, y, width, height);
    return true;
}

QJsonValue Codec<QRectF>::write(const QRectF& value, JsonError& error)
{
    const bool wasSet = error.isSet();
    QJsonArray origin{Codec<double>::write(value.x(), error), Codec<double>::write(value.y(), error)};
    QJsonArray size{Codec<double>::write(value.width(), error), Codec<double>::write(value.height(), error)};
    if (!wasSet && error.isSet())
        error.fail(QStringLiteral("a rectangle with a number that is not finite cannot be written"));
    return QJsonArray{origin, size};
}

ObjectReader::ObjectReader(const QJsonValue& value, JsonError& error)
    : m_error(error)
{
    if (!value.isObject()) {
        m_error.fail(expected("an object", value));
        m_failed = true;
        return;
    }
    m_object = value.toObject();
}

ObjectReader& ObjectReader::failAt(QLatin1String key, const QString& message)
{
    if (m_failed)
        return *this;
    m_error.fail(message);
    return failedAt(key);
}

ObjectReader& ObjectReader::failedAt(QLatin1String key)
{
    m_error.prependKey(QString(key));
    m_failed = true;
    return *this;
}

ObjectWriter::ObjectWriter(JsonError* error)
    : m_error(error ? *error : m_ownError)
{
}

QJsonObject ObjectWriter::take()
{
    return m_object.toJsonObject();
}

QCborMap ObjectWriter::takeInOrder()
{
    return std::move(m_object);
}

namespace {

void appendQuotedText(QByteArray& out, const QString& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uchar(c) < 0x20) {
                out += "\\u00";
                out += hexDigits[uchar(c) >> 4];
                out += hexDigits[uchar(c) & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendCompactText(QByteArray& out, const QCborValue& value)
{
    switch (value.type()) {
    case QCborValue::Map: {
        out += '{';
        const QCborMap map = value.toMap();
        bool first = true;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!first)
                out += ',';
            first = false;
            appendQuotedText(out, it.key().toString());
            out += ':';
            appendCompactText(out, it.value());
        }
        out += '}';
        break;
    }
    case QCborValue::Array: {
        out += '[';
        const QCborArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            appendCompactText(out, array.at(i));
        }
        out += ']';
        break;
    }
    case QCborValue::String:
        appendQuotedText(out, value.toString());
        break;
    case QCborValue::Integer:
        out += QByteArray::number(value.toInteger());
        break;
    case QCborValue::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            out += "null";
        else
            out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QCborValue::True:
        out += "true";
        break;
    case QCborValue::False:
        out += "false";
        break;
    default:
        out += "null";
        break;
    }
}

}  // namespace

QByteArray compactText(const QCborValue& value)
{
    QByteArray out;
    appendCompactText(out, value);
    return out;
}

}  // namespace tivorel::json
