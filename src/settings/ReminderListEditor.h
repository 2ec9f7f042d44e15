#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The editing rules of the reminder message list: adding, editing one message at a time
// and deleting, on the stored list. Texts are trimmed of spaces and tabs at both ends;
// line breaks are kept.
class ReminderListEditor final {
public:
    // Leading and trailing space characters (Unicode Zs) and tabs removed.
    static QString trimmed(const QString& text);

    // Appends the trimmed text; false, changing nothing, when it is empty.
    static bool add(QStringList& list, const QString& text);

    std::optional<int> editingIndex() const { return m_editingIndex; }
    QString editingText() const { return m_editingText; }
    void setEditingText(const QString& text) { m_editingText = text; }

    // Starts editing message `index` with its text (dropping an edit of another one).
    void beginEdit(const QStringList& list, int index);
    // Stores the trimmed edit into its message unless it is empty or the message is
    // gone; the edit ends either way. True when the list changed.
    bool saveEdit(QStringList& list);
    void cancelEdit() { m_editingIndex.reset(); }
    // Removes message `index` while at least two remain. The edit of that message ends;
    // an edit of a later message follows it to its new position.
    bool remove(QStringList& list, int index);

private:
    std::optional<int> m_editingIndex;
    QString m_editingText;
};
