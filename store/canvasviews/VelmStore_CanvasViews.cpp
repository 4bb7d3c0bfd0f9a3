#include "store/canvasviews/VelmStore_CanvasViews.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/GraphemeText.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/persistence/DataFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace tivorel {

namespace {

constexpr int kViewNameCharacters = 40;

// The members of a JSON object whose values are all arrays, each array split into the exact
// bytes of its entries, so that an entry this version cannot read goes back to the file as it
// came. None when the text is not such an object.
class RawObjectOfArrays
{
public:
    explicit RawObjectOfArrays(const QByteArray& text)
        : m_text(text)
    {
    }

    std::optional<QList<QPair<QString, QList<QByteArray>>>> split()
    {
        QList<QPair<QString, QList<QByteArray>>> members;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (take('}'))
            return finished(members);
        for (;;) {
            skipSpace();
            const qsizetype keyStart = m_pos;
            if (!skipString())
                return std::nullopt;
            const auto key = QJsonDocument::fromJson("[" + m_text.mid(keyStart, m_pos - keyStart) + "]");
            skipSpace();
            if (!take(':'))
                return std::nullopt;
            skipSpace();
            if (!take('['))
                return std::nullopt;
            QList<QByteArray> entries;
            skipSpace();
            if (!take(']')) {
                for (;;) {
                    skipSpace();
                    const qsizetype start = m_pos;
                    if (!skipValue())
                        return std::nullopt;
                    entries << m_text.mid(start, m_pos - start);
                    skipSpace();
                    if (take(']'))
                        break;
                    if (!take(','))
                        return std::nullopt;
                }
            }
            members.append({key.array().at(0).toString(), entries});
            skipSpace();
            if (take('}'))
                return finished(members);
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    std::optional<QList<QPair<QString, QList<QByteArray>>>> finished(const QList<QPair<QString, QList<QByteArray>>>& m)
    {
        skipSpace();
        if (m_pos != m_text.size())
            return std::nullopt;
        return m;
    }
    bool take(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool skipString()
    {
        if (!take('"'))
            return false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '\\')
                ++m_pos;
            else if (c == '"')
                return true;
        }
        return false;
    }
    bool skipValue()
    {
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[') {
            int depth = 0;
            while (m_pos < m_text.size()) {
                const char d = m_text[m_pos];
                if (d == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++m_pos;
                if (d == '{' || d == '[')
                    ++depth;
                else if ((d == '}' || d == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != ']' && m_text[m_pos] != '}'
               && m_text[m_pos] != ' ' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r' && m_text[m_pos] != '\t')
            ++m_pos;
        return m_pos > start;
    }

    const QByteArray m_text;
    qsizetype m_pos = 0;
};

// Reads a views file: a valid JSON object of arrays, split into raw entries per key.
std::optional<QList<QPair<QString, QList<QByteArray>>>> readViewsFile(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return RawObjectOfArrays(bytes).split();
}

QByteArray jsonKeyText(const QString& key)
{
    const QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Compact JSON of the readable views, each key's kept entries written back after them.
QByteArray encodeViews(const VelmStore_CanvasViews::ViewsByBoard& views, const VelmStore_CanvasViews::RawEntries& kept)
{
    QMap<QString, QList<QByteArray>> merged;
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        for (const CanvasViewSpec& view : *it)
            merged[it.key()] << QJsonDocument(view.toJson()).toJson(QJsonDocument::Compact);
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        for (const QByteArray& entry : *it) {
            if (QJsonDocument::fromJson("[" + entry + "]").isArray())
                merged[it.key()] << entry;
        }
    }
    QByteArray out = "{";
    bool first = true;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        if (!first)
            out += ',';
        first = false;
        out += jsonKeyText(it.key()) + ":[" + it->join(',') + ']';
    }
    return out + '}';
}

}  // namespace

VelmStore_CanvasViews::VelmStore_CanvasViews(VelmStore_Boards& boards, QObject* parent)
    : QObject(parent)
    , m_boards(boards)
    , m_file(std::make_unique<GuardedDataFile>(boards.store().canvasViewsURL()))
{
}

VelmStore_CanvasViews::~VelmStore_CanvasViews() = default;

QString VelmStore_CanvasViews::panelViewsURL() const
{
    return QFileInfo(m_file->path()).absolutePath() + QStringLiteral("/panel-views.json");
}

void VelmStore_CanvasViews::setCanvasViewsByBoard(const ViewsByBoard& views)
{
    m_views = views;
    emit canvasViewsByBoardChanged();
}

QString VelmStore_CanvasViews::activeKey() const
{
    return boardKey(m_boards.store().activeBoardID());
}

QList<CanvasViewSpec> VelmStore_CanvasViews::canvasViews(const std::optional<QUuid>& boardID) const
{
    return m_views.value(boardKey(boardID));
}

bool VelmStore_CanvasViews::canAddCanvasView(CanvasViewKind kind, const std::optional<QUuid>& boardID) const
{
    const QList<CanvasViewSpec> views = canvasViews(boardID);
    return std::none_of(views.cbegin(), views.cend(), [&](const CanvasViewSpec& v) { return v.kind == kind; });
}

std::optional<CanvasViewSpec> VelmStore_CanvasViews::addCanvasView(CanvasViewKind kind, const std::optional<QUuid>& boardID)
{
    if (!canAddCanvasView(kind, boardID))
        return std::nullopt;
    CanvasViewSpec view{QUuid::createUuid(), kind, title(kind), std::nullopt};
    if (kind == CanvasViewKind::taskBoard)
        view.board = TaskBoardState::standard();
    ViewsByBoard views = m_views;
    views[boardKey(boardID)] << view;
    setCanvasViewsByBoard(views);
    saveCanvasViews();
    return view;
}

void VelmStore_CanvasViews::removeCanvasView(const QUuid& viewID)
{
    ViewsByBoard views = m_views;
    const QString key = activeKey();
    if (views.contains(key)) {
        views[key].removeIf([&](const CanvasViewSpec& v) { return v.id == viewID; });
        if (views[key].isEmpty())
            views.remove(key);
    }
    setCanvasViewsByBoard(views);
    if (m_boards.store().activeCanvasViewID() == viewID)
        m_boards.store().setActiveCanvasViewID(std::nullopt);
    saveCanvasViews();
}

void VelmStore_CanvasViews::moveCanvasView(const QUuid& viewID, const std::optional<QUuid>& before)
{
    QList<CanvasViewSpec> list = m_views.value(activeKey());
    const auto from = std::find_if(list.cbegin(), list.cend(), [&](const CanvasViewSpec& v) { return v.id == viewID; });
    if (from == list.cend())
        return;
    const CanvasViewSpec view = *from;
    list.removeAt(from - list.cbegin());
    qsizetype to = list.size();
    if (before) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id == *before) {
                to = i;
                break;
            }
        }
    }
    list.insert(to, view);
    ViewsByBoard views = m_views;
    views[activeKey()] = list;
    setCanvasViewsByBoard(views);
    saveCanvasViews();
}

void VelmStore_CanvasViews::renameCanvasView(const QUuid& viewID, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString shortened = GraphemeText::prefix(trimmed, kViewNameCharacters);
    mutateCanvasView(viewID, [&](CanvasViewSpec& view) { view.name = shortened; });
}

std::optional<CanvasViewSpec> VelmStore_CanvasViews::activeCanvasView() const
{
    const auto id = m_boards.store().activeCanvasViewID();
    if (!id)
        return std::nullopt;
    for (const CanvasViewSpec& view : m_views.value(activeKey())) {
        if (view.id == *id)
            return view;
    }
    return std::nullopt;
}

void VelmStore_CanvasViews::mutateCanvasView(const QUuid& viewID, const std::function<void(CanvasViewSpec&)>& change)
{
    const QString key = activeKey();
    QList<CanvasViewSpec> list = m_views.value(key);
    for (CanvasViewSpec& view : list) {
        if (view.id != viewID)
            continue;
        change(view);
        ViewsByBoard views = m_views;
        views[key] = list;
        setCanvasViewsByBoard(views);
        saveCanvasViews();
        return;
    }
}

void VelmStore_CanvasViews::updateBoard(const QUuid& viewID, const std::function<void(TaskBoardState&)>& change)
{
    mutateCanvasView(viewID, [&](CanvasViewSpec& view) {
        if (view.board)
            change(*view.board);
    });
}

void VelmStore_CanvasViews::forgetBoard(const QUuid& boardID)
{
    const QString key = boardKey(boardID);
    const bool had = m_views.contains(key) || m_unreadCanvasViews.contains(key) || m_unreadPanelViews.contains(key);
    if (!had)
        return;
    ViewsByBoard views = m_views;
    views.remove(key);
    m_unreadCanvasViews.remove(key);
    m_unreadPanelViews.remove(key);
    setCanvasViewsByBoard(views);
    saveCanvasViews();
}

bool VelmStore_CanvasViews::templatePanelsEnabled() const
{
    const auto value = Preferences::boolValue(
        m_boards.store().preferences().settings().value(QStringLiteral("TemplatePanelsEnabled")));
    return value.value_or(true);
}

void VelmStore_CanvasViews::saveCanvasViews()
{
    ViewsByBoard boards;
    ViewsByBoard panels;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        for (const CanvasViewSpec& view : *it)
            (view.kind == CanvasViewKind::panel ? panels : boards)[it.key()] << view;
    }
    savePanelViews(panels);
    // An absent file with nothing to hold stays absent: an empty file would say "no views"
    // where the truth may be "the file was not there this time".
    const bool nothing = boards.isEmpty() && m_unreadCanvasViews.isEmpty();
    if (nothing && !QFileInfo::exists(m_file->path()))
        return;
    const DataFile::WriteResult result =
        m_file->write(encodeViews(boards, m_unreadCanvasViews), QDateTime::currentDateTimeUtc());
    if (!result.ok())
        m_boards.store().setWorkspaceNotice(L("有些改动没存上，再试一次；还不行就重启。"));
}

void VelmStore_CanvasViews::savePanelViews(const ViewsByBoard& panels)
{
    if (m_panelViewsUnreadable)
        return;
    if (panels.isEmpty() && m_unreadPanelViews.isEmpty() && !QFileInfo::exists(panelViewsURL()))
        return;
    DataFile::write(panelViewsURL(), encodeViews(panels, m_unreadPanelViews));
}

void VelmStore_CanvasViews::loadCanvasViews()
{
    const DataFile::ReadResult read = m_file->read();
    if (read.status == DataFile::ReadStatus::unreadable) {
        m_file->markUnreadable();
    } else if (read.status == DataFile::ReadStatus::ok) {
        const auto members = readViewsFile(read.bytes);
        if (!members) {
            m_file->markUnreadable();
        } else {
            ViewsByBoard views;
            RawEntries kept;
            for (const auto& [key, entries] : *members) {
                for (const QByteArray& entry : entries) {
                    const QJsonDocument document = QJsonDocument::fromJson("[" + entry + "]");
                    if (const auto view = CanvasViewSpec::fromJson(document.array().at(0)))
                        views[key] << *view;
                    else
                        kept[key] << entry;
                }
            }
            m_views = views;
            m_unreadCanvasViews = kept;
        }
    }
    loadPanelViews();
    emit canvasViewsByBoardChanged();
}

void VelmStore_CanvasViews::loadPanelViews()
{
    m_unreadPanelViews.clear();
    m_panelViewsUnreadable = false;
    const DataFile::ReadResult read = DataFile::read(panelViewsURL());
    if (read.status == DataFile::ReadStatus::missing)
        return;
    const auto members = read.status == DataFile::ReadStatus::ok ? readViewsFile(read.bytes) : std::nullopt;
    if (!members) {
        m_panelViewsUnreadable = true;
        return;
    }
    const bool enabled = templatePanelsEnabled();
    for (const auto& [key, entries] : *members) {
        for (const QByteArray& entry : entries) {
            const auto view = CanvasViewSpec::fromJson(QJsonDocument::fromJson("[" + entry + "]").array().at(0));
            if (enabled && view && view->kind == CanvasViewKind::panel) {
                QList<CanvasViewSpec>& list = m_views[key];
                if (std::none_of(list.cbegin(), list.cend(), [&](const CanvasViewSpec& v) { return v.id == view->id; }))
                    list << *view;
            } else {
                m_unreadPanelViews[key] << entry;
            }
        }
    }
}

}  // namespace tivorel
