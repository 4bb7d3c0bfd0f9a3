#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace tivorel {

class VelmStore;

// The small floating panel that puts a thought, a link or a picture into the capture inbox
// without bringing the main window forward. Return captures, Shift+Return starts a new line,
// Escape or clicking elsewhere closes it and keeps the unfinished text for next time; Ctrl+V
// with a copied picture captures the picture at once. A capsule then says where it went.
class QuickCapturePanel final : public QWidget
{
    Q_OBJECT
public:
    explicit QuickCapturePanel(VelmStore& store);
    ~QuickCapturePanel() override;

    // Shows the panel near the top of the screen under the pointer, with the kept text selected;
    // toggles it away when it is already showing.
    void toggle();
    void showPanel();
    void cancel();

    // The text kept between showings.
    const QString& draft() const { return m_draft; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void commit();
    void captured(bool ok);
    void refreshHint();
    QRect areaUnderPointer() const;

    QPointer<VelmStore> m_store;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_confirmation = nullptr;
    QString m_draft;
    bool m_finishing = false;
};

}  // namespace tivorel
