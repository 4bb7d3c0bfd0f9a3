#pragma once

#include <QMainWindow>

namespace tivorel {

// The app's main window. Its content (canvas area, sidebar, overlays) is filled in by the
// window shell; until then it shows an empty canvas area.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

signals:
    void closing();
    // The window came on screen: at launch and again whenever it is brought back after closing.
    void shown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace tivorel
