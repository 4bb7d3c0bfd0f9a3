#pragma once

#include "writing/document/CalloutStyle.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tivorel {

// The kind of one line of a note. Two kinds are equal when they are the same case with equal
// payloads; payload fields of other cases are ignored.
struct WritingBlockKind {
    enum class Type { title, heading, bulletedList, numberedList, todo, quote, callout, divider, code, table, paragraph };

    Type type = Type::paragraph;
    int level = 0;                        // heading
    bool checked = false;                 // todo
    std::optional<CalloutStyle> style;    // callout; empty is the light-bulb callout
    std::optional<QString> language;      // code
    // numberedList: the number a run of items starts at, when it is not 1. Only the first item
    // of a run carries it; the items after it count on from there.
    std::optional<int> start;

    static WritingBlockKind title() { return of(Type::title); }
    static WritingBlockKind heading(int level);
    static WritingBlockKind bulletedList() { return of(Type::bulletedList); }
    static WritingBlockKind numberedList(std::optional<int> start = std::nullopt);
    static WritingBlockKind todo(bool checked);
    static WritingBlockKind quote() { return of(Type::quote); }
    static WritingBlockKind callout(std::optional<CalloutStyle> style = std::nullopt);
    static WritingBlockKind divider() { return of(Type::divider); }
    static WritingBlockKind code(std::optional<QString> language = std::nullopt);
    static WritingBlockKind table() { return of(Type::table); }
    static WritingBlockKind paragraph() { return of(Type::paragraph); }
    static WritingBlockKind of(Type type)
    {
        WritingBlockKind kind;
        kind.type = type;
        return kind;
    }

    bool is(Type t) const { return type == t; }
    bool operator==(const WritingBlockKind& other) const;

    // Whether two kinds are the same entry of the turn-into list: a to-do whatever its tick,
    // a callout whatever its style.
    bool isSameTurn(const WritingBlockKind& other) const;

    // The language named on an opening fence line, or none.
    static std::optional<QString> languageInFence(QStringView fenceLine);

    // {"heading":{"_0":2}}, {"todo":{"checked":true}}, {"code":{}} ...
    QJsonValue toJson() const;
    static std::optional<WritingBlockKind> fromJson(const QJsonValue& value, QString* error = nullptr);

    // The kinds a block can be turned into, with titles and symbols; built once, in the
    // language of first use.
    static const QList<struct WritingTurnIntoChoice>& turnIntoChoices();
};

struct WritingTurnIntoChoice {
    WritingBlockKind kind;
    QString title;
    QString symbol;
};

// A readable name for tests and logs: "heading(2)", "todo(checked)", "code(py)", "numberedList(2024)".
QString debugName(const WritingBlockKind& kind);

}  // namespace tivorel
