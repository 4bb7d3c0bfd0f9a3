#include "store/library/VelmStore_FileCards.h"

#include "app/Localization.h"
#include "relations/TodoCardMarker.h"
#include "store/files/DocumentTextExtractor.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_Library.h"
#include "platform/Timestamp.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "writing/document/WritingDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace tivorel {

namespace {

// Straight from the file's status: through QDateTime every card of a scan would pay for a
// time-zone look-up it does not need.
std::optional<Timestamp> modificationTimestamp(const QString& path)
{
    struct stat status {};
    if (!FileWorkspaceSupport::statusOf(path, &status))
        return std::nullopt;
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return double(ms) / 1000.0 - double(kReferenceDateUnixSeconds);
}

std::optional<double> imageAspectRatio(const QString& path)
{
    if (!FileWorkspaceSupport::isRegularFile(path))
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.height() <= 0)
        return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return double(size.width()) / double(size.height());
}

QString hostOrWebLink(const QString& address)
{
    const QString host = QUrl(address).host();
    return host.isEmpty() ? L("网页链接") : host;
}

}  // namespace

VelmStore_FileCards::VelmStore_FileCards(VelmStore_Library& library)
    : m_library(library)
{
}

std::optional<QString> VelmStore_FileCards::readCardText(const QString& path)
{
    // Type and size are judged before the file is opened: opening a FIFO blocks, and a note
    // past the cap is not worth holding whole in memory. Either way there is no text, and a
    // new card for the file becomes a file card with a descriptive body, while an existing
    // text card keeps the words it has.
    if (!FileWorkspaceSupport::isRegularFile(path) || QFileInfo(path).size() > VelmStore_TextCardFiles::largestTextFile)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at; never read past the cap whatever it is.
    const QByteArray bytes = file.read(VelmStore_TextCardFiles::largestTextFile + 1);
    if (bytes.size() > VelmStore_TextCardFiles::largestTextFile)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QSizeF VelmStore_FileCards::imageCardSize(double aspectRatio)
{
    // Every picture gets about the same area; a very long or tall one is clamped at the edges.
    constexpr double area = 280.0 * 240.0;
    const double ratio = std::clamp(aspectRatio, 0.2, 5.0);
    const double width = std::clamp(std::sqrt(area * ratio), 140.0, 560.0);
    const double height = std::clamp(width / ratio, 120.0, 520.0);
    return {std::round(width), std::round(height)};
}

VelmCard VelmStore_FileCards::makeFileCardAsFound(const QString& path, const std::optional<QUuid>& boardID,
                                                  QPointF origin, bool isReference, bool isUnplaced) const
{
    const QFileInfo info(path);
    VelmCard card;
    card.x = origin.x();
    card.y = origin.y();
    card.boardID = boardID;
    if (isUnplaced)
        card.tags = {waitingTag()};
    card.filePath = info.filePath();
    if (isReference)
        card.fileBookmarkData = info.absoluteFilePath().toUtf8();  // stored paths stand for bookmarks here
    card.isExternalFileReference = isReference;
    card.isUnplacedFile = isUnplaced;
    card.fileIsMissing = false;
    card.fileResourceIdentifier = FileWorkspaceSupport::resourceIdentifier(path);
    card.fileModifiedAt = modificationTimestamp(path);

    const QString suffix = info.suffix().toLower();
    std::optional<QString> address;
    if (suffix == u"webloc")
        address = FileWorkspaceSupport::readWebloc(path);
    std::optional<QString> text;
    if (!address && FileWorkspaceSupport::isEditableText(path))
        text = readCardText(path);

    if (address) {
        card.kind = CardKind::link;
        card.title = info.completeBaseName();
        card.body = *address;
        card.source = hostOrWebLink(*address);
        card.width = 280;
        card.height = 210;
    } else if (text) {
        const auto stripped = TodoCardMarker::strip(*text);
        card.kind = CardKind::text;
        card.body = stripped.text;
        if (stripped.wasTodo)
            card.face = QStringLiteral("todo");
        card.width = 280;
        card.height = 210;
    } else if (FileWorkspaceSupport::isImage(path)) {
        card.kind = CardKind::image;
        card.title = info.completeBaseName();
        card.body = info.filePath();
        const auto ratio = imageAspectRatio(path);
        const QSizeF size = ratio ? imageCardSize(*ratio) : QSizeF(300, 280);
        card.width = size.width();
        card.height = size.height();
    } else {
        card.kind = CardKind::file;
        card.title = info.fileName();
        card.body = FileWorkspaceSupport::descriptiveBody(path);
        const bool readable = DocumentTextExtractor::canExtract(path);
        card.width = readable ? 300 : 280;
        card.height = readable ? 340 : 160;
    }
    return card;
}

VelmCard VelmStore_FileCards::makeFileCard(const QString& path, const std::optional<QUuid>& boardID, QPointF origin,
                                           bool isReference, bool isUnplaced) const
{
    VelmCard card = makeFileCardAsFound(path, boardID, origin, isReference, isUnplaced);
    // The card was born with its file, not when the app first saw it.
    const QFileInfo info(path);
    QDateTime born = info.birthTime();
    if (!born.isValid())
        born = info.lastModified();
    if (born.isValid() && fromDateTime(born) < card.createdAt)
        card.createdAt = fromDateTime(born);
    return card;
}

void VelmStore_FileCards::refreshFileCard(VelmCard& card, const QString& path)
{
    const std::optional<Timestamp> date = modificationTimestamp(path);
    // A file the app wrote held the card's text, as much as one the card has seen. The same
    // path needs no resolving, which costs a look-up per folder of the path for every card.
    bool appWroteIt = false;
    if (card.kind == CardKind::text && card.filePath && date
        && (LibraryPaths::standardized(*card.filePath) == LibraryPaths::standardized(path)
            || LibraryPaths::resolved(*card.filePath) == LibraryPaths::resolved(path))) {
        VelmStore_TextCardFiles& files = m_library.textCardFiles();
        if (files.isOwnTextWrite(path) || files.isOwnTextWrite(*card.filePath))
            return;  // the app's own write: date, size and identity as it left the file
        // The card's newer words wait to be written; that write keeps this outside version
        // aside first, so taking it into the card now would leave card and file disagreeing.
        if (files.hasPendingWrite(card.id))
            return;
        // The file is no longer as the app wrote it; from now on the card's record of it is what
        // the app has seen.
        appWroteIt = files.ownTextWrite(LibraryPaths::standardized(path)).has_value()
                     || files.ownTextWrite(LibraryPaths::standardized(*card.filePath)).has_value();
        files.forgetOwnTextWrite(path);
    }

    const std::optional<Timestamp> before = card.fileModifiedAt;
    const bool fileChanged = before != date || appWroteIt;
    const bool moved = !card.filePath || *card.filePath != path;
    card.filePath = path;
    card.fileResourceIdentifier = FileWorkspaceSupport::resourceIdentifier(path);
    card.fileModifiedAt = date;
    card.fileIsMissing = false;
    if (!fileChanged && !moved)
        return;

    const QFileInfo info(path);
    if (fileChanged && info.suffix().toLower() == u"pdf") {
        // A new version of the document: the old reading position points into other pages.
        card.pdfPageIndex.reset();
        card.pdfPointX.reset();
        card.pdfPointY.reset();
        card.pdfScaleFactor.reset();
        card.pdfSnapshotPath.reset();
    }
    if (VelmStore_OutsideChanges::isOnlyInCloud(path)) {
        card.fileInCloud = true;
        return;
    }
    card.fileInCloud.reset();
    switch (card.kind) {
    case CardKind::link: {
        const auto address = FileWorkspaceSupport::readWebloc(path);
        if (!address)
            return;
        card.body = *address;
        const QString host = QUrl(*address).host();
        if (!host.isEmpty())
            card.source = host;
        card.title = info.completeBaseName();
        return;
    }
    case CardKind::image:
        card.body = path;
        card.title = info.completeBaseName();
        return;
    case CardKind::file:
        card.title = info.fileName();
        card.body = FileWorkspaceSupport::descriptiveBody(path);
        return;
    case CardKind::text: {
        const auto text = readCardText(path);
        if (!text)
            return;
        const auto stripped = TodoCardMarker::strip(*text);
        if (fileChanged && (before || appWroteIt) && !card.body.isEmpty()
            && !VelmStore_OutsideChanges::sameWords(stripped.text, card.body)) {
            m_library.outsideChanges().noteExternalChange(ExternalFileChange{
                .card = card.id,
                .path = path,
                .kind = ExternalFileChange::Kind::changed,
                .at = Clock::now(),
                .before = card.body,
                .beforeTitle = std::nullopt,
            });
        }
        card.body = stripped.text;
        // Block ids follow their lines now, as on every other way text reaches a card: left
        // for the next start, that start would change the card before its first frame, which
        // copies every card of the list shared with what was read.
        card.textBlockIDs = WritingDocument::reconciledBlockIDsOf(card.body, card.textBlockIDs);
        if (stripped.wasTodo && !card.face)
            card.face = QStringLiteral("todo");
        return;
    }
    }
}

}  // namespace tivorel
