#include "window/MainWindow.h"

#include <QBoxLayout>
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

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("shellRoot"));
    m_columns = new QHBoxLayout(root);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    auto* content = new QWidget(root);
    content->setObjectName(QStringLiteral("contentColumn"));
    m_contentColumn = new QVBoxLayout(content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(0);
    m_columns->addWidget(content, 1);
    setCentralWidget(root);

    auto* placeholder = new QLabel;
    placeholder->setAlignment(Qt::AlignCenter);
    setCanvasArea(placeholder);
    resize(1200, 800);
}

void MainWindow::place(QWidget*& slot, QWidget* widget, QBoxLayout* layout, int index, const char* objectName)
{
    if (slot == widget)
        return;
    if (slot) {
        layout->removeWidget(slot);
        slot->deleteLater();
    }
    slot = widget;
    if (!widget)
        return;
    if (widget->objectName().isEmpty())
        widget->setObjectName(QString::fromLatin1(objectName));
    // The canvas takes whatever room the sidebar and the strip leave.
    layout->insertWidget(index, widget, &slot == &m_canvasArea ? 1 : 0);
}

void MainWindow::setSidebar(QWidget* sidebar)
{
    place(m_sidebar, sidebar, m_columns, 0, "sidebar");
}

void MainWindow::setTopStrip(QWidget* strip)
{
    place(m_topStrip, strip, m_contentColumn, 0, "topStrip");
}

void MainWindow::setCanvasArea(QWidget* canvas)
{
    place(m_canvasArea, canvas, m_contentColumn, -1, "canvasArea");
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
