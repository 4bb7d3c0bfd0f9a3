#pragma once

#include <QUuid>

#include <optional>

class QWidget;

namespace tivorel {

class VelmStore;

// Exporting a note as a PDF the person saves where they choose. The save panel is the
// toolkit's own (object name "pdfExportPanel"), opened over the window; the outcome is the
// store's notice: "Exported …" for a few seconds, or why it could not.
namespace NoteExport {

// A text card whose file is not missing.
bool canExport(const VelmStore& store, const std::optional<QUuid>& cardID);
// The one selected card, when it can be exported.
bool canExportSelectedCard(const VelmStore& store);

// Asks where to save and writes the PDF. Nothing happens for a card that cannot be exported.
void exportCard(VelmStore& store, const QUuid& cardID, QWidget* window);

// The folder the panel opens in: the one last saved into while it still exists, else the
// downloads folder, else home.
std::optional<QString> lastFolder(const VelmStore& store);

// Renders and writes; publishes the outcome as the store's notice.
void write(VelmStore& store, const QString& path, const QString& markdown, const std::optional<QString>& imageBase);

}  // namespace NoteExport

}  // namespace tivorel
