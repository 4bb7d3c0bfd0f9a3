#include "store/records/VelmCard.h"

#include "store/json/JsonCodec.h"

#include <cmath>
#include <limits>

namespace tivorel {

namespace json {

// Block kinds carry their own JSON form; this adapts it to the shared reader and writer.
template <>
struct Codec<WritingBlockKind>
{
    static bool read(const QJsonValue& value, WritingBlockKind& out, JsonError& error)
    {
        QString message;
        auto kind = WritingBlockKind::fromJson(value, &message);
        if (!kind) {
            error.fail(message);
            return false;
        }
        out = std::move(*kind);
        return true;
    }
    static QJsonValue write(const WritingBlockKind& value, JsonError&) { return value.toJson(); }
};

}  // namespace json

using namespace Qt::Literals::StringLiterals;

Timestamp VelmCard::lastTouched() const
{
    Timestamp visited = std::numeric_limits<Timestamp>::lowest();
    bool anyVisit = false;
    if (linkHistory) {
        for (const LinkVisit& visit : *linkHistory) {
            if (!anyVisit || visit.visitedAt > visited)
                visited = visit.visitedAt;
            anyVisit = true;
        }
    }
    const Timestamp worked = editedAt.value_or(createdAt);
    return worked > visited ? worked : visited;
}

namespace {

bool finite(double value)
{
    return std::isfinite(value);
}

bool finite(const std::optional<double>& value)
{
    return !value || std::isfinite(*value);
}

}  // namespace

bool VelmCard::hasOnlyFiniteNumbers() const
{
    if (!(finite(createdAt) && finite(editedAt) && finite(x) && finite(y) && finite(width) && finite(height)
          && finite(previewScrollY) && finite(previewReadFraction) && finite(previewZoom)
          && finite(fileModifiedAt) && finite(pdfPointX) && finite(pdfPointY) && finite(pdfScaleFactor)
          && finite(imageScale) && finite(imageOffsetX) && finite(imageOffsetY))) {
        return false;
    }
    if (workingWindowFrame
        && !(finite(workingWindowFrame->x()) && finite(workingWindowFrame->y())
             && finite(workingWindowFrame->width()) && finite(workingWindowFrame->height()))) {
        return false;
    }
    if (floatFrame
        && !(finite(floatFrame->x) && finite(floatFrame->y) && finite(floatFrame->width) && finite(floatFrame->height))) {
        return false;
    }
    const auto allFinite = [](const auto& list, auto timeOf) {
        return !list || std::all_of(list->begin(), list->end(), [&](const auto& item) { return finite(timeOf(item)); });
    };
    return allFinite(linkHistory, [](const LinkVisit& v) { return v.visitedAt; })
        && allFinite(syncClashes, [](const SyncClash& c) { return c.at; })
        && allFinite(researchVisits, [](const PageVisit& v) { return v.at; })
        && allFinite(usedEvidence, [](const UsedEvidence& e) { return e.capturedAt; });
}

bool VelmCard::replaceNonFiniteNumbers(const VelmCard* previous)
{
    if (hasOnlyFiniteNumbers())
        return false;
    const auto fix = [&](double VelmCard::*field, double fallback) {
        if (finite(this->*field))
            return;
        this->*field = previous && finite(previous->*field) ? previous->*field : fallback;
    };
    const auto fixOptional = [&](std::optional<double> VelmCard::*field) {
        if (finite(this->*field))
            return;
        this->*field = previous && (previous->*field) && finite(previous->*field) ? previous->*field : std::nullopt;
    };
    fix(&VelmCard::createdAt, Clock::now());
    fix(&VelmCard::x, 0);
    fix(&VelmCard::y, 0);
    fix(&VelmCard::width, 300);
    fix(&VelmCard::height, 280);
    for (auto field : {&VelmCard::editedAt, &VelmCard::previewScrollY, &VelmCard::previewReadFraction,
                       &VelmCard::previewZoom, &VelmCard::fileModifiedAt, &VelmCard::pdfPointX, &VelmCard::pdfPointY,
                       &VelmCard::pdfScaleFactor, &VelmCard::imageScale, &VelmCard::imageOffsetX,
                       &VelmCard::imageOffsetY}) {
        fixOptional(field);
    }
    if (workingWindowFrame) {
        const QRectF& r = *workingWindowFrame;
        if (!(finite(r.x()) && finite(r.y()) && finite(r.width()) && finite(r.height())))
            workingWindowFrame = previous ? previous->workingWindowFrame : std::nullopt;
    }
    if (floatFrame && !(finite(floatFrame->x) && finite(floatFrame->y) && finite(floatFrame->width) && finite(floatFrame->height)))
        floatFrame = previous ? previous->floatFrame : std::nullopt;
    const auto fixTimes = [&](auto& list, auto timeOf) {
        if (!list)
            return;
        for (auto& item : *list) {
            if (!finite(timeOf(item)))
                timeOf(item) = createdAt;
        }
    };
    fixTimes(linkHistory, [](LinkVisit& v) -> Timestamp& { return v.visitedAt; });
    fixTimes(syncClashes, [](SyncClash& c) -> Timestamp& { return c.at; });
    fixTimes(researchVisits, [](PageVisit& v) -> Timestamp& { return v.at; });
    fixTimes(usedEvidence, [](UsedEvidence& e) -> Timestamp& { return e.capturedAt; });
    // A previous version may itself have held a bad frame; never hand one back.
    if (!hasOnlyFiniteNumbers()) {
        workingWindowFrame.reset();
        floatFrame.reset();
    }
    return true;
}

std::optional<VelmCard> VelmCard::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    // Every field is read below: no new identifier or clock reading is wasted on it.
    VelmCard card{.id = QUuid(), .createdAt = 0};
    reader.required("id"_L1, card.id)
        .required("kind"_L1, card.kind)
        .required("title"_L1, card.title)
        .required("body"_L1, card.body)
        .required("source"_L1, card.source)
        .required("tags"_L1, card.tags)
        .optional("colorIndex"_L1, card.colorIndex)
        .required("createdAt"_L1, card.createdAt)
        .optional("editedAt"_L1, card.editedAt)
        .optional("sizedFromImage"_L1, card.sizedFromImage)
        .required("x"_L1, card.x)
        .required("y"_L1, card.y)
        .required("width"_L1, card.width)
        .required("height"_L1, card.height)
        .optional("boardID"_L1, card.boardID)
        .optional("lastPreviewURL"_L1, card.lastPreviewURL)
        .optional("previewScrollY"_L1, card.previewScrollY)
        .optional("previewReadFraction"_L1, card.previewReadFraction)
        .optional("previewZoom"_L1, card.previewZoom)
        .optional("workingWindowFrame"_L1, card.workingWindowFrame)
        .optional("floatFrame"_L1, card.floatFrame)
        .optional("pinnedTab"_L1, card.pinnedTab)
        .optional("face"_L1, card.face)
        .optional("previewSnapshotPath"_L1, card.previewSnapshotPath)
        .optional("previewTitle"_L1, card.previewTitle)
        .optional("sourceImageURL"_L1, card.sourceImageURL)
        .optional("previewIsOpen"_L1, card.previewIsOpen)
        .optional("linkHistory"_L1, card.linkHistory)
        .optional("filePath"_L1, card.filePath)
        .optional("fileBookmarkData"_L1, card.fileBookmarkData)
        .optional("isExternalFileReference"_L1, card.isExternalFileReference)
        .optional("isUnplacedFile"_L1, card.isUnplacedFile)
        .optional("fileIsMissing"_L1, card.fileIsMissing)
        .optional("fileInCloud"_L1, card.fileInCloud)
        .optional("fileResourceIdentifier"_L1, card.fileResourceIdentifier)
        .optional("fileModifiedAt"_L1, card.fileModifiedAt)
        .optional("pdfPageIndex"_L1, card.pdfPageIndex)
        .optional("pdfPointX"_L1, card.pdfPointX)
        .optional("pdfPointY"_L1, card.pdfPointY)
        .optional("pdfScaleFactor"_L1, card.pdfScaleFactor)
        .optional("pdfSnapshotPath"_L1, card.pdfSnapshotPath)
        .optional("imageScale"_L1, card.imageScale)
        .optional("imageOffsetX"_L1, card.imageOffsetX)
        .optional("imageOffsetY"_L1, card.imageOffsetY)
        .optional("isVisualDuplicate"_L1, card.isVisualDuplicate)
        .optional("textBlockIDs"_L1, card.textBlockIDs)
        .optional("linkedSourceCardID"_L1, card.linkedSourceCardID)
        .optional("capturedFromCardID"_L1, card.capturedFromCardID)
        .optional("pourInKey"_L1, card.pourInKey)
        .optional("canvasPortalID"_L1, card.canvasPortalID)
        .optional("linkedSourceBlockIDs"_L1, card.linkedSourceBlockIDs)
        .optional("citedCardIDs"_L1, card.citedCardIDs)
        .optionalKnown("instructionState"_L1, card.instructionState, card.newerRawValues)
        .optional("instructionWorkspaceID"_L1, card.instructionWorkspaceID)
        .optionalKnown("instructionSource"_L1, card.instructionSource, card.newerRawValues)
        .optional("receivedByRunID"_L1, card.receivedByRunID)
        .optionalKnown("createdBy"_L1, card.createdBy, card.newerRawValues)
        .optional("tidyShowsOriginal"_L1, card.tidyShowsOriginal)
        .optional("agentPending"_L1, card.agentPending)
        .optional("timesQuiet"_L1, card.timesQuiet)
        .optional("agentLinksRead"_L1, card.agentLinksRead)
        .optional("syncRev"_L1, card.syncRev)
        .optional("conflictOf"_L1, card.conflictOf)
        .optional("conflictFromThisMac"_L1, card.conflictFromThisMac)
        .optional("syncClashes"_L1, card.syncClashes)
        .optionalKnown("role"_L1, card.role, card.newerRawValues)
        .optional("producedByRunID"_L1, card.producedByRunID)
        .optional("producedForInstructionID"_L1, card.producedForInstructionID)
        .optionalKnown("pageRuntime"_L1, card.pageRuntime, card.newerRawValues)
        .optionalKnown("pageContent"_L1, card.pageContent, card.newerRawValues)
        .optional("researchVisits"_L1, card.researchVisits)
        .optionalKnown("browserLifecycle"_L1, card.browserLifecycle, card.newerRawValues)
        .optional("usedEvidence"_L1, card.usedEvidence)
        .optional("linkedSourceBlockKinds"_L1, card.linkedSourceBlockKinds)
        .optional("linkedSourceIsMissing"_L1, card.linkedSourceIsMissing);
    if (!reader.ok())
        return std::nullopt;
    return card;
}

