#pragma once

#include "widgets/Dialogs.h"

// The desktop's own alerts and file pickers, modal to the asking window.
class SystemDialogs final : public Dialogs {
public:
    AlertAnswer alert(QWidget* parent, const Alert& alert) override;
    AlertAsk* ask(QWidget* parent, const Alert& alert) override;
    QString openFile(QWidget* parent, const FileQuery& query) override;
    QString saveFile(QWidget* parent, const FileQuery& query) override;
};
