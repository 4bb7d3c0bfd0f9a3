#pragma once

#include "store/capture/CapturedPage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

namespace tivorel {

class CardContentHost;
class VelmStore;
struct VelmCard;

// What the person puts on the canvas from the clipboard, and the makers of captured cards.
//
// A paste tries the clipboard's kinds in order and the first usable one decides: the app's own
// copied card comes back as a copy, copied files come in as files, a picture becomes a picture
// card with its PNG file in the canvas folder, a web address a link card and other text a note.
// Without a point, new cards go beside the pointer when it is over the canvas, else in the
// middle of the view, and repeated pastes at one place cascade.
class VelmStore_Capture final
{
public:
    explicit VelmStore_Capture(VelmStore& store);

    // The clipboard's content onto the canvas on screen, with its top-left corner at the point
    // (none: the paste place). Answers whether anything was taken; a picture that cannot be
    // written makes no card and the notice says why.
    bool captureClipboard(const QMimeData* mime, const std::optional<QPointF>& at);

    // A link card for the address on a canvas (absent: the canvas on screen; a present none is
    // the default canvas), with its .webloc file in that canvas's folder when it has one, as
    // one undo step under the action name. Answers the new card's id.
    QUuid appendLinkCard(const QString& address, const QString& title, const QString& source, QPointF at,
                         const QString& actionName, const std::optional<std::optional<QUuid>>& board = std::nullopt);

    // The http or https address the whole text is, or none. A bare domain name counts, as an
    // http address; the text is not trimmed here.
    static std::optional<QString> detectedLink(const QString& text);
    // The picture a clipboard or a drop carries: its image, else the first "image/" format
    // that decodes; a null image when there is none.
    static QImage pictureOf(const QMimeData* mime);

    // Where a card captured from another card goes: beside its source, clear of the other cards
    // of the source's canvas; the fallback when there is no source or it is gone.
    QPointF captureOrigin(const std::optional<QUuid>& under, QSizeF size, QPointF fallback) const;
    // Remembers the source on the new card and files the card with it (below).
    void fileCapture(const std::optional<QUuid>& id, const std::optional<QUuid>& under);
    // The new cards join the source's group on the canvas on screen, or make one with it named
    // after it; a toast says where they went.
    void fileClippings(const QList<QUuid>& ids, const VelmCard& under);
    // Adds the cards that are not members yet to a group of the canvas on screen, as one undo step.
    void addCardsToCluster(const QList<QUuid>& ids, const QUuid& groupID);

    // What a quiet capture brings to the capture inbox (the default canvas): text (which is a
    // link when it is one web address, whole), a web address, picture bytes, a file's bytes
    // under the name it came with, or a page composed on the phone.
    struct InboxCapture
    {
        enum class Kind { text, link, image, file, page };
        Kind kind = Kind::text;
        QString text;
        QByteArray image;
        QByteArray fileData;
        QString fileName;
        CapturedPage page;
    };
    // One card on the default canvas, where it covers nothing (beside the card named, when it is
    // on that canvas), whatever canvas is on screen; quiet: nothing is selected or shown. While
    // the app is in the background the inbox's view follows the card and the count of quiet
    // captures grows. Answers the new card, none when nothing could be captured.
    std::optional<QUuid> captureToInbox(const InboxCapture& capture, const std::optional<QUuid>& nextTo);
    // A name that arrived from outside (the phone) as a name in the folder it is written to:
    // its stem made file-name safe (the fallback when nothing is left), and its extension kept
    // only when it is a plain one of letters and digits.
    static QString arrivedFileName(const QString& name, const QString& fallback);

    // Cards the paired phone syncs. An arrival lands in the capture inbox under the phone's id
    // for it (none when that id is taken already, or nothing could be placed) and counts as
    // from the phone in the Later list; the phone's deletions send a card to Recently Deleted,
    // or remove it outright with its library file.
    std::optional<QUuid> syncCapture(const InboxCapture& capture, const QUuid& id);
    void syncSendToRecentlyDeleted(const QUuid& id);
    void syncRemove(const QUuid& id);

    // Whether the app is the one in front; the inbox's view follows captures only when not.
    std::function<bool()> isApplicationActive;

    static constexpr QSizeF kLinkCardSize{256, 236};
    // A paste beside a card that fills the view goes this far right of it, each card of its
    // group pushing it one row of this height down.
    static constexpr double kBesideFilledGap = 18;
    static constexpr double kBesideFilledRow = 258;

private:
    // The store's card makers, reached through the interface it offers its content features.
    CardContentHost& content();
    bool capturePicture(const QMimeData* mime, const std::optional<QPointF>& at);
    bool captureText(const QString& text, const std::optional<QPointF>& at);
    bool captureBesideFilledCard(const QMimeData* mime, const VelmCard& filled);
    QPointF inboxSpot(QSizeF size, const std::optional<VelmCard>& near) const;
    void followInbox(QPointF at, QSizeF size);
    bool captureLinkToInbox(const QString& address, const std::optional<VelmCard>& near);
    bool captureImageToInbox(const QByteArray& data, const std::optional<VelmCard>& near);
    bool captureFileToInbox(const QByteArray& data, const QString& name, const std::optional<VelmCard>& near);
    bool capturePageToInbox(const CapturedPage& page, const std::optional<VelmCard>& near);
    // A page of at most one link and one text comes in as ordinary cards; none when it is not
    // such a page.
    std::optional<std::optional<QUuid>> captureSimplePage(const CapturedPage& page, const std::optional<QUuid>& nextTo);

    VelmStore& m_store;
};

}  // namespace tivorel
