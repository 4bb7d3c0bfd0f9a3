#include "store/boards/VelmStore_BoardLook.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QUrl>

namespace tivorel {

VelmStore_BoardLook::VelmStore_BoardLook(VelmStore_Boards& boards)
    : openFolder([](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
    , m_boards(boards)
{
}

BoardAppearance VelmStore_BoardLook::appearance(const std::optional<QUuid>& id) const
{
    if (!id)
        return BoardAppearance::paper;
    const auto b = m_boards.board(*id);
    return b && b->appearance ? *b->appearance : BoardAppearance::paper;
}

void VelmStore_BoardLook::setAppearance(BoardAppearance appearance, const std::optional<QUuid>& id)
{
    if (!id)
        return;
    const int index = m_boards.indexOfBoard(*id);
    if (index < 0)
        return;
    VelmStore& store = m_boards.store();
    const VelmBoard& current = store.boards()[index];
    if (current.appearance == appearance && !current.appearanceIsAutomatic)
        return;
    QList<VelmBoard> list = store.boards();
    list[index].appearance = appearance;
    list[index].appearanceIsAutomatic.reset();
    store.setBoards(list);
}

std::optional<BoardIcon> VelmStore_BoardLook::icon(const std::optional<QUuid>& id) const
{
    if (!id)
        return m_boards.store().preferences().defaultBoardIcon();
    const auto b = m_boards.board(*id);
    return b ? b->icon : std::nullopt;
}

void VelmStore_BoardLook::setIcon(const std::optional<BoardIcon>& newIcon, const std::optional<QUuid>& id)
{
    VelmStore& store = m_boards.store();
    const std::optional<BoardIcon> old = icon(id);
    if (old == newIcon)
        return;
    if (!id) {
        store.preferences().setDefaultBoardIcon(newIcon);
    } else {
        const int index = m_boards.indexOfBoard(*id);
        if (index < 0)
            return;
        QList<VelmBoard> list = store.boards();
        list[index].icon = newIcon;
        store.setBoards(list);
    }
    if (setFolderIcon) {
        if (const auto folder = m_boards.boardFolderURL(id); folder && QDir(*folder).exists())
            setFolderIcon(*folder, icon(id));
    }
    store.registerUndo(L("更换图标"), [this, old, id] { setIcon(old, id); });
}

bool VelmStore_BoardLook::saysWhereTheLibraryIs() const
{
    const auto adopted = m_boards.store().preferences().defaultLibraryAdoptedAt();
    return adopted && m_boards.now() - *adopted < libraryHintSeconds;
}

void VelmStore_BoardLook::stopSayingWhereTheLibraryIs()
{
    Preferences& preferences = m_boards.store().preferences();
    if (preferences.defaultLibraryAdoptedAt())
        preferences.setDefaultLibraryAdoptedAt(std::nullopt);
}

QString VelmStore_BoardLook::libraryRootDisplayPath() const
{
    const auto root = m_boards.libraryRoot();
    return root ? QDir::toNativeSeparators(*root) : L("还没选");
}

void VelmStore_BoardLook::openBoardFolder(const std::optional<QUuid>& id)
{
    if (m_boards.libraryRoot()) {
        openExistingBoardFolder(id);
        return;
    }
    if (!m_boards.presentLibraryRootPicker)
        return;
    QPointer<VelmStore> store(&m_boards.store());
    m_boards.presentLibraryRootPicker([this, store, id](bool chosen) {
        if (chosen && store)
            openExistingBoardFolder(id);
    });
}

void VelmStore_BoardLook::openExistingBoardFolder(const std::optional<QUuid>& id)
{
    const auto folder = m_boards.boardFolderURL(id);
    if (!folder)
        return;
    if (!QDir(*folder).exists() && !QDir().mkpath(*folder))
        return;
    if (openFolder)
        openFolder(*folder);
}

}  // namespace tivorel
