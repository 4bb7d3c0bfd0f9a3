#include "store/layout/VelmStore_LayoutSaves.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/json/JsonCodec.h"
#include "store/layout/CanvasLayoutHost.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace tivorel {

namespace {
Q_LOGGING_CATEGORY(lcSaves, "tivorel.store.layoutsaves")
}

VelmStore_LayoutSaves::VelmStore_LayoutSaves(CanvasLayoutHost& store)
    : m_store(store)
    , m_layoutSave(debounce::layoutSave, [this] { saveLayoutStates(); })
{
}

QString VelmStore_LayoutSaves::saveFailedMessage()
{
    return L(QStringLiteral("有些改动没存上，再试一次；还不行就重启。"));
}

LayoutStatesFile& VelmStore_LayoutSaves::layoutFile()
{
    // The data folder is known only once the store has placed it.
    const QString path = QDir(m_store.dataFolderPath()).filePath(QString::fromLatin1(LayoutStatesFile::kFileName));
    if (!m_layoutFile || m_layoutFile->path() != path)
        m_layoutFile = std::make_unique<LayoutStatesFile>(path);
    return *m_layoutFile;
}

GuardedDataFile& VelmStore_LayoutSaves::relationsFile()
{
    const QString path = QDir(m_store.dataFolderPath()).filePath(QString::fromLatin1(kRelationsFileName));
    if (!m_relationsFile || m_relationsFile->path() != path)
        m_relationsFile = std::make_unique<GuardedDataFile>(path);
    return *m_relationsFile;
}

LayoutStates VelmStore_LayoutSaves::loadLayoutStates()
{
    return layoutFile().load();
}

void VelmStore_LayoutSaves::saveLayoutStates()
{
    if (layoutFile().save(m_store.layoutStates()) == LayoutStatesFile::SaveResult::failed)
        m_store.setWorkspaceNotice(saveFailedMessage());
}

void VelmStore_LayoutSaves::scheduleLayoutStateSave()
{
    m_layoutSave.schedule();
}

bool VelmStore_LayoutSaves::isLayoutStateSavePending() const
{
    return m_layoutSave.isPending();
}

void VelmStore_LayoutSaves::flushLayoutStates()
{
    m_layoutSave.cancel();
    saveLayoutStates();
}

std::optional<QList<CardRelation>> VelmStore_LayoutSaves::decodeRelations(const QByteArray& bytes, int* unreadable)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<CardRelation> relations;
    int skipped = 0;
    for (const QJsonValue& value : document.array()) {
        JsonError error;
        if (auto relation = CardRelation::fromJson(value, &error)) {
            relations.append(*relation);
        } else {
            qCWarning(lcSaves) << "relation unreadable:" << error.description();
            ++skipped;
        }
    }
    if (unreadable)
        *unreadable = skipped;
    return relations;
}

std::optional<QByteArray> VelmStore_LayoutSaves::encodeRelations(const QList<CardRelation>& relations)
{
    JsonError error;
    const QJsonValue value = json::write(relations, error);
    if (error.isSet()) {
        qCWarning(lcSaves) << "relations not written:" << error.description();
        return std::nullopt;
    }
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
}

QList<CardRelation> VelmStore_LayoutSaves::loadRelations()
{
    GuardedDataFile& file = relationsFile();
    const DataFile::ReadResult read = file.read();
    if (read.status == DataFile::ReadStatus::missing)
        return {};
    QList<CardRelation> relations;
    if (read.status == DataFile::ReadStatus::ok) {
        int unreadable = 0;
        if (auto decoded = decodeRelations(read.bytes, &unreadable)) {
            if (unreadable == 0)
                return *decoded;
            relations = *decoded;
        }
    }
    // The whole file goes aside before the first save, so the records that could not be read
    // are still there for a person (or a later version) to recover.
    file.markUnreadable();
    return relations;
}

void VelmStore_LayoutSaves::saveRelations()
{
    if (m_store.isRestoringPersistence())
        return;
    const std::optional<QByteArray> bytes = encodeRelations(m_store.relations());
    if (!bytes)
        return;
    const DataFile::WriteResult written = relationsFile().write(*bytes, Clock::nowDateTime());
    if (!written.ok()) {
        qCWarning(lcSaves) << "could not write" << relationsFile().path() << written.error;
        m_store.setWorkspaceNotice(saveFailedMessage());
        return;
    }
    m_store.writeConnectionMirror();
}

}  // namespace tivorel
