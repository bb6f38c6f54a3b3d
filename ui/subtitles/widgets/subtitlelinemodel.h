#pragma once

#include "ui/subtitles/core/subtitlecue.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

namespace veilcast::subtitles {

// The synchroniser's line list: the active lines whose text holds the search text (letter case
// ignored), numbered by their place among the shown rows. A list model, so tens of thousands of
// lines cost only the rows in view.
class SubtitleLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, StartRole, EndRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setLines(const SubtitleList &lines);
    // One line's text changed in place (the row and its editor stay).
    void setLineText(const std::string &id, const std::string &text);
    void setSearch(const QString &text);
    void setSelectedId(const std::optional<std::string> &id);

    const SubtitleList &lines() const { return m_lines; }
    const SubtitleCue &lineAt(int row) const { return m_lines[m_shown[static_cast<std::size_t>(row)]]; }
    // The shown row of a line, or -1.
    int rowOf(const std::string &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

Q_SIGNALS:
    // The user typed in a row's text field.
    void textEdited(const std::string &id, const std::string &text);

private:
    void refilter();

    SubtitleList m_lines;
    std::vector<QString> m_folded; // each line's text in lower case, for the search
    QString m_search;
    std::vector<std::size_t> m_shown;
    std::optional<std::string> m_selectedId;
};

} // namespace veilcast::subtitles
