/*
 * Builds the style tab: a large caption preview above a grid of labelled rows, each a set of
 * checkable buttons for one text field of the subtitle style, plus bold and shadow check boxes and
 * a reset button. A click sends a one-field patch to the controller, and the widgets keep no state
 * of their own. refresh pushes the current style into the preview and runs every refresher closure
 * to re-check the controls; it runs at construction and on each settingsChanged. The two free
 * helpers also serve the quick menu's rows.
 */
#include "ui/subtitles/widgets/subtitlestyleeditor.h"

#include "ui/workspace/studiocontroller.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilcast::subtitles {

void lightChoices(const std::vector<std::pair<QAbstractButton *, std::string>> &buttons,
                  const std::string &value)
{
    // Each button is set both ways, so a choice that was lit goes dark when the value moves to
    // another.
    for (const auto &[button, choice] : buttons)
        button->setChecked(choice == value);
}

playback::SubtitleStylePatch stylePatch(std::string playback::SubtitleStyle::*field, const std::string &value)
{
    playback::SubtitleStylePatch patch;
    // Member pointers compare equal only to the same member, so this picks the one patch field to
    // fill; a field outside these five leaves the patch empty.
    if (field == &playback::SubtitleStyle::fontSize)
        patch.fontSize = value;
    else if (field == &playback::SubtitleStyle::fontFamily)
        patch.fontFamily = value;
    else if (field == &playback::SubtitleStyle::textColor)
        patch.textColor = value;
    else if (field == &playback::SubtitleStyle::backgroundColor)
        patch.backgroundColor = value;
    else if (field == &playback::SubtitleStyle::position)
        patch.position = value;
    return patch;
}

namespace {

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #a1a1aa; font-weight: 700; text-transform: uppercase;"
                                        " font-size: 11px; margin-top: 8px;"));
    return label;
}

} // namespace

