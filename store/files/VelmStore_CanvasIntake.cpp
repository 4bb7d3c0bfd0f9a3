#include "store/files/VelmStore_CanvasIntake.h"

#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

bool carriesPicture(const QMimeData* mime)
{
    if (mime->hasImage())
        return true;
    const QStringList formats = mime->formats();
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QString& format) { return format.startsWith(QLatin1String("image/")); });
}

// The given title, else the page's host, else the address itself.
QString capturedPageName(const QString& address, const std::optional<QString>& title)
{
    if (title && !title->trimmed().isEmpty())
        return title->trimmed();
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

}  // namespace

VelmStore_CanvasIntake::VelmStore_CanvasIntake(VelmStore& store)
    : m_store(store)
{
}

std::optional<QString> VelmStore_CanvasIntake::webAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

bool VelmStore_CanvasIntake::canTake(const QMimeData* mime)
{
    if (!mime)
        return false;
    if (mime->hasFormat(VelmStore_CardCopying::cardMimeType))
        return true;
    for (const QUrl& url : mime->urls()) {
        if ((url.isLocalFile() && !url.toLocalFile().isEmpty()) || webAddress(url.toString()))
            return true;
    }
    if (carriesPicture(mime))
        return true;
    return mime->hasText() && !mime->text().trimmed().isEmpty();
}

int VelmStore_CanvasIntake::landCentred(QPointF point, int step, const std::function<void(QPointF)>& body)
{
    QSet<QUuid> before;
    for (const VelmCard& card : m_store.cards())
        before.insert(card.id);
    const std::optional<QUuid> board = m_store.activeBoardID();
    body(point);

    QList<QUuid> added;
    for (const VelmCard& card : m_store.cards()) {
        if (!before.contains(card.id) && card.boardID == board)
            added.append(card.id);
    }
    const QPointF centre = point + QPointF(step * cascadeStep, step * cascadeStep);
    for (const QUuid& id : std::as_const(added)) {
        std::optional<VelmCard> card = m_store.card(id);
        if (!card)
            continue;
        card->x = centre.x() - card->width / 2;
        card->y = centre.y() - card->height / 2;
        m_store.setCard(*card);
    }
    return int(added.size());
}

std::optional<QString> VelmStore_CanvasIntake::writeToDropFolder(const QString& fileName,
                                                                 const std::function<bool(const QString&)>& write)
{
    // A folder of its own, so the library's door for promised files removes it afterwards.
    const std::optional<QString> folder = m_store.library().addingFiles().makeDropFolder();
    if (!folder)
        return std::nullopt;
    const QString path = QDir(*folder).filePath(fileName);
    if (write(path))
        return path;
    QDir(*folder).removeRecursively();
    return std::nullopt;
}

std::optional<QString> VelmStore_CanvasIntake::writeLinkFile(const QString& address, const QString& name)
{
    const QString fileName = FileWorkspaceSupport::safeFilename(name, L("网页链接")) + QStringLiteral(".webloc");
    const std::optional<QString> path = writeToDropFolder(
        fileName, [&](const QString& file) { return FileWorkspaceSupport::writeWebloc(address, file); });
    if (!path)
        m_store.setWorkspaceNotice(L("没能放进来：%@", address));
    return path;
}

int VelmStore_CanvasIntake::addLinkFile(const QString& address, QPointF at, int step)
{
    const std::optional<QString> path = writeLinkFile(address, capturedPageName(address, std::nullopt));
    if (!path)
        return 0;
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    return landCentred(at, step, [&](QPointF p) { adding.addPromisedFile(*path, p); });
}

bool VelmStore_CanvasIntake::addPicture(const QMimeData* mime, QPointF at)
{
    const QImage picture = VelmStore_Capture::pictureOf(mime);
    if (picture.isNull())
        return false;
    const std::optional<QString> path = writeToDropFolder(
        L("拖入的图片") + QStringLiteral(".png"), [&](const QString& file) { return picture.save(file, "PNG"); });
    if (!path) {
        m_store.setWorkspaceNotice(L("没能放进来：%@", L("拖入的图片")));
        return true;  // taken, and the notice says what became of it
    }
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    landCentred(at, 0, [&](QPointF p) { adding.addPromisedFile(*path, p); });
    return true;
}

