#pragma once

// The toolkit's own texts (file dialogs, standard buttons, network errors) in the
// interface language, switched whenever that changes.
class ToolkitTranslations final {
public:
    ToolkitTranslations() = delete;

    // Loads the toolkit's translation for the resolved interface language (none for
    // English; where none is installed the toolkit's English stays, silently), then tells
    // every open window that the language changed.
    static void apply();
};
