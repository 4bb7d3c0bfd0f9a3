#include "window/shell/CanvasHints.h"

#include "app/Localization.h"
#include "app/ShownKeys.h"
#include "window/shell/PieceAppearance.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tivorel {

namespace {

QLabel* hintLine(QWidget* parent, const QString& text, double pointSize, bool medium, double alpha, bool wraps = true)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(wraps);
    QFont font = l->font();
    font.setPointSizeF(pointSize);
    if (medium)
        font.setWeight(QFont::Medium);
    l->setFont(font);
    QPalette p = l->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(alpha);
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

}  // namespace

EmptyCanvasHint::EmptyCanvasHint(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyCanvasHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(hintLine(this, L(QStringLiteral("双击空白处写一张")), 12, true, 0.62, false));
    column->addWidget(hintLine(this, L(QStringLiteral("或者把图片、文件、网页拖进来，按 %@ 粘贴"), shownKeys(QKeySequence::Paste)),
                               9.5, false, 0.45, false));
    m_appearance = new PieceAppearance(this);
}

void EmptyCanvasHint::setShown(bool shown)
{
    m_appearance->setShown(shown);
}

bool EmptyCanvasHint::presented() const
{
    return m_appearance->shown();
}

void EmptyCanvasHint::setReducesMotion(bool reduces)
{
    m_appearance->setReducesMotion(reduces);
}

CanvasNoticeCapsule::CanvasNoticeCapsule(QWidget* parent)
    : FloatingPanel(16, parent)
{
    setObjectName(QStringLiteral("libraryNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 8, 14, 8);
    m_column->setSpacing(4);
    hide();
}

void CanvasNoticeCapsule::setLines(const QStringList& lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    qDeleteAll(m_labels);
    m_labels.clear();
    for (const QString& line : lines) {
        QLabel* l = hintLine(this, line, 9.5, false, 0.75);
        l->setObjectName(QStringLiteral("libraryNoticeLine"));
        m_column->addWidget(l);
        m_labels.append(l);
    }
    setVisible(!lines.isEmpty());
    updateGeometry();
}

int CanvasNoticeCapsule::heightForWidth(int width) const
{
    return m_column->heightForWidth(width);
}

}  // namespace tivorel
