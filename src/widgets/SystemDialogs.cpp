#include "widgets/SystemDialogs.h"

#include "model/L.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
QStyle::StandardPixmap iconFor(Dialogs::Style style)
{
    switch (style) {
    case Dialogs::Style::warning:
        return QStyle::SP_MessageBoxWarning;
    case Dialogs::Style::critical:
        return QStyle::SP_MessageBoxCritical;
    case Dialogs::Style::information:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Alerts wrap their texts at about a reading line's width; a shorter text keeps its own.
constexpr int kReadableTextWidth = 360;

QLabel* plainLabel(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    int longestLine = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        longestLine = std::max(longestLine, label->fontMetrics().horizontalAdvance(line));
    label->setMinimumWidth(std::min(longestLine + 1, kReadableTextWidth));
    return label;
}

QString runFileDialog(QWidget* parent, const Dialogs::FileQuery& query, QFileDialog::AcceptMode mode)
{
    // Watched, as an alert is: a window closing under its picker takes the picker along.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, query.title, query.directory);
    dialog->setNameFilters(query.nameFilters);
    dialog->setDefaultSuffix(query.defaultSuffix);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!query.fileName.isEmpty())
        dialog->selectFile(query.fileName);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    const QString path =
        accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}
} // namespace

Dialogs::AlertAnswer SystemDialogs::alert(QWidget* parent, const Alert& alert)
{
    // On the heap and watched: the asking window may close while the alert runs, and
    // takes the alert with it; the answer is then "closed without a choice".
    QPointer<QDialog> guard = new QDialog(parent);
    QDialog& dialog = *guard;
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral(" "));

    auto* icon = new QLabel(&dialog);
    const int side = 48;
    icon->setPixmap(dialog.style()->standardIcon(iconFor(alert.style)).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(plainLabel(alert.message, &dialog, true));
    if (!alert.informativeText.isEmpty())
        texts->addWidget(plainLabel(alert.informativeText, &dialog));

    QLineEdit* password = nullptr;
    if (alert.askPassword) {
        password = new QLineEdit(&dialog);
        password->setEchoMode(QLineEdit::Password);
        password->setPlaceholderText(alert.passwordPlaceholder);
        password->setMinimumWidth(260);
        texts->addWidget(password);
    }
    QCheckBox* checkbox = nullptr;
    if (!alert.checkboxTitle.isEmpty()) {
        checkbox = new QCheckBox(alert.checkboxTitle, &dialog);
        checkbox->setChecked(alert.checkboxChecked);
        texts->addWidget(checkbox);
    }

    auto* buttons = new QDialogButtonBox(&dialog);
    const QStringList titles = alert.buttons.isEmpty()
                                   ? QStringList{L::pick(QStringLiteral("好"), QStringLiteral("OK"))}
                                   : alert.buttons;
    auto chosen = std::make_shared<int>(-1);
    for (int index = titles.size() - 1; index >= 0; --index) {
        QPushButton* button = buttons->addButton(titles[index], QDialogButtonBox::ActionRole);
        button->setAutoDefault(false);
        button->setDefault(index == 0);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, chosen, index] {
            *chosen = index;
            dialog.accept();
        });
    }
    texts->addWidget(buttons);

    auto* row = new QHBoxLayout(&dialog);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    if (password)
        password->setFocus();

    dialog.exec();
    AlertAnswer answer;
    if (!guard)
        return answer;
    answer.button = *chosen;
    answer.checked = checkbox && checkbox->isChecked();
    if (password) {
        answer.password = password->text();
        // The field's own copy of the secret goes with the dialog; clear it first.
        password->clear();
    }
    delete guard;
    return answer;
}

QString SystemDialogs::openFile(QWidget* parent, const FileQuery& query)
{
    return runFileDialog(parent, query, QFileDialog::AcceptOpen);
}

QString SystemDialogs::saveFile(QWidget* parent, const FileQuery& query)
{
    return runFileDialog(parent, query, QFileDialog::AcceptSave);
}
