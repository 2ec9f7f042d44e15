/*
 * Lays the pages out side by side and shows them at a fractional position held by a Motion; each
 * change of that value, each resize and each added page re-places them. showPage sets the Motion
 * and places at once, while slideTo only starts the animation and leaves placing to valueChanged,
 * so m_current holds the target while position() is still on its way.
 */
#include "guide/SlidingPages.h"

#include "widgets/Motion.h"

#include <cmath>

SlidingPages::SlidingPages(QWidget* parent)
    : QWidget(parent), m_position(new Motion(this, Motion::pageChange))
{
    connect(m_position, &Motion::valueChanged, this, &SlidingPages::placePages);
}

void SlidingPages::addPage(QWidget* page)
{
    page->setParent(this);
    m_pages.append(page);
    placePages();
}

void SlidingPages::showPage(int index)
{
    m_current = index;
    m_position->setValue(index);
    placePages();
}

void SlidingPages::slideTo(int index)
{
    m_current = index;
    m_position->animateTo(index);
}

double SlidingPages::position() const
{
    return m_position->value();
}

QSize SlidingPages::sizeHint() const
{
    QSize largest;
    for (const QWidget* page : m_pages)
        largest = largest.expandedTo(page->sizeHint());
    return largest;
}

void SlidingPages::resizeEvent(QResizeEvent*)
{
    placePages();
}

void SlidingPages::placePages()
{
    const double position = m_position->value();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget* page = m_pages.at(i);
        // Example: at position 1.4, page 1 has offset -0.4 and sits 40% of the width to the left,
        // page 2 has offset 0.6, and the pages 1 or more away are hidden.
        const double offset = i - position;
        if (std::abs(offset) >= 1.0) {
            page->hide();
            continue;
        }
        page->setGeometry(static_cast<int>(std::lround(offset * width())), 0, width(), height());
        page->show();
    }
}
