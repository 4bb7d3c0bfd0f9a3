#pragma once

#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>
#include <type_traits>

// The small set of JSON helpers every record and data file shares, so that every file reads
// and writes the same way: numbers, flags and texts by their JSON type, times as seconds since
// 2001-01-01 (plain numbers), identifiers as upper-case UUID text read in either case,
// rectangles as [[x, y], [width, height]], bytes as Base64, enumerations as their raw text,
// lists as arrays and text-keyed dictionaries as objects.
//
// Reading is strict about types: a value of the wrong JSON type fails, with the path to the
// failing key in the JsonError. Writing fails only for a number that is not finite, which JSON
// cannot hold; the caller must then write nothing.
namespace tivorel::json {

template <typename T>
struct Codec;

// Records take part through `static std::optional<T> fromJson(const QJsonValue&, JsonError*)`
// and `QJsonObject toJson(JsonError*) const`.
template <typename T>
concept Record = requires(const QJsonValue& value, const T& record, JsonError* error) {
    { T::fromJson(value, error) } -> std::same_as<std::optional<T>>;
    { record.toJson(error) } -> std::convertible_to<QJsonValue>;
};

QString typeName(const QJsonValue& value);
QString expected(const char* what, const QJsonValue& value);

template <>
struct Codec<bool>
{
    static bool read(const QJsonValue& value, bool& out, JsonError& error)
    {
        if (!value.isBool()) {
            error.fail(expected("a flag", value));
            return false;
        }
        out = value.toBool();
        return true;
    }
    static QJsonValue write(bool value, JsonError&) { return value; }
};

// 64-bit floats; also every time (Timestamp), which is seconds since 2001-01-01 as a double.
template <>
struct Codec<double>
{
    static bool read(const QJsonValue& value, double& out, JsonError& error)
    {
        if (!value.isDouble()) {
            error.fail(expected("a number", value));
            return false;
        }
        out = value.toDouble();
        return true;
    }
    static QJsonValue write(double value, JsonError& error);
};

// 64-bit signed integers: a JSON number without a fraction.
template <>
struct Codec<qint64>
{
    static bool read(const QJsonValue& value, qint64& out, JsonError& error);
    static QJsonValue write(qint64 value, JsonError&) { return QJsonValue(value); }
};

template <>
struct Codec<int>
{
    static bool read(const QJsonValue& value, int& out, JsonError& error);
    static QJsonValue write(int value, JsonError&) { return QJsonValue(value); }
};

template <>
struct Codec<QString>
{
    static bool read(const QJsonValue& value, QString& out, JsonError& error)
    {
        if (!value.isString()) {
            error.fail(expected("a text", value));
            return false;
        }
        out = value.toString();
        return true;
    }
    static QJsonValue write(const QString& value, JsonError&) { return value; }
};

// Identifiers: "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", written upper case, read in either case.
QString uuidText(const QUuid& id);
std::optional<QUuid> uuidFromText(QStringView text);

template <>
struct Codec<QUuid>
{
    static bool read(const QJsonValue& value, QUuid& out, JsonError& error);
    static QJsonValue write(const QUuid& value, JsonError&) { return uuidText(value); }
};

// Bytes as standard Base64 text.
template <>
struct Codec<QByteArray>
{
    static bool read(const QJsonValue& value, QByteArray& out, JsonError& error);
    static QJsonValue write(const QByteArray& value, JsonError&)
    {
        return QString::fromLatin1(value.toBase64());
    }
};

// Rectangles as [[x, y], [width, height]].
template <>
struct Codec<QRectF>
{
    static bool read(const QJsonValue& value, QRectF& out, JsonError& error);
    static QJsonValue write(const QRectF& value, JsonError& error);
};

template <RawValueEnum E>
struct Codec<E>
{
    static bool read(const QJsonValue& value, E& out, JsonError& error)
    {
        if (!value.isString()) {
            error.fail(expected("a text", value));
            return false;
        }
        const auto parsed = fromRawValue<E>(value.toString());
        if (!parsed) {
            error.fail(QStringLiteral("unknown value \"%1\"").arg(value.toString()));
            return false;
        }
        out = *parsed;
        return true;
    }
    static QJsonValue write(E value, JsonError&) { return rawValue(value); }
};

template <Record T>
struct Codec<T>
{
    static bool read(const QJsonValue& value, T& out, JsonError& error)
    {
        auto record = T::fromJson(value, &error);
        if (!record)
            return false;
        out = std::move(*record);
        return true;
    }
    static QJsonValue write(const T& value, JsonError& error) { return value.toJson(&error); }
};

template <typename T>
struct Codec<QList<T>>
{
    static bool read(const QJsonValue& value, QList<T>& out, JsonError& error)
    {
        if (!value.isArray()) {
            error.fail(expected("a list", value));
            return false;
        }
        const QJsonArray array = value.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            T element{};
            if (!Codec<T>::read(array.at(i), element, error)) {
                error.prependIndex(i);
                return false;
            }
            list.append(std::move(element));
        }
        out = std::move(list);
        return true;
    }

