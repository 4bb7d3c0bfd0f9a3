#pragma once

#include <QMainWindow>

class QBoxLayout;

namespace tivorel {

// The app's main window. Its content is laid out in columns: the sidebar on the left, then a
// column with the top strip over the canvas area. Each place is filled by whoever builds that
// piece (the app's composition); an empty place takes no room.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Put a widget in one of the window's places; the window takes ownership, and a widget
    // already there is deleted. Passing nullptr empties the place.
    void setSidebar(QWidget* sidebar);
    void setTopStrip(QWidget* strip);
    void setCanvasArea(QWidget* canvas);

    QWidget* sidebar() const { return m_sidebar; }
    QWidget* topStrip() const { return m_topStrip; }
    QWidget* canvasArea() const { return m_canvasArea; }

signals:
    void closing();
    // The window came on screen: at launch and again whenever it is brought back after closing.
    void shown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place(QWidget*& slot, QWidget* widget, QBoxLayout* layout, int index, const char* objectName);

    QBoxLayout* m_columns = nullptr;
    QBoxLayout* m_contentColumn = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_topStrip = nullptr;
    QWidget* m_canvasArea = nullptr;
};

}  // namespace tivorel
