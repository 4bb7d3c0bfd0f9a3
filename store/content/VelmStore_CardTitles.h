#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;
struct VelmCard;

// Renaming a card, with its library file, and recolouring it; each an undo step.
class VelmStore_CardTitles final
{
public:
    explicit VelmStore_CardTitles(CardContentHost& store);

    // Gives the card the trimmed name as its title. A card whose file exists has the file
    // renamed to a safe, unique name and takes the file's name as its title; undo moves the
    // file back. A note keeps its Markdown extension; other files take a typed extension.
    // A failed move changes nothing and shows a notice.
    void renameCard(const QUuid& id, const QString& name);

    // Sets or clears the card's colour as one undo step "换颜色".
    void setCardColor(const QUuid& id, const std::optional<qint64>& colorIndex);

private:
    // Moves the card's file and stores the renamed card as one undo step that moves it back.
    bool moveFileAndReplace(const VelmCard& renamed, const QString& from, const QString& to);

    CardContentHost& m_store;
};

}  // namespace tivorel
