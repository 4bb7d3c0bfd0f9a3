#include "app/WindowTitle.h"

#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/library/VelmStore_RecentlyDeleted.h"

#include <QPointer>
#include <QWidget>

namespace tivorel {

namespace {

const QString appName = QStringLiteral("Tivorel");
// The separator the desktop itself puts between a window's own title and the app's name.
const QString titleSeparator = QStringLiteral(" — ");

}  // namespace

QString mainWindowTitle(const QString& canvasName)
{
    return canvasName.isEmpty() ? appName : canvasName + titleSeparator + appName;
}

bool isMainWindowTitle(const QString& title)
{
    return title == appName || title.endsWith(titleSeparator + appName);
}

void installWindowTitle(VelmStore& store, QWidget& window)
{
    QPointer<VelmStore> weakStore(&store);
    QPointer<QWidget> weakWindow(&window);
    const auto refresh = [weakStore, weakWindow] {
        if (!weakStore || !weakWindow)
            return;
        // The Recently Deleted canvas is named in the interface language, whatever its record says.
        const QString name = weakStore->activeCanvas().isViewingRecentlyDeleted()
            ? VelmStore_RecentlyDeleted::recentlyDeletedName()
            : weakStore->boardOps().summary().nameOfBoard(weakStore->activeBoardID());
        weakWindow->setWindowTitle(mainWindowTitle(name));
    };
    refresh();
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, &window, refresh);
    QObject::connect(&store, &VelmStore::boardsChanged, &window, refresh);
    QObject::connect(&store.preferences(), &Preferences::typedDefaultBoardNameChanged, &window, refresh);
    // The store connected first and has already switched the text lookup to the new language.
    QObject::connect(&store.preferences(), &Preferences::languageChanged, &window, refresh);
}

}  // namespace tivorel
