// The pictures of a note's picture lines while the note is edited in place.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/faces/CardPictureCache.h"
#include "canvas/cardview/logic/CompactPictures.h"
#include "canvas/cardview/logic/CompactWebPictures.h"
#include "writing/markdown/WritingImageScan.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace tivorel {

namespace {

// Pictures already read for in-place text, keyed by path, modification time and size, so that
// measuring again on every keystroke reads no file twice.
struct InPlacePicture
{
    QImage image;
    QSize natural;
};

std::optional<InPlacePicture> inPlacePicture(const QString& path)
{
    static QCache<QString, InPlacePicture> pictures(48);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QString key = path + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
                        QString::number(info.size());
    if (const InPlacePicture* held = pictures.object(key))
        return *held;
    // The same checks and size limits as every card picture: no regular file, no picture, or a
    // picture too large to decode gives nothing.
    std::optional<QImage> image = CardPictureCache::decode(path, 1024);
    if (!image || image->isNull())
        return std::nullopt;
    QImageReader reader(path);
    const QSize natural = CardPictureCache::uprightSize(reader, image->size());
    auto* held = new InPlacePicture{std::move(*image), natural};
    const InPlacePicture answer = *held;
    pictures.insert(key, held);
    return answer;
}

}  // namespace

bool NativeCardView::measureCompactPictures()
{
    auto* editor = m_inPlaceEditor;
    if (!editor)
        return false;
    QList<NativeCardViewTextEdit::Picture> pictures;
    const QString text = editor->toPlainText();
    std::optional<QString> base;
    if (m_card.filePath && !m_card.filePath->isEmpty())
        base = QFileInfo(*m_card.filePath).absolutePath();
    const std::optional<QString> fallback =
        callbacks.fallbackImageFolder ? callbacks.fallbackImageFolder() : std::nullopt;
    if (!base)
        base = fallback;
    if (m_card.kind == CardKind::text && text.contains(u"![") && base) {
        QList<QString> allowed;
        if (const std::optional<QString> root = callbacks.libraryRootProvider ? callbacks.libraryRootProvider() : std::nullopt)
            allowed.append(*root);
        if (fallback)
            allowed.append(*fallback);
        const QStringList lines = text.split(u'\n');
        const QList<WritingBlockKind>& kinds = m_compact.kinds();
        const std::optional<QList<WritingBlockKind>> lineKinds =
            kinds.size() == lines.size() ? std::optional(kinds) : std::nullopt;
        const double available = editor->availablePictureWidth();
        for (const WritingImageScan::Block& block : WritingImageScan::blocks(lines, lineKinds)) {
            std::optional<InPlacePicture> picture;
            if (const std::optional<QUrl> address = CompactWebPictures::webAddress(block.path)) {
                // Shown once it has arrived; its line stays text meanwhile, and for good when
                // the picture cannot be fetched.
                if (std::optional<CompactWebPictures::Picture> web = CompactWebPictures::shared().picture(*address))
                    picture = InPlacePicture{web->image, web->natural};
            } else if (const std::optional<QString> file = CompactPictures::pictureFile(block.path, base, allowed)) {
                picture = inPlacePicture(*file);
            }
            if (!picture)
                continue;
            const QSizeF size = CompactPictures::shownSize(QSizeF(picture->natural), available);
            if (size.isEmpty())
                continue;
            pictures.append({block.line, picture->image, size});
        }
    }
    return editor->setPictures(std::move(pictures));
}

}  // namespace tivorel
