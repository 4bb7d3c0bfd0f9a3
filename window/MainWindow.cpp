#include "window/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>

namespace tivorel {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The app's display name until the canvas on screen names it ("<canvas> — Tivorel"); closing
    // a window with either title is what marks "the main window was closed once".
    setWindowTitle(QStringLiteral("Tivorel"));
    auto* placeholder = new QLabel(this);
    placeholder->setObjectName(QStringLiteral("canvasArea"));
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(1200, 800);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Restoring from the task bar is the system's own show; only a real showing counts.
    if (!event->spontaneous())
        emit shown();
}

}  // namespace tivorel
