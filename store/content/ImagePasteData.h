#pragma once

#include <QMimeData>
#include <QString>

namespace tivorel {

// Clipboard content that offers a picture file as an image and reads the file only when a
// receiver asks for the picture, so copying a large picture costs nothing until it is pasted.
// A file that is gone by then offers nothing.
class ImagePasteData final : public QMimeData
{
    Q_OBJECT

public:
    explicit ImagePasteData(const QString& path);

    const QString& path() const { return m_path; }
    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_path;
};

}  // namespace tivorel
