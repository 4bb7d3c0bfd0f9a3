#pragma once

#include <QUuid>

#include <optional>

class QWidget;

namespace tivorel {

class ExportNotice;
class VelmStore;

// Exporting a note as a PDF the person saves where they choose. The save panel is the
// toolkit's own (object name "pdfExportPanel"), opened over the window; the outcome is the
// export notice: "Exported …" for a few seconds, or why it could not, with a retry.
namespace NoteExport {

// A text card whose file is not missing.
bool canExport(const VelmStore& store, const std::optional<QUuid>& cardID);
// The one selected card, when it can be exported.
bool canExportSelectedCard(const VelmStore& store);

// Asks where to save and writes the PDF. Nothing happens for a card that cannot be exported.
void exportCard(VelmStore& store, const QUuid& cardID, QWidget* window, ExportNotice& notice);

// The folder the panel opens in: the one last saved into while it still exists, else the
// downloads folder, else home.
std::optional<QString> lastFolder(const VelmStore& store);

// Renders and writes; publishes the outcome on the notice. A failure's retry writes the same
// note to the same place again.
void write(ExportNotice& notice, const QString& path, const QString& markdown, const std::optional<QString>& imageBase);

}  // namespace NoteExport

}  // namespace tivorel