    static QJsonValue write(const QList<T>& value, JsonError& error)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const bool wasSet = error.isSet();
            array.append(Codec<T>::write(value.at(i), error));
            if (!wasSet && error.isSet())
                error.prependIndex(i);
        }
        return array;
    }
};

// Dictionaries keyed by text (board keys, card keys) as JSON objects.
template <typename T>
struct Codec<QMap<QString, T>>
{
    static bool read(const QJsonValue& value, QMap<QString, T>& out, JsonError& error)
    {
        if (!value.isObject()) {
            error.fail(expected("an object", value));
            return false;
        }
        const QJsonObject object = value.toObject();
        QMap<QString, T> map;
        for (auto it = object.begin(); it != object.end(); ++it) {
            T element{};
            if (!Codec<T>::read(it.value(), element, error)) {
                error.prependKey(it.key());
                return false;
            }
            map.insert(it.key(), std::move(element));
        }
        out = std::move(map);
        return true;
    }

    static QJsonValue write(const QMap<QString, T>& value, JsonError& error)
    {
        QJsonObject object;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const bool wasSet = error.isSet();
            object.insert(it.key(), Codec<T>::write(it.value(), error));
            if (!wasSet && error.isSet())
                error.prependKey(it.key());
        }
        return object;
    }
};

// Records written with their keys in field order offer the same object as an ordered map.
template <typename T>
concept OrderedRecord = requires(const T& record, JsonError* error) {
    { record.toOrderedJson(error) } -> std::same_as<QCborMap>;
};

template <typename T>
struct IsJsonList : std::false_type
{
};
template <typename T>
struct IsJsonList<QList<T>> : std::true_type
{
};

// Like write(), but objects keep their keys in the order they were written (QJsonObject sorts
// them), for files whose keys follow the record's fields; compactText() makes the bytes.
template <typename T>
QCborValue writeInOrder(const T& value, JsonError& error)
{
    if constexpr (OrderedRecord<T>) {
        return value.toOrderedJson(&error);
    } else if constexpr (IsJsonList<T>::value) {
        QCborArray array;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const bool wasSet = error.isSet();
            array.append(writeInOrder(value.at(i), error));
            if (!wasSet && error.isSet())
                error.prependIndex(i);
        }
        return array;
    } else {
        return QCborValue::fromJsonValue(Codec<T>::write(value, error));
    }
}

// Compact JSON text of a value made by writeInOrder(), keys in their order. Texts and numbers
// are written as the platform's JSON writer writes them.
QByteArray compactText(const QCborValue& value);

template <typename T>
bool read(const QJsonValue& value, T& out, JsonError& error)
{
    return Codec<T>::read(value, out, error);
}

template <typename T>
QJsonValue write(const T& value, JsonError& error)
{
    return Codec<T>::write(value, error);
}

// Reads the keys of one JSON object into a record's fields. The first failure sticks and
// names its key; every later call does nothing, so a record's reader is a flat list of calls
// followed by one check of ok(). Keys the record does not ask for are ignored.
class ObjectReader final
{
public:
    // A value that is not an object fails at once.
    ObjectReader(const QJsonValue& value, JsonError& error);

    bool ok() const { return !m_failed; }
    const QJsonObject& object() const { return m_object; }

