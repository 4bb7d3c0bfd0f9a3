#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// A page of mixed blocks composed on the phone: it arrives as one note with its attachments.
struct CapturedPage
{
    struct Block
    {
        enum class Kind { text, link, image, audio, file };
        Kind kind = Kind::text;
        QString text;                  // the text, or the link's address
        std::optional<QString> title;  // a link's title
        QByteArray data;               // a picture's, recording's or file's bytes
        QString type;                  // a picture's or recording's media type
        double duration = 0;           // a recording's length in seconds
        QString name;                  // a file's name with its extension, as the phone gave it

        bool operator==(const Block&) const = default;
    };

    QUuid id;             // the note takes it when no card has it yet
    QDateTime createdAt;  // names the page's attachment files
    QList<Block> blocks;

    bool operator==(const CapturedPage&) const = default;
};

}  // namespace tivorel
