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

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tivorel
