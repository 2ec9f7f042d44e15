/*
 * Shows alerts and file pickers as Qt dialogs, modal to the asking window or, when there is no
 * parent, to the whole application. AlertWindow builds one alert's widgets and reads its answer.
 * alert() runs that window with exec and then deletes it, while ask() opens it without waiting and
 * hands the answer to an AlertAsk when the dialog finishes. Because the parent may be destroyed
 * while a nested event loop runs, dialogs are held through QPointer and checked before their
 * answer is read. File pickers follow the same pattern through runFileDialog and return an empty
 * path on cancel or when the dialog is lost.
 */
#include "widgets/SystemDialogs.h"

#include "model/L.h"
#include "widgets/AlertAsk.h"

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
    // Information, and any value this switch does not list, falls through to the information icon.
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

// Sets a plain text that wraps at a reading line's width and keeps a shorter one whole.
void setReadableText(QLabel* label, const QString& text)
{
    label->setText(text);
    int longestLine = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        longestLine = std::max(longestLine, label->fontMetrics().horizontalAdvance(line));
    // For example, a longest line of 200 pixels asks for at least 201, so it never wraps. A line
    // of 500 pixels is capped at 360, so word wrap breaks it there.
    label->setMinimumWidth(std::min(longestLine + 1, kReadableTextWidth));
}

QLabel* plainLabel(QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setWordWrap(true);
    // Plain text with mouse selection lets the user copy a message, and nothing in it is read as
    // markup.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QStringList buttonTitles(const Dialogs::Alert& alert)
{
    // An alert with no button titles still gets one button, "OK" in the chosen language. setTexts
    // uses the same fallback, so the button count and the titles stay in step.
    return alert.buttons.isEmpty() ? QStringList{L::pick(QStringLiteral("好"), QStringLiteral("OK"))}
                                   : alert.buttons;
}

// One alert window, waited for or not. On the heap and watched by whoever holds it: the
// asking window may close while the alert is open and take the alert with it.
struct AlertWindow {
    QPointer<QDialog> dialog;
    QLabel* message = nullptr;
    QLabel* informative = nullptr;
    QList<QPushButton*> buttons;
    QCheckBox* checkbox = nullptr;
    QLineEdit* password = nullptr;
    // This counter is shared with each button's lambda. It stays at -1 when the dialog closes
    // without a button click.
    std::shared_ptr<int> chosen = std::make_shared<int>(-1);

    AlertWindow(QWidget* parent, const Dialogs::Alert& alert)
    {
        dialog = new QDialog(parent);
        // With a parent, only that window is blocked; with none, every window is.
        dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->setWindowTitle(QStringLiteral(" "));

        auto* icon = new QLabel(dialog);
        const int side = 48;
        icon->setPixmap(dialog->style()->standardIcon(iconFor(alert.style)).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        message = plainLabel(dialog, true);
        texts->addWidget(message);
        informative = plainLabel(dialog);
        texts->addWidget(informative);

        if (alert.askPassword) {
            password = new QLineEdit(dialog);
            password->setEchoMode(QLineEdit::Password);
            password->setMinimumWidth(260);
            texts->addWidget(password);
        }
        if (!alert.checkboxTitle.isEmpty()) {
            checkbox = new QCheckBox(dialog);
            checkbox->setChecked(alert.checkboxChecked);
            texts->addWidget(checkbox);
        }

        auto* box = new QDialogButtonBox(dialog);
        const qsizetype count = buttonTitles(alert).size();
        // Buttons go into the box from the last title to the first, and prepending keeps `buttons`
        // in title order. So buttons.at(i) shows title i and reports i when clicked, and the first
        // title is the default button.
        for (qsizetype index = count - 1; index >= 0; --index) {
            // setTexts replaces this placeholder title at the end of the constructor.
            QPushButton* button = box->addButton(QStringLiteral("-"), QDialogButtonBox::ActionRole);
            // With auto-default off, focusing another button does not move the default away from
            // the first.
            button->setAutoDefault(false);
            button->setDefault(index == 0);
            QObject::connect(button, &QPushButton::clicked, dialog,
                             [dialog = dialog.data(), chosen = chosen, index] {
                                 *chosen = int(index);
                                 dialog->accept();
                             });
            buttons.prepend(button);
        }
        texts->addWidget(box);

        auto* row = new QHBoxLayout(dialog);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        setTexts(alert);
        if (password)
            password->setFocus();
    }

    // The texts of `alert`; its shape (buttons, fields) stays as built.
    void setTexts(const Dialogs::Alert& alert)
    {
        setReadableText(message, alert.message);
        setReadableText(informative, alert.informativeText);
        // An empty informative text hides its label, so it leaves no gap under the message.
        informative->setVisible(!alert.informativeText.isEmpty());
        if (password)
            password->setPlaceholderText(alert.passwordPlaceholder);
        if (checkbox)
            checkbox->setText(alert.checkboxTitle);
        const QStringList titles = buttonTitles(alert);
        // Titles are applied only to the buttons that exist; a changed alert with more titles adds
        // no buttons.
        for (qsizetype index = 0; index < buttons.size() && index < titles.size(); ++index)
            buttons.at(index)->setText(titles.at(index));
    }

    Dialogs::AlertAnswer answer() const
    {
        Dialogs::AlertAnswer result;
        result.button = *chosen;
        // Without a checkbox, the answer is always unchecked.
        result.checked = checkbox && checkbox->isChecked();
        if (password) {
            result.password = password->text();
            // The field's own copy of the secret goes with the dialog; clear it first.
            password->clear();
        }
        return result;
    }
};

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
    // exec runs a nested event loop in which the parent, and the picker with it, can be destroyed.
    // The QPointer then reads null and the result is an empty path.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    // A cancelled picker, or one with no selection, gives an empty path; otherwise the result is
    // the first selected file.
    const QString path =
        accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}
} // namespace

