#pragma once

#include <QList>
#include <QWidget>

class Motion;

// Pages side by side, one shown at a time: moving to another page slides the content
// across (the next page comes in from the right, the previous one from the left).
class SlidingPages final : public QWidget {
    Q_OBJECT

public:
    explicit SlidingPages(QWidget* parent = nullptr);

    // Adds a page after the others; the pages become children of this widget.
    void addPage(QWidget* page);
    // Shows `index` at once.
    void showPage(int index);
    // Slides over to `index`.
    void slideTo(int index);

    int current() const { return m_current; }
    // Where the view stands, between two pages while it slides.
    double position() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets each page where the position puts it; pages wholly out of view are hidden, so
    // focus never moves into them.
    void placePages();

    QList<QWidget*> m_pages;
    int m_current = 0;
    Motion* m_position;
};
