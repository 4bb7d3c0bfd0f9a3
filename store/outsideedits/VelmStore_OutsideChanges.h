#pragma once

#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/OutsideEditMarks.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace tivorel {

class VelmStore_Library;

// Changes made outside the app to cards' files, kept until the person keeps them or brings
// the earlier text back. A second change of the same card only moves the record's time and
// kind: a restore always brings back the text from before the first outside change.
class VelmStore_OutsideChanges final : public QObject
{
    Q_OBJECT

public:
    explicit VelmStore_OutsideChanges(VelmStore_Library& library);
    ~VelmStore_OutsideChanges() override;

    const QList<ExternalFileChange>& externalChanges() const { return m_changes; }

    // Reads the list; records whose files went back to their earlier words are dropped.
    void loadExternalChanges();
    // Writes the list. A file that could not be read is kept aside before it is replaced.
    void saveExternalChanges();

    void noteExternalChange(ExternalFileChange change);

    // While one is held, recorded changes go into the list at once but are published and
    // written once, when the last one ends: a look that finds hundreds of edited notes tells
    // the canvas and writes the list once, not once per note.
    class Batch
    {
    public:
        explicit Batch(VelmStore_OutsideChanges& changes);
        ~Batch();
        // Publishes now what was recorded (when this is the last one held); idempotent.
        void end();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        VelmStore_OutsideChanges* m_changes;
    };
    void keepExternalChange(const QUuid& cardID);
    // A card's file that seemed gone turned up elsewhere (moved from outside): a record that
    // it was removed no longer holds. Records of changed words stay.
    void forgetRemoval(const QUuid& cardID);
    // Brings the earlier text back into the card and its file; the outside version is kept
    // in "Replaced/<stamp>" in the data folder first.
    void restoreExternalChange(const QUuid& cardID);
    // Records of files at `oldPrefix` or below it now name the same files below `newPrefix`
    // (the folder moved), so that a restore writes into the folder as it is now.
    void replacePathPrefix(const QString& oldPrefix, const QString& newPrefix);
    // The present text of the record's file without the to-do marker line.
    static std::optional<QString> currentWords(const ExternalFileChange& change);
    // Texts whose words after the property header are the same, ends trimmed.
    static bool sameWords(const QString& a, const QString& b);
    // Files are always on this disk here: there are no cloud placeholders.
    static bool isOnlyInCloud(const QString& path);

    // The tag a card shows while an outside change of its file waits for review, and the
    // before/now comparison behind it; none without a pending change (or, for the comparison,
    // without an earlier text or a readable file).
    std::optional<OutsideEditMarks::Label> outsideEditLabel(const QUuid& cardID) const;
    std::optional<OutsideEditMarks::Comparison> outsideEditComparison(const QUuid& cardID) const;

    // The names of the canvases whose folders the last scan found emptied, sorted.
    QStringList emptiedCanvasNames() const;
    void showTrashInFinder() const;

signals:
    void externalChangesChanged();

private:
    void publish(QList<ExternalFileChange> changes);
    // The list changed in place: published and written now, or when the batch ends.
    void changed();

    int m_batches = 0;
    bool m_changedInBatch = false;

    VelmStore_Library& m_library;
    std::unique_ptr<ExternalChangesFile> m_file;
    QList<ExternalFileChange> m_changes;
};

}  // namespace tivorel