SubtitleStyleEditor::SubtitleStyleEditor(workspace::StudioController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Live Subtitle Caption Preview"), this));
    m_preview
        = new CaptionPreview(QStringLiteral("\"The quick brown fox jumps over the lazy dog.\""), 150, this);
    column->addWidget(m_preview);

    auto *grid = new QGridLayout;
    // row is bumped after each grid row, so rows stack in insertion order; section titles span
    // both columns.
    int row = 0;
    grid->addWidget(sectionTitle(QStringLiteral("Typography"), this), row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Font Size"), this), row, 0);
    grid->addWidget(choiceRow({{QStringLiteral("Small"), "small", {}},
                               {QStringLiteral("Med"), "medium", {}},
                               {QStringLiteral("Large"), "large", {}},
                               {QStringLiteral("XL"), "xlarge", {}}},
                              &playback::SubtitleStyle::fontSize),
                    row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Font Style"), this), row, 0);
    grid->addWidget(choiceRow({{QStringLiteral("Sans"), "sans", {}},
                               {QStringLiteral("Serif"), "serif", {}},
                               {QStringLiteral("Mono"), "mono", {}}},
                              &playback::SubtitleStyle::fontFamily),
                    row++, 1);
    auto *bold = new QCheckBox(QStringLiteral("Bold Text"), this);
    auto *shadow = new QCheckBox(QStringLiteral("Drop Shadow"), this);
    // The check boxes pass their new checked state straight through as the patch value.
    connect(bold, &QCheckBox::clicked, this,
            [this](bool on) { m_controller.onUpdateSubtitleStyle({.bold = on}); });
    connect(shadow, &QCheckBox::clicked, this,
            [this](bool on) { m_controller.onUpdateSubtitleStyle({.shadow = on}); });
    // The check boxes are re-set from the settings at every refresh, so a style changed elsewhere
    // shows here too.
    m_refreshers.push_back([this, bold, shadow] {
        bold->setChecked(m_controller.settings().subtitleStyle.bold);
        shadow->setChecked(m_controller.settings().subtitleStyle.shadow);
    });
    auto *toggles = new QHBoxLayout;
    toggles->addWidget(bold);
    toggles->addWidget(shadow);
    toggles->addStretch();
    grid->addLayout(toggles, row++, 1);

    grid->addWidget(sectionTitle(QStringLiteral("Colors & Placement"), this), row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Screen Position"), this), row, 0);
    grid->addWidget(choiceRow({{QStringLiteral("Bottom"), "bottom", {}}, {QStringLiteral("Top"), "top", {}}},
                              &playback::SubtitleStyle::position),
                    row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text Color"), this), row, 0);
    grid->addWidget(choiceRow({{QString(), "#ffffff", QStringLiteral("White")},
                               {QString(), "#fef08a", QStringLiteral("Yellow")},
                               {QString(), "#67e8f9", QStringLiteral("Cyan")},
                               {QString(), "#86efac", QStringLiteral("Green")}},
                              &playback::SubtitleStyle::textColor, true),
                    row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background Box"), this), row, 0);
    grid->addWidget(choiceRow({{QStringLiteral("Dark 85%"), "rgba(0, 0, 0, 0.85)", {}},
                               {QStringLiteral("Soft 50%"), "rgba(0, 0, 0, 0.5)", {}},
                               {QStringLiteral("Solid"), "rgba(0, 0, 0, 1)", {}},
                               {QStringLiteral("None"), "transparent", {}}},
                              &playback::SubtitleStyle::backgroundColor),
                    row++, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch();
    auto *reset = new QPushButton(QStringLiteral("Reset to Default Style"), this);
    // Reset goes straight to the controller; the controls follow through the refresh connected to
    // settingsChanged.
    connect(reset, &QPushButton::clicked, &controller, &workspace::StudioController::onResetStyle);
    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch();
    resetRow->addWidget(reset);
    column->addLayout(resetRow);

    // A direct connection: each settings change updates the preview and re-checks every row before
    // the signal returns.
    connect(&controller, &workspace::StudioController::settingsChanged, this, &SubtitleStyleEditor::refresh);
    refresh();
}

QWidget *SubtitleStyleEditor::choiceRow(const std::vector<StyleChoice> &choices,
                                        std::string playback::SubtitleStyle::*field, bool round)
{
    // Each row is its own widget parented to the editor, so it fills a single grid cell.
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<std::pair<QAbstractButton *, std::string>> buttons;
    for (const StyleChoice &choice : choices) {
        auto *button = new QPushButton(choice.text, row);
        button->setCheckable(true);
        button->setToolTip(choice.tooltip);
        button->setAccessibleName(choice.text.isEmpty() ? choice.tooltip : choice.text);
        // Round buttons become swatches whose background is the choice's value; only the
        // text-colour row asks for this.
        if (round)
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; border-radius: 13px; min-width: 26px;"
                               " max-width: 26px; min-height: 26px; max-height: 26px; padding: 0;"
                               " border: 2px solid #3f3f46; } QPushButton:checked { border: 3px solid"
                               " #3b82f6; }")
                    .arg(QString::fromStdString(choice.value)));
        const std::string value = choice.value;
        connect(button, &QPushButton::clicked, this, [this, field, value] {
            m_controller.onUpdateSubtitleStyle(stylePatch(field, value));
            refresh(); // a click on the lit choice must not unlight it
        });
        layout->addWidget(button);
        buttons.emplace_back(button, value);
    }
    layout->addStretch();
    // Refreshers run in the order rows were built; the buttons are captured by value so the list
    // outlives this call.
    m_refreshers.push_back(
        [this, buttons, field] { lightChoices(buttons, m_controller.settings().subtitleStyle.*field); });
    return row;
}

void SubtitleStyleEditor::refresh()
{
    // The preview is updated first, then every row and the check boxes.
    m_preview->setCaptionStyle(m_controller.settings().subtitleStyle);
    for (const auto &refresher : m_refreshers)
        refresher();
}

} // namespace veilcast::subtitles
