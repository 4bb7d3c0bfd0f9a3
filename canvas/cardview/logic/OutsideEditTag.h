#pragma once

#include <QString>

namespace tivorel {

// The tag on a card whose file was changed outside the app: its words, and the theme icon name
// of the app that made the change (empty when no known app claimed it).
struct OutsideEditTag
{
    QString text;
    QString iconName;

    bool operator==(const OutsideEditTag&) const = default;
};

}  // namespace tivorel
