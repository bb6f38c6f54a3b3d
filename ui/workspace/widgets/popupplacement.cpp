/*
 * Positions a top-level pop-up horizontally centred over its opener's window, or over the primary
 * screen's available area when there is no opener. The vertical position is a share of the area's
 * height, or the vertical centre.
 */
#include "ui/workspace/widgets/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace veilcast::workspace {

void placeOverWindow(QWidget &popup, const QWidget *opener, double fromTop)
{
    QRect area;
    // The opener's top-level window is mapped to global coordinates, because a top-level pop-up is
    // positioned in screen space.
    if (opener)
        area = QRect(opener->window()->mapToGlobal(QPoint(0, 0)), opener->window()->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no opener and no screen, the area is empty and the pop-up stays where it is.
    if (area.isEmpty())
        return;
    const QSize size = popup.size();
    const int x = area.left() + (area.width() - size.width()) / 2;
    // Any fromTop of 0.5 or more centres vertically. Below that, the top sits at that share of the
    // height: in an area 800 high, 0.2 puts it 160 px down.
    const int y = fromTop >= 0.5 ? area.top() + (area.height() - size.height()) / 2
                                 : area.top() + static_cast<int>(area.height() * fromTop);
    // The clamp keeps a pop-up taller than the area from starting above the area's top edge.
    popup.move(x, std::max(area.top(), y));
}

} // namespace veilcast::workspace
