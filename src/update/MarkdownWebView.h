#pragma once

#include <QTextBrowser>
#include <QUrl>

#include <functional>

class Palette;

// Release notes: a small subset of Markdown turned into HTML by sixteen replacements in a
// fixed order (escaping first, paragraphs last) and shown in a text browser that runs no
// scripts, loads nothing and never follows a link itself. A click on an http or https link
// goes to `openLink` (the desktop's browser); every other link is ignored.
class MarkdownWebView final : public QTextBrowser {
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl&)>;

    explicit MarkdownWebView(LinkOpener openLink, QWidget* parent = nullptr);

    // Builds and shows the page; the same text again changes nothing.
    void setNotes(const QString& markdown);
    // Builds the page again in the colours of the present look.
    void restyle();
    const QString& notes() const { return m_notes; }

    static QString markdownToHTML(const QString& markdown);
    // The whole page: style from the palette, the converted notes, the closing tags.
    static QString page(const QString& markdown, const Palette& palette);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void linkClicked(const QUrl& url);

    LinkOpener m_openLink;
    QString m_notes;
    bool m_shown = false;
};
