/*
 * Keeps a copy of the lines, a case-folded copy of each line's text, and m_shown, the positions in
 * m_lines of the rows that pass the search, in order, so row r of the list is m_lines[m_shown[r]].
 * setLines and setSearch rebuild m_shown inside a model reset, while setLineText and setSelectedId
 * only signal the rows they touch. Edits made in a row's editor come back through setData, which
 * stores the text and emits textEdited with the line's id.
 */
#include "ui/subtitles/widgets/subtitlelinemodel.h"

#include "ui/subtitles/core/timecode.h"

namespace veilcast::subtitles {

void SubtitleLineModel::setLines(const SubtitleList &lines)
{
    // m_folded must stay parallel to m_lines, index for index, because the filter and setLineText
    // both index them by the same position.
    beginResetModel();
    m_lines = lines;
    m_folded.clear();
    m_folded.reserve(m_lines.size());
    for (const SubtitleCue &line : m_lines)
        m_folded.push_back(QString::fromStdString(line.text).toCaseFolded());
    m_shown.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_search.isEmpty() || m_folded[i].contains(m_search))
            m_shown.push_back(i);
    endResetModel();
}

void SubtitleLineModel::setLineText(const std::string &id, const std::string &text)
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].id != id)
            continue;
        m_lines[i].text = text;
        // Refolding keeps the search in step with the new text; the row stays shown even if it no
        // longer matches, since m_shown is not recomputed here.
        m_folded[i] = QString::fromStdString(text).toCaseFolded();
        if (const int row = rowOf(id); row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

void SubtitleLineModel::setSearch(const QString &text)
{
    const QString folded = text.toCaseFolded();
    if (folded == m_search)
        return;
    beginResetModel();
    // Typing one more character only narrows the rows already shown.
    const bool narrows = !m_search.isEmpty() && folded.startsWith(m_search);
    m_search = folded;
    // Example: the search goes from "he" to "hel"; every text holding "hel" also holds "he", so
    // only the rows already shown are checked. Deleting back to "he", or typing a new word, takes
    // the full pass below.
    if (narrows) {
        std::erase_if(m_shown, [this](std::size_t i) { return !m_folded[i].contains(m_search); });
    } else {
        m_shown.clear();
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_search.isEmpty() || m_folded[i].contains(m_search))
                m_shown.push_back(i);
    }
    endResetModel();
}

void SubtitleLineModel::setSelectedId(const std::optional<std::string> &id)
{
    // The old row must be found before m_selectedId changes, and both are looked up among the
    // shown rows, so a line hidden by the search gets no signal.
    const int before = m_selectedId ? rowOf(*m_selectedId) : -1;
    m_selectedId = id;
    const int after = id ? rowOf(*id) : -1;
    for (int row : {before, after})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
}

int SubtitleLineModel::rowOf(const std::string &id) const
{
    // Linear in the shown rows; returns -1 both for a line the search hides and for an unknown id.
    for (std::size_t row = 0; row < m_shown.size(); ++row)
        if (m_lines[m_shown[row]].id == id)
            return static_cast<int>(row);
    return -1;
}

int SubtitleLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant SubtitleLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SubtitleCue &line = lineAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(line.text);
    case Qt::AccessibleTextRole:
        return QStringLiteral("Line %1, %2 to %3: %4")
            .arg(index.row() + 1)
            .arg(QString::fromStdString(formatSrtTime(line.startMs)),
                 QString::fromStdString(formatSrtTime(line.endMs)), QString::fromStdString(line.text));
    case IdRole:
        return QString::fromStdString(line.id);
    case StartRole:
        return line.startMs;
    case EndRole:
        return line.endMs;
    case SelectedRole:
        // Compares the optional with the id, giving false when nothing is selected.
        return m_selectedId == line.id;
    default:
        return {};
    }
}

Qt::ItemFlags SubtitleLineModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

bool SubtitleLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const std::string id = lineAt(index.row()).id;
    const std::string text = value.toString().toStdString();
    // An unchanged text reports success without touching the lines or emitting textEdited, so
    // closing an untouched editor sends nothing on.
    if (lineAt(index.row()).text == text)
        return true;
    setLineText(id, text);
    Q_EMIT textEdited(id, text);
    return true;
}

} // namespace veilcast::subtitles
