#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"
#include "writing/style/WritingAppearance.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tivorel {

// Colour spans kept in note Markdown as inline HTML:
// <span style="color:#D44C47;background-color:#FBF3DB">text</span>
struct WritingColorSpans {
    struct Style {
        std::optional<QString> text;
        std::optional<QString> background;

        Style() = default;
        Style(std::optional<QString> textValue, std::optional<QString> backgroundValue)
            : text(std::move(textValue)), background(std::move(backgroundValue))
        {
        }
        // Reads a style attribute value.
        explicit Style(const QString& attribute);
        // The attribute value to write: "color:…;background-color:…".
        QString attribute() const;
        // Palette values follow the appearance; other "#rrggbb" values are fixed.
        std::optional<DynamicColor> textColor() const;
        std::optional<DynamicColor> backgroundColor() const;
        bool isEmpty() const { return !text && !background; }
        bool operator==(const Style&) const = default;
    };

    // What a colouring does to one of the two colours of every chosen character.
    struct Change {
        bool keeps = true;
        std::optional<QString> value;
        static Change keep() { return {}; }
        static Change set(std::optional<QString> value) { return {false, std::move(value)}; }
    };

    struct Edit {
        WritingTextRange replace;
        QString with;
        WritingTextRange selection;
        bool operator==(const Edit&) const = default;
    };

    // The text with every span replaced by its content.
    static QString stripped(const QString& text);
    // The edit that gives `range` the changed colours, splitting, merging and unwrapping the
    // spans it touches; none for an empty or out-of-bounds range.
    static std::optional<Edit> colouring(QStringView text, WritingTextRange range, const Change& textChange, const Change& backgroundChange);

    static const QString& spanPattern();
};

}  // namespace tivorel
