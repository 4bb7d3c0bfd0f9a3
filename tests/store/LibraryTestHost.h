#pragma once

#include "store/VelmStore_Library.h"
#include "store/VelmStore_LibraryHost.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <memory>

namespace tivorel::test {

// An in-memory store for the library features: plain state, a real library on a temporary
// folder, and recordings of what the features asked of the rest of the app.
class LibraryTestHost final : public LibraryHost
{
public:
    explicit LibraryTestHost(QString dataFolder)
        : m_dataFolder(std::move(dataFolder))
        , library(*this)
    {
        QDir().mkpath(m_dataFolder);
    }

    const QList<VelmCard>& cards() const override { return m_cards; }
    void setCards(const QList<VelmCard>& cards) override
    {
        m_cards = cards;
        ++cardsAssignments;
    }
    const QList<VelmBoard>& boards() const override { return m_boards; }
    void setBoards(const QList<VelmBoard>& boards) override
    {
        m_boards = boards;
        ++boardsAssignments;
    }
    std::optional<QUuid> activeBoardID() const override { return activeBoard; }
    std::optional<CanvasViewport> canvasViewport() const override { return viewport; }
    std::vector<QRectF> layoutUnitRects(const std::optional<QUuid>& boardID) const override
    {
        std::vector<QRectF> rects;
        for (const VelmCard& card : m_cards) {
            if (card.boardID == boardID)
                rects.emplace_back(card.x, card.y, card.width, card.height);
        }
        return rects;
    }
    QPointF freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                     QPointF centeredOn) const override
    {
        const QPointF start(centeredOn.x() - width / 2, centeredOn.y() - height / 2);
        for (const QRectF& r : layoutUnitRects(boardID)) {
            if (r.adjusted(-32, -32, 32, 32).intersects(QRectF(start, QSizeF(width, height))))
                return {r.right() + 64, start.y()};
        }
        return start;
    }
    QString dataFolder() const override { return m_dataFolder; }
    QString defaultBoardName() const override { return QStringLiteral("随手放"); }
    std::optional<QString> stringPreference(const char* key) const override
    {
        const auto it = preferences.constFind(QString::fromLatin1(key));
        return it == preferences.constEnd() ? std::nullopt : std::optional(*it);
    }
    void setStringPreference(const char* key, const std::optional<QString>& value) override
    {
        if (value && !value->isEmpty())
            preferences.insert(QString::fromLatin1(key), *value);
        else
            preferences.remove(QString::fromLatin1(key));
    }
    bool showHiddenFiles() const override { return showHidden; }
    void setDefaultLibraryAdoptedAt(std::optional<Timestamp> at) override { adoptedAt = at; }
    void setWorkspaceNotice(const QString& text) override { notices << text; }
    void noteFileArrived(const VelmCard& card) override { arrivals << card.id; }
    void keepEarlierVersion(const QUuid& cardID, const QString& text) override { versions.insert(cardID, text); }
    void updateTextDocument(const QUuid& cardID, const QString& body) override;
    void afterFolderScan() override { ++scans; }

    const VelmCard* card(const QUuid& id) const
    {
        for (const VelmCard& c : m_cards) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
    const VelmBoard* board(const QUuid& id) const
    {
        for (const VelmBoard& b : m_boards) {
            if (b.id == id)
                return &b;
        }
        return nullptr;
    }

    std::optional<QUuid> activeBoard;
    std::optional<CanvasViewport> viewport;
    bool showHidden = false;
    std::optional<Timestamp> adoptedAt;
    QHash<QString, QString> preferences;
    QStringList notices;
    QList<QUuid> arrivals;
    QHash<QUuid, QString> versions;
    int cardsAssignments = 0;
    int boardsAssignments = 0;
    int scans = 0;

private:
    QString m_dataFolder;
    QList<VelmCard> m_cards;
    QList<VelmBoard> m_boards;

public:
    VelmStore_Library library;
};

}  // namespace tivorel::test
