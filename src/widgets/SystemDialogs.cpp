#include "widgets/SystemDialogs.h"

#include "model/L.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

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

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFileDialog* fileDialog(QWidget* parent, const Dialogs::FileQuery& query)
{
    auto* dialog = new QFileDialog(parent, query.title, query.directory);
    dialog->setNameFilters(query.nameFilters);
    dialog->setDefaultSuffix(query.defaultSuffix);
    if (!query.fileName.isEmpty())
        dialog->selectFile(query.fileName);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog;
}
} // namespace

Dialogs::AlertAnswer SystemDialogs::alert(QWidget* parent, const Alert& alert)
{
    QDialog dialog(parent);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral(" "));

    auto* icon = new QLabel(&dialog);
    const int side = 48;
    icon->setPixmap(dialog.style()->standardIcon(iconFor(alert.style)).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    QLabel* message = plainLabel(alert.message, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    texts->addWidget(message);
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
    int chosen = -1;
    for (int index = titles.size() - 1; index >= 0; --index) {
        QPushButton* button = buttons->addButton(titles[index], QDialogButtonBox::ActionRole);
        button->setAutoDefault(false);
        button->setDefault(index == 0);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &chosen, index] {
            chosen = index;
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
    answer.button = chosen;
    answer.checked = checkbox && checkbox->isChecked();
    if (password) {
        answer.password = password->text();
        // The field's own copy of the secret goes with the dialog; clear it first.
        password->clear();
    }
    return answer;
}

QString SystemDialogs::openFile(QWidget* parent, const FileQuery& query)
{
    QFileDialog* dialog = fileDialog(parent, query);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString path =
        accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}

QString SystemDialogs::saveFile(QWidget* parent, const FileQuery& query)
{
    QFileDialog* dialog = fileDialog(parent, query);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString path =
        accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}
