// Release notes of 1 MiB: the conversion alone, and the whole page shown in the update
// window's text browser (offscreen).

#include "BenchFigures.h"
#include "update/MarkdownWebView.h"
#include "widgets/Palette.h"

#include <QApplication>

namespace {
constexpr int runs = 7;

// A megabyte of notes that uses every supported form, so each pass has work to do.
QString notesOfOneMebibyte()
{
    const QString block =
        QStringLiteral("## Version 2.1\n"
                       "> Upgrade notes & <details>\n"
                       "- **Faster** start with *less* memory\n"
                       "- Fixed `QTimer` drift, see [issue](https://example.com/issues/42)\n"
                       "A plain line of text about the break reminder's new features.\n"
                       "```cpp\nint main() { return 0; }\n```\n"
                       "---\n\n");
    QString notes;
    while (notes.size() < 1024 * 1024)
        notes += block;
    return notes;
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // 1 MiB of UTF-8 (the notes are ASCII).
    const QString notes = notesOfOneMebibyte();

    QString html;
    BenchFigures::print(
        "update.notes_convert_1mib",
        BenchFigures::medianMs([&] { html = MarkdownWebView::markdownToHTML(notes); }, {}, runs, true), "ms");

    BenchFigures::print("update.notes_page_1mib",
                        BenchFigures::medianMs(
                            [&] {
                                MarkdownWebView view([](const QUrl&) {});
                                view.resize(480, 260);
                                view.setNotes(notes);
                            },
                            {}, 3, false),
                        "ms");
    return html.isEmpty() ? 1 : 0;
}
