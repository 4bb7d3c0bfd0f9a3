#pragma once

#include "canvas/cardview/faces/TextCardFaceStyle.h"
#include "relations/TimeLabel.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel::TextCardFoot {

// What the foot line of a text card shows within its width: the time label on the left, the
// tag chips after it and, on the right, the count of to-do rows that did not fit or else the
// card's date. When the line is crowded the tags win over the date, and the label keeps at
// least its clock.
struct Input
{
    double width = 0;
    int hidden = 0;             // to-do rows the face left out
    bool leavesLeft = false;    // the add row sits in the left part of the foot
    std::optional<QString> date;
    QStringList tags;
    std::optional<TimeLabel> label;
};

struct Plan
{
    QString right;  // empty when nothing is drawn on the right
    double rightWidth = 0;
    std::optional<TimeLabel> label;  // the label drawn, none when it does not fit at all
    double labelWidth = 0;
    bool iconOnly = false;
    double chipsStart = 0;  // from the foot's left edge
    QList<TextCardFaceStyle::Chip> chips;
};

QFont rightFont();
Plan plan(const Input& input);

}  // namespace tivorel::TextCardFoot
