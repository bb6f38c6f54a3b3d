#pragma once

#include "ui/model/cue.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;
class QWidget;

namespace veilcast::playback {

class TimeField;

// The side panel that edits every field of the selected cue. Each edit goes out at once as the
// whole changed cue; the fields then show what the owner stored, except that a field being typed
// in keeps its text while that text still reads as the stored value.
class CueInspector : public QFrame
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const model::Cue &)> onUpdateCue;
        std::function<void(const std::string &)> onDeleteCue; // the cue's id
        std::function<void(const model::Cue &)> onDuplicateCue;
        std::function<void()> onClose; // clears the selection
        // The assistants, by the cue's id; their menu entries are left out while unset. "Track
        // motion" shows for video cues, "Widen to shot" for skip cues.
        std::function<void(const std::string &)> onTrackMotion;
        std::function<void(const std::string &)> onWidenToShot;
    };

    static constexpr int kPanelWidth = 300;

    explicit CueInspector(QWidget *parent = nullptr);
    ~CueInspector() override;

    void setCallbacks(Callbacks callbacks);
    // The cue to edit: the panel shows itself with one and hides itself without.
    void setCue(std::optional<model::Cue> cue);
    const std::optional<model::Cue> &cue() const { return m_cue; }

    // The controls, for tests and for the owner's keyboard focus.
    QLabel *title() const { return m_title; }
    QToolButton *moreActionsButton() const { return m_more; }
    QToolButton *closeButton() const { return m_close; }
    QWidget *moreActionsMenu() const { return m_menu; }
    bool moreActionsOpen() const;
    QPushButton *duplicateEntry() const { return m_duplicate; }
    QPushButton *trackMotionEntry() const { return m_trackMotion; }
    QPushButton *widenToShotEntry() const { return m_widenToShot; }
    QPushButton *enableEntry() const { return m_enable; }
    QPushButton *deleteEntry() const { return m_deleteEntry; }
    QComboBox *actionChoice() const { return m_action; }
    QComboBox *categoryChoice() const { return m_category; }
    QPushButton *severityButton(int index) const { return m_severity.at(static_cast<size_t>(index)); }
    QAbstractSpinBox *startField() const;
    QAbstractSpinBox *endField() const;
    QLineEdit *startEditor() const;
    QLineEdit *endEditor() const;
    QLineEdit *labelField() const { return m_label; }
    QPlainTextEdit *reasonField() const { return m_reason; }
    QWidget *blurSection() const { return m_blurSection; }
    QSlider *blurSlider() const { return m_blurSlider; }
    QLabel *blurValue() const { return m_blurValue; }
    QWidget *pixelSection() const { return m_pixelSection; }
    QSlider *pixelSlider() const { return m_pixelSlider; }
    QLabel *pixelValue() const { return m_pixelValue; }
    QWidget *boxSection() const { return m_boxSection; }
    QLabel *boxValue(int index) const { return m_boxValues.at(static_cast<size_t>(index)); } // X, Y, W, H
    QPushButton *deleteButton() const { return m_delete; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QWidget *body);
    void buildMenu();
    void buildFields(QWidget *body);
    // Shows the stored cue in every field.
    void refresh();
    // Sends a changed cue, then shows what is stored (the owner may have refused or adjusted it).
    void send(const model::Cue &changed);
    void setMenuOpen(bool open);
    void placeMenu();

    Callbacks m_callbacks;
    std::optional<model::Cue> m_cue;
    bool m_refreshing = false;                // fields are being set from the cue: their signals are no edits
    std::optional<std::string> m_actionsType; // the type whose actions the choice lists

    QLabel *m_icon = nullptr; // children
    QLabel *m_title = nullptr;
    QToolButton *m_more = nullptr;
    QToolButton *m_close = nullptr;
    QFrame *m_menu = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_trackMotion = nullptr;
    QPushButton *m_widenToShot = nullptr;
    QPushButton *m_enable = nullptr;
    QPushButton *m_deleteEntry = nullptr;
    QComboBox *m_action = nullptr;
    QComboBox *m_category = nullptr;
    std::array<QPushButton *, 4> m_severity{};
    TimeField *m_start = nullptr;
    TimeField *m_end = nullptr;
    QLineEdit *m_label = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_blurSection = nullptr;
    QSlider *m_blurSlider = nullptr;
    QLabel *m_blurValue = nullptr;
    QWidget *m_pixelSection = nullptr;
    QSlider *m_pixelSlider = nullptr;
    QLabel *m_pixelValue = nullptr;
    QWidget *m_boxSection = nullptr;
    std::array<QLabel *, 4> m_boxValues{};
    QPushButton *m_delete = nullptr;
};

} // namespace veilcast::playback
