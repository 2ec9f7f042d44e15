/*
 * Pure list operations on the reminder messages, plus one pending edit. The caller owns the list
 * and passes it in each time; the editor keeps only which message is being edited and its draft
 * text.
 */
#include "settings/ReminderListEditor.h"

namespace {
bool isTrimmed(QChar c)
{
    // Tabs are not in Unicode category Zs, so they are matched separately; line breaks are in
    // neither and stay.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
} // namespace

QString ReminderListEditor::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool ReminderListEditor::add(QStringList& list, const QString& text)
{
    const QString message = trimmed(text);
    if (message.isEmpty())
        return false;
    list.append(message);
    return true;
}

void ReminderListEditor::beginEdit(const QStringList& list, int index)
{
    if (index < 0 || index >= list.size())
        return;
    m_editingIndex = index;
    m_editingText = list.at(index);
}

bool ReminderListEditor::saveEdit(QStringList& list)
{
    const std::optional<int> index = m_editingIndex;
    m_editingIndex.reset();
    const QString message = trimmed(m_editingText);
    if (!index || message.isEmpty() || *index >= list.size())
        return false;
    list[*index] = message;
    return true;
}

bool ReminderListEditor::remove(QStringList& list, int index)
{
    // A list of one message is never emptied.
    if (list.size() < 2 || index < 0 || index >= list.size())
        return false;
    // E.g. while index 3 is being edited, removing 1 moves the edit to 2, and removing 3 ends it.
    if (m_editingIndex == index)
        m_editingIndex.reset();
    else if (m_editingIndex && *m_editingIndex > index)
        m_editingIndex = *m_editingIndex - 1;
    list.removeAt(index);
    return true;
}
