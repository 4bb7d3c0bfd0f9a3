#include "store/canvasviews/TaskBoardState.h"

#include "app/Localization.h"
#include "store/json/JsonCodec.h"

#include <QJsonArray>
#include <QSet>

namespace tivorel {

namespace {

using json::uuidText;

constexpr int kMaxColumns = 6;

std::optional<QUuid> uuidFrom(const QJsonValue& v)
{
    const QUuid id = QUuid::fromString(v.toString());
    if (!v.isString() || id.isNull())
        return std::nullopt;
    return id;
}

const BoardColumn::Glyph kStatusGlyphs[] = {BoardColumn::Glyph::todo, BoardColumn::Glyph::doing,
                                            BoardColumn::Glyph::done};

QList<BoardColumn> repaired(const QList<BoardColumn>& old, const QList<BoardColumn>& standard)
{
    QList<BoardColumn> columns;
    QSet<int> taken;
    for (int i = 0; i < 3; ++i) {
        const BoardColumn::Glyph glyph = kStatusGlyphs[i];
        int found = -1;
        for (int j = 0; j < old.size() && found < 0; ++j) {
            if (old[j].glyph == glyph && !taken.contains(j))
                found = j;
        }
        if (found >= 0) {
            taken.insert(found);
            columns << old[found];
        } else if (i < old.size() && old[i].glyph == BoardColumn::Glyph::plain && !taken.contains(i)) {
            taken.insert(i);
            BoardColumn column = old[i];
            column.glyph = glyph;
            columns << column;
        } else {
            columns << standard[i];
        }
    }
    for (int j = 0; j < old.size(); ++j) {
        if (!taken.contains(j))
            columns << old[j];
    }
    return columns.mid(0, kMaxColumns);
}

}  // namespace

std::optional<BoardColumn> BoardColumn::fromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const auto id = uuidFrom(o.value(QLatin1String("id")));
    const QJsonValue name = o.value(QLatin1String("name"));
    const auto glyph = fromRawValue<Glyph>(o.value(QLatin1String("glyph")).toString());
    if (!value.isObject() || !id || !name.isString() || !glyph)
        return std::nullopt;
    BoardColumn column{*id, name.toString(), *glyph, std::nullopt, std::nullopt};
    const QJsonValue colour = o.value(QLatin1String("colour"));
    if (colour.isDouble())
        column.colour = qint64(colour.toDouble());
    else if (!colour.isUndefined() && !colour.isNull())
        return std::nullopt;
    const QJsonValue icon = o.value(QLatin1String("icon"));
    if (icon.isString())
        column.icon = icon.toString();
    else if (!icon.isUndefined() && !icon.isNull())
        return std::nullopt;
    return column;
}

QJsonObject BoardColumn::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), uuidText(id)},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("glyph"), rawValue(glyph)}};
    if (colour)
        o.insert(QStringLiteral("colour"), double(*colour));
    if (icon)
        o.insert(QStringLiteral("icon"), *icon);
    return o;
}

TaskBoardState TaskBoardState::standard()
{
    TaskBoardState state;
    state.columns = {BoardColumn{QUuid::createUuid(), L("待办"), BoardColumn::Glyph::todo, {}, {}},
                     BoardColumn{QUuid::createUuid(), L("正在做"), BoardColumn::Glyph::doing, {}, {}},
                     BoardColumn{QUuid::createUuid(), L("已完成"), BoardColumn::Glyph::done, {}, {}}};
    state.columnsEditable = true;
    return state;
}

std::optional<BoardColumn> TaskBoardState::column(TaskStatus status) const
{
    const BoardColumn::Glyph glyph = kStatusGlyphs[static_cast<int>(status)];
    for (const BoardColumn& c : columns) {
        if (c.glyph == glyph)
            return c;
    }
    return std::nullopt;
}