Dialogs::AlertAnswer SystemDialogs::alert(QWidget* parent, const Alert& alert)
{
    AlertWindow window(parent, alert);
    // This is the same nested loop: if the dialog dies with its parent, the caller gets a
    // default-constructed answer.
    window.dialog->exec();
    if (!window.dialog)
        return {};
    const AlertAnswer answer = window.answer();
    // The answer is read before deletion, because answer() reads the checkbox and the password
    // field.
    delete window.dialog;
    return answer;
}

AlertAsk* SystemDialogs::ask(QWidget* parent, const Alert& alert)
{
    auto* ask = new AlertAsk(alert, parent);
    // Held by shared_ptr and captured by the lambdas below, the AlertWindow lives as long as those
    // connections do. The connections end when the dialog is deleted on close.
    auto window = std::make_shared<AlertWindow>(parent, alert);
    QDialog* dialog = window->dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(ask, &AlertAsk::alertChanged, dialog, [window, ask] { window->setTexts(ask->alert()); });
    // Withdrawing rejects the dialog, which closes it; WA_DeleteOnClose then deletes it.
    QObject::connect(ask, &AlertAsk::withdrawn, dialog, &QDialog::reject);
    // A withdrawn ask has finished already and takes no answer.
    QObject::connect(dialog, &QDialog::finished, ask, [window, ask] { ask->answer(window->answer()); });
    // open() shows the dialog and returns at once, so ask() hands back the AlertAsk before any
    // answer exists.
    dialog->open();
    return ask;
}

QString SystemDialogs::openFile(QWidget* parent, const FileQuery& query)
{
    return runFileDialog(parent, query, QFileDialog::AcceptOpen);
}

QString SystemDialogs::saveFile(QWidget* parent, const FileQuery& query)
{
    return runFileDialog(parent, query, QFileDialog::AcceptSave);
}
