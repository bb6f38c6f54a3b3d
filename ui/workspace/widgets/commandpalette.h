#pragma once

#include "ui/workspace/core/commandpalette.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace veilcast::workspace {

// The command palette (Ctrl+K): a search field over the commands and the Project's cues. It pops
// up over the window, so a click outside it closes it; the query field has the keys.
class CommandPalette : public QDialog
{
    Q_OBJECT

public:
    explicit CommandPalette(QWidget *parent);

    // Every row; the shown ones follow the query.
    void setRows(std::vector<PaletteCommand> rows);
    // Runs a row; the palette closes after it.
    std::function<void(const PaletteCommand &)> onRun;

    QString query() const;
    void setQuery(const QString &text);
    int selectedIndex() const { return m_selected; }
    const std::vector<PaletteCommand> &shownRows() const { return m_shown; }
    QLineEdit *queryField() const { return m_query; }
    QListWidget *list() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refilter();
    void select(int index);
    void runSelected();
    void runRow(int index);

    std::vector<PaletteCommand> m_rows;
    std::vector<PaletteCommand> m_shown;
    int m_selected = 0;
    QLineEdit *m_query = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace veilcast::workspace
