#pragma once
// The installer's panel with a header strip: a bold grey title and a small check box
// that collapses the panel to its strip (its other children hidden) and expands it
// again (each child as visible as it was). The message dialog builds on two of them
// with their strips hidden.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>

class QLabel;
class TZRCheck;

namespace setup {

// The line colour of panels and strips: silver.
inline const QColor ZRLineColor{192, 192, 192};

// The strip along a panel's top: a line in the line colour near its bottom.
class TZRPanelHeader : public QWidget {
    Q_OBJECT
public:
    explicit TZRPanelHeader(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

class TZRPanel : public QFrame {
    Q_OBJECT
public:
    explicit TZRPanel(QWidget *parent = nullptr);

    QString Header() const;
    void setHeader(const QString &text);
    bool HeaderVisible() const { return m_headerVisible; }
    void setHeaderVisible(bool on);
    int HeaderHeight() const { return m_headerHeight; }
    void setHeaderHeight(int h);
    QFont HeaderFont() const;
    void setHeaderFont(const QFont &f);
    // Ticked: expanded.
    bool Checked() const;
    void setChecked(bool on);
    bool CheckedVisible() const { return m_checkedVisible; }
    void setCheckedVisible(bool on);
    bool BottomLine = false;
    bool PaddingBevel = false;
    bool ColorDefault() const { return m_colorDefault; }
    void setColorDefault(bool on);
    // Whether the panel takes a new size. Collapsed, it keeps its strip's height: a
    // different height asked of it is refused and remembered as the height to
    // restore when it expands (its own resizing passes).
    bool CanResize(int &newWidth, int &newHeight);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // After the check box changed, with the check box as sender.
    std::function<void(QObject *sender)> OnChecked;

    TZRPanelHeader *fPHeader = nullptr;
    QLabel *lHeader = nullptr;
    TZRCheck *cHeader = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkChanged(bool expanded);
    void layoutHeader();
    void applyMargins();
    int m_headerHeight = 20;
    bool m_headerVisible = true;
    bool m_checkedVisible = true;
    bool m_colorDefault = true;
    QMargins m_ownMargins;                         // the margins a caller set, below the strip
    QList<QPair<QPointer<QWidget>, bool>> m_savedVisible;   // the children's, while collapsed
    int m_restoreHeight = 0;
    int m_minHeight = 0, m_maxHeight = QWIDGETSIZE_MAX;
    QSizePolicy::Policy m_verticalPolicy = QSizePolicy::Preferred;
    bool m_selfResize = false;
    void resizeSelf(int h);

public:
    // The panel's inner margins below its strip (the strip's height is added while it
    // shows).
    void setInnerMargins(int left, int top, int right, int bottom);
};

}
