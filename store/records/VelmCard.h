#pragma once

#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"
#include "store/records/CardAuthor.h"
#include "store/records/CardKind.h"
#include "store/records/CardRole.h"
#include "store/records/FloatFrame.h"
#include "store/records/InstructionSource.h"
#include "store/records/InstructionState.h"
#include "store/records/LinkVisit.h"
#include "store/records/PageVisit.h"
#include "store/records/ResearchPageState.h"
#include "store/records/SyncClash.h"
#include "store/records/UsedEvidence.h"
#include "writing/document/WritingBlockKind.h"

#include <QByteArray>
#include <QCborMap>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

// The one record of a card: a note, a link, a picture or a file on a canvas. A plain value:
// a changed card replaces the old one in the store's list. Made with designated initializers
// in field order, `VelmCard{.kind = CardKind::text, .title = ..., .x = 40, ...}`; `id` and
// `createdAt` default to a new identifier and now, every optional field to absent.
//
// Optional fields are absent unless set; a set false, 0 or empty list is a value of its own
// and is written to the file. Every number must be finite: JSON cannot hold anything else,
// and a card holding one cannot be saved (see hasOnlyFiniteNumbers()).
struct VelmCard
{
    QUuid id = QUuid::createUuid();
    CardKind kind = CardKind::text;
    QString title{};
    QString body{};
    QString source{};
    QStringList tags{};
    std::optional<qint64> colorIndex{};
    Timestamp createdAt = Clock::now();
    std::optional<Timestamp> editedAt{};
    std::optional<bool> sizedFromImage{};
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<QUuid> boardID{};
    std::optional<QString> lastPreviewURL{};
    std::optional<double> previewScrollY{};
    std::optional<double> previewReadFraction{};
    std::optional<double> previewZoom{};
    std::optional<QRectF> workingWindowFrame{};
    std::optional<FloatFrame> floatFrame{};
    std::optional<bool> pinnedTab{};
    std::optional<QString> face{};
    std::optional<QString> previewSnapshotPath{};
    std::optional<QString> previewTitle{};
    std::optional<QString> sourceImageURL{};
    std::optional<bool> previewIsOpen{};
    std::optional<QList<LinkVisit>> linkHistory{};
    std::optional<QString> filePath{};
    std::optional<QByteArray> fileBookmarkData{};
    std::optional<bool> isExternalFileReference{};
    std::optional<bool> isUnplacedFile{};
    std::optional<bool> fileIsMissing{};
    std::optional<bool> fileInCloud{};
    std::optional<QString> fileResourceIdentifier{};
    std::optional<Timestamp> fileModifiedAt{};
    std::optional<qint64> pdfPageIndex{};
    std::optional<double> pdfPointX{};
    std::optional<double> pdfPointY{};
    std::optional<double> pdfScaleFactor{};
    std::optional<QString> pdfSnapshotPath{};
    std::optional<double> imageScale{};
    std::optional<double> imageOffsetX{};
    std::optional<double> imageOffsetY{};
    std::optional<bool> isVisualDuplicate{};
    std::optional<QList<QUuid>> textBlockIDs{};
    std::optional<QUuid> linkedSourceCardID{};
    std::optional<QUuid> capturedFromCardID{};
    std::optional<QString> pourInKey{};
    std::optional<QUuid> canvasPortalID{};
    std::optional<QList<QUuid>> linkedSourceBlockIDs{};
    std::optional<QList<QUuid>> citedCardIDs{};
    std::optional<InstructionState> instructionState{};
    std::optional<QUuid> instructionWorkspaceID{};
    std::optional<InstructionSource> instructionSource{};
    std::optional<QUuid> receivedByRunID{};
    std::optional<CardAuthor> createdBy{};
    std::optional<bool> tidyShowsOriginal{};
    std::optional<bool> agentPending{};
    std::optional<bool> timesQuiet{};
    std::optional<bool> agentLinksRead{};
    std::optional<qint64> syncRev{};
    std::optional<QUuid> conflictOf{};
    std::optional<bool> conflictFromThisMac{};
    std::optional<QList<SyncClash>> syncClashes{};
    std::optional<CardRole> role{};
    std::optional<QUuid> producedByRunID{};
    std::optional<QUuid> producedForInstructionID{};
    std::optional<PageRuntime> pageRuntime{};
    std::optional<PageContentState> pageContent{};
    std::optional<QList<PageVisit>> researchVisits{};
    std::optional<BrowserLifecycle> browserLifecycle{};
    std::optional<QList<UsedEvidence>> usedEvidence{};
    std::optional<QList<WritingBlockKind>> linkedSourceBlockKinds{};
    std::optional<bool> linkedSourceIsMissing{};
    // Not a field of its own: the texts of optional enumerations (role, createdBy, the
    // instruction and page states) that a newer version wrote and this one does not know,
    // written back unchanged while their field stays unset.
    NewerRawValues newerRawValues{};

    bool operator==(const VelmCard&) const = default;

    // When the card was last worked with: the latest link visit, else its last edit, else its
    // creation, whichever is latest. Derived, never stored.
    Timestamp lastTouched() const;

    // False when any number of the card (frames, pans, zooms, times) is not finite.
    bool hasOnlyFiniteNumbers() const;
    // Puts a finite number in place of every one that is not: the previous version's number
    // where it has a finite one, else 0 for a position, 300 x 280 for a size, the creation
    // time for a time, and absent for an optional number. Answers whether anything changed.
    bool replaceNonFiniteNumbers(const VelmCard* previous);

    // Reads one card. Eleven keys are required (id, kind, title, body, source, tags,
    // createdAt, x, y, width, height); a missing required key, a null there, or any value of
    // the wrong form fails the whole card, with the failing key in the error. Optional keys
    // read null as absent. An optional enumeration holding a text this version does not know
    // (written by a newer one) reads as absent instead of failing the card, and its text is
    // kept in newerRawValues to be written back.
    // Keys the record does not know are ignored.
    static std::optional<VelmCard> fromJson(const QJsonValue& value, JsonError* error = nullptr);

    // Writes the eleven required keys always and every optional one only when set. Fails
    // (error set, object not to be stored) for a number that is not finite.
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

// The pasteboard type under which one card travels between canvases; its data is the card's
// JSON in the form of the cards file.
inline constexpr char kCardPasteboardType[] = "kestrune.card";

}  // namespace tivorel
