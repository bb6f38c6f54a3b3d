#pragma once

#include "ui/subtitles/core/retime.h"
#include "ui/subtitles/core/subtitlecue.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QFrame;

namespace veilcast::workspace {
class StudioController;
}

namespace veilcast::subtitles {

class SubtitleLineDelegate;
class SubtitleLineModel;
class SubtitleStyleEditor;
class SubtitleTrackManager;

// The studio's one large subtitle window: shifts, nudges and the two-point drift fix for the
// active lines, the searchable line list with editing, adding and deleting, loading and saving
// files, bleep cues from the lines, and the track and caption-style tabs. Every change of the
// lines goes to the controller as the whole new list.
class SubtitleSyncDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SubtitleSyncDialog(workspace::StudioController &controller, QWidget *parent = nullptr);
    ~SubtitleSyncDialog() override;

    // The native file choosers; tests stand in for them.
    std::function<std::optional<QString>()> chooseOpenFile;
    std::function<std::optional<QString>(const QString &suggestedName)> chooseSaveFile;

    const QString &banner() const { return m_bannerText; }
    const std::optional<std::string> &selectedId() const { return m_selectedId; }
    SubtitleLineModel &lineModel() { return *m_model; }
    QListView &lineList() { return *m_list; }

    // The window's actions, as its buttons run them.
    void snapToPlayhead();
    void nudge(int amountMs);
    void shiftByField();
    void applyDrift();
    void addLineAtPlayhead();
    void deleteLine(const std::string &id);
    void selectLine(const std::optional<std::string> &id);
    void censorFromSubtitles();
    void loadFile();
    void exportFile(bool vtt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSyncTab();
    QFrame *buildDriftPanel();
    void showBanner(const std::string &message);
    // The window's lines changed: keep them, show them and hand them to the controller.
    void commit(SubtitleList lines);
    void linesFromController();
    void refreshTexts();
    void refreshDriftPanel();
    void setAnchor(int which, int index);

    workspace::StudioController &m_controller;
    SubtitleList m_lines;
    std::optional<std::string> m_selectedId;
    RetimeAnchor m_anchors[2];
    QString m_bannerText;
    QTimer m_bannerTimer;

    QLabel *m_badge = nullptr;
    QLabel *m_bannerLabel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_snap = nullptr;
    QPushButton *m_driftToggle = nullptr;
    QLineEdit *m_shiftField = nullptr;
    QFrame *m_driftPanel = nullptr;
    QComboBox *m_anchorChoice[2] = {nullptr, nullptr};
    QLineEdit *m_anchorTarget[2] = {nullptr, nullptr};
    QLineEdit *m_search = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_noMatches = nullptr;
    SubtitleLineModel *m_model = nullptr;
    SubtitleLineDelegate *m_delegate = nullptr;
    SubtitleTrackManager *m_trackManager = nullptr;
    SubtitleStyleEditor *m_styleEditor = nullptr;
};

} // namespace veilcast::subtitles
