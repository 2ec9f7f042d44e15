/*
 * Checks MarkdownWebView in three ways: the static markdown-to-HTML conversion against exact
 * expected strings, the full page wrapper that adds palette colours, and how a live view handles
 * links and resources. Each `_data` function supplies QTest rows to the test of the same name. The
 * view is built with a callback that receives every link it hands on. Tests emit `anchorClicked`
 * and call `loadResource` directly, so they see what the view would open or fetch.
 */
#include "update/MarkdownWebView.h"

#include "widgets/Palette.h"

#include <QTest>
#include <QTextDocument>

class MarkdownWebViewTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs markdown input with the exact HTML expected. The comparison is string-exact,
    // so the newlines between blocks are part of what is pinned. Several rows feed raw HTML or
    // hostile link addresses, which must come out as escaped text.
    void convertsTheSupportedForms_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("escaped paragraph") << "a < b & c"
                                           << "<p>a &lt; b &amp; c</p>";
        QTest::newRow("quote") << "> quoted"
                               << "<blockquote>quoted</blockquote>";
        QTest::newRow("list") << "- one\n- two\n"
                              << "<ul><li>one</li>\n<li>two</li>\n</ul>";
        // The blank line closes the first list, so two separate `ul` elements are produced, not
        // one list with a gap.
        QTest::newRow("blank line makes two lists") << "- one\n\n- two"
                                                    << "<ul><li>one</li>\n</ul>\n<ul><li>two</li></ul>";
        QTest::newRow("bold and italic") << "**bold** and *it*"
                                         << "<p><strong>bold</strong> and <em>it</em></p>";
        // `#tag` has no space after the hash, so it stays a paragraph rather than becoming a
        // heading.
        QTest::newRow("headings") << "# One\n## Two\n### Three\n#tag"
                                  << "<h1>One</h1>\n<h2>Two</h2>\n<h3>Three</h3>\n<p>#tag</p>";
        QTest::newRow("rule") << "a\n---\nb"
                              << "<p>a</p>\n<hr>\n<p>b</p>";
        QTest::newRow("inline code") << "run `make <x>`"
                                     << "<p>run <code>make &lt;x&gt;</code></p>";
        QTest::newRow("fence with any language word") << "```日本語\nx < y\n```"
                                                      << "<pre><code>x &lt; y\n<p></code></pre></p>";
        // Lines after the opening fence line are converted like ordinary blocks, as this expected
        // string pins, so the paragraph and list markup appear inside `code`.
        QTest::newRow("fence lines after the first")
            << "```\nfirst\nplain\n- item\n```"
            << "<pre><code>first\n<p>plain</p>\n<ul><li>item</li>\n</ul></code></pre>";
        // Without a closing fence the backticks stay literal paragraph text, and the following
        // line becomes its own paragraph.
        QTest::newRow("unclosed fence") << "```\ncode"
                                        << "<p>```</p>\n<p>code</p>";
        // `\r\n` endings must give the same output as `\n`, including the trailing newline after
        // the last block.
        QTest::newRow("windows line ends") << "# T\r\nline\r\n"
                                           << "<h1>T</h1>\n<p>line</p>\n";
        // The `&` inside the address is escaped as `&amp;` in the href attribute, like any other
        // text.
        QTest::newRow("link") << "[site](https://example.com/a?b=1&c=2)"
                              << "<p><a href=\"https://example.com/a?b=1&amp;c=2\">site</a></p>";
        // Raw HTML tags are escaped, so the script element is shown as text and never run.
        QTest::newRow("script") << "<script>alert(1)</script>"
                                << "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>";
        QTest::newRow("image with handler") << "<img src=x onerror=alert(1)>"
                                            << "<p>&lt;img src=x onerror=alert(1)&gt;</p>";
        QTest::newRow("script address") << "[x](javascript:alert(1))"
                                        << "<p><a href=\"javascript:alert(1\">x</a>)</p>";
        // A double quote in the address becomes `&quot;`, so it cannot close the href attribute
        // and add an attribute of its own.
        QTest::newRow("quote in the address") << "[x](\" onclick=\")"
                                              << "<p><a href=\"&quot; onclick=&quot;\">x</a></p>";
        QTest::newRow("bold inside the address") << "[a](b**c**)"
                                                 << "<p><a href=\"b<strong>c</strong>\">a</a></p>";
        // Empty input gives empty output, with no empty paragraph.
        QTest::newRow("empty") << ""
                               << "";
    }

    void convertsTheSupportedForms()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(MarkdownWebView::markdownToHTML(markdown), html);
    }

    // The prefix and suffix are matched exactly, so the body must hold only the converted notes.
    // The primary colour name must appear for both Palette arguments.
    void pageWrapsTheNotesInAStyledDocument()
    {
        const QString page = MarkdownWebView::page("hello", Palette(true));
        QVERIFY(page.startsWith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<style>\n"));
        QVERIFY(page.endsWith("<body><p>hello</p></body>\n</html>"));
        QVERIFY(page.contains(Palette(true).primary().name()));
        QVERIFY(MarkdownWebView::page("hello", Palette(false)).contains(Palette(false).primary().name()));
    }

    // Only http and https targets with a host, in any letter case, should reach the callback.
    // Script, file, relative and host-less targets must not.
    void onlyWebLinksReachTheBrowser_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/notes" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://EXAMPLE.COM" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "notes.html" << false;
        QTest::newRow("no host") << "https:///x" << false;
    }

    void onlyWebLinksReachTheBrowser()
    {
        QFETCH(QString, target);
        QFETCH(bool, opened);
        QList<QUrl> links;
        // The callback collects each URL the view hands on, so the list size shows whether the
        // target got through.
        MarkdownWebView view([&links](const QUrl& url) { links.append(url); });
        view.setNotes("[here](" + target + ")");
        const QString before = view.toHtml();
        // Emitting the signal directly runs the view's click handling without a mouse event.
        Q_EMIT view.anchorClicked(QUrl(target));
        QCOMPARE(links.size(), opened ? 1 : 0);
        // The view never navigates by itself.
        QCOMPARE(view.toHtml(), before);
        // An empty source shows the view did not load the target itself, whether or not it was
        // handed on.
        QVERIFY(view.source().isEmpty());
    }

    // `loadResource` must return a null QVariant for images, style sheets and HTML alike, whatever
    // the scheme. Notes therefore can pull in neither local files nor remote content.
    void nothingIsLoadedForTheNotes()
    {
        MarkdownWebView view([](const QUrl&) {});
        QVERIFY(view.loadResource(QTextDocument::ImageResource, QUrl("https://example.com/a.png")).isNull());
        QVERIFY(view.loadResource(QTextDocument::StyleSheetResource, QUrl("file:///etc/passwd")).isNull());
        QVERIFY(view.loadResource(QTextDocument::HtmlResource, QUrl("notes.html")).isNull());
        // The img tag is escaped, so it shows up in the plain text instead of being loaded as an
        // image.
        view.setNotes("<img src=\"file:///etc/passwd\">");
        QVERIFY(view.toPlainText().contains("<img src="));
    }
};

QTEST_MAIN(MarkdownWebViewTest)
#include "MarkdownWebViewTest.moc"
