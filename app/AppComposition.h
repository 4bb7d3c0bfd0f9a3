#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace tivorel {

class GlobalHotKey;
class MainWindow;
struct MenuEntry;
class NativeCanvas;
class NativeCanvasStoreModel;
class QuickCapturePanel;
class TivorelAppDelegate;
class TrashConfirmations;
class VelmStore;

// The running app, put together in one place: the store on its folder, the main window with
// its canvas, menus and dialogs, the adapters between them and the app-wide settings the
// views read. The application object builds one around its event loop and the end-to-end
// tests build the same, so what is tested is what ships.
class AppComposition final
{
public:
    // The store lives in `storageOverride` when given (TIVOREL_STORAGE_DIR, or a test's
    // temporary folder), else in the desktop's data location. Needs a QApplication.
    explicit AppComposition(const std::optional<QString>& storageOverride);
    ~AppComposition();

    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    TivorelAppDelegate& delegate() const { return *m_delegate; }
    VelmStore& store() const { return *m_store; }
    MainWindow& window() const { return *m_window; }
    NativeCanvas& canvas() const { return *m_canvas; }
    NativeCanvasStoreModel& canvasModel() const { return *m_canvasModel; }

    QuickCapturePanel& quickCapture() const { return *m_quickCapture; }
    GlobalHotKey& hotKey() const { return *m_hotKey; }

    // Brings the window forward: shown, not minimised, raised and focused.
    void showAndRaise();

private:
    void composeWindow();
    void composeTray();
    void composeLifecycle();
    void composeCapture();
    MenuEntry quickCaptureEntry();

    // Declared in the order they are built; destroyed in reverse, the window before the store.
    std::unique_ptr<TivorelAppDelegate> m_delegate;
    std::unique_ptr<TrashConfirmations> m_trashConfirmations;
    std::unique_ptr<VelmStore> m_store;
    std::unique_ptr<MainWindow> m_window;
    NativeCanvas* m_canvas = nullptr;
    NativeCanvasStoreModel* m_canvasModel = nullptr;
    QPointer<QSystemTrayIcon> m_tray;
    std::unique_ptr<QuickCapturePanel> m_quickCapture;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    bool m_toldHotKeyUnavailable = false;
};

}  // namespace tivorel
