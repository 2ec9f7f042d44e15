#pragma once

#include <QIcon>
#include <QWidget>

// The application's icon as the guides show it: scaled to a square, clipped to its
// rounded shape, optionally lifted by a soft shadow.
class AppIconImage final : public QWidget {
    Q_OBJECT

public:
    AppIconImage(const QIcon& icon, int side, double cornerRadius, QWidget* parent = nullptr);

    // A black shadow at `opacity`, softened over `blur` and moved down by `offsetY`.
    void setShadow(double opacity, double blur, double offsetY);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    double m_cornerRadius;
};
