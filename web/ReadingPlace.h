#pragma once

#include <QList>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace tivorel {

// A remembered reading position in a long text: the character at the anchor, the block it
// lies in and how far into that block, and how far below the top of the visible area the
// anchor's line stood. The block survives edits above it; the character index is the
// fallback when the block is gone.
struct ReadingPlace
{
    int characterIndex = 0;
    std::optional<QUuid> blockID{};
    int offsetInBlock = 0;
    double offsetFromTop = 0;

    bool operator==(const ReadingPlace&) const = default;
};

namespace ReadingPlaceResolver {

// One block of a text: its id and where it lies, in characters.
struct Block
{
    QUuid id;
    int location = 0;
    int length = 0;
};

// The character a place points at in the text as it is now: the block's current location
// plus the offset when the block still exists, else the stored index; clamped to the text.
inline int characterIndex(const ReadingPlace& place, const QList<Block>& blocks, int documentLength)
{
    int index = place.characterIndex;
    if (place.blockID) {
        const auto block = std::find_if(blocks.begin(), blocks.end(),
                                        [&](const Block& b) { return b.id == *place.blockID; });
        if (block != blocks.end())
            index = block->location + place.offsetInBlock;
    }
    return std::clamp(index, 0, std::max(documentLength, 0));
}

}  // namespace ReadingPlaceResolver

}  // namespace tivorel
