#pragma once

#include <QDialog>

#include <functional>

namespace veilcast::workspace {

// Asked when another video is sent to the studio while the open document has unsaved work.
class UnsavedWorkDialog : public QDialog
{
    Q_OBJECT

public:
    UnsavedWorkDialog(const QString &incomingFilename, const QString &currentFilename,
                      std::size_t unsavedCuesCount, QWidget *parent = nullptr);

    std::function<void()> onSaveAndProceed;
    std::function<void()> onDiscardAndProceed;
    std::function<void()> onCancel;

protected:
    // Escape and the window's close both keep the current session.
    void reject() override;
};

} // namespace veilcast::workspace
