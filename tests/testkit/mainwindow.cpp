/*
 * Answers the main-window queries from the date and size fixed at construction; of its methods,
 * only ModuleClosed changes the object.
 */
#include "testkit/mainwindow.h"

namespace testkit {

StandInMain::StandInMain(const QDate &work, const QSize &frame) : m_work(work), m_frame(frame) {}

QDate StandInMain::CurrentWorkDate() const
{
    return m_work;
}

QRect StandInMain::FrameGeometry() const
{
    return {QPoint(0, 0), m_frame};
}

QRect StandInMain::ClientGeometry() const
{
    // The default 800 by 600 frame gives 800 by 580 from y = 20; a frame under 20 pixels high
    // gives a negative height.
    return {0, 20, m_frame.width(), m_frame.height() - 20};
}

QWidget *StandInMain::ClientPanel() const
{
    return nullptr;
}

void StandInMain::ModuleClosed(int tag)
{
    // Duplicates stay: a tag reported twice is listed twice.
    Closed.append(tag);
}

// The menu is not there to move in.
void StandInMain::FocusMenuItem(int) {}
void StandInMain::ReopenMenuItem(int, int) {}

}
