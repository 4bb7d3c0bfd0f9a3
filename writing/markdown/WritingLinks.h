#pragma once

#include "writing/markdown/MarkdownWritingSupport.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tivorel {

// How notes recognise, clean up and write web addresses and Markdown links.
struct WritingLinks {
    struct BareAddress {
        WritingTextRange range;
        QString address;  // normalised
        bool operator==(const BareAddress&) const = default;
    };
    struct ExistingLink {
        WritingTextRange full;
        WritingTextRange text;
        QString address;
        bool operator==(const ExistingLink&) const = default;
    };

    // The address without trailing punctuation and unbalanced closing brackets.
    static QString trimmedAddress(const QString& address);
    // The address to use for what the person typed, or none when it is not one.
    static std::optional<QString> normalized(const QString& address);
    // Web addresses written as plain text within `range`, in text order.
    static QList<BareAddress> bareAddresses(QStringView text, WritingTextRange range);
    // The normalised address when the whole text, blanks aside, is one web address.
    static std::optional<QString> singleAddress(const QString& text);
    // The Markdown link that contains or touches `location`.
    static std::optional<ExistingLink> existing(qsizetype location, QStringView text);
    // "[text](address)", with spaces and unbalanced parentheses in the address escaped.
    static QString markdown(const QString& text, const QString& address);

    // The Markdown link pattern shared with inline presentation: group 1 the text, group 2 the
    // address.
    static const QString& linkPattern();

private:
    static bool hasAHostAfterTheScheme(const QString& address);
};

}  // namespace tivorel
