#pragma once

#include "ui/workspace/core/toastqueue.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace veilcast::workspace {

// The studio's notifications in the lower right corner of the parent, oldest at the top: an icon
// by type, the message, the action button when the toast has one and a dismiss button. It never
// takes the keyboard focus, so a toast appearing leaves the user's typing and keys alone.
class ToastStack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kMargin = 16;

    // Covers nothing of the parent but the toasts, and follows its size.
    explicit ToastStack(QWidget *parent);

    void setToasts(const std::vector<Toast> &toasts);

    // The action button: onAction, then onDismiss, with the toast's id.
    std::function<void(const std::string &)> onAction;
    std::function<void(const std::string &)> onDismiss;

    // The rows shown, oldest first; for tests.
    std::vector<std::string> shownIds() const;
    QLabel *messageLabel(const std::string &id) const;
    QPushButton *actionButton(const std::string &id) const; // none without an action
    QToolButton *dismissButton(const std::string &id) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        std::string id;
        QWidget *frame = nullptr; // child
        QLabel *icon = nullptr;
        QLabel *message = nullptr;
        QPushButton *action = nullptr;
        QToolButton *dismiss = nullptr;
    };

    Row makeRow(const Toast &toast);
    void showToast(Row &row, const Toast &toast);
    const Row *find(const std::string &id) const;
    void place();

    std::vector<Row> m_rows; // in the order shown
};

} // namespace veilcast::workspace
