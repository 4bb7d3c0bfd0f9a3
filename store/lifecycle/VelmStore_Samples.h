#pragma once

#include "app/Localization.h"
#include "store/lifecycle/FirstRunSamples.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore;

// The material the app itself puts into a library: the three sample cards of a new library,
// the practice canvas "Try it" filled from sample files, and the bodies of everything the app
// has ever seeded, so untouched seeded cards can be told apart from the person's own.
class VelmStore_Samples final
{
public:
    // The library operations the practice canvas needs; set where the library is wired into
    // the store. Without them no practice canvas can be made.
    struct Library
    {
        // A new folder for the canvas, or none (the library shows its own notice).
        std::function<std::optional<QString>(const VelmBoard&)> createFolder;
        std::function<void(const QUuid& boardID, const QString& folder)> writeBoardMarker;
        std::function<void()> scanBoardFolders;
        std::function<void()> rebuildFolderMonitors;
        // Asks the person for a library folder; the answer is true when one was chosen.
        std::function<void(std::function<void(bool chosen)>)> presentLibraryRootPicker;
    };

    explicit VelmStore_Samples(VelmStore& store);

    // The three cards of a new library, made by the app. The same ids and creation time for
    // the whole process.
    static QList<VelmCard> sampleCards(ResolvedLanguage language);
    static const QList<VelmCard>& chineseSampleCards();
    static const QList<VelmCard>& englishSampleCards();
    // Every body the app has seeded; compared whole, without trimming.
    static QSet<QString> allSampleBodies();

    void setLibrary(Library library) { m_library = std::move(library); }
    // Whether the phone inbox has a relay address: the practice canvas then gets the phone card.
    void setHasPhoneRelay(std::function<bool()> hasRelay) { m_hasPhoneRelay = std::move(hasRelay); }
    // Where the shipped sample files are ("Samples" of the app's resources unless a test says).
    void setResourceFolder(const QString& folder) { m_resourceFolder = folder; }
    // The width of the screen area the canvas can use, when known.
    void setScreenWidth(std::function<std::optional<double>()> width) { m_screenWidth = std::move(width); }

    // Makes the practice canvas with its sample files and lays their cards out in a grid that
    // fits paperWidth; the new canvas's id, or none when nothing was made.
    std::optional<QUuid> placeSampleBoard(std::optional<ResolvedLanguage> language = std::nullopt,
                                          std::optional<double> paperWidth = std::nullopt);
    // The action behind "Bring Back the Sample Cards": another practice canvas, shown at once,
    // with its canvas card on the default canvas so it can be found again.
    void restoreSampleCards();

    // Writes one sample into folder; any failure leaves that sample without a file.
    static void write(const FirstRunSamples::Sample& sample, const QString& folder, const QString& resourceFolder);

    static QString uniqueName(const QString& base, const QList<VelmBoard>& boards);
    static int columnsFor(double paperWidth);

private:
    double paperWidth(std::optional<double> given) const;

    VelmStore& m_store;
    Library m_library;
    std::function<bool()> m_hasPhoneRelay;
    std::function<std::optional<double>()> m_screenWidth;
    QString m_resourceFolder = QStringLiteral(":/Samples");
};

}  // namespace tivorel
