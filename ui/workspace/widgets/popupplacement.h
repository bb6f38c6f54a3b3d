#pragma once

class QWidget;

namespace veilcast::workspace {

// Places a top-level pop-up centred over the window that opened it, its top at `fromTop` of the
// window's height (0.5 centres it); on the screen's centre without a window.
void placeOverWindow(QWidget &popup, const QWidget *opener, double fromTop);

} // namespace veilcast::workspace
