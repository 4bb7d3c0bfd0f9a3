#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

namespace tivorel {

class ExportNotice;

// The small capsule at the top of the window that says how the last PDF export went: working,
// done with a way to show the file, or failed with the reason, Retry and a close button.
class ExportNoticeCapsule final : public QFrame
{
    Q_OBJECT
public:
    // Sits at the top centre of `host` and follows its size.
    ExportNoticeCapsule(ExportNotice& notice, QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    QPointer<ExportNotice> m_notice;
    QLabel* m_mark = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_dot = nullptr;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace tivorel
