/*
 * Turns release notes written in a small subset of Markdown into an HTML page and shows it in a
 * QTextBrowser that fetches no resources and passes clicked links to a callback. setNotes stores
 * the text and renders it once for each new text, and restyle renders the stored text again with
 * the current Palette. page puts a style sheet with colours taken from the palette in front of the
 * converted body. markdownToHTML escapes the text, then runs a fixed sequence of
 * regular-expression replacements, each working on the output of the one before. The helpers in
 * the anonymous namespace rebuild text match by match and expand $n groups.
 */
#include "update/MarkdownWebView.h"

#include "widgets/Palette.h"

#include <QRegularExpression>

#include <functional>

namespace {
using Build = std::function<QString(const QRegularExpressionMatch&)>;

// Every expression in markdownToHTML is built here, so all of them share the Unicode option.
QRegularExpression pattern(const QString& text)
{
    // \w and friends follow Unicode, so a fence's language word may be any script's.
    return QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption);
}

// Rebuilds the text in one pass: the stretch between the previous match's end and this match's
// start is copied unchanged, then the callback's output replaces the match. Example: "a*b*c" with
// \*(.+?)\* copies "a", appends the text built for "*b*", then the tail "c". The callback sees the
// whole match, so it can change a captured group before inserting it.
QString replaceEach(const QString& text, const QRegularExpression& expression, const Build& build)
{
    QString result;
    // Only a capacity hint, a quarter above the input because added tags usually make the output
    // longer.
    result.reserve(text.size() + text.size() / 4);
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += build(match);
        copied = match.capturedEnd();
    }
    // The text after the last match, or all of it when nothing matched.
    result += QStringView(text).mid(copied);
    return result;
}

// "$" and a digit stand for that group of the match; everything else is copied.
QString expand(const QString& replacement, const QRegularExpressionMatch& match)
{
    // Only one ASCII digit may follow $, so groups 0 to 9 can be reached. With group 1 "Title",
    // "<h3>$1</h3>" gives "<h3>Title</h3>". A $ at the end or before any other character is copied
    // as it is.
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // The below-128 test keeps digits of other scripts, which isDigit also accepts, from being
        // read as group numbers.
        if (c == QLatin1Char('$') && i + 1 < replacement.size() && replacement[i + 1].isDigit() &&
            replacement[i + 1].unicode() < 128) {
            result += match.captured(replacement[i + 1].digitValue());
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString replaceTemplate(const QString& text, const QRegularExpression& expression, const QString& replacement)
{
    return replaceEach(text, expression, [&replacement](const QRegularExpressionMatch& match) {
        return expand(replacement, match);
    });
}

QString css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// Mixes each channel linearly: amount 1 gives top and 0 gives bottom, so 0.65 of white over black
// is about 0.65 in every channel. Alpha is not mixed, so the result is opaque.
QColor blend(const QColor& top, const QColor& bottom, double amount)
{
    return QColor::fromRgbF(static_cast<float>(top.redF() * amount + bottom.redF() * (1 - amount)),
                            static_cast<float>(top.greenF() * amount + bottom.greenF() * (1 - amount)),
                            static_cast<float>(top.blueF() * amount + bottom.blueF() * (1 - amount)));
}
} // namespace

MarkdownWebView::MarkdownWebView(LinkOpener openLink, QWidget* parent)
    : QTextBrowser(parent), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("releaseNotes"));
    // The browser never follows a link itself. anchorClicked still fires and goes to linkClicked,
    // which decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // The dialog's own background shows through.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &MarkdownWebView::linkClicked);
}

void MarkdownWebView::setNotes(const QString& markdown)
{
    // m_shown makes the first call always render, even when its text equals the initial m_notes.
    // After that, the same text again skips a rebuild.
    if (m_shown && markdown == m_notes)
        return;
    m_notes = markdown;
    m_shown = true;
    setHtml(page(markdown, Palette::current()));
}

void MarkdownWebView::restyle()
{
    // Before the first setNotes there is nothing to render again, so a change of look then does
    // nothing.
    if (m_shown)
        setHtml(page(m_notes, Palette::current()));
}

// Both arguments are ignored, and every type and URL gets the same empty answer.
QVariant MarkdownWebView::loadResource(int, const QUrl&)
{
    // Notes come from the network: no image, style sheet or page of theirs is ever fetched.
    return {};
}

void MarkdownWebView::linkClicked(const QUrl& url)
{
    // The scheme is compared in lower case, so "HTTPS" counts as https. Other schemes, relative
    // links, http without a host, and every link when no opener was given are dropped silently.
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty() &&
        m_openLink)
        m_openLink(url);
}

