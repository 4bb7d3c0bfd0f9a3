#pragma once
// Precompiled header for view, app and test targets: the core one plus QtGui and QtWidgets.
#include "core.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
