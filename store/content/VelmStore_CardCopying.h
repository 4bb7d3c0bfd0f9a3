#pragma once

#include "ai/AIRewriteStyle.h"
#include "store/records/VelmCard.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

namespace tivorel {

class CardContentHost;
class ImagePasteData;

// Carrying card content out of the card: copying a card to the clipboard (as a whole card for
// pasting onto a canvas and as plain content for other programs), and asking the AI to
// rewrite a passage of a note.
class VelmStore_CardCopying final
{
public:
    // Hands the finished text back, or nothing when nothing was asked or the request failed.
    using RewriteDone = std::function<void(const std::optional<QString>& text)>;
    // The AI side, installed by the app once an AI service exists: whether the chosen AI can
    // be used (else it shows why), one rewrite request (answers the text or an error), and the
    // failure notice naming the action.
    struct Rewriter
    {
        std::function<bool()> isReadyOrNotify;
        std::function<void(const QString& passage, AIRewriteStyle style, const QString& context,
                           std::function<void(const std::optional<QString>& text, const QString& error)> done)>
            rewrite;
        std::function<void(const QString& error, const QString& whileDoing)> reportFailure;
    };

    static inline const QString cardMimeType = QStringLiteral("kestrune.card");

    explicit VelmStore_CardCopying(CardContentHost& store);

    // Puts the card on the clipboard and shows "已复制「…」".
    void copyCardContent(const QUuid& id);
    // The clipboard content of a card; nothing when it cannot be encoded.
    static QMimeData* cardContent(const VelmCard& card);

    void rewritePassage(const QString& passage, AIRewriteStyle style, const QString& context, RewriteDone done);

    // Where copied content goes; by default the system clipboard, when the app has one.
    std::function<void(QMimeData*)> writeClipboard;
    Rewriter rewriter;

    // The name a card goes by in messages, whatever its kind.
    static QString baseTitle(const VelmCard& card);

private:
    CardContentHost& m_store;
};

}  // namespace tivorel