    // Must be present and of the right form; null fails.
    template <typename T>
    ObjectReader& required(QLatin1String key, T& field)
    {
        if (m_failed)
            return *this;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return failAt(key, QStringLiteral("required key is missing"));
        if (!Codec<T>::read(value, field, m_error))
            return failedAt(key);
        return *this;
    }

    // Absent or null reads as absent; a present value of the wrong form fails.
    template <typename T>
    ObjectReader& optional(QLatin1String key, std::optional<T>& field)
    {
        if (m_failed)
            return *this;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            field.reset();
            return *this;
        }
        T parsed{};
        if (!Codec<T>::read(value, parsed, m_error))
            return failedAt(key);
        field = std::move(parsed);
        return *this;
    }

    // Absent or null reads as the fallback; a present value of the wrong form fails.
    template <typename T>
    ObjectReader& optionalOr(QLatin1String key, T& field, const T& fallback)
    {
        if (m_failed)
            return *this;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            field = fallback;
            return *this;
        }
        if (!Codec<T>::read(value, field, m_error))
            return failedAt(key);
        return *this;
    }

    // Like optional(), but a text that names no case of the enumeration reads as absent
    // instead of failing: a value written by a newer version must not make a whole file
    // unreadable. The text is kept in `newer` so that it is written back (see
    // ObjectWriter::ifSetOrNewer). A value that is not text still fails.
    template <RawValueEnum E>
    ObjectReader& optionalKnown(QLatin1String key, std::optional<E>& field, NewerRawValues& newer)
    {
        if (m_failed)
            return *this;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            field.reset();
            return *this;
        }
        if (!value.isString())
            return failAt(key, expected("a text", value));
        field = fromRawValue<E>(value.toString());
        if (!field)
            newer.insert(QString(key), value.toString());
        return *this;
    }

    // Any failure reads as absent and never fails the record.
    template <typename T>
    ObjectReader& lenient(QLatin1String key, std::optional<T>& field)
    {
        if (m_failed)
            return *this;
        field.reset();
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return *this;
        JsonError ignored;
        T parsed{};
        if (Codec<T>::read(value, parsed, ignored))
            field = std::move(parsed);
        return *this;
    }

    // Any failure, absence or null reads as the fallback.
    template <typename T>
    ObjectReader& lenientOr(QLatin1String key, T& field, const T& fallback)
    {
        if (m_failed)
            return *this;
        field = fallback;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return *this;
        JsonError ignored;
        T parsed{};
        if (Codec<T>::read(value, parsed, ignored))
            field = std::move(parsed);
        return *this;
    }

    // For readers with a rule of their own: fail the record at this key.
    ObjectReader& failAt(QLatin1String key, const QString& message);

private:
    ObjectReader& failedAt(QLatin1String key);

    QJsonObject m_object;
    JsonError& m_error;
    bool m_failed = false;
};

// Builds one JSON object from a record's fields, keeping the order they are given in
// (takeInOrder(); take() gives a QJsonObject, which sorts its keys). A number that
// is not finite is recorded in the error (with its key) and written as null; the caller
// checks the error and must not store the object.
class ObjectWriter final
{
public:
    explicit ObjectWriter(JsonError* error);

    template <typename T>
    ObjectWriter& always(QLatin1String key, const T& value)
    {
        const bool wasSet = m_error.isSet();
        m_object.insert(key, writeInOrder(value, m_error));
        if (!wasSet && m_error.isSet())
            m_error.prependKey(QString(key));
        return *this;
    }

    // Written only when set; a set false, 0 or empty list is written.
    template <typename T>
    ObjectWriter& ifSet(QLatin1String key, const std::optional<T>& value)
    {
        if (value)
            always(key, *value);
        return *this;
    }

    // Written when set; otherwise a newer version's text read under this key is written back.
    template <RawValueEnum E>
    ObjectWriter& ifSetOrNewer(QLatin1String key, const std::optional<E>& value, const NewerRawValues& newer)
    {
        if (value)
            return always(key, *value);
        if (const auto kept = newer.constFind(QString(key)); kept != newer.constEnd())
            m_object.insert(key, *kept);
        return *this;
    }

    QJsonObject take();
    QCborMap takeInOrder();

private:
    QCborMap m_object;
    JsonError m_ownError;
    JsonError& m_error;
};

}  // namespace tivorel::json
