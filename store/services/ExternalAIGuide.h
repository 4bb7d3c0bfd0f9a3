#pragma once

#include "store/services/OutsideAIPermission.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tivorel::ExternalAIGuide {

// The guide files at the top of the library that tell outside AI agents what the library is
// and what they may do at the access level the person chose. A guide file the person wrote or
// edited is never overwritten: only a file that holds one of our own texts byte for byte
// (or a text an earlier version wrote) is replaced.

QStringList fileNames();  // "AGENTS.md", "CLAUDE.md"

// Digests of guide texts that earlier versions wrote; files holding one count as ours.
QSet<QString> shippedTextHashes();

QString text(OutsideAIPermission level);
QString hash(const QByteArray& bytes);  // SHA-256, 64 lower-case hexadecimal digits
bool isOurs(const QByteArray& bytes);

// Brings both guide files at the library root up to the level's text; returns the files it
// wrote, in the order of fileNames().
QStringList ensure(const QString& libraryRoot, OutsideAIPermission level);

}  // namespace tivorel::ExternalAIGuide