QString MarkdownWebView::markdownToHTML(const QString& markdown)
{
    // & must be escaped before < and >, or the & of a new &lt; would be escaped again into
    // &amp;lt;.
    QString html = markdown;
    // Reducing CRLF to LF lets the (?m) $ anchors and the \n in the fence pattern work on Windows
    // line endings too.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    html.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    html.replace(QLatin1Char('>'), QStringLiteral("&gt;"));

    struct Step {
        QRegularExpression expression;
        QString replacement;
    };
    // Escaping has already run, so a quote line begins with &gt; and not >. Fenced blocks come
    // before inline code so their backticks are not read as `code`, and ** comes before * so a
    // bold pair is not taken as two emphasis spans.
    static const Step blocks[] = {
        {pattern(QStringLiteral("(?m)^&gt; (.*)$")), QStringLiteral("<blockquote>$1</blockquote>")},
        {pattern(QStringLiteral("(?s)```\\w*\\n(.*?)```")), QStringLiteral("<pre><code>$1</code></pre>")},
        {pattern(QStringLiteral("`([^`]+)`")), QStringLiteral("<code>$1</code>")},
        {pattern(QStringLiteral("(?m)^### (.+)$")), QStringLiteral("<h3>$1</h3>")},
        {pattern(QStringLiteral("(?m)^## (.+)$")), QStringLiteral("<h2>$1</h2>")},
        {pattern(QStringLiteral("(?m)^# (.+)$")), QStringLiteral("<h1>$1</h1>")},
        {pattern(QStringLiteral("\\*\\*(.+?)\\*\\*")), QStringLiteral("<strong>$1</strong>")},
        {pattern(QStringLiteral("\\*(.+?)\\*")), QStringLiteral("<em>$1</em>")},
    };
    // Each step works on the whole output of the previous one.
    for (const Step& step : blocks)
        html = replaceTemplate(html, step.expression, step.replacement);

    // [text](target): the label may not contain ] and the target may not contain ), so a target
    // stops at its first ). This runs after the inline steps, so a label may already carry
    // <strong> or <code>.
    static const QRegularExpression link = pattern(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"));
    html = replaceEach(html, link, [](const QRegularExpressionMatch& match) {
        QString target = match.captured(2);
        // A quote in the address cannot end the attribute early.
        target.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        return QStringLiteral("<a href=\"") + target + QStringLiteral("\">") + match.captured(1) +
               QStringLiteral("</a>");
    });

    // The line-level steps run last so they see the tags made above. $0 is the whole match, so a
    // run of consecutive <li> lines goes into one <ul>. The final step wraps every other non-empty
    // line in <p> unless it opens with a tag, or a closing tag, whose first letter is h, u, p, b,
    // o, l or t. A line that begins with <strong> or <code> still gets <p>.
    static const Step lines[] = {
        {pattern(QStringLiteral("(?m)^---+$")), QStringLiteral("<hr>")},
        {pattern(QStringLiteral("(?m)^- (.+)$")), QStringLiteral("<li>$1</li>")},
        {pattern(QStringLiteral("(<li>.*</li>\\n?)+")), QStringLiteral("<ul>$0</ul>")},
        {pattern(QStringLiteral("(?m)^(?!<[hupbolt]|</?[hupbolt])(.+)$")), QStringLiteral("<p>$1</p>")},
    };
    for (const Step& step : lines)
        html = replaceTemplate(html, step.expression, step.replacement);
    return html;
}

QString MarkdownWebView::page(const QString& markdown, const Palette& palette)
{
    const QColor text = palette.primary();
    // This view's own background is transparent. This colour is only the base that the code, pre
    // and quote tints are blended toward.
    const QColor background = palette.isDark() ? QColor(0x1e, 0x1e, 0x20) : QColor(0xf6, 0xf6, 0xf6);
    const QColor code = blend(text, background, palette.isDark() ? 0.10 : 0.07);
    const QColor pre = blend(text, background, palette.isDark() ? 0.06 : 0.04);
    // At 0.65 toward the text colour, quotes read as a dimmer shade of the text.
    const QColor quote = blend(text, background, 0.65);
    const QColor link = palette.isDark() ? QColor(0x6c, 0x8a, 0xff) : palette.color(NamedColor::blue);
    // %1 to %5 are filled by one arg call, so a colour's text is never scanned again for a later
    // placeholder.
    const QString style =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<style>\n"
                       "    body { font-family: sans-serif; font-size: 13px; color: %1; }\n"
                       "    h1 { font-size: 19px; margin-top: 8px; margin-bottom: 5px; }\n"
                       "    h2 { font-size: 17px; margin-top: 8px; margin-bottom: 5px; }\n"
                       "    h3 { font-size: 14px; margin-top: 6px; margin-bottom: 4px; }\n"
                       "    p { margin-top: 5px; margin-bottom: 5px; }\n"
                       "    ul, ol { margin-top: 5px; margin-bottom: 5px; }\n"
                       "    li { margin-top: 2px; margin-bottom: 2px; }\n"
                       "    code { font-family: monospace; font-size: 12px; background-color: %2; }\n"
                       "    pre { font-family: monospace; background-color: %3; margin-top: 6px; "
                       "margin-bottom: 6px; }\n"
                       "    blockquote { color: %4; margin-left: 12px; }\n"
                       "    strong { font-weight: 600; }\n"
                       "    a { color: %5; }\n"
                       "</style>\n</head>\n<body>")
            .arg(css(text), css(code), css(pre), css(quote), css(link));
    // style leaves <body> open, and the converted notes go between it and the closing tags.
    return style + markdownToHTML(markdown) + QStringLiteral("</body>\n</html>");
}