QJsonObject VelmCard::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap VelmCard::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("kind"_L1, kind)
        .always("title"_L1, title)
        .always("body"_L1, body)
        .always("source"_L1, source)
        .always("tags"_L1, tags)
        .ifSet("colorIndex"_L1, colorIndex)
        .always("createdAt"_L1, createdAt)
        .ifSet("editedAt"_L1, editedAt)
        .ifSet("sizedFromImage"_L1, sizedFromImage)
        .always("x"_L1, x)
        .always("y"_L1, y)
        .always("width"_L1, width)
        .always("height"_L1, height)
        .ifSet("boardID"_L1, boardID)
        .ifSet("lastPreviewURL"_L1, lastPreviewURL)
        .ifSet("previewScrollY"_L1, previewScrollY)
        .ifSet("previewReadFraction"_L1, previewReadFraction)
        .ifSet("previewZoom"_L1, previewZoom)
        .ifSet("workingWindowFrame"_L1, workingWindowFrame)
        .ifSet("floatFrame"_L1, floatFrame)
        .ifSet("pinnedTab"_L1, pinnedTab)
        .ifSet("face"_L1, face)
        .ifSet("previewSnapshotPath"_L1, previewSnapshotPath)
        .ifSet("previewTitle"_L1, previewTitle)
        .ifSet("sourceImageURL"_L1, sourceImageURL)
        .ifSet("previewIsOpen"_L1, previewIsOpen)
        .ifSet("linkHistory"_L1, linkHistory)
        .ifSet("filePath"_L1, filePath)
        .ifSet("fileBookmarkData"_L1, fileBookmarkData)
        .ifSet("isExternalFileReference"_L1, isExternalFileReference)
        .ifSet("isUnplacedFile"_L1, isUnplacedFile)
        .ifSet("fileIsMissing"_L1, fileIsMissing)
        .ifSet("fileInCloud"_L1, fileInCloud)
        .ifSet("fileResourceIdentifier"_L1, fileResourceIdentifier)
        .ifSet("fileModifiedAt"_L1, fileModifiedAt)
        .ifSet("pdfPageIndex"_L1, pdfPageIndex)
        .ifSet("pdfPointX"_L1, pdfPointX)
        .ifSet("pdfPointY"_L1, pdfPointY)
        .ifSet("pdfScaleFactor"_L1, pdfScaleFactor)
        .ifSet("pdfSnapshotPath"_L1, pdfSnapshotPath)
        .ifSet("imageScale"_L1, imageScale)
        .ifSet("imageOffsetX"_L1, imageOffsetX)
        .ifSet("imageOffsetY"_L1, imageOffsetY)
        .ifSet("isVisualDuplicate"_L1, isVisualDuplicate)
        .ifSet("textBlockIDs"_L1, textBlockIDs)
        .ifSet("linkedSourceCardID"_L1, linkedSourceCardID)
        .ifSet("capturedFromCardID"_L1, capturedFromCardID)
        .ifSet("pourInKey"_L1, pourInKey)
        .ifSet("canvasPortalID"_L1, canvasPortalID)
        .ifSet("linkedSourceBlockIDs"_L1, linkedSourceBlockIDs)
        .ifSet("citedCardIDs"_L1, citedCardIDs)
        .ifSetOrNewer("instructionState"_L1, instructionState, newerRawValues)
        .ifSet("instructionWorkspaceID"_L1, instructionWorkspaceID)
        .ifSetOrNewer("instructionSource"_L1, instructionSource, newerRawValues)
        .ifSet("receivedByRunID"_L1, receivedByRunID)
        .ifSetOrNewer("createdBy"_L1, createdBy, newerRawValues)
        .ifSet("tidyShowsOriginal"_L1, tidyShowsOriginal)
        .ifSet("agentPending"_L1, agentPending)
        .ifSet("timesQuiet"_L1, timesQuiet)
        .ifSet("agentLinksRead"_L1, agentLinksRead)
        .ifSet("syncRev"_L1, syncRev)
        .ifSet("conflictOf"_L1, conflictOf)
        .ifSet("conflictFromThisMac"_L1, conflictFromThisMac)
        .ifSet("syncClashes"_L1, syncClashes)
        .ifSetOrNewer("role"_L1, role, newerRawValues)
        .ifSet("producedByRunID"_L1, producedByRunID)
        .ifSet("producedForInstructionID"_L1, producedForInstructionID)
        .ifSetOrNewer("pageRuntime"_L1, pageRuntime, newerRawValues)
        .ifSetOrNewer("pageContent"_L1, pageContent, newerRawValues)
        .ifSet("researchVisits"_L1, researchVisits)
        .ifSetOrNewer("browserLifecycle"_L1, browserLifecycle, newerRawValues)
        .ifSet("usedEvidence"_L1, usedEvidence)
        .ifSet("linkedSourceBlockKinds"_L1, linkedSourceBlockKinds)
        .ifSet("linkedSourceIsMissing"_L1, linkedSourceIsMissing);
    return writer.takeInOrder();
}

}  // namespace tivorel
