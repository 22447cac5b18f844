#pragma once
// The program's main window as the report families see it, for window tests that
// show a family's windows without it: a fixed work date, a frame at the screen's
// corner, no client panel, and the module windows that closed themselves recorded.
//
//     testkit::StandInMain m_main{QDate(2015, 10, 12)};
//     SetMainWindow(&m_main);                  // initTestCase(); nullptr in cleanup
#include "core/mainwindow.h"

#include <QList>
#include <QSize>

namespace testkit {

class StandInMain : public IMainWindow {
public:
    // The frame of `frame`'s size at (0, 0), its client area all but a 20-pixel title.
    explicit StandInMain(const QDate &work, const QSize &frame = {800, 600});

    QDate CurrentWorkDate() const override;
    QRect FrameGeometry() const override;
    QRect ClientGeometry() const override;
    QWidget *ClientPanel() const override;
    void ModuleClosed(int tag) override;
    void FocusMenuItem(int tag) override;
    void ReopenMenuItem(int topIndex, int tag) override;

    // The tags of the module windows that closed themselves, in order.
    QList<int> Closed;

private:
    QDate m_work;
    QSize m_frame;
};

}
