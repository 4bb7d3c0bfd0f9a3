#pragma once

class QString;

namespace tivorel {

class PDFServices;
class VelmStore;
class WebEngineServices;

// The web engine's and the PDF library's services for what the person asked for. When a module
// cannot be opened the person is told once, with the reason, and the feature answers none
// (the card keeps its face).
WebEngineServices* webEngineForPerson(VelmStore* store);
PDFServices* pdfForPerson(VelmStore* store);

// The notice that says a feature's module could not be opened, and why.
void tellModuleMissing(VelmStore* store, const QString& feature, const QString& reason);

}  // namespace tivorel