QJsonObject TaskBoardState::toJson() const
{
    QJsonArray columnArray;
    for (const BoardColumn& c : columns)
        columnArray.append(c.toJson());
    // Hash order is not stable; sort the keys so equal states write equal files.
    auto sortedKeys = [](auto keys) {
        std::sort(keys.begin(), keys.end(), [](const QUuid& a, const QUuid& b) { return uuidText(a) < uuidText(b); });
        return keys;
    };
    QJsonArray explicitArray;
    for (const QUuid& card : sortedKeys(explicitStatus.keys()))
        explicitArray << uuidText(card) << rawValue(explicitStatus.value(card));
    QJsonArray customArray;
    for (const QUuid& card : sortedKeys(custom.keys()))
        customArray << uuidText(card) << uuidText(custom.value(card));
    QJsonArray orderArray;
    for (const QUuid& column : sortedKeys(order.keys())) {
        QJsonArray cards;
        for (const QUuid& card : order.value(column))
            cards << uuidText(card);
        orderArray << uuidText(column) << cards;
    }
    return {{QStringLiteral("columns"), columnArray},
            {QStringLiteral("columnsEditable"), columnsEditable},
            {QStringLiteral("explicit"), explicitArray},
            {QStringLiteral("custom"), customArray},
            {QStringLiteral("order"), orderArray}};
}

std::optional<TaskBoardState> TaskBoardState::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto present = [&](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    const TaskBoardState standardState = standard();
    TaskBoardState state;
    QList<BoardColumn> old;
    if (present("columns")) {
        if (!o.value(QLatin1String("columns")).isArray())
            return std::nullopt;
        for (const QJsonValue& v : o.value(QLatin1String("columns")).toArray()) {
            const auto column = BoardColumn::fromJson(v);
            if (!column)
                return std::nullopt;
            old << *column;
        }
    } else {
        old = standardState.columns;
    }
    const QJsonValue editable = o.value(QLatin1String("columnsEditable"));
    if (!editable.isUndefined() && !editable.isNull() && !editable.isBool())
        return std::nullopt;
    if (editable.toBool()) {
        QList<BoardColumn::Glyph> seen;
        for (const BoardColumn& c : old) {
            if (state.columns.size() == kMaxColumns)
                break;
            if (c.glyph == BoardColumn::Glyph::plain || !seen.contains(c.glyph)) {
                seen.append(c.glyph);
                state.columns << c;
            }
        }
        if (state.columns.isEmpty())
            state.columns = standardState.columns;
    } else {
        state.columns = repaired(old, standardState.columns);
    }
    state.columnsEditable = true;

    auto pairs = [&](const char* key, auto&& take) -> bool {
        if (!present(key))
            return true;
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray() || v.toArray().size() % 2 != 0)
            return false;
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); i += 2) {
            const auto id = uuidFrom(a[i]);
            if (!id || !take(*id, a[i + 1]))
                return false;
        }
        return true;
    };
    const bool ok = pairs("explicit",
                          [&](const QUuid& card, const QJsonValue& v) {
                              const auto status = fromRawValue<TaskStatus>(v.toString());
                              if (!v.isString() || !status)
                                  return false;
                              state.explicitStatus.insert(card, *status);
                              return true;
                          })
        && pairs("custom",
                 [&](const QUuid& card, const QJsonValue& v) {
                     const auto column = uuidFrom(v);
                     if (!column)
                         return false;
                     state.custom.insert(card, *column);
                     return true;
                 })
        && pairs("order", [&](const QUuid& column, const QJsonValue& v) {
               if (!v.isArray())
                   return false;
               QList<QUuid> cards;
               for (const QJsonValue& c : v.toArray()) {
                   const auto id = uuidFrom(c);
                   if (!id)
                       return false;
                   cards << *id;
               }
               state.order.insert(column, cards);
               return true;
           });
    if (!ok)
        return std::nullopt;
    return state;
}

}  // namespace tivorel
