#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

namespace tivorel {

class VelmStore;

// What is dropped or pasted onto the canvas becomes cards there: the app's own copied card
// comes back as a copy, files and folders come in through the library's door for files,
// pictures and web addresses become picture and link cards, and other text a note. Each new
// card is centred on the drop point; several make a cascade down and to the right.
//
// Pictures that arrive as bytes and web addresses are first written as a picture or a .webloc
// file into a drop folder of their own in the temporary place and then added as a promised
// file, so they are copied into the canvas folder, undone and kept out of the scans exactly as
// a dropped file is.
class VelmStore_CanvasIntake final
{
public:
    static constexpr double cascadeStep = 24;
    // The room looked for beside the source card for a link captured from it.
    static constexpr QSizeF kCapturedLinkFootprint{320, 190};

    explicit VelmStore_CanvasIntake(VelmStore& store);

    // Whether the content carries anything dropOnCanvas() can take: a copied card, local
    // files or folders, web addresses, a picture, or text that is not only white space.
    static bool canTake(const QMimeData* mime);

    // Takes in a drop (or a paste) at a canvas point, on the canvas on screen. Answers whether
    // anything was taken; when nothing could be, the notice says why.
    bool dropOnCanvas(const QMimeData* mime, QPointF at);

    // Shows the folder panel; the folder chosen comes in as a folder dropped at the point does.
    void chooseFolder(const QString& title, QPointF at);

    // A link card for a web address on the canvas on screen, as one undo step; the title names
    // its file and card (none: the host). Captured from a card, it goes beside that card and is
    // filed with it; otherwise its top-left corner is at the point. A toast offers to show it.
    // Answers the new card, none when nothing was made (an address that is not http or https
    // is refused with a notice).
    std::optional<QUuid> addCapturedLink(const QString& address, const std::optional<QString>& title, QPointF at,
                                         const std::optional<QUuid>& from);

    // Runs the body with the point, then centres every card it added to the canvas on screen
    // on the point moved step × 24 points right and down. Cards added later (after the person
    // chose a library, say) and cards made on other canvases (a folder's new canvas) stay where
    // they were put. The move is no undo step of its own: undoing the add removes the card.
    // Answers how many cards were centred.
    int landCentred(QPointF point, int step, const std::function<void(QPointF)>& body);

private:
    // The http or https address the text is, whole, or none.
    static std::optional<QString> webAddress(const QString& text);
    // Writes the bytes to a new file of this name in a drop folder of its own; its path, or none.
    std::optional<QString> writeToDropFolder(const QString& fileName,
                                             const std::function<bool(const QString& path)>& write);
    // A .webloc file for the address, named after the name; its path, or none (with a notice).
    std::optional<QString> writeLinkFile(const QString& address, const QString& name);
    // The link card of a dropped address, through the library's door for files.
    int addLinkFile(const QString& address, QPointF at, int step);
    bool addPicture(const QMimeData* mime, QPointF at);
    // A local file or folder, the step-th of a cascade from the point. Both answer how many
    // cards landed.
    int addLocalItem(const QString& path, QPointF at, int step);

    VelmStore& m_store;
};

}  // namespace tivorel
