#pragma once
// Showing a window maximised. A maximised state alone is a request to the window
// manager; without one (a bare X server, a kiosk) the window would stay at its size
// hint, so a top-level window takes its screen's available area itself, and a window
// inside an MDI area fills that area.
class QWidget;

void MaximizeWindow(QWidget *window);
