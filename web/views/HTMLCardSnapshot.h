#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>

class QObject;

namespace tivorel {

// A still picture of an HTML card's page, taken in a web view nobody sees, inside the card's
// sandbox with scripts off and no outside host: the page as its markup and its own files draw it.
namespace HTMLCardSnapshot {

// The size of the page's view and of the picture, in points.
inline constexpr QSize size{960, 640};

// Loads the page and photographs it once it has loaded, or as far as it got after
// `timeoutSeconds`. `completion` runs on the main thread with the picture, or a null picture
// when the page could not be served, failed, or looks blank; never when `context` is gone.
void picture(const QString& filePath, const QUuid& cardID, double timeoutSeconds, QObject* context,
             std::function<void(const QImage&)> completion);

// A picture of one colour, or of nothing: a page that did not draw.
bool looksBlank(const QImage& image);

}  // namespace HTMLCardSnapshot

}  // namespace tivorel
