#pragma once

#include "app/Localization.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

namespace tivorel {

// What a new library is given: the one welcome card, and the sample files of the practice
// canvas with the grid they are laid out in.
class FirstRunSamples final
{
public:
    struct Text
    {
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct Webloc
    {
        QString address;
        bool operator==(const Webloc&) const = default;
    };
    // A file shipped in the resource folder "Samples".
    struct Resource
    {
        QString name;
        QString ext;
        bool operator==(const Resource&) const = default;
    };
    using Contents = std::variant<Text, Webloc, Resource>;

    struct Sample
    {
        QString file;
        Contents contents;
        std::optional<QString> face{};
        std::optional<qint64> colorIndex{};
        bool operator==(const Sample&) const = default;
    };

    static constexpr QPointF origin{40, 40};
    static constexpr QSizeF cardSize{260, 220};
    static constexpr double spacing = 48;
    static constexpr double widthForThree = 956;

    // The web site the link sample points to.
    static inline const QString siteAddress = QStringLiteral("https://tivorel.app");

    // The nine samples of a language, then the phone how-to when phone is true.
    static QList<Sample> samples(ResolvedLanguage language, bool phone);
    // Top left of the sample at index in a grid of columns (2 or 3).
    static QPointF position(int index, int columns);

    // One new text card for a new library, made by the app.
    static QList<VelmCard> welcomeCards(ResolvedLanguage language);
    static QString welcomeBody(ResolvedLanguage language);
};

}  // namespace tivorel
