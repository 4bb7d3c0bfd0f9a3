#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Making a canvas quietly under a top-level canvas (or at the top level): no picker, no
// naming, the canvas on screen stays. Canvases nest one level only.
class VelmStore_SubCanvases final
{
public:
    explicit VelmStore_SubCanvases(VelmStore_Boards& boards);

    // The new canvas's id; none when `under` is itself a sub-canvas or no library is chosen.
    std::optional<QUuid> makeSubCanvas(const QString& name, const std::optional<QUuid>& under);

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
