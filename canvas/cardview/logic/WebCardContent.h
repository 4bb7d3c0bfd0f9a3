#pragma once

#include "store/links/LinkPreviewStore.h"
#include "store/records/VelmCard.h"

#include <QString>

#include <optional>

namespace tivorel {

// What the drawn face of a link card shows, worked out from the card, the preview stored for
// its address and a quote taken from the page.
struct WebCardContent
{
    QString host;
    QString title;  // never empty once made: the host when nothing better is known
    QString summary;
    std::optional<QString> imagePath;
    std::optional<QString> iconPath;
    bool isLoading = false;      // nothing to show yet, and the card is young
    bool isUnavailable = false;  // nothing to show, and the card is old enough to stop waiting
    QString note;
    QString quote;
    std::optional<double> readFraction;  // only strictly between 0.01 and 0.98

    bool operator==(const WebCardContent&) const = default;

    // How long a card with nothing to show says it is getting a preview, in seconds.
    static constexpr double loadingWindow = 30;

    // The one line under the title: the person's note, else the quote, else the summary.
    enum class LineKind { none, note, quote, summary };
    struct Line
    {
        LineKind kind = LineKind::none;
        QString text;
        bool operator==(const Line&) const = default;
    };
    Line line() const;

    // `now` is in the same seconds as the card's creation time.
    static WebCardContent make(const VelmCard& card, const std::optional<LinkPreview>& preview, const QString& quote,
                               Timestamp now);
    // The host of an address for display, without "www."; the trimmed text when it names none.
    static QString hostOf(const QString& address);
    // The note lines of a card body: the lines after the address that have words and are no
    // address themselves, joined with spaces.
    static QString noteIn(const QString& body);
};

}  // namespace tivorel
