#include "store/lifecycle/VelmStore_PreviewHousekeeping.h"

#include "store/core/VelmStore.h"
#include "store/persistence/DataFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

namespace tivorel {

namespace {

constexpr int kJpegQuality = 82;

bool isPagePicture(const QString& fileName)
{
    return fileName.startsWith(QLatin1String("preview-")) || fileName.startsWith(QLatin1String("pdf-preview-"));
}

}  // namespace

VelmStore_PreviewHousekeeping::VelmStore_PreviewHousekeeping(VelmStore& store)
    : m_store(store)
{
}

void VelmStore_PreviewHousekeeping::migrateLegacyPreviewImages()
{
    const QString imageFolder = QDir::cleanPath(m_store.imageDirectory()) + u'/';
    // Through a constant list, so the cards are copied only when a picture is converted.
    const QList<VelmCard>& current = m_store.cards();
    QList<VelmCard> cards;
    QStringList oldFiles;
    for (qsizetype i = 0; i < current.size(); ++i) {
        const VelmCard& card = current.at(i);
        if (!card.previewSnapshotPath)
            continue;
        const QString path = QDir::cleanPath(*card.previewSnapshotPath);
        const QFileInfo info(path);
        if (!path.startsWith(imageFolder) || info.suffix().toLower() != QLatin1String("png")
            || !info.fileName().startsWith(QLatin1String("preview-")))
            continue;
        const QImage image(path);
        if (image.isNull())
            continue;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", kJpegQuality))
            continue;
        const QString target = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".jpg");
        if (!DataFile::write(target, jpeg).ok())
            continue;
        if (cards.isEmpty())
            cards = current;
        cards[i].previewSnapshotPath = target;
        oldFiles.append(path);
    }
    if (oldFiles.isEmpty())
        return;
    m_store.setCards(cards);
    // The old pictures go only once the cards file names the new ones.
    if (!m_store.saveCardsNow())
        return;
    for (const QString& old : std::as_const(oldFiles))
        QFile::remove(old);
}

void VelmStore_PreviewHousekeeping::cleanupOrphanedPreviewFiles()
{
    if (cardsWereUnreadable)
        return;
    QSet<QString> referenced;
    for (const VelmCard& card : m_store.cards()) {
        if (card.previewSnapshotPath)
            referenced.insert(QDir::cleanPath(*card.previewSnapshotPath));
        if (card.pdfSnapshotPath)
            referenced.insert(QDir::cleanPath(*card.pdfSnapshotPath));
    }
    const QDir folder(m_store.imageDirectory());
    if (!folder.exists())
        return;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (isPagePicture(entry.fileName()) && !referenced.contains(QDir::cleanPath(entry.absoluteFilePath())))
            QFile::remove(entry.absoluteFilePath());
    }
}

}  // namespace tivorel
