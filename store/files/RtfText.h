#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tivorel::RtfText {

// The plain text of a rich-text (RTF) document: paragraphs and line breaks become line feeds,
// formatting, font and colour tables, pictures, fields' instructions and other hidden
// destinations are left out, and both the byte escapes (in the document's code page) and the
// Unicode escapes are decoded. None when the bytes are not RTF.
std::optional<QString> plainText(const QByteArray& rtf);

}  // namespace tivorel::RtfText