int VelmStore_CanvasIntake::addLocalItem(const QString& path, QPointF at, int step)
{
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    return landCentred(at, step, [&](QPointF p) {
        QSet<QUuid> boardsBefore;
        for (const VelmBoard& board : m_store.boards())
            boardsBefore.insert(board.id);
        adding.addFile(path, p);
        // A folder that became a canvas gets its canvas card where it was dropped, so the
        // person can go in; the canvas list of the sidebar is not the only door.
        for (const VelmBoard& board : m_store.boards())
            if (!boardsBefore.contains(board.id))
                m_store.boardOps().canvasCards().placeCanvasCard(board.id, std::nullopt, p);
    });
}

void VelmStore_CanvasIntake::chooseFolder(const QString& title, QPointF at)
{
    VelmStore_AddingFiles& adding = m_store.library().addingFiles();
    if (!adding.presentFolderPanel)
        return;
    QPointer<VelmStore> store(&m_store);
    adding.presentFolderPanel(title, [this, store, at](const QString& folder) {
        if (store && !folder.isEmpty())
            addLocalItem(folder, at, 0);
    });
}

bool VelmStore_CanvasIntake::dropOnCanvas(const QMimeData* mime, QPointF at)
{
    if (!mime || !std::isfinite(at.x()) || !std::isfinite(at.y()))
        return false;

    // The app's own copy of a card comes back as a copy. A copy the library will not take (a
    // picture whose file lies outside it) falls through to what else the clipboard offers.
    if (mime->hasFormat(VelmStore_CardCopying::cardMimeType)) {
        const QByteArray json = mime->data(VelmStore_CardCopying::cardMimeType);
        bool pasted = false;
        landCentred(at, 0, [&](QPointF p) { pasted = m_store.duplication().pasteCopiedCard(json, p); });
        if (pasted)
            return true;
    }

    // Files, folders and web addresses, in the order given, in one cascade. What does not come
    // in is named in the notice; the drop counts as taken when anything did.
    const bool waitsForLibrary = !m_store.library().libraryRoot();
    int step = 0;
    bool arrived = false;
    QStringList missed;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty())
                continue;
            const int landed = addLocalItem(path, at, step++);
            arrived = arrived || landed > 0 || waitsForLibrary;
            if (landed == 0 && !waitsForLibrary)
                missed << QFileInfo(path).fileName();
        } else if (const std::optional<QString> address = webAddress(url.toString())) {
            const int landed = addLinkFile(*address, at, step++);
            arrived = arrived || landed > 0 || waitsForLibrary;
            if (landed == 0 && !waitsForLibrary)
                missed << *address;
        } else if (!url.isEmpty()) {
            missed << url.toDisplayString();
        }
    }
    if (!missed.isEmpty())
        m_store.setWorkspaceNotice(L("没能放进来：%@", missed.join(L("、"))));
    if (step > 0 || !missed.isEmpty())
        return arrived;

    if (addPicture(mime, at))
        return true;

    const QString text = mime->hasText() ? mime->text().trimmed() : QString();
    if (!text.isEmpty()) {
        if (const std::optional<QString> address = webAddress(text)) {
            addLinkFile(*address, at, 0);
        } else {
            CardContentHost& content = m_store;
            landCentred(at, 0, [&](QPointF p) { content.appendTextCard(text, p, std::nullopt, std::nullopt); });
        }
        return true;
    }

    m_store.setWorkspaceNotice(carriesPicture(mime)
                                   ? L("没能放进来：%@", L("这张图片读不出来。"))
                                   : L("没能放进来：%@", L("画布认不出拖进来的内容。")));
    return false;
}

std::optional<QUuid> VelmStore_CanvasIntake::addCapturedLink(const QString& address,
                                                             const std::optional<QString>& title, QPointF at,
                                                             const std::optional<QUuid>& from)
{
    const std::optional<QString> web = webAddress(address);
    if (!web) {
        m_store.setWorkspaceNotice(L("这个打不开：%@", address));
        return std::nullopt;
    }
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return std::nullopt;
    const QString name = capturedPageName(*web, title);
    const QString host = QUrl(*web).host();
    VelmStore_Capture& capture = m_store.capture();
    const QPointF spot = capture.captureOrigin(from, kCapturedLinkFootprint, at);
    const QUuid id = capture.appendLinkCard(*web, name, host.isEmpty() ? *web : host, spot, L("新建卡片预览链接"));
    Toast toast;
    toast.text = L("已在新卡片打开「%@」", name);
    toast.actionTitle = L("去看看");
    toast.cardID = id;
    m_store.setToast(toast);
    // Filed with the card it came from, whose toast then says where it went.
    capture.fileCapture(id, from);
    return id;
}

}  // namespace tivorel
